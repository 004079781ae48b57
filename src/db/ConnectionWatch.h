#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSqlError>
#include <QStringList>
#include <atomic>

class QSqlDatabase;
class QSqlDriver;

// Keeps watch over the connections to a register on a server. A connection that breaks (the
// server restarted, the network went away) is reported once through connectionLost with the
// engine's reason; the next statement outside a transaction opens it again, with the session
// settings it had, so the program goes on with the next action. A transaction that was cut
// off is never continued on the new connection: its remaining statements fail until it ends.
class ConnectionWatch final : public QObject {
    Q_OBJECT
public:
    static ConnectionWatch &instance();

    // True when `error` says the connection itself is gone, not that a statement was refused.
    static bool isConnectionLoss(const QSqlError &error);
    // The same, only for a server connection (a file's engine reports row errors with the
    // connection-error type too).
    static bool isServerLoss(const QSqlDriver *driver, const QSqlError &error);

    // A server connection to watch, with the statements that set up its session.
    void watch(const QSqlDatabase &db, const QStringList &sessionSetup);
    void forget(const QString &connectionName);

    // From the statement runner: a statement failed on `driver`'s connection.
    void noteFailure(const QSqlDriver *driver, const QSqlError &error);
    // From the statement runner before a new statement: reopens a lost connection of `driver`.
    void reviveIfLost(const QSqlDriver *driver);
    // From Transaction: whether `driver`'s connection is inside a transaction.
    void setInTransaction(const QSqlDriver *driver, bool inTransaction);

signals:
    // Emitted in the thread of the failing statement; connect queued from the interface.
    void connectionLost(const QString &reason);
    void connectionRestored();

private:
    ConnectionWatch() = default;
    struct Entry {
        QString name;
        const QSqlDriver *driver = nullptr; // the same object across closing and opening
        QStringList setup;
        bool lost = false;
        bool inTransaction = false;
        qint64 failedAttemptAt = 0; // a server that is still down is not asked again at once
    };
    Entry *entryOf(const QSqlDriver *driver);

    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::atomic<int> m_lostCount{0};
};
