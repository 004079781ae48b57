/*
 * Reads and writes the normals sets in the register's Einstellung table as a cursor held in
 * m_position, the Daten_ID of the current row. Each move first re-reads the current row and then
 * queries its neighbour by Daten_ID, so it follows ids rather than row indexes. read() is the one
 * place that turns a result row into a Row and moves the position.
 */
#include "testmodule/NormalsStore.h"

#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace {

// The column order is what read() indexes: 0 the id, 1 to 3 the three-point values, 4 to 9 the
// six-point values, 10 Innen, 11 Tief.
const char *const kColumns = "Daten_ID, [1u1], [2u1], [3u1], [1p6], [2p6], [3p6], [4p6], [5p6], [6p6], Innen, Tief";
constexpr int kWidth = 10; // every normals column holds at most 10 characters

QVariantList values(const NormalsStore::Set &set)
{
    QVariantList list;
    // Eleven values in the order of the INSERT and UPDATE column lists, each cut to kWidth, e.g.
    // "41,25000000" becomes "41,2500000".
    for (const QString &v : set.three)
        list << v.left(kWidth);
    for (const QString &v : set.six)
        list << v.left(kWidth);
    list << set.inside.left(kWidth) << set.depth.left(kWidth);
    return list;
}

} // namespace

std::optional<NormalsStore::Row> NormalsStore::read(const QString &where, const QVariantList &values)
{
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("SELECT %1 FROM Einstellung %2").arg(QLatin1String(kColumns), where), values,
                   "Messnormale lesen")
        || !q.next())
        return std::nullopt;
    Row row;
    row.id = q.value(0).toInt();
    for (int i = 0; i < 3; ++i)
        row.set.three[size_t(i)] = q.value(1 + i).toString();
    for (int i = 0; i < 6; ++i)
        row.set.six[size_t(i)] = q.value(4 + i).toString();
    row.set.inside = q.value(10).toString();
    row.set.depth = q.value(11).toString();
    // Every successful read moves the cursor, including the fallback to the first row in
    // current().
    m_position = row.id;
    return row;
}

std::optional<NormalsStore::Row> NormalsStore::current()
{
    if (m_position) {
        // A position whose row can no longer be read falls back to the first row.
        if (auto row = read(QStringLiteral("WHERE Daten_ID = ?"), {*m_position}))
            return row;
    }
    return read(QStringLiteral("ORDER BY Daten_ID LIMIT 1"), {});
}

std::optional<NormalsStore::Row> NormalsStore::next()
{
    const auto here = current();
    if (!here)
        return std::nullopt;
    // At the last row this finds nothing, and m_position stays where current() put it.
    return read(QStringLiteral("WHERE Daten_ID > ? ORDER BY Daten_ID LIMIT 1"), {here->id});
}

std::optional<NormalsStore::Row> NormalsStore::previous()
{
    const auto here = current();
    if (!here)
        return std::nullopt;
    if (auto row = read(QStringLiteral("WHERE Daten_ID < ? ORDER BY Daten_ID DESC LIMIT 1"), {here->id}))
        return row;
    // At the first row the current row comes back again, so previous() returns nothing only when
    // current() does.
    return here;
}

std::optional<int> NormalsStore::append(const Set &set, QString *error)
{
    QSqlQuery q(m_db);
    if (!Sql::exec(q,
                   QStringLiteral("INSERT INTO Einstellung ([1u1], [2u1], [3u1], [1p6], [2p6], [3p6], [4p6], [5p6], [6p6], "
                                  "Innen, Tief) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values(set), "Messnormale anlegen")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return std::nullopt;
    }
    // lastInsertId gives the Daten_ID the engine assigned to the new row.
    const int id = q.lastInsertId().toInt();
    m_position = id;
    return id;
}

std::optional<int> NormalsStore::change(const Set &set, QString *error)
{
    // The row overwritten is the one current() finds, the stored position or else the first row;
    // an empty table gives "Kein Datensatz".
    const auto here = current();
    if (!here) {
        if (error)
            *error = QStringLiteral("Kein Datensatz");
        return std::nullopt;
    }
    QSqlQuery q(m_db);
    if (!Sql::exec(q,
                   QStringLiteral("UPDATE Einstellung SET [1u1] = ?, [2u1] = ?, [3u1] = ?, [1p6] = ?, [2p6] = ?, [3p6] = ?, "
                                  "[4p6] = ?, [5p6] = ?, [6p6] = ?, Innen = ?, Tief = ? WHERE Daten_ID = ?"),
                   values(set) << here->id, "Messnormale ändern")
        || q.numRowsAffected() != 1) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return std::nullopt;
    }
    return here->id;
}
