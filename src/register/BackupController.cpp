/*
 * Backs up the start database. chooseFolder stores the folder, and copy closes the register and
 * writes the copy through RegisterBackup with progress signals. copyAtShutdown runs copy at
 * program end when the start database was opened and the automatic copy is on. A missing folder
 * turns the folder field red around a warning.
 */
#include "register/BackupController.h"

#include "common/Session.h"
#include "common/Settings.h"
#include "db/ConnectionFactory.h"
#include "register/RegisterBackup.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackup, "kalidor.register.backup")

namespace {

const QString kNoFolder = QStringLiteral("Sie haben kein Zielordner für die Datensicherung angegeben.");
const QString kFailed = QStringLiteral("Fehler \n\nKeine Kopie erstellt\n");

} // namespace

BackupController::BackupController(RegisterController &registerController, RegisterData &data, Session &session,
                                   Settings &settings, Prompter &prompter, QObject *parent)
    : QObject(parent), m_register(registerController), m_data(data), m_session(session), m_settings(settings),
      m_prompter(prompter), m_today([] { return QDate::currentDate(); })
{
}

void BackupController::chooseFolder()
{
    const auto folder = m_prompter.chooseFolder(QStringLiteral("Bitte wählen Sie den Ordner für die Datenbankkopie "),
                                                m_settings.backupFolder());
    if (!folder || folder->isEmpty())
        return;
    // The stored folder always ends in the native separator, so on Windows D:/Sicherung becomes
    // D:\Sicherung\.
    QString text = QDir::toNativeSeparators(*folder);
    if (!text.endsWith(QDir::separator()))
        text += QDir::separator();
    m_settings.setBackupFolder(text);
}

void BackupController::warnNoFolder()
{
    // The field is red only until message returns; changed is emitted on each switch so observers
    // repaint.
    m_folderColour = Red;
    emit changed();
    m_prompter.message(Prompter::Kind::Warning, kNoFolder);
    m_folderColour = White;
    emit changed();
}

void BackupController::automaticBackupSwitched(bool on)
{
    // Only a run that opened the start database warns, and only when the automatic copy is
    // switched on.
    if (on && m_session.openChoice() == Session::OpenChoice::Start && m_settings.backupFolder().isEmpty())
        warnNoFolder();
}

QString BackupController::targetPath() const
{
    QString folder = m_settings.backupFolder();
    if (folder.isEmpty())
        return {};
    // A folder typed without its closing separator still names the folder.
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QDir::separator();
    // The folder goes in with forward slashes; the date setting and m_today decide whether and how
    // the copy's name is dated.
    return RegisterBackup::targetPath(m_register.startPath(), QDir::fromNativeSeparators(folder),
                                      m_settings.dateInBackupName(), m_today());
}

bool BackupController::copy()
{
    // A connected register is closed before copying, so the copy is taken without an open
    // connection.
    if (m_data.connected())
        m_register.close();
    const QString source = m_register.startPath();
    // A start database that cannot exist gives false with no message.
    if (!ConnectionFactory::mayExist(source))
        return false;
    if (m_settings.backupFolder().isEmpty()) {
        warnNoFolder();
        return false;
    }
    const QString target = targetPath();
    QString error;
    emit copyStarted(QDir::toNativeSeparators(target));
    const bool made = RegisterBackup::make(source, target, m_register.password(), &error,
                                           [this](qint64 done, qint64 total) { emit copyProgress(done, total); });
    // copyFinished follows copyStarted on success and failure alike, so a progress display can
    // always close.
    emit copyFinished();
    if (!made) {
        qCWarning(lcBackup) << "Keine Kopie von" << ConnectionFactory::displayName(source) << "nach" << target << ":" << error;
        m_prompter.message(Prompter::Kind::Error, kFailed);
        return false;
    }
    return true;
}

void BackupController::copyAtShutdown()
{
    if (m_session.openChoice() == Session::OpenChoice::Start && m_settings.automaticBackup())
        copy();
}
