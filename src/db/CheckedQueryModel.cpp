#include "db/CheckedQueryModel.h"

#include "db/ConnectionWatch.h"
#include "db/Sql.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QTimer>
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
    checkRead();
    // The first rows are there for the view; the rest follow in short slices while the program
    // waits for the user, so the statement ends soon and lets go of the file's read lock: a
    // statement left half-read would keep any other program from storing in a register this one
    // merely shows.
    if (!m_failed && QSqlQueryModel::canFetchMore())
        readRestLater();
}

void CheckedQueryModel::readRestLater()
{
    if (m_restPending)
        return;
    m_restPending = true;
    QTimer::singleShot(0, this, [this] {
        m_restPending = false;
        QElapsedTimer slice;
        slice.start();
        while (!m_failed && QSqlQueryModel::canFetchMore() && slice.elapsed() < 20)
            fetchMore();
        if (!m_failed && QSqlQueryModel::canFetchMore())
            readRestLater();
    });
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
