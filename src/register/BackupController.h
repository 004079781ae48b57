#pragma once

#include "common/Prompter.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <functional>

class RegisterController;
class RegisterData;
class Session;
class Settings;

// Group "Datensicherung" of page "Einstellungen": the backup folder, "Kopieren", and the
// automatic copy of the start database when the program ends.
class BackupController final : public QObject {
    Q_OBJECT
public:
    static inline const QColor White{0xFF, 0xFF, 0xFF};
    static inline const QColor Red{0xFF, 0x00, 0x00};

    BackupController(RegisterController &registerController, RegisterData &data, Session &session, Settings &settings,
                     Prompter &prompter, QObject *parent = nullptr);

    // The day the dated copy is named after (today unless a test sets another).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // Colour of the backup-folder field.
    QColor folderColour() const { return m_folderColour; }

    // The folder field or its button: the chosen folder, with a path separator, becomes the
    // backup folder.
    void chooseFolder();
    // "Stammdatenbank - Autokopie beim Programmbeenden " switched by the user.
    void automaticBackupSwitched(bool on);
    // "Kopieren": closes the register, then copies the start database into the backup folder.
    // True when a copy was written.
    bool copy();
    // At program end: the copy, when the start database was opened in this run and the
    // automatic copy is on.
    void copyAtShutdown();

    // The progress display's text while the copy to `target` is written.
    static QString progressText(const QString &target)
    {
        return QStringLiteral("Die Datenbank wird nach %1 kopiert …").arg(target);
    }

    // Where the copy of the start database goes now (empty without a backup folder).
    QString targetPath() const;

signals:
    void changed();
    // A copy being written: its target's name, then the rows copied (a server register's copy),
    // then its end, whether it succeeded or not.
    void copyStarted(const QString &target);
    void copyProgress(qint64 done, qint64 total);
    void copyFinished();

private:
    void warnNoFolder();

    RegisterController &m_register;
    RegisterData &m_data;
    Session &m_session;
    Settings &m_settings;
    Prompter &m_prompter;
    std::function<QDate()> m_today;
    QColor m_folderColour = White;
};
