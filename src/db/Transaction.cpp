#include "db/Transaction.h"

#include "db/Sql.h"
#include "db/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase db, Kind kind) : m_db(std::move(db))
{
    QSqlQuery q(m_db);
    QString begin = QStringLiteral("BEGIN IMMEDIATE");
    if (kind == Kind::Snapshot)
        begin = SqlDialect::engineOf(m_db) == SqlDialect::Engine::PostgreSQL
                    ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                    : QStringLiteral("BEGIN"); // a read transaction of SQLite's rollback journal
    m_active = Sql::exec(q, begin, "Transaktion beginnen");
    if (!m_active)
        m_error = q.lastError().text();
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
        m_error = q.lastError().text();
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    QSqlQuery q(m_db);
    Sql::exec(q, QStringLiteral("ROLLBACK"), "Transaktion zurücknehmen");
    m_active = false;
}
