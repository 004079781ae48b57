/*
 * Reads the change log for display and printing. where() turns the filter into bound conditions
 * and values, and orderBy() builds the sort clause. read() counts the matching entries, clamps the
 * page and fetches only that page, while readAll() passes every matching entry to a callback.
 * setFilter() and setOrder() only store state, which takes effect on the next read() or readAll();
 * both build a fresh value list through where(), so the conditions and their values stay in step.
 * entryOf() converts each row's UTC Zeit to local time.
 */
#include "register/ChangeLogBrowser.h"

#include "common/DateText.h"
#include "db/PrefixMatch.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// This column order fixes entryOf()'s indexes 0 to 10.
const char *const kSelect =
    "SELECT ID_Protokoll, Zeit, Benutzer, Rechner, Vorgang, Tabelle, Kennung, Feld, Alt, Neu, Grund FROM [Änderungsprotokoll]";

// The column each grid column sorts by; the entries' number decides between equal values.
const char *const kOrderColumns[ChangeLogBrowser::ColumnCount] = {
    "ID_Protokoll", "Zeit", "Benutzer", "Rechner", "Vorgang", "Tabelle", "Kennung", "Feld", "Alt", "Neu", "Grund"};

// Puts the query's last error, in German, into *error when a pointer was given, and returns false.
bool fail(QString *error, const QSqlQuery &q)
{
    if (error)
        *error = Sql::germanReason(q.lastError());
    return false;
}

// Zeit is ISO text in UTC of one width: its text order is its time order.
QString utcText(const QDate &localDay)
{
    // The start of the local day in UTC: where local time runs one hour ahead of UTC, local
    // midnight becomes 23:00 UTC of the day before, so the filters follow the user's days.
    return localDay.startOfDay().toUTC().toString(Qt::ISODateWithMs);
}

ChangeLogBrowser::Entry entryOf(const QSqlQuery &q)
{
    ChangeLogBrowser::Entry e;
    e.number = q.value(0).toLongLong();
    // A Zeit that does not parse gives an invalid time, which text() shows as empty.
    QDateTime utc = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
    e.time = utc.isValid() ? utc.toLocalTime() : QDateTime();
    e.user = q.value(2).toString();
    e.machine = q.value(3).toString();
    e.action = q.value(4).toString();
    e.table = q.value(5).toString();
    e.key = q.value(6).toString();
    e.field = q.value(7).toString();
    e.oldValue = q.value(8);
    e.newValue = q.value(9);
    e.reason = q.value(10).toString();
    return e;
}

} // namespace

QStringList ChangeLogBrowser::headers()
{
    return {QStringLiteral("Nr."),      QStringLiteral("Zeit"),    QStringLiteral("Benutzer"),   QStringLiteral("Rechner"),
            QStringLiteral("Vorgang"),  QStringLiteral("Tabelle"), QStringLiteral("Kennung"),    QStringLiteral("Feld"),
            QStringLiteral("Alter Wert"), QStringLiteral("Neuer Wert"), QStringLiteral("Grund")};
}

QString ChangeLogBrowser::Entry::text(Column column) const
{
    switch (column) {
    case Number: return QString::number(number);
    case Time: return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
    case User: return user;
    case Machine: return machine;
    case Action: return action;
    case Table: return table;
    case Key: return key;
    case Field: return field;
    // NULL shows as empty text, the same as an empty string.
    case Old: return oldValue.isNull() ? QString() : oldValue.toString();
    case New: return newValue.isNull() ? QString() : newValue.toString();
    case Reason: return reason;
    // ColumnCount is not a real column and yields empty text.
    case ColumnCount: break;
    }
    return {};
}

void ChangeLogBrowser::setFilter(const Filter &filter)
{
    m_filter = filter;
}

void ChangeLogBrowser::setOrder(Column column, Qt::SortOrder order)
{
    // A column outside the range is ignored, and the previous order stays.
    if (column >= Number && column < ColumnCount) {
        m_orderColumn = column;
        m_order = order;
    }
}

int ChangeLogBrowser::pageCount() const
{
    // Rounds up, with at least one page: 0 entries give 1 page, and 401 entries at 200 per page
    // give 3.
    return m_total == 0 ? 1 : int((m_total + m_pageSize - 1) / m_pageSize);
}

QString ChangeLogBrowser::where(QVariantList *values) const
{
    QStringList conditions;
    if (m_filter.instrument) {
        // The instrument filter matches the entries on table Verwaltung with that row number.
        conditions << QStringLiteral("Tabelle = ? AND Zeile = ?");
        *values << QStringLiteral("Verwaltung") << *m_filter.instrument;
    }
    // PrefixMatch is given values, so its bound values follow those already collected, in the
    // order of the conditions.
    if (!m_filter.identifier.isEmpty())
        conditions << PrefixMatch::condition(QStringLiteral("Kennung"), m_filter.identifier, values);
    if (!m_filter.user.isEmpty())
        conditions << PrefixMatch::condition(QStringLiteral("Benutzer"), m_filter.user, values);
    if (!m_filter.table.isEmpty()) {
        conditions << QStringLiteral("Tabelle = ?");
        *values << m_filter.table;
    }
    if (m_filter.from.isValid()) {
        conditions << QStringLiteral("Zeit >= ?");
        *values << utcText(m_filter.from);
    }
    if (m_filter.to.isValid()) {
        // The end day is included by comparing below the start of the following day.
        conditions << QStringLiteral("Zeit < ?");
        *values << utcText(m_filter.to.addDays(1));
    }
    // An empty filter adds no WHERE clause at all.
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString ChangeLogBrowser::orderBy(bool reversed) const
{
    // reversed flips the chosen direction; a DESC order becomes ASC when a back-half page is read
    // from the other end.
    const bool ascending = (m_order == Qt::AscendingOrder) != reversed;
    const QString direction = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    if (m_orderColumn == Number)
        return QStringLiteral(" ORDER BY ID_Protokoll %1").arg(direction);
    // Times compare as their text; every other column in German order. Entries without a value
    // come last in ascending order on either engine.
    const QString column = QString::fromUtf8(kOrderColumns[m_orderColumn]);
    // Zeit needs no collation because its text already sorts as time.
    const QString collate = m_orderColumn == Time ? QString() : QStringLiteral(" COLLATE DE");
    // Sorts first on whether the value is NULL, which puts NULLs after the values when ascending
    // and before them when descending. Then it sorts on the value, and then on the number, so
    // equal values keep an order that reverses exactly.
    return QStringLiteral(" ORDER BY (%1 IS NULL) %3, %1%2 %3, ID_Protokoll %3").arg(column, collate, direction);
}

bool ChangeLogBrowser::read(QSqlDatabase db, int page, QString *error)
{
    QVariantList values;
    const QString condition = where(&values);
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]") + condition, values,
                   "Änderungsprotokoll zählen")
        || !q.next())
        return fail(error, q);
    m_total = q.value(0).toLongLong();
    // Clamped after counting: a page past the end falls back to the last page, and an empty result
    // gives page 0.
    m_page = std::clamp(page, 0, pageCount() - 1);
    q.finish();
    // A page in the back half is read from the other end, so the engine skips the fewer rows.
    const qint64 first = qint64(m_page) * m_pageSize;
    const qint64 count = std::min<qint64>(m_pageSize, m_total - first);
    // With 1000 entries, 200 per page and page 4: first is 800 and count is 200. Since 800 > 500
    // the page is read from the end, with offset 1000 - 800 - 200 = 0 in the reversed order.
    const bool fromEnd = first > m_total / 2;
    QVariantList pageValues = values;
    // count is never negative; the filter's values come first, then LIMIT and OFFSET.
    pageValues << std::max<qint64>(count, 0) << (fromEnd ? m_total - first - count : first);
    q.setForwardOnly(true);
    if (!Sql::exec(q, QString::fromUtf8(kSelect) + condition + orderBy(fromEnd) + QStringLiteral(" LIMIT ? OFFSET ?"),
                   pageValues, "Änderungsprotokoll lesen"))
        return fail(error, q);
    m_entries.clear();
    while (q.next())
        m_entries.append(entryOf(q));
    // Checked after the loop because next() also returns false on a read error.
    if (q.lastError().isValid())
        return fail(error, q);
    if (fromEnd)
        std::reverse(m_entries.begin(), m_entries.end());
    return true;
}

bool ChangeLogBrowser::readAll(QSqlDatabase db, const std::function<bool(const Entry &)> &each, QString *error) const
{
    QVariantList values;
    const QString condition = where(&values);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, QString::fromUtf8(kSelect) + condition + orderBy(false), values, "Änderungsprotokoll drucken"))
        return fail(error, q);
    // When each returns false, reading stops and the call still counts as a success.
    while (q.next())
        if (!each(entryOf(q)))
            return true;
    if (q.lastError().isValid())
        return fail(error, q);
    return true;
}

// On failure this returns an empty list and sets *error when given.
QStringList ChangeLogBrowser::tables(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList names;
    if (!Sql::exec(q, QStringLiteral("SELECT DISTINCT Tabelle FROM [Änderungsprotokoll] WHERE Tabelle IS NOT NULL ORDER BY Tabelle COLLATE DE"),
                   "Tabellen des Änderungsprotokolls lesen")) {
        fail(error, q);
        return names;
    }
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool ChangeLogBrowser::head(QSqlDatabase db, qint64 *number, QString *hash, QString *error)
{
    QSqlQuery q(db);
    if (!Sql::exec(q, QStringLiteral("SELECT ID_Protokoll, Hash FROM [Änderungsprotokoll] ORDER BY ID_Protokoll DESC LIMIT 1"),
                   "Letzten Eintrag des Änderungsprotokolls lesen"))
        return fail(error, q);
    *number = 0;
    hash->clear();
    // Only the highest ID_Protokoll is read; an empty log leaves 0 and an empty hash and still
    // returns true.
    if (q.next()) {
        *number = q.value(0).toLongLong();
        *hash = q.value(1).toString();
    }
    return true;
}

QString ChangeLogBrowser::describe(const Filter &filter, const QString &instrumentIdentifier)
{
    QStringList parts;
    if (filter.instrument)
        parts << QStringLiteral("Messmittel %1").arg(instrumentIdentifier);
    if (!filter.identifier.isEmpty())
        parts << QStringLiteral("Kennung beginnt mit \u201E%1\u201C").arg(filter.identifier);
    if (!filter.user.isEmpty())
        parts << QStringLiteral("Benutzer beginnt mit \u201E%1\u201C").arg(filter.user);
    if (!filter.table.isEmpty())
        parts << QStringLiteral("Tabelle %1").arg(filter.table);
    // The range reads as from and to, from only, or to only, with each day formatted by DateText.
    if (filter.from.isValid() && filter.to.isValid())
        parts << QStringLiteral("vom %1 bis %2").arg(DateText::format(filter.from), DateText::format(filter.to));
    else if (filter.from.isValid())
        parts << QStringLiteral("ab %1").arg(DateText::format(filter.from));
    else if (filter.to.isValid())
        parts << QStringLiteral("bis %1").arg(DateText::format(filter.to));
    // Parts are joined with commas in a fixed order: instrument, identifier, user, table, dates.
    return parts.isEmpty() ? QStringLiteral("alle Einträge") : parts.join(QStringLiteral(", "));
}
