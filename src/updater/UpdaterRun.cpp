/*
 * Runs the separate updater process. Given a target file and a download address as arguments, it
 * downloads the new file beside the target, verifies it with the public key, swaps it in and
 * restarts the target. The progress display state (rights text, lamp, progress text and values)
 * lives in members and is announced through changed, and the end is reported through finished
 * together with an Outcome. start only schedules work. After that, work, replace and finish run in
 * sequence and pause in local event loops so the display can update. Renames and removals go
 * through FileOperations, and the restart goes through Restarter.
 */
#include "updater/UpdaterRun.h"

#include "common/Prompter.h"
#include "update/HttpFetch.h"
#include "update/InstallPlace.h"
#include "update/SignatureCheck.h"
#include "updater/UpdaterSeams.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcUpdater, "nachlader")

namespace {

const QString kMayReplace = QStringLiteral("Sie haben  Adminrechte, das Update ist möglich");
const QString kMayNotReplace = QStringLiteral("Sie haben keine Adminrechte, das Update könnte scheitern");
const QString kStartFromMain = QStringLiteral("Starten Sie Update vom Hauptprogrann");
const QString kNoConnection = QStringLiteral("Leider \n\nKann keine Verbindung herstellen.\n\nBitte wiederholen Sie den "
                                             "\nVorgang später noch einmal oder als Administrator.");
const QString kSignatureRefused = QStringLiteral("Fehler - Die neue Datei trägt keine gültige Signatur.\n\n"
                                                 "Sie wurde verworfen, die alte Datei bleibt unverändert.");
const QString kSystemFolder = QStringLiteral(
    "Die Datei %1 gehört zu einem Paket des Systems; der Nachlader ersetzt nichts unter /usr.\n\n"
    "Bitte installieren Sie die neue Version mit der Aktualisierungsverwaltung Ihres Systems.");
const QString kOldNotMoved = QStringLiteral("Fehler - Kann die alte Datei nicht löschen");
const QString kNewNotRenamed = QStringLiteral("Fehler - Kann die neu Datei nicht benennen");

} // namespace

UpdaterRun::UpdaterRun(QStringList arguments, Prompter &prompter, Restarter &restarter, QByteArray publicKey,
                       UpdaterTimings timings, FileOperations *files, QObject *parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_prompter(prompter), m_restarter(restarter),
      m_publicKey(std::move(publicKey)), m_timings(timings), m_files(files)
{
    // Without injected file operations, the run creates and owns its own instance. Otherwise
    // m_ownFiles stays null, so the destructor deletes only what the run created itself.
    if (!m_files)
        m_files = m_ownFiles = new FileOperations;
}

UpdaterRun::~UpdaterRun()
{
    delete m_ownFiles;
}

void UpdaterRun::start()
{
    // Repeated calls are ignored, so work is scheduled at most once.
    if (m_started)
        return;
    m_started = true;
    // work runs from the event loop after startDelayMs, so start returns at once.
    QTimer::singleShot(m_timings.startDelayMs, this, &UpdaterRun::work);
}

void UpdaterRun::pause(int ms)
{
    // Waits in a nested event loop that keeps timers and painting running but ignores user input,
    // so clicks during the pause do not reach the window.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void UpdaterRun::error(const QString &text)
{
    m_prompter.message(Prompter::Kind::Error, text);
}

void UpdaterRun::work()
{
    // With fewer than two arguments the run was not started by the main program. The rights text
    // is still computed, against an empty path.
    const bool complete = m_arguments.size() >= 2;
    m_rightsText = mayReplace(complete ? m_arguments.at(0) : QString()) ? kMayReplace : kMayNotReplace;
    m_lampOn = true;
    emit changed();
    if (!complete) {
        m_lampOffColour = Qt::red;
        m_lampOn = false;
        m_progressText = kStartFromMain;
        emit changed();
        pause(m_timings.missingArgumentsMs);
        finish(Outcome::MissingArguments);
        return;
    }

    // The target path is made absolute, so the system-folder check and the file names derived
    // below do not depend on the working directory.
    const QString target = QFileInfo(m_arguments.at(0)).absoluteFilePath();
    const QString address = m_arguments.at(1);
    // Files below /usr belong to the system's package manager, also when reached through a link.
    if (InstallPlace::systemOwned(target) || InstallPlace::systemOwned(InstallPlace::resolved(target))) {
        qCWarning(lcUpdater) << "Ziel liegt in einem Systemordner, nichts ersetzt:" << target;
        m_lampOffColour = Qt::red;
        m_lampOn = false;
        emit changed();
        error(kSystemFolder.arg(target));
        finish(Outcome::SystemFolder);
        return;
    }
    m_progressText = QStringLiteral("Updaten von > ") + QFileInfo(target).fileName();
    emit changed();

    // The download goes beside the target, replacing what an earlier run left there.
    const QString download = target + QLatin1String(DownloadSuffix);
    QFile file(download);
    // Truncate discards a partial file left by an earlier run. If the file cannot be opened, the
    // fetch is skipped and the download counts as failed below.
    bool loaded = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!loaded)
        qCWarning(lcUpdater) << "Download-Datei nicht anlegbar:" << download << file.errorString();
    HttpFetch fetch;
    fetch.setTimeout(m_timings.readTimeoutMs);
    fetch.setRawHeader("Referer", "Sarvik");
    fetch.setRawHeader("User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1");
    fetch.setReadBufferSize(62768);
    connect(&fetch, &HttpFetch::started, this, [this](qint64 expected) {
        // An expected size below zero, meaning the length is unknown, becomes a maximum of 0.
        m_progressMaximum = qMax<qint64>(expected, 0);
        m_progressValue = 0;
        emit changed();
    });
    connect(&fetch, &HttpFetch::received, this, [this](qint64 bytes) {
        m_progressValue = bytes;
        emit changed();
    });
    if (loaded) {
        const HttpFetch::Result result = fetch.get(address, &file);
        if (!result.ok)
            qCWarning(lcUpdater) << "Download gescheitert:" << address << result.error;
        loaded = result.ok;
    }
    file.close();
    // Write errors show up only once close has flushed the file; they count as a failed download
    // even when the transfer itself succeeded.
    if (loaded && file.error() != QFileDevice::NoError) {
        qCWarning(lcUpdater) << "Download-Datei nicht schreibbar:" << download << file.errorString();
        loaded = false;
    }
    if (!loaded) {
        error(kNoConnection);
        // After a failed download the old target is untouched, and finish starts it again.
        finish(Outcome::DownloadFailed, target);
        return;
    }
    // The maker's signature lies beside the file on the server.
    fetch.disconnect(this);
    const QString signatureAddress = address + QLatin1String(SignatureCheck::Suffix);
    const HttpFetch::Result signature = fetch.get(signatureAddress);
    // A missing signature is only logged here; replace refuses the download when signatureFetched
    // is false.
    if (!signature.ok)
        qCWarning(lcUpdater) << "Signatur nicht abrufbar:" << signatureAddress << signature.error;

    m_lampOn = false;
    emit changed();
    pause(m_timings.afterDownloadMs);
    replace(target, download, signature.data, signature.ok);
}

void UpdaterRun::replace(const QString &target, const QString &download, const QByteArray &signature,
                         bool signatureFetched)
{
    // The signature is checked before any file is touched. A refused download is deleted, so no
    // unverified file stays beside the target.
    if (!signatureFetched || !SignatureCheck::verifyFile(download, signature, m_publicKey)) {
        qCWarning(lcUpdater) << "Signatur fehlt oder ist ungültig, Download verworfen:" << download;
        m_files->remove(download);
        error(kSignatureRefused);
        finish(Outcome::SignatureRefused, target);
        return;
    }

    // The old file is moved aside, not deleted, so that it can come back when the new one cannot
    // take its name; the program file is never missing.
    const QString aside = target + QLatin1String(AsideSuffix);
    if (QFileInfo::exists(aside))
        m_files->remove(aside); // left by an earlier run
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget) {
        // The rights are read before the rename, because afterwards the target path no longer
        // exists.
        const QFile::Permissions permissions = QFile::permissions(target);
        if (!m_files->rename(target, aside)) {
            qCWarning(lcUpdater) << "Alte Datei nicht verschiebbar:" << target;
            error(kOldNotMoved);
            finish(Outcome::OldNotMoved, target);
            return;
        }
        // The new file gets the old one's rights, the executable bit included.
        if (!QFile::setPermissions(download, permissions))
            qCWarning(lcUpdater) << "Rechte der neuen Datei nicht setzbar:" << download;
    }
    // If the new file cannot take the name, the old file is moved back. If that also fails, the
    // old file stays under the aside name, and finish restarts it from there.
    if (!m_files->rename(download, target)) {
        qCWarning(lcUpdater) << "Neue Datei nicht umbenennbar:" << download;
        if (hadTarget && !m_files->rename(aside, target))
            qCCritical(lcUpdater) << "Alte Datei nicht zurückgestellt, sie liegt unter" << aside;
        error(kNewNotRenamed);
        finish(Outcome::NewNotRenamed, QFileInfo::exists(target) ? target : aside);
        return;
    }
    // A leftover aside file is only logged; the update itself has already succeeded.
    if (hadTarget && !m_files->remove(aside))
        qCWarning(lcUpdater) << "Alte Datei bleibt liegen:" << aside;

    m_progressText = QStringLiteral("Das Updat ist abgeschlossen.\nStarte ") + QFileInfo(target).fileName()
        + QStringLiteral(" wieder.");
    emit changed();
    pause(m_timings.afterSuccessMs);
    finish(Outcome::Replaced, target);
}

void UpdaterRun::finish(Outcome outcome, const QString &target)
{
    m_outcome = outcome;
    // A restart happens only for a given path that exists. For example, after a failed download
    // the unchanged old target is started again.
    if (!target.isEmpty() && QFileInfo::exists(target)) {
        pause(m_timings.beforeRestartMs);
        if (m_restarter.open(target))
            m_restarted = target;
        else
            qCWarning(lcUpdater) << "Nicht startbar:" << target;
    }
    // finished is emitted on every outcome, after any restart attempt.
    emit finished();
}
