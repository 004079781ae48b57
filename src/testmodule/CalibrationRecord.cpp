/*
 * Turns the bench values held in a CalibrationRecord into three things: the column map that
 * BenchStore::appendRecord writes to Kalibrierliste, the next test date, and the date and state
 * for the register. "Freigegeben" and "Nicht freigegeben" are the only result texts, and they map
 * to the register's states 1 and 2.
 */
#include "testmodule/CalibrationRecord.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "testmodule/BenchStore.h"

#include <QDateTime>
#include <QTime>

namespace {

const QString kReleased = QStringLiteral("Freigegeben");
const QString kNotReleased = QStringLiteral("Nicht freigegeben");

} // namespace

QString CalibrationRecord::resultText(bool released)
{
    return released ? kReleased : kNotReleased;
}

int CalibrationRecord::stateOf(const QString &result)
{
    // Only the exact text "Freigegeben" is in order; any other text, including an empty one,
    // counts as defective.
    return result == kReleased ? BenchStore::StateInOrder : BenchStore::StateDefective;
}

std::optional<QDate> CalibrationRecord::nextTestDate(bool *badInterval) const
{
    *badInterval = false;
    // Not released or a blank interval gives no next date and no error.
    if (!m_values.released || m_values.interval.trimmed().isEmpty())
        return std::nullopt;
    const auto months = NumberText::parseInt(m_values.interval);
    if (!months) {
        *badInterval = true;
        return std::nullopt;
    }
    // Months are counted from the day after the test; the interval must parse as a whole number,
    // so "12" gives twelve months.
    return DateText::addMonths(m_values.testDate.addDays(1), *months);
}

QVariantMap CalibrationRecord::columns() const
{
    // Row i gets suffix i, so row 1 (the tab's row 2) writes "1B Messwert" and colour field
    // Colorfeld1A.
    static const char *const suffixes[] = {"1", "1B", "2", "2B", "3", "3B"};
    static const char *const colourFields[] = {"Colorfeld1", "Colorfeld1A", "Colorfeld2",
                                               "Colorfeld2A", "Colorfeld3", "Colorfeld3A"};
    const Values &v = m_values;
    QVariantMap record;
    // Name 1 and Name 2 joined by a space; with both empty, the column holds a single space.
    record.insert(QStringLiteral("Anwendername"), v.instrumentData.value(0) + QLatin1Char(' ') + v.instrumentData.value(1));
    for (int i = 0; i < 6; ++i)
        record.insert(QStringLiteral("Prüfschritt%1").arg(i + 1), v.points[size_t(i)].label);
    record.insert(QStringLiteral("RefID"), v.referenceId);
    record.insert(QStringLiteral("Kennung"), v.identifier);
    record.insert(QStringLiteral("Messmittel"), v.kind);
    record.insert(QStringLiteral("Messbereich"), v.range);
    record.insert(QStringLiteral("Prüfer"), v.inspector);
    record.insert(QStringLiteral("PrüfKlasse"),
                  Tolerance::text(v.tolerance, v.toleranceSign ? Tolerance::Sign::PlusMinus : Tolerance::Sign::AsTyped));
    bool badInterval = false;
    // R1 is left out, and so stays NULL, when there is no next test date.
    if (const auto next = nextTestDate(&badInterval))
        record.insert(QStringLiteral("R1"), DateText::format(*next));
    for (int i = 0; i < 6; ++i) {
        const Point &p = v.points[size_t(i)];
        const QString suffix = QLatin1String(suffixes[i]);
        record.insert(suffix + QStringLiteral(" Messwert"), p.measured);
        // Reference and permitted deviation are written only for rows with a reading, so rows left
        // empty keep those columns NULL.
        if (!p.measured.isEmpty()) {
            record.insert(suffix + QStringLiteral(" Prüfschritt"), p.reference);
            record.insert(suffix + QStringLiteral(" Abweichung"), p.permitted);
        }
        record.insert(suffix + QStringLiteral(" Messergebnis"), p.deviation);
        record.insert(suffix + QStringLiteral(" PMessergebnis"), p.percent);
        // The row's result text goes into its colour field.
        record.insert(QLatin1String(colourFields[i]), p.result);
    }
    record.insert(QStringLiteral("Messbefund"), v.visualCheck + QLatin1Char(' ') + v.finding);
    record.insert(QStringLiteral("Ergebnis"), resultText(v.released));
    // The test date at midnight, written as a date and time.
    record.insert(QStringLiteral("Datum"), DateText::formatDateTime(QDateTime(v.testDate, QTime(0, 0))));
    record.insert(QStringLiteral("Anrede"), v.address.salutation);
    record.insert(QStringLiteral("Vorname"), v.address.firstName);
    record.insert(QStringLiteral("Name"), v.address.name);
    record.insert(QStringLiteral("Ort"), v.address.town);
    record.insert(QStringLiteral("Strasse"), v.address.street);
    record.insert(QStringLiteral("Telefon"), v.address.telephone);
    return record;
}

CalibrationRecord::InstrumentUpdate CalibrationRecord::instrumentUpdate() const
{
    // The state follows the release flag directly, the same mapping that stateOf makes from the
    // result text.
    return {m_values.identifier, m_values.testDate,
            m_values.released ? BenchStore::StateInOrder : BenchStore::StateDefective};
}
