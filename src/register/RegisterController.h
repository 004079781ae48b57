#pragma once

#include "common/Lamp.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "db/IntegrityCheck.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class RegisterData;

// The group "DATENBANKAUSWAHL " of page "Einstellungen" and "Neue Datenbank ": choosing,
// opening, upgrading and closing the register. It holds everything the group shows (texts,
// field colours, lamps, the login box's file name) so the page only paints it.
class RegisterController final : public QObject {
    Q_OBJECT
public:
    // The message shown when the connection to a register on a server breaks.
    static QString connectionLostMessage(const QString &reason);
    enum class Group { Direct, Start };

    static inline const QColor Green{0x00, 0xFF, 0x00};
    static inline const QColor LightYellow{0xFF, 0xFF, 0x80};
    static inline const QColor Yellow{0xFF, 0xFF, 0x00};
    static inline const QColor Red{0xFF, 0x00, 0x00};

    RegisterController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // Where the database password comes from (the installation's setting by default).
    void setPasswordSource(std::function<QString()> source) { m_password = std::move(source); }
    // Files open elsewhere in the program (the test module), which "Neue Datenbank " must not replace.
    void setOpenFilesSource(std::function<QStringList()> source) { m_openFiles = std::move(source); }
    // Consulted with each file before it is opened (and with the database password): gives the
    // file to open instead (a copy in the current format of a file in an older one) or nothing
    // to open none. Without it every file is opened as it is.
    using FileGate = std::function<std::optional<QString>(const QString &path, const QString &password)>;
    void setFileGate(FileGate gate) { m_fileGate = std::move(gate); }

    // What the group shows.
    QString directPath() const { return m_directPath; }
    QString startPath() const { return m_startPath; }
    void setDirectPath(const QString &path);
    void setStartPath(const QString &path);
    QColor directColour() const { return m_directColour; }
    QColor startColour() const { return m_startColour; }
    Lamp directLamp() const { return m_directLamp; }
    Lamp startLamp() const { return m_startLamp; }
    QString statusText() const { return m_statusText; }
    QString engineText() const { return m_engineText; }
    QString stateText() const { return m_stateText; }
    // Window caption; empty means the program's default caption.
    QString caption() const { return m_caption; }
    bool loginVisible() const { return m_loginVisible; }
    QString loginFileName() const { return m_loginFileName; }

    // Actions.
    void chooseStartFile();
    void chooseDirectFile();
    void dropFiles(const QStringList &paths);
    void insert();
    void open(Group group);
    void close();
    void newDatabase();
    // Run once after the main window is up: opens the start database when `load` is on, unless
    // a program argument names a file (that one opens instead).
    void automaticOpening(bool argumentGiven, bool load);

    // Cues while the pointer is over a button: "Einfügen" turns the start field red.
    void hoverInsert(bool over);
    // The login box was hidden, or the login ended (another file chosen): pages close.
    void hideLogin();
    // A caption set by the login (rights level); empty restores the default.
    void setCaption(const QString &caption);
    // The status label of the group, for the file services (compaction) that report there.
    void setStatusText(const QString &text);

    // Waits for the check of the open file's integrity (started when it opened) and, when it
    // failed, says so and keeps the register open for reading only. Called before the first
    // write (the login); false when the register had to be closed.
    bool settleIntegrity();
    // The message for a damaged register, with the engine's findings.
    static QString damagedMessage(const QString &findings);
    // The message for a register the program may not write.
    static QString writeProtectedMessage(const QString &reason);

    static QString fileFilters();
    // The installation's database password, for reconnecting.
    QString password() const;

signals:
    void changed();
    void opened();   // data sets open, login pending
    void closedRegister();

private:
    void commonFirstSteps();
    void integrityFinished();
    void closeSteps();

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    std::function<QString()> m_password;
    std::function<QStringList()> m_openFiles;
    FileGate m_fileGate;

    QString m_directPath;
    QString m_startPath = QStringLiteral("ZirezIvaz");
    QColor m_directColour = Yellow;
    QColor m_startColour = Yellow;
    Lamp m_directLamp = Lamp::Red;
    Lamp m_startLamp = Lamp::Red;
    QString m_statusText;
    QString m_engineText;
    QString m_stateText = QStringLiteral("Datenbank geschlossen");
    QString m_caption;
    bool m_loginVisible = false;
    QString m_loginFileName;
    IntegrityCheck m_integrity;
    bool m_integrityHandled = false;
};
