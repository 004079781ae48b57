#pragma once

#include "print/ReportFeed.h"

// A feed of one row of values the program passes in (the reference text and the caliper values,
// the memo and its heading).
class ValueFeed final : public ReportFeed {
public:
    ValueFeed(const QStringList &columns, const QVariantList &values) : m_columns(columns), m_values(values) {}

    QStringList columns() const override { return m_columns; }
    int rowCount() override { return 1; }
    QVariant value(int row, int column) override
    {
        return row == 0 && column >= 0 && column < m_values.size() ? m_values.at(column) : QVariant();
    }

private:
    QStringList m_columns;
    QVariantList m_values;
};
