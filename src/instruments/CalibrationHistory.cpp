/*
 * Turns one calibration record of a module, given as a column-to-value map, into history rows.
 * clientOf reads the module's address row, sourceOf pairs that client with the module's file name
 * and the record number, and rowsOf copies that Source into every row it makes. The record's
 * fields shared by all rows are read once into a common row, and each filled line of the entry
 * grid adds a copy with that line's numbers. Number and date texts go through NumberText and
 * DateText, so the readings here follow those helpers.
 */
#include "instruments/CalibrationHistory.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "db/Sql.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Column suffixes of the six rows of Kalibrierliste and their verdict columns.
const char *const kRows[] = {"1", "1B", "2", "2B", "3", "3B"};
// kRows and kVerdicts are parallel: index i gives the column suffix and the verdict column of grid
// line i + 1, so both need six entries in the order the loop in rowsOf expects.
const char *const kVerdicts[] = {"Colorfeld1", "Colorfeld1A", "Colorfeld2", "Colorfeld2A", "Colorfeld3", "Colorfeld3A"};

// A column the map lacks gives an invalid QVariant, whose text is empty, so an absent column reads
// as an empty field.
QString text(const QVariantMap &record, const QString &column)
{
    return record.value(column).toString();
}

} // namespace

QString CalibrationHistory::clientOf(QSqlDatabase module)
{
    QSqlQuery q(module);
    // Only the first address row is read; a failing statement or an empty table gives an empty
    // client.
    if (!Sql::exec(q, QStringLiteral("SELECT Anrede, Vorname, Nachname, Ort FROM Adresse"), "Kunde des Prüfmoduls lesen")
        || !q.next())
        return {};
    QStringList name;
    // Columns 0 to 2 are Anrede, Vorname and Nachname; empty parts are skipped so no double spaces
    // appear, e.g. "", "Anna", "Berg" gives "Anna Berg".
    for (int i = 0; i < 3; ++i)
        if (const QString part = q.value(i).toString().trimmed(); !part.isEmpty())
            name << part;
    QString client = name.join(QLatin1Char(' '));
    // The comma is added only after a name: "Anna Berg" with town "Ulm" gives "Anna Berg, Ulm",
    // and no name gives just "Ulm".
    if (const QString town = q.value(3).toString().trimmed(); !town.isEmpty())
        client += (client.isEmpty() ? QString() : QStringLiteral(", ")) + town;
    return client;
}

CalibrationHistory::Source CalibrationHistory::sourceOf(QSqlDatabase module, const QString &path, qint64 number)
{
    return {QFileInfo(path).fileName(), clientOf(module), number};
}

std::optional<double> CalibrationHistory::number(const QString &text)
{
    return NumberText::parse(text);
}

std::optional<QDateTime> CalibrationHistory::dateOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    // A valid date-time value is taken as it is; any other value, an invalid date-time included,
    // is read from its text.
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime();
    return DateText::parseDateTime(value.toString());
}

QString CalibrationHistory::dateText(const QDateTime &dateTime)
{
    return DateText::formatDateTime(dateTime);
}

std::optional<QList<CalibrationHistory::Row>> CalibrationHistory::rowsOf(const QVariantMap &record, const Source &source)
{
    // Without a readable date the record yields nothing at all, not even the row without readings.
    const auto dateTime = dateOf(record.value(QStringLiteral("Datum")));
    if (!dateTime)
        return std::nullopt;
    Row common;
    common.identifier = text(record, QStringLiteral("Kennung")).trimmed();
    common.dateTime = *dateTime;
    common.module = source.module;
    common.client = source.client;
    common.recordNumber = source.recordNumber;
    common.inspector = text(record, QStringLiteral("Prüfer"));
    common.toleranceClass = text(record, QStringLiteral("PrüfKlasse"));
    common.reference = text(record, QStringLiteral("RefID"));
    common.result = text(record, QStringLiteral("Ergebnis"));
    common.finding = text(record, QStringLiteral("Messbefund")).trimmed();

    QList<Row> rows;
    for (int i = 0; i < 6; ++i) {
        const QString suffix = QLatin1String(kRows[i]);
        const QString measured = text(record, suffix + QStringLiteral(" Messwert"));
        // Any reading counts, a negative one too; an empty field is no test point.
        if (measured.trimmed().isEmpty())
            continue;
        Row row = common;
        row.line = i + 1;
        // The label column is numbered 1 to 6 without the suffix, while the value columns use the
        // suffixes such as "1B".
        row.point = text(record, QStringLiteral("Prüfschritt%1").arg(i + 1)).trimmed();
        // A field like "abc" still makes a row, since only an empty field is skipped; its reading
        // is then empty.
        row.reading = number(measured);
        row.nominal = number(text(record, suffix + QStringLiteral(" Prüfschritt")));
        row.permitted = number(text(record, suffix + QStringLiteral(" Abweichung")));
        row.deviation = number(text(record, suffix + QStringLiteral(" Messergebnis")));
        row.percent = text(record, suffix + QStringLiteral(" PMessergebnis"));
        row.verdict = text(record, QLatin1String(kVerdicts[i]));
        rows << row;
    }
    if (rows.isEmpty())
        rows << common;
    return rows;
}
