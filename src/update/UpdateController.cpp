/*
 * Drives the three update actions the user can start: a version check that may start the updater
 * or offer a system package, an update without a check, and a help-file update. Each action asks
 * the user through the Prompter. It fetches files from the update server through the one HttpFetch
 * the controller owns, and accepts a download only after SignatureCheck has verified it against
 * the configured public key. The actual replacement is handed to the external updater through
 * UpdaterLauncher. After that hand-over the controller emits quitRequested, so the main program
 * exits and frees the file the updater overwrites. Server addresses combine UpdateSettings with
 * names taken from ProgramVersion and the platform suffix.
 */
#include "update/UpdateController.h"

#include "common/Prompter.h"
#include "update/HttpFetch.h"
#include "update/InstallPlace.h"
#include "update/SignatureCheck.h"
#include "update/UpdaterLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>

// Defines the category declared in the header, so every warning of the update code can be filtered
// under one name.
Q_LOGGING_CATEGORY(lcUpdate, "kalidor.update")

namespace {

const QString kAskCheck = QStringLiteral("Möchten Sie überprüfen,  ob    eine  neue Programmversion verfügbar ist.");
const QString kNoConnection = QStringLiteral("Keine Verbindung möglich");
const QString kNewest = QStringLiteral("Sie haben die neuste Version.\n\n Besuchen Sie doch mal Sarvik ");
const QString kUpdaterFailed = QStringLiteral(" Updater fehler ");
const QString kStarting = QStringLiteral("Das Updat wird gestartet.\n\nBitte beachten Sie  die Benutzerkontosteuerung "
                                         "in der Taskleiste.\n");
const QString kAskHelp = QStringLiteral(
    "Das Update wird ohne Versionskontrolle durchgeführt.\n\nDas Update kann ohne Folgen fehlschlagen, falls Sie "
    "keine \ngeeignet Schreibrechte oder Internetverbindung\nhaben.\n\nDie Kalidor wird für das Update beendet.\n"
    "Nach dem Update können Sie die Kalidor\nwieder starten.\n\nDie Hilfe startet automatisch.\n \n"
    "Möglicherweise werden Sie vom System aufgefordert das Update \nzuzulassen.\n\nSo, mehr fällt mir nicht ein."
    "\n\n\nMöchten Sie die Hilfe updaten.");
const QString kHelpFailed = QStringLiteral("Ein Fehler ?");
const QString kHelpFile = QStringLiteral("KalidorHelp.chm");
const QString kUseSystemTool = QStringLiteral(
    "Kalidor ist als Paket des Systems installiert und wird nicht vom Nachlader ersetzt.\n\n"
    "Bitte installieren Sie die neue Version mit der Aktualisierungsverwaltung Ihres Systems.");
const QString kOpeningPackage = QStringLiteral(
    "Das neue Paket wird jetzt mit der Paketinstallation des Systems geöffnet:\n%1\n\n"
    "Starten Sie Kalidor nach der Installation bitte neu.");
const QString kPackageNotOpened = QStringLiteral(
    "Das neue Paket liegt unter\n%1\n\nBitte installieren Sie es mit der Paketverwaltung Ihres Systems.");

// Writes `data` to `path` in one step: a reader sees the old file or the whole new one.
bool writeWhole(const QString &path, const QByteArray &data, QFileDevice::Permissions extra = {})
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit. If the open fails
    // or the write is short, commit is never reached and any existing file at `path` stays as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        qCWarning(lcUpdate) << "Datei nicht schreibbar:" << path << file.errorString();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcUpdate) << "Datei nicht schreibbar:" << path << file.errorString();
        return false;
    }
    // Permissions are added after the commit, because the committed file is the one that must
    // carry them. If they cannot be set, the committed file is removed again, so a call that
    // returns false leaves no file behind.
    if (extra && !QFile::setPermissions(path, QFile::permissions(path) | extra)) {
        qCWarning(lcUpdate) << "Rechte nicht setzbar:" << path;
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace

UpdateController::UpdateController(Prompter &prompter, UpdaterLauncher &launcher, UpdateSettings settings,
                                   ProgramVersion version, QString programPath, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_launcher(launcher), m_settings(std::move(settings)),
      m_version(std::move(version)), m_programPath(std::move(programPath)), m_fetch(new HttpFetch(this))
{
    // A downloaded package is saved in the user's download folder. When the platform reports none,
    // the temp folder is used, so offerPackage always has a folder to write to.
    m_downloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (m_downloadFolder.isEmpty())
        m_downloadFolder = QDir::tempPath();
}

bool UpdateController::packageManaged() const
{
    // Links are resolved first, so a program reached through a link into a system folder also
    // counts as package-managed.
    return InstallPlace::systemOwned(InstallPlace::resolved(m_programPath));
}

UpdateController::~UpdateController() = default;

void UpdateController::setTransferTimeout(int ms)
{
    m_fetch->setTimeout(ms);
}

int UpdateController::transferTimeout() const
{
    return m_fetch->timeout();
}

bool UpdateController::sameVersion(const QString &serverText, const QString &fileVersion)
{
    return serverText.left(7) == fileVersion;
}

QString UpdateController::programSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return {};
#endif
}

QString UpdateController::updaterFileName()
{
    // The local name is lower-case "nachlader", while updaterAddress asks the server for
    // "Nachlader"; the two names differ only in case.
    return QStringLiteral("nachlader") + programSuffix();
}

QString UpdateController::updaterPath() const
{
    // Taken from the program's folder. For example, program /opt/app/prog gives /opt/app/nachlader
    // on Linux.
    return QFileInfo(m_programPath).absoluteDir().filePath(updaterFileName());
}

QString UpdateController::helpPath() const
{
    return QFileInfo(m_programPath).absoluteDir().filePath(kHelpFile);
}

QString UpdateController::versionAddress() const
{
    // The version file is named after the program's original file name with "version" appended.
    // For example, an original name "prog" gives "/update/progversion".
    return m_settings.serverAddress(QStringLiteral("/update/") + m_version.originalFilename + QStringLiteral("version"));
}

QString UpdateController::updaterAddress() const
{
    return m_settings.serverAddress(QStringLiteral("/update/Nachlader") + programSuffix());
}

QString UpdateController::programAddress(const QString &name) const
{
    // checkForUpdate passes originalFilename and updateWithoutCheck passes internalName, so the
    // two actions may download different files.
    return m_settings.serverAddress(QStringLiteral("/update/") + name + programSuffix());
}

QString UpdateController::helpAddress() const
{
    return m_settings.serverAddress(QStringLiteral("/update/") + kHelpFile);
}

QString UpdateController::packageFileName()
{
    // The architecture comes from a build-time macro. For example, amd64 gives a name ending in
    // "_amd64.deb".
    return QStringLiteral("kalidor_") + QLatin1String(KALIDOR_PACKAGE_ARCHITECTURE) + QStringLiteral(".deb");
}

QString UpdateController::packageAddress() const
{
    return m_settings.serverAddress(QStringLiteral("/update/") + packageFileName());
}

QUrl UpdateController::mailUrl() const
{
    // QUrlQuery encodes the spaces in the subject and body, so the mail client receives them
    // intact.
    QUrl url(QStringLiteral("mailto:") + m_settings.makerMail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Aus ") + m_version.productName
                                                      + QStringLiteral(" Version  ") + m_version.fileVersion);
    query.addQueryItem(QStringLiteral("body"), QStringLiteral(" Hallo, bitte nur gute Botschaften!"));
    url.setQuery(query);
    return url;
}

std::optional<QByteArray> UpdateController::fetchSigned(const QString &address, QByteArray *signature)
{
    // The file and its detached signature are both fetched in full before the check. A failure of
    // either request, or of the check, returns nullopt, so callers only receive verified data.
    const HttpFetch::Result file = m_fetch->get(address);
    if (!file.ok) {
        qCWarning(lcUpdate) << "Abruf gescheitert:" << address << file.error;
        return std::nullopt;
    }
    const QString signatureAddress = address + QLatin1String(SignatureCheck::Suffix);
    const HttpFetch::Result sig = m_fetch->get(signatureAddress);
    if (!sig.ok) {
        qCWarning(lcUpdate) << "Signatur fehlt:" << signatureAddress << sig.error;
        return std::nullopt;
    }
    if (!SignatureCheck::verify(file.data, sig.data, m_settings.publicKey)) {
        qCWarning(lcUpdate) << "Signatur ungültig, Datei verworfen:" << address;
        return std::nullopt;
    }
    // The signature is handed back only on request; fetchUpdater stores it beside the updater so
    // that updaterVerified can check the file again later.
    if (signature)
        *signature = sig.data;
    return file.data;
}

bool UpdateController::fetchUpdater()
{
    QByteArray signature;
    const std::optional<QByteArray> updater = fetchSigned(updaterAddress(), &signature);
    if (!updater)
        return false;
    // The signature is written first, and it is removed again if writing the updater fails. So a
    // failed call does not leave a signature beside a missing updater.
    const QString signaturePath = updaterPath() + QLatin1String(SignatureCheck::Suffix);
    if (!writeWhole(signaturePath, signature))
        return false;
    // All execute bits are added so the updater can be started as a program on Unix. If the bits
    // cannot be set, writeWhole has already removed the file.
    if (!writeWhole(updaterPath(), *updater, QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
                                                 | QFileDevice::ExeOther)) {
        QFile::remove(signaturePath);
        return false;
    }
    return true;
}

bool UpdateController::updaterVerified() const
{
    const QString path = updaterPath();
    QFile signature(path + QLatin1String(SignatureCheck::Suffix));
    // The updater on disk is checked before every launch, including one fetched a moment ago. A
    // missing updater, a missing signature file or a failed check each refuse the launch.
    if (!QFileInfo(path).isFile() || !signature.open(QIODevice::ReadOnly)) {
        qCWarning(lcUpdate) << "Updater oder seine Signatur fehlt:" << path;
        return false;
    }
    if (!SignatureCheck::verifyFile(path, signature.readAll(), m_settings.publicKey)) {
        qCWarning(lcUpdate) << "Signatur des Updaters ungültig, er wird nicht gestartet:" << path;
        return false;
    }
    return true;
}

bool UpdateController::launchUpdater(const QString &target, const QString &address)
{
    // The updater receives two arguments in this order: the file to replace, in native separators,
    // and the address of its replacement. UpdaterRun reads them in the same order.
    const bool started = m_launcher.launch(updaterPath(), {QDir::toNativeSeparators(target), address});
    if (!started)
        qCWarning(lcUpdate) << "Updater kann nicht gestartet werden:" << updaterPath();
    return started;
}

void UpdateController::checkForUpdate()
{
    // The steps are: ask, fetch and verify the version file, compare versions, offer the new one,
    // then take either the package path or the path that ensures a verified updater and starts it.
    if (m_prompter.message(Prompter::Kind::Confirmation, kAskCheck, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    const std::optional<QByteArray> versionFile = fetchSigned(versionAddress());
    if (!versionFile) {
        m_prompter.message(Prompter::Kind::Error, kNoConnection);
        return;
    }
    const QString serverText = QString::fromUtf8(*versionFile);
    if (sameVersion(serverText, m_version.fileVersion)) {
        m_prompter.message(Prompter::Kind::Confirmation, kNewest);
        return;
    }
    const QString offer = QStringLiteral("Aktuelle = ") + m_version.fileVersion
        + QStringLiteral("\nEine andere Version ist verfügbar\n") + serverText
        + QStringLiteral("\nMöchten Sie die Neue installieren?");
    if (m_prompter.message(Prompter::Kind::Information, offer, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    if (packageManaged()) {
        offerPackage();
        return;
    }
    // The updater is downloaded only when it is absent. An existing one is reused, and like a
    // fresh one it must still pass updaterVerified below.
    if (!QFileInfo::exists(updaterPath()) && !fetchUpdater()) {
        m_prompter.message(Prompter::Kind::Information, kUpdaterFailed);
        return;
    }
    if (!updaterVerified()) {
        m_prompter.message(Prompter::Kind::Information, kUpdaterFailed);
        return;
    }
    m_prompter.message(Prompter::Kind::Information, kStarting);
    // As the signal's declaration allows, quit is requested whether or not the launch succeeded;
    // launchUpdater only logs a failure.
    launchUpdater(m_programPath, programAddress(m_version.originalFilename));
    emit quitRequested();
}

void UpdateController::offerPackage()
{
    // Only a package signed by the maker is offered; without one the system's tool has to do.
    const std::optional<QByteArray> package = fetchSigned(packageAddress());
    if (!package) {
        m_prompter.message(Prompter::Kind::Information, kUseSystemTool);
        return;
    }
    // The package keeps its server file name and overwrites a package of the same name left in the
    // download folder.
    const QString path = QDir(m_downloadFolder).filePath(packageFileName());
    // mkpath creates the download folder when it is missing. Any failure here ends with the hint
    // to use the system's update tool, the same as a refused package.
    if (!QDir().mkpath(m_downloadFolder) || !writeWhole(path, *package)) {
        m_prompter.message(Prompter::Kind::Information, kUseSystemTool);
        return;
    }
    // The path is shown before the desktop is asked to open the file, so the user knows where it
    // is even if opening fails.
    m_prompter.message(Prompter::Kind::Information, kOpeningPackage.arg(QDir::toNativeSeparators(path)));
    if (!m_launcher.openWithDesktop(path)) {
        qCWarning(lcUpdate) << "Paket nicht geöffnet:" << path;
        m_prompter.message(Prompter::Kind::Information, kPackageNotOpened.arg(QDir::toNativeSeparators(path)));
    }
}

void UpdateController::updateWithoutCheck()
{
    // Without a version check no package is offered: a package-managed install only gets the hint
    // to use the system tool.
    if (packageManaged()) {
        m_prompter.message(Prompter::Kind::Information, kUseSystemTool);
        return;
    }
    // Unlike checkForUpdate, this action does not download the updater; it only starts one already
    // beside the program that passes verification.
    if (!updaterVerified()) {
        m_prompter.message(Prompter::Kind::Information, kUpdaterFailed);
        return;
    }
    launchUpdater(m_programPath, programAddress(m_version.internalName));
    emit quitRequested();
}

void UpdateController::updateHelp()
{
    if (packageManaged()) {
        m_prompter.message(Prompter::Kind::Information, kUseSystemTool);
        return;
    }
    if (m_prompter.message(Prompter::Kind::Information, kAskHelp, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    const QString help = helpPath();
    // An empty placeholder is created when the help file is missing, so the updater is given an
    // existing file. If the placeholder cannot be created, the action stops before the updater is
    // checked.
    if (!QFileInfo::exists(help)) {
        QFile empty(help);
        if (!empty.open(QIODevice::WriteOnly)) {
            qCWarning(lcUpdate) << "Hilfedatei kann nicht angelegt werden:" << help << empty.errorString();
            m_prompter.message(Prompter::Kind::Error, kHelpFailed);
            return;
        }
    }
    // Here a failed launch is treated as an error and the quit request is skipped, so the program
    // exits only after the updater has started.
    if (!updaterVerified() || !launchUpdater(help, helpAddress())) {
        m_prompter.message(Prompter::Kind::Error, kHelpFailed);
        return;
    }
    emit quitRequested();
}
