/*
 * Reads and writes the Kalibrierhistorie table of the register, one row per grid line of a
 * calibration record. append() writes: it cuts texts to the schema's column widths and binds
 * absent numbers and non-positive lines as typed NULLs. appendNew() and appendForInstrument() put
 * a duplicate check through contains() in front of it. contains() compares records by the sorted
 * line and reading pairs of the rows stored under the same identifier and date. rowsOf() reads one
 * instrument back and maps NULLs to empty optionals. The identifier lookups read the Verwaltung
 * table.
 */
#include "instruments/HistoryStore.h"

#include "db/Sql.h"
#include "db/SqlDialect.h"
#include "register/template/RegisterSchema.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// The one table name all helpers use; text() looks up column widths under it.
const QString kTable = QStringLiteral("Kalibrierhistorie");

QVariant number(const std::optional<double> &value)
{
    // An absent value becomes a null QVariant of type double rather than an invalid QVariant, so
    // the bound parameter keeps its numeric type.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

QVariant text(const QString &value, const char *column)
{
    // Cuts the value to the column width from RegisterSchema, while a width of zero or less keeps
    // it whole. For example, a width of 10 turns a 14-character finding into its first 10
    // characters.
    const int width = RegisterSchema::width(kTable, QString::fromUtf8(column));
    return width > 0 ? value.left(width) : value;
}

// What makes a record the same: its rows' grid lines and readings.
using Readings = QList<std::pair<int, std::optional<double>>>;

Readings readingsOf(const QList<HistoryStore::Row> &rows)
{
    Readings readings;
    for (const HistoryStore::Row &r : rows)
        readings.append({r.line, r.reading});
    // Sorting makes the comparison independent of row order. Pairs order by line, then by reading,
    // and an empty reading sorts before any value, as std::optional orders.
    std::sort(readings.begin(), readings.end());
    return readings;
}

} // namespace

bool HistoryStore::available(QSqlDatabase registerDb)
{
    return SqlDialect::hasTable(registerDb, kTable);
}

bool HistoryStore::append(QSqlDatabase registerDb, const QString &identifier, const QList<Row> &rows, QString *error)
{
    // The statement is prepared once and re-bound for each row. A failure on a later row returns
    // false while earlier rows stay written, unless the caller's transaction is rolled back.
    QSqlQuery q(registerDb);
    if (!Sql::prepare(q,
                      QStringLiteral("INSERT INTO Kalibrierhistorie (Kennung, Datum, Modul, Kunde, Satznummer, [Prüfer], "
                                     "[PrüfKlasse], Zeile, [Prüfpunkt], Sollwert, Messwert, Referenz, [Zulässige Abweichung], "
                                     "Abweichung, Prozent, Urteil, Ergebnis, Befund) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      "Kalibrierhistorie schreiben")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    for (const Row &r : rows) {
        // Values are bound by position, so their order must match the INSERT's column list. A line
        // of 0 or less stores NULL for both Zeile and Prüfpunkt.
        const QVariantList values{text(identifier, "Kennung"),
                                  CalibrationHistory::dateText(r.dateTime),
                                  text(r.module, "Modul"),
                                  text(r.client, "Kunde"),
                                  r.recordNumber,
                                  text(r.inspector, "Prüfer"),
                                  text(r.toleranceClass, "PrüfKlasse"),
                                  r.line > 0 ? QVariant(r.line) : QVariant(QMetaType::fromType<int>()),
                                  r.line > 0 ? text(r.point, "Prüfpunkt") : QVariant(QMetaType::fromType<QString>()),
                                  number(r.nominal),
                                  number(r.reading),
                                  text(r.reference, "Referenz"),
                                  number(r.permitted),
                                  number(r.deviation),
                                  text(r.percent, "Prozent"),
                                  text(r.verdict, "Urteil"),
                                  text(r.result, "Ergebnis"),
                                  text(r.finding, "Befund")};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!Sql::exec(q, "Kalibrierhistorie schreiben")) {
            if (error)
                *error = Sql::germanReason(q.lastError());
            return false;
        }
    }
    return true;
}

std::optional<bool> HistoryStore::contains(QSqlDatabase registerDb, const QString &identifier, const QList<Row> &rows)
{
    // An empty record never counts as present, and the query is skipped. Otherwise the first row's
    // date stands for the whole record.
    if (rows.isEmpty())
        return false;
    QSqlQuery q(registerDb);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT Modul, Satznummer, Zeile, Messwert FROM Kalibrierhistorie "
                                  "WHERE Kennung = ? AND Datum = ?"),
                   {identifier, CalibrationHistory::dateText(rows.first().dateTime)}, "Kalibrierhistorie vergleichen"))
        return std::nullopt;
    // The stored records of that moment, each with its readings.
    QHash<QString, Readings> stored;
    while (q.next()) {
        // Stored rows are grouped into records by module and record number joined with a newline,
        // because several records may share one identifier and moment. A NULL Zeile reads back as
        // 0.
        const QString key = q.value(0).toString() + QLatin1Char('\n') + q.value(1).toString();
        stored[key].append({q.value(2).toInt(), numberOf(q.value(3))});
    }
    const Readings wanted = readingsOf(rows);
    // A match needs the same number of rows with equal lines and readings. The module and record
    // number of the new rows are not compared.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        std::sort(it->begin(), it->end());
        if (*it == wanted)
            return true;
    }
    return false;
}

std::optional<bool> HistoryStore::appendNew(QSqlDatabase registerDb, const QString &identifier, const QList<Row> &rows,
                                            QString *error)
{
    const auto there = contains(registerDb, identifier, rows);
    // A failed read is treated as a failure rather than as absent, so nothing is written when the
    // duplicate check cannot run.
    if (!there) {
        if (error)
            *error = QStringLiteral("Die Kalibrierhistorie kann nicht gelesen werden.");
        return std::nullopt;
    }
    if (*there)
        return false;
    if (!append(registerDb, identifier, rows, error))
        return std::nullopt;
    return true;
}

bool HistoryStore::appendForInstrument(QSqlDatabase registerDb, int instrumentId, const QList<Row> &rows, QString *error)
{
    const auto identifier = identifierOf(registerDb, instrumentId);
    if (!identifier) {
        if (error)
            *error = QStringLiteral("Die Kennung des Messmittels kann nicht gelesen werden.");
        return false;
    }
    // has_value() turns both "written" and "already there" into true; only a failure returns
    // false.
    return appendNew(registerDb, *identifier, rows, error).has_value();
}

std::optional<QList<HistoryStore::Row>> HistoryStore::rowsOf(QSqlDatabase registerDb, const QString &identifier)
{
    QSqlQuery q(registerDb);
    // Forward-only is enough because the rows are read once, in order.
    q.setForwardOnly(true);
    if (!Sql::exec(q,
                   QStringLiteral("SELECT Kennung, Datum, Modul, Kunde, Satznummer, [Prüfer], [PrüfKlasse], Zeile, [Prüfpunkt], "
                                  "Sollwert, Messwert, Referenz, [Zulässige Abweichung], Abweichung, Prozent, Urteil, "
                                  "Ergebnis, Befund FROM Kalibrierhistorie WHERE Kennung = ? "
                                  "ORDER BY Datum, Modul, Satznummer, Zeile"),
                   {identifier}, "Kalibrierhistorie lesen"))
        return std::nullopt;
    QList<Row> rows;
    while (q.next()) {
        Row r;
        r.identifier = q.value(0).toString();
        // When dateOf yields nothing, the row keeps an invalid QDateTime instead of being skipped.
        r.dateTime = CalibrationHistory::dateOf(q.value(1)).value_or(QDateTime());
        r.module = q.value(2).toString();
        r.client = q.value(3).toString();
        r.recordNumber = q.value(4).toLongLong();
        r.inspector = q.value(5).toString();
        r.toleranceClass = q.value(6).toString();
        r.line = q.value(7).toInt();
        r.point = q.value(8).toString();
        r.nominal = numberOf(q.value(9));
        r.reading = numberOf(q.value(10));
        r.reference = q.value(11).toString();
        r.permitted = numberOf(q.value(12));
        r.deviation = numberOf(q.value(13));
        r.percent = q.value(14).toString();
        r.verdict = q.value(15).toString();
        r.result = q.value(16).toString();
        r.finding = q.value(17).toString();
        rows << r;
    }
    return rows;
}

std::optional<QString> HistoryStore::identifierOf(QSqlDatabase registerDb, int instrumentId)
{
    QSqlQuery q(registerDb);
    if (!Sql::exec(q, QStringLiteral("SELECT Kennung FROM Verwaltung WHERE ID_Verwaltung = ?"), {instrumentId},
                   "Kennung des Messmittels lesen")
        || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<QHash<QString, QStringList>> HistoryStore::identifiers(QSqlDatabase registerDb)
{
    QSqlQuery q(registerDb);
    q.setForwardOnly(true);
    if (!Sql::exec(q, QStringLiteral("SELECT Kennung FROM Verwaltung WHERE Kennung IS NOT NULL"), "Kennungen lesen"))
        return std::nullopt;
    QHash<QString, QStringList> map;
    while (q.next()) {
        const QString k = q.value(0).toString();
        // Upper-casing collects spellings that differ only in case under one key. For example,
        // "ab-1" and "AB-1" both land under "AB-1", and the same spelling stored twice adds two
        // entries.
        map[k.toUpper()] << k;
    }
    return map;
}
