/*
 * Keeps a current row over a fully fetched query model and, when the statement is read again,
 * finds that row back by the value in its key column. Row indices and identifiers both use -1 for
 * none. Because -1 means none, an identifier of -1 in the data cannot be told apart from no row.
 */
#include "db/KeyedList.h"

#include "db/QueryModels.h"
#include "db/Sql.h"

#include <QSqlQuery>

void KeyedList::setCurrentRow(int row)
{
    m_currentRow = (row >= 0 && row < m_model.rowCount()) ? row : -1;
}

int KeyedList::currentId() const
{
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount())
        return -1;
    const QVariant id = m_model.record(m_currentRow).value(m_key);
    return id.isNull() ? -1 : id.toInt();
}

QSqlRecord KeyedList::currentRecord() const
{
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount())
        return {};
    return m_model.record(m_currentRow);
}

int KeyedList::rowOf(int id) const
{
    const int column = m_model.record().indexOf(m_key);
    if (column < 0)
        return -1;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QVariant value = m_model.index(row, column).data();
        if (!value.isNull() && value.toInt() == id)
            return row;
    }
    return -1;
}

bool KeyedList::read(QSqlDatabase db, const QString &statement, const char *operation)
{
    // Taken before setQuery replaces the rows, since the old rows are the only place the current
    // identifier can be read from.
    const int id = currentId();
    const int previousRow = m_currentRow;
    QSqlQuery query(db);
    if (!Sql::exec(query, statement, operation))
        return false;
    m_model.setQuery(std::move(query));
    // QSqlQueryModel fetches in batches; fetching everything lets rowCount() and rowOf() see every
    // row.
    while (m_model.canFetchMore())
        m_model.fetchMore();
    const int rows = m_model.rowCount();
    int row = id >= 0 ? rowOf(id) : -1;
    // Example: row 7 was current and its identifier is not among 5 new rows, so qBound(0, 7, 4)
    // gives 4; with no row current, -1 bounds to 0.
    if (row < 0)
        row = rows == 0 ? -1 : qBound(0, previousRow, rows - 1);
    m_currentRow = row;
    return true;
}

void KeyedList::release()
{
    releaseQuery(m_model);
    m_currentRow = -1;
}
