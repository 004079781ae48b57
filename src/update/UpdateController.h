#pragma once

#include "common/ProgramVersion.h"
#include "update/UpdateSettings.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class HttpFetch;
class Prompter;
class UpdaterLauncher;

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

// The update function of the About box and the help update: asks the update server for its
// version, fetches the updater when it is missing, and hands the replacement of the program (or
// of the help file) to the updater, which the main program then makes room for by ending.
// Every file taken from the server counts only with the maker's signature (SignatureCheck).
class UpdateController final : public QObject {
    Q_OBJECT
public:
    UpdateController(Prompter &prompter, UpdaterLauncher &launcher, UpdateSettings settings,
                     ProgramVersion version, QString programPath, QObject *parent = nullptr);
    ~UpdateController() override;

    // No data for this long ends a transfer as failed.
    void setTransferTimeout(int ms);
    int transferTimeout() const;

    // The program runs from a folder of the system's package manager (/usr/bin): the update check
    // still tells of a new version, but offers the new package to the desktop's package
    // installer instead of starting the updater, and nothing beside the program is written.
    bool packageManaged() const;
    // Where a downloaded package is put (the user's download folder unless a test sets another).
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    QString downloadFolder() const { return m_downloadFolder; }

    // "Programm  Updaten ": the update with version check.
    void checkForUpdate();
    // "Updaten ohne Versionskotrolle": starts the updater at once for the new program.
    void updateWithoutCheck();
    // "Hilfe Updaten": the updater replaces the help file beside the program and opens it.
    void updateHelp();

    // The same version: the server's first seven characters equal the program's version text.
    static bool sameVersion(const QString &serverText, const QString &fileVersion);

    // The links of the About box.
    QUrl mailUrl() const;
    QUrl contactFormUrl() const { return QUrl(m_settings.contactForm); }
    QUrl webPageUrl() const { return QUrl(m_settings.makerWebPage); }
    QUrl onlineHelpUrl() const { return QUrl(m_settings.onlineHelp); }

    const ProgramVersion &version() const { return m_version; }
    const UpdateSettings &settings() const { return m_settings; }
    // The updater beside the program and its signature file.
    QString updaterPath() const;
    QString helpPath() const;

    // File names on the update server and beside the program.
    static QString programSuffix();   // ".exe" on Windows, nothing elsewhere
    static QString updaterFileName(); // "nachlader" (+ suffix)
    QString versionAddress() const;
    QString updaterAddress() const;
    QString programAddress(const QString &name) const;
    QString helpAddress() const;
    // The newest Debian package of this architecture: "/update/kalidor_<arch>.deb".
    static QString packageFileName();
    QString packageAddress() const;

signals:
    // The updater runs (or was meant to): the main window closes through its ordered shutdown.
    void quitRequested();

private:
    // The file at `address` when its signature (address + ".sig") proves it; the signature too.
    std::optional<QByteArray> fetchSigned(const QString &address, QByteArray *signature = nullptr);
    bool fetchUpdater();
    bool updaterVerified() const;
    bool launchUpdater(const QString &target, const QString &address);
    // The package-managed way of "Programm  Updaten " after the user said yes to the new version.
    void offerPackage();

    Prompter &m_prompter;
    UpdaterLauncher &m_launcher;
    UpdateSettings m_settings;
    ProgramVersion m_version;
    QString m_programPath;
    QString m_downloadFolder;
    HttpFetch *m_fetch;
};
