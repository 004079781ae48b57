/*
 * Opens an SQL transaction when constructed and ends it by commit, by explicit rollback or on
 * destruction. While it is open, ConnectionWatch is told that the connection's driver is inside a
 * transaction. Once m_active is false, commit and rollback do nothing, so the destructor's
 * rollback has no effect after a commit.
 */
#include "db/Transaction.h"

#include "db/ConnectionWatch.h"
#include "db/Sql.h"
#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase db, Kind kind) : m_db(std::move(db))
{
    QSqlQuery q(m_db);
    QString begin = QStringLiteral("BEGIN IMMEDIATE");
    // Only Snapshot chooses its statement by engine; Write uses BEGIN IMMEDIATE on every engine.
    if (kind == Kind::Snapshot)
        begin = SqlDialect::engineOf(m_db) == SqlDialect::Engine::PostgreSQL
                    ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                    : QStringLiteral("BEGIN"); // a read transaction of SQLite's rollback journal
    m_active = Sql::exec(q, begin, "Transaktion beginnen");
    // A failed BEGIN never marks the driver as in a transaction, so nothing has to be reset.
    if (!m_active)
        m_error = Sql::germanReason(q.lastError());
    else
        ConnectionWatch::instance().setInTransaction(m_db.driver(), true);
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("COMMIT"), "Transaktion abschließen")) {
        m_error = Sql::germanReason(q.lastError());
        // m_active is still true here, so rollback sends ROLLBACK and clears the watch; m_error
        // keeps the reason COMMIT failed.
        rollback();
        return false;
    }
    m_active = false;
    ConnectionWatch::instance().setInTransaction(m_db.driver(), false);
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    // A connection lost inside the transaction took the transaction with it; ending it here
    // lets the next action open the connection again.
    ConnectionWatch::instance().setInTransaction(m_db.driver(), false);
    Sql::exec(q, QStringLiteral("ROLLBACK"), "Transaktion zurücknehmen");
    m_active = false;
}
