/*
 * Adapts a Qt item model to the report feed by mapping each requested column name to a model
 * column once, in the constructor, and reading values through that map. rowCount() loads the whole
 * model first, or reports only the single chosen row.
 */
#include "print/ModelFeed.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

ModelFeed::ModelFeed(QAbstractItemModel *model, const QStringList &columns, int onlyRow)
    : m_model(model), m_columns(columns), m_onlyRow(onlyRow)
{
    QStringList names;
    // An SQL model is matched by its query's field names, which stay the same even when its
    // display headers are relabelled.
    if (auto *sql = qobject_cast<QSqlQueryModel *>(model)) {
        const QSqlRecord record = sql->record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
    } else if (model) {
        for (int i = 0; i < model->columnCount(); ++i)
            names << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    for (const QString &column : m_columns)
        m_modelColumns.push_back(ReportFeed::indexOf(names, column));
}

int ModelFeed::rowCount()
{
    if (!m_model)
        return 0;
    if (m_onlyRow >= 0)
        return m_onlyRow < m_model->rowCount() ? 1 : 0;
    while (m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    return m_model->rowCount();
}

QVariant ModelFeed::value(int row, int column)
{
    if (!m_model || column < 0 || column >= static_cast<int>(m_modelColumns.size()))
        return {};
    const int modelColumn = m_modelColumns[static_cast<size_t>(column)];
    if (modelColumn < 0)
        return {};
    // In single-row mode the row asked for is ignored, and every read returns the chosen row.
    const int modelRow = m_onlyRow >= 0 ? m_onlyRow : row;
    // The value as stored: pictures stay bytes, numbers numbers.
    return m_model->data(m_model->index(modelRow, modelColumn), Qt::EditRole);
}
