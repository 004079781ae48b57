/*
 * Holds column names and rows of texts for a flat, read-only Qt table; setTable swaps both inside
 * a model reset so attached views drop their cached indexes and sizes, and the accessors answer
 * out-of-range positions with an empty value.
 */
#include "exchange/WorkbookModel.h"

void WorkbookModel::setTable(const QStringList &columns, const QList<QStringList> &rows)
{
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

QString WorkbookModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QStringList &r = m_rows.at(row);
    // Rows may be shorter than the column list, so a missing cell reads as an empty text instead
    // of failing.
    return column >= 0 && column < r.size() ? r.at(column) : QString();
}

int WorkbookModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WorkbookModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant WorkbookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant WorkbookModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section)) : QVariant();
    // Vertical headers count rows from 1, so section 0 shows 1.
    return section + 1;
}
