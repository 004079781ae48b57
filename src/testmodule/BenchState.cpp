/*
 * Sets up the bench as the tab opens and provides the bench's two clears, the row accessors and
 * the cursor moves; every row loop runs over the fixed six entries of rows.
 */
#include "testmodule/BenchState.h"

BenchState::BenchState()
{
    identifier.color = kind.color = range.color = tolerance.color = referenceId.color = BenchColors::yellow();
    quickSelectionColor = BenchColors::yellow();
    for (int i = 0; i < 6; ++i) {
        Row &r = rows[size_t(i)];
        // Rows alternate colours: rows 0, 2 and 4 get aqua labels and white fields, rows 1, 3 and
        // 5 pale aqua labels and grey fields.
        r.labelColor = i % 2 == 0 ? BenchColors::aqua() : BenchColors::paleAqua();
        r.measuredColor = r.deviationColor = r.percentColor = r.resultColor = baseColor(i);
        r.referenceColor = BenchColors::yellow();
        r.permittedColor = BenchColors::paleYellow();
    }
    setThreePointLabels();
    visual.color = BenchColors::white();
    testDate = QDate::currentDate();
    inspector.color = BenchColors::white();
    interval = {QStringLiteral("12"), BenchColors::white()};
    status = QStringLiteral("Laden Sie unten Links im gelben Feld die Messwerkzeuge und wählen Sie ein Messwerkzeug");
    // Five empty entries, so that indexes 0 to 4 (Name 1 to Bemerkung) exist before an instrument
    // is loaded.
    instrumentData = QStringList(5);
    address = noAddress();
}

QColor BenchState::baseColor(int row)
{
    return row % 2 == 0 ? BenchColors::white() : BenchColors::grey();
}

BenchState::Address BenchState::noAddress()
{
    return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
}

std::array<QString, 6> BenchState::labels() const
{
    std::array<QString, 6> values;
    for (size_t i = 0; i < 6; ++i)
        values[i] = rows[i].label;
    return values;
}

std::array<QString, 6> BenchState::references() const
{
    std::array<QString, 6> values;
    for (size_t i = 0; i < 6; ++i)
        values[i] = rows[i].reference;
    return values;
}

std::array<QString, 6> BenchState::results() const
{
    std::array<QString, 6> values;
    for (size_t i = 0; i < 6; ++i)
        values[i] = rows[i].result;
    return values;
}

void BenchState::setThreePointLabels()
{
    const char *three[] = {"1.1", "1.2", "2.1", "2.2", "3.1", "3.2"};
    for (size_t i = 0; i < 6; ++i)
        rows[i].label = QString::fromLatin1(three[i]);
}

void BenchState::setTolerance(const QString &text)
{
    tolerance.text = text;
    // Tolerance::parse runs once here; the rules read toleranceValue rather than parsing the field
    // again.
    toleranceValue = Tolerance::parse(text);
}

void BenchState::setTolerance(const Tolerance &value)
{
    tolerance.text = value.text();
    toleranceValue = value;
}

void BenchState::moveTo(Focus where, int row)
{
    focus = where;
    // focusRow is kept only for the measured field; any other target sets it to -1.
    focusRow = where == Focus::Measured ? row : -1;
}

void BenchState::clearInputs()
{
    for (int i = 0; i < 6; ++i) {
        Row &r = rows[size_t(i)];
        r.measured.clear();
        r.deviation.clear();
        r.percent.clear();
        r.result.clear();
        // The result colour returns to the row's base colour along with the text, so no earlier
        // verdict colour remains.
        r.resultColor = baseColor(i);
    }
    moveTo(Focus::Measured, 0);
}

void BenchState::clear()
{
    for (int i = 0; i < 6; ++i) {
        Row &r = rows[size_t(i)];
        // Unlike clearInputs, this also empties references and permitted deviations and resets the
        // reference colour to yellow.
        r.referenceColor = BenchColors::yellow();
        r.measured.clear();
        r.reference.clear();
        r.permitted.clear();
        r.deviation.clear();
        r.percent.clear();
        r.result.clear();
        r.resultColor = baseColor(i);
    }
    visual = {QString(), BenchColors::white()};
    finding.clear();
    status.clear();
    identifier.text.clear();
    range.text.clear();
    kind.text.clear();
    // Goes through setTolerance so toleranceValue is reset together with the text.
    setTolerance(QString());
    // Options, test date, address, record count, last calibrated and summary are left as they are.
    released = false;
}
