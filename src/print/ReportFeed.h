#pragma once

#include <QStringList>
#include <QVariant>

// A named data feed of a report project: the columns a design may bind to, and rows of values.
// Reports read only through feeds; a feed reads a list the program already holds (the current
// selection, the Info list, a row of the address list) or a few values, never runs a statement.
class ReportFeed {
public:
    virtual ~ReportFeed() = default;
    // The columns the project declares for this feed, in its order.
    virtual QStringList columns() const = 0;
    // Rows, all of them (a list that fetches in blocks fetches the rest first).
    virtual int rowCount() = 0;
    // The value of a declared column; an invalid value where the list lacks the column.
    virtual QVariant value(int row, int column) = 0;

    // Index of a declared column, names compared without regard to case; -1 when absent.
    static int indexOf(const QStringList &columns, const QString &name);
};
