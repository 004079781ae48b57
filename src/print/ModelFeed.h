#pragma once

#include "print/ReportFeed.h"

#include <QPointer>
#include <QAbstractItemModel>
#include <vector>

// A feed over a list the program shows (a model): each declared column answers to the list's
// column of the same name, compared without regard to case; a declared column the list lacks
// stays empty. With `onlyRow` the feed is that one row (the current row of a list).
class ModelFeed final : public ReportFeed {
public:
    ModelFeed(QAbstractItemModel *model, const QStringList &columns, int onlyRow = -1);

    QStringList columns() const override { return m_columns; }
    int rowCount() override;
    QVariant value(int row, int column) override;

private:
    QPointer<QAbstractItemModel> m_model;
    QStringList m_columns;
    std::vector<int> m_modelColumns;
    int m_onlyRow;
};
