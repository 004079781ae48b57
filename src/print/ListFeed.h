#pragma once

#include "print/ReportFeed.h"

#include <QList>
#include <QVariantList>

// A feed of rows the program has gathered itself (a history, a part of the change log), one list
// of values per row in the order of the columns.
class ListFeed final : public ReportFeed {
public:
    ListFeed(QStringList columns, QList<QVariantList> rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    QStringList columns() const override { return m_columns; }
    int rowCount() override { return int(m_rows.size()); }
    QVariant value(int row, int column) override { return m_rows.value(row).value(column); }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
