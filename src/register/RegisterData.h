#pragma once

#include "db/Connection.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Session;

// The register connection, and the opening and closing of the data sets bound to it.
//
// Opening checks, in a fixed order, that every table and query the program reads is there and
// readable; a file that lacks one is refused as unsupported. The data sets themselves belong to
// the subsystems that show them: a subsystem that keeps a model over the connection (the
// overview's instrument records) attaches it here under its name, is asked to open it in that
// order, and clears it on aboutToClose(). Everything else reads through its stores when needed.
class RegisterData final : public QObject {
    Q_OBJECT
public:
    enum class Connect { Connected, Missing, CannotOpen };

    // Names of the data sets, in the order they are opened.
    static const QStringList &dataSetNames();

    explicit RegisterData(QObject *parent = nullptr);
    ~RegisterData() override;

    // Connects to a file, checking the installation's password. Closes what was open first.
    Connect connectTo(const QString &path, const QString &password, Connection::Mode mode = Connection::Mode::ReadWrite);
    // Why the last connectTo failed, in German words (for a server: the server's reason).
    const QString &connectError() const { return m_connectError; }
    // Reconnects to the same file in another mode (a read-only login); data sets open again if
    // they were open. False when the new connection fails: then nothing is connected.
    bool reconnect(Connection::Mode mode, const QString &password);
    // Opens every data set in order; stops at the first that fails and names it in *failed.
    bool openDataSets(QString *failed = nullptr);
    void closeDataSets();
    // Closes the data sets and the connection.
    void disconnect();

    // How a list follows the register: `opened` runs each time the data sets have opened,
    // `closing` each time they are about to close (clear every model and query bound to the
    // connection there). Either may be empty; neither runs once `context` is gone.
    void follow(QObject *context, std::function<void()> opened, std::function<void()> closing);

    // The one rule for a changing action: the data sets are open on a connection that writes, and
    // the user logged in does not only read. A caller may add a condition of its own on top (a
    // task still running).
    bool mayChange(const Session &session) const;
    // The same rule where the login is not at hand: a user who only reads always works on a
    // read-only connection, so the answer is the same.
    bool mayChange() const { return m_dataSetsOpen && !readOnly(); }

    // A subsystem's own data set: `open` runs in the data set's place of the opening order and
    // says whether it succeeded. The data set is cleared on aboutToClose().
    void attach(const QString &name, std::function<bool(QSqlDatabase)> open);

    bool connected() const { return m_connection != nullptr; }
    bool dataSetsOpen() const { return m_dataSetsOpen; }
    bool readOnly() const { return m_connection && m_connection->readOnly(); }
    // Why the register is read-only though writing was asked (a write-protected file).
    QString readOnlyReason() const { return m_connection ? m_connection->readOnlyReason() : QString(); }
    QString path() const { return m_connection ? m_connection->path() : QString(); }
    QSqlDatabase db() const { return m_connection ? m_connection->db() : QSqlDatabase(); }

signals:
    void aboutToClose();   // clear every model and query bound to the connection now
    void dataSetsOpened();
    void disconnected();

private:
    struct Attached {
        QString name;
        std::function<bool(QSqlDatabase)> open;
    };
    std::unique_ptr<Connection> m_connection;
    std::vector<Attached> m_attached;
    bool m_dataSetsOpen = false;
    bool m_anyOpened = false;
    QString m_connectError;
};
