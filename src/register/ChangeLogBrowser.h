#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Reading the change log page by page: the entries that pass a filter, in a chosen order, a page
// at a time, so a log of a million entries shows at once. Every piece of the filter reaches the
// statement as a bound value; the order is one of the fixed columns.
class ChangeLogBrowser final {
public:
    // The grid's columns, in the order the grid shows them.
    enum Column { Number, Time, User, Machine, Action, Table, Key, Field, Old, New, Reason, ColumnCount };
    static QStringList headers();

    struct Filter {
        // Only the entries of one instrument (its ID_Verwaltung): a user without the right to
        // read the whole log sees no others.
        std::optional<qint64> instrument;
        QString identifier; // Kennung begins with, ignoring case
        QString user;       // Benutzer begins with, ignoring case
        QString table;      // exactly this table; empty: every table
        QDate from, to;     // local days, both included; invalid: open on that side
        bool operator==(const Filter &) const = default;
    };

    struct Entry {
        qint64 number = 0;
        QDateTime time; // local
        QString user, machine, action, table, key, field;
        QVariant oldValue, newValue; // NULL when there was none
        QString reason;
        // The text a grid or a print shows for a column.
        QString text(Column column) const;
    };

    explicit ChangeLogBrowser(int pageSize = 200) : m_pageSize(pageSize) {}

    void setFilter(const Filter &filter);
    const Filter &filter() const { return m_filter; }
    // Newest first until the user chooses otherwise.
    void setOrder(Column column, Qt::SortOrder order);
    Column orderColumn() const { return m_orderColumn; }
    Qt::SortOrder order() const { return m_order; }

    // Counts the entries that pass and reads page `page` (from 0; kept within the pages there
    // are). False, with *error, when the log cannot be read.
    bool read(QSqlDatabase db, int page, QString *error);
    int page() const { return m_page; }
    int pageCount() const;
    int pageSize() const { return m_pageSize; }
    qint64 total() const { return m_total; }
    const QList<Entry> &entries() const { return m_entries; }

    // Every entry that passes, in the chosen order, one at a time (for printing); `each` returns
    // false to stop. False, with *error, when the log cannot be read.
    bool readAll(QSqlDatabase db, const std::function<bool(const Entry &)> &each, QString *error) const;

    // The tables the log has entries of, in German order.
    static QStringList tables(QSqlDatabase db, QString *error);
    // The number and Hash of the log's last entry (0 and empty for an empty log).
    static bool head(QSqlDatabase db, qint64 *number, QString *hash, QString *error);

    // The filter in words, for a print's head ("alle Einträge" when nothing narrows it).
    static QString describe(const Filter &filter, const QString &instrumentIdentifier = {});

private:
    QString where(QVariantList *values) const;
    // `reversed`: the same order read from its end.
    QString orderBy(bool reversed) const;

    int m_pageSize;
    Filter m_filter;
    Column m_orderColumn = Number;
    Qt::SortOrder m_order = Qt::DescendingOrder;
    int m_page = 0;
    qint64 m_total = 0;
    QList<Entry> m_entries;
};
