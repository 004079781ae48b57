#include "db/CheckedQueryModel.h"

#include "db/ConnectionWatch.h"
#include "db/Sql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

ReadFailures &ReadFailures::instance()
{
    static ReadFailures failures;
    return failures;
}

void CheckedQueryModel::fetchMore(const QModelIndex &parent)
{
    QSqlQueryModel::fetchMore(parent);
    checkRead();
}

void CheckedQueryModel::queryChange()
{
    m_failed = false;
    // Every row is read at once: a statement left half-read keeps the file's read lock, and no
    // other program could then store anything in a register this one merely shows.
    while (!query().lastError().isValid() && QSqlQueryModel::canFetchMore())
        QSqlQueryModel::fetchMore();
    checkRead();
}

void CheckedQueryModel::checkRead()
{
    const QSqlQuery current = query();
    // A model let go of its query (no connection behind it) has nothing to report.
    if (!current.driver() || !current.driver()->isOpen())
        return;
    const QSqlError error = current.lastError();
    if (!error.isValid() || m_failed)
        return;
    m_failed = true;
    Sql::logFailure("Liste lesen", error);
    // A lost server connection is said by the connection watch, once for the whole program.
    if (ConnectionWatch::isServerLoss(current.driver(), error))
        return;
    const QString reason = Sql::germanReason(error);
    emit readFailed(reason);
    emit ReadFailures::instance().failed(reason);
}
