#include "db/Transaction.h"

#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    QSqlQuery q(m_db);
    m_active = Sql::exec(q, QStringLiteral("BEGIN IMMEDIATE"), "Transaktion beginnen");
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
