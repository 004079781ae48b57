/*
 * Keeps the watched server connections in a hash by connection name and finds an entry again
 * through the driver pointer of a failed or coming statement. The statement runner calls
 * noteFailure after a failure, which marks the entry lost and emits connectionLost once. Before
 * the next statement it calls reviveIfLost, which reopens the connection and replays its session
 * setup, unless setInTransaction has marked it as inside a transaction. The mutex guards the
 * entries, and the atomic lost count lets the usual case skip the lock.
 */
#include "db/ConnectionWatch.h"

#include "db/SqlDialect.h"

#include "db/Sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

namespace {
// The least gap between reopening attempts on a connection still down: after a failed attempt at
// 10 000 ms, a statement at 11 500 ms does not try, one at 12 000 ms does.
constexpr qint64 kAttemptPauseMs = 2000;
}

ConnectionWatch &ConnectionWatch::instance()
{
    // A function-local static, built on first use and then shared by every thread.
    static ConnectionWatch watch;
    return watch;
}

bool ConnectionWatch::isServerLoss(const QSqlDriver *driver, const QSqlError &error)
{
    // Only a PostgreSQL driver counts, because a file's engine also reports statement errors with
    // the connection-error type.
    return driver && SqlDialect::engineOf(driver) == SqlDialect::Engine::PostgreSQL && isConnectionLoss(error);
}

bool ConnectionWatch::isConnectionLoss(const QSqlError &error)
{
    if (error.type() == QSqlError::ConnectionError)
        return true;
    const QString code = error.nativeErrorCode();
    // Class 08: connection exception; 57P01-57P03: the server shuts down or cannot take it.
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03"))
        return true;
    // Any other native code means the server answered and refused the statement, so the connection
    // itself still stands.
    if (!code.isEmpty())
        return false;
    // Without a code libpq had no answer at all: the socket is gone.
    const QString text = error.databaseText() + error.driverText();
    return text.contains(QLatin1String("server closed the connection"))
           || text.contains(QLatin1String("no connection to the server"))
           || text.contains(QLatin1String("connection to server")) || text.contains(QLatin1String("terminating connection"));
}

void ConnectionWatch::watch(const QSqlDatabase &db, const QStringList &sessionSetup)
{
    QMutexLocker lock(&m_mutex);
    // A new Entry starts as not lost and outside a transaction.
    m_entries.insert(db.connectionName(), Entry{db.connectionName(), db.driver(), sessionSetup});
}

void ConnectionWatch::forget(const QString &connectionName)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(connectionName);
    if (it == m_entries.cend())
        return;
    // Keeps m_lostCount equal to the number of lost entries.
    if (it->lost)
        --m_lostCount;
    m_entries.erase(it);
}

ConnectionWatch::Entry *ConnectionWatch::entryOf(const QSqlDriver *driver)
{
    if (!driver || m_entries.isEmpty())
        return nullptr;
    // A linear search over the entries; every caller already holds m_mutex.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->driver == driver)
            return &it.value();
    }
    return nullptr;
}

void ConnectionWatch::noteFailure(const QSqlDriver *driver, const QSqlError &error)
{
    if (!isConnectionLoss(error))
        return;
    {
        QMutexLocker lock(&m_mutex);
        Entry *entry = entryOf(driver);
        // The loss is reported once: a further failure on a connection already lost, or one on an
        // unwatched driver, emits nothing.
        if (!entry || entry->lost)
            return;
        entry->lost = true;
        ++m_lostCount;
    }
    // Emitted after the lock is released, so a directly connected slot may call back into the
    // watch without blocking on m_mutex.
    emit connectionLost(Sql::reason(error));
}

void ConnectionWatch::setInTransaction(const QSqlDriver *driver, bool inTransaction)
{
    QMutexLocker lock(&m_mutex);
    if (Entry *entry = entryOf(driver))
        entry->inTransaction = inTransaction;
}

void ConnectionWatch::reviveIfLost(const QSqlDriver *driver)
{
    // This lock-free fast path covers the usual case where no connection is lost.
    if (m_lostCount.load() == 0)
        return;
    QString reason;
    {
        QMutexLocker lock(&m_mutex);
        Entry *entry = entryOf(driver);
        // Inside a transaction the connection stays broken, so the cut-off transaction's remaining
        // statements fail instead of running on a fresh session.
        if (!entry || !entry->lost || entry->inTransaction)
            return;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (entry->failedAttemptAt && now - entry->failedAttemptAt < kAttemptPauseMs)
            return;
        // The time is stamped before the attempt and cleared only on success, so repeated failures
        // are spaced by kAttemptPauseMs.
        entry->failedAttemptAt = now;
        // Fetched without opening, then closed so the broken handle is dropped before reopening.
        QSqlDatabase db = QSqlDatabase::database(entry->name, false);
        db.close();
        if (!db.open()) {
            // Still unreachable: the statement fails and its caller reports it; the next one tries again.
            Sql::logFailure("Verbindung wiederherstellen", db.lastError());
            return;
        }
        // Run directly: the statement runner reports failures back here.
        QSqlQuery q(db);
        // The setup statements run in their stored order, so the session matches its old settings
        // before the caller's statement runs.
        for (const QString &statement : entry->setup) {
            if (!q.exec(statement)) {
                Sql::logFailure("Verbindung einrichten", q.lastError());
                db.close();
                return;
            }
        }
        entry->lost = false;
        entry->failedAttemptAt = 0;
        --m_lostCount;
    }
    emit connectionRestored();
}
