/*
 * Works on the six measuring rows of the shared BenchState. It derives each row's permitted
 * deviation, evaluates a reading when a key is pressed in a measured field, and sets the overall
 * verdict. computeTolerance needs the range and references in place, and measuredKey reruns it
 * when the tolerance follows the references. After each reading, PointEvaluation decides which row
 * gets the focus and when runVerdict runs; evaluate points at the first row still missing.
 * Messages go through the Prompter, with changed() emitted first so the view shows the current
 * colours.
 */
#include "testmodule/BenchRows.h"

#include "common/NumberText.h"
#include "testmodule/BenchLists.h"
#include "testmodule/PointEvaluation.h"
#include "testmodule/ToleranceRule.h"

namespace {

// Used by both passing verdicts.
const QString kPassFinding = QStringLiteral(" - Messprüfung in Ordnung.");
// Kept with its trailing space. It is shown in every verdict case where the visual check was
// ticked.
const QString kVisualInOrder = QStringLiteral("Sichtprüfung in Ordnung ");

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

BenchRows::BenchRows(BenchState &state, Prompter &prompter, QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter)
{
}

// changed() goes out before the modal message, so colours set so far are visible while the error
// is shown.
void BenchRows::numberError(const QString &text)
{
    emit changed();
    m_prompter.message(Prompter::Kind::Error, BenchLists::notANumber(text));
}

// ---------------------------------------------------------------------------------------------
// Tolerance computation

BenchRows::Outcome BenchRows::computeTolerance()
{
    BenchState &s = m_state;
    // Both fields are needed.
    if (blank(s.range.text)) {
        s.range.color = BenchColors::red();
        emit changed();
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Messbereich fehlt."));
        s.range.color = BenchColors::yellow();
        return Outcome::Stopped;
    }
    if (!s.toleranceValue) {
        s.tolerance.color = BenchColors::red();
        emit changed();
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Messtoleranz fehlt."));
        s.tolerance.color = BenchColors::yellow();
        return Outcome::Stopped;
    }

    // The end of the range, and references beyond it. A range without a number skips both.
    s.range.color = s.tolerance.color = BenchColors::yellow();
    // rangeNumber yields the end of the range. A range without one skips the end checks but still
    // goes on to the deviations.
    if (const auto end = ToleranceRule::rangeNumber(s.range.text)) {
        // An end below 0.001 stops with the range red and no message.
        if (*end < 0.001) {
            s.range.color = BenchColors::red();
            return Outcome::Stopped;
        }
        bool beyond = false;
        bool complete = true;
        // Rows are scanned from 5 down to 0, and the scan stops at the first reference that is not
        // a number. The warning needs all six to parse. Example: end 150 with references 0, 50,
        // 100, 150, 200, 25 marks row 4 red and warns.
        for (int i = 5; i >= 0; --i) {
            const auto value = NumberText::parse(s.rows[size_t(i)].reference);
            if (!value) {
                complete = false;
                break;
            }
            if (*value > *end) {
                s.rows[size_t(i)].referenceColor = BenchColors::red();
                beyond = true;
            }
        }
        if (complete && beyond) {
            emit changed();
            m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Das Normal ist größer als die Messweite ?"));
        }
        // The red marks show only while the warning is up; every row returns to yellow afterwards.
        for (BenchState::Row &r : s.rows)
            r.referenceColor = BenchColors::yellow();
    }

    // A lone full stop counts as 0; a percentage is rewritten as the option says.
    if (s.toleranceValue->text() == QLatin1String("."))
        s.setTolerance(QStringLiteral("0"));
    s.setTolerance(s.toleranceValue->under(s.options.percent));

    // The permitted deviation of every row; a percentage of the end value marks the references it used.
    const ToleranceRule::Deviations deviations =
        ToleranceRule::deviations(*s.toleranceValue, s.range.text, s.references());
    // A bad number stops here before any permitted value is written, so the rows keep their
    // previous deviations.
    if (deviations.badNumber) {
        numberError(*deviations.badNumber);
        return Outcome::BadNumber;
    }
    // Only a percentage of the end value recolours the references: rows it used turn pale yellow,
    // the rest yellow.
    if (deviations.rule == Tolerance::Rule::PercentOfEndValue) {
        for (size_t i = 0; i < 6; ++i)
            s.rows[i].referenceColor = deviations.marked[i] ? BenchColors::paleYellow() : BenchColors::yellow();
    }
    for (size_t i = 0; i < 6; ++i)
        s.rows[i].permitted = deviations.values[i];
    return Outcome::Done;
}

// ---------------------------------------------------------------------------------------------
// A reading

void BenchRows::measuredKey(int row, bool enter)
{
    // Rows outside 0 to 5 are ignored.
    if (row < 0 || row > 5)
        return;
    BenchState &s = m_state;
    BenchState::Row &r = s.rows[size_t(row)];

    // Nothing loaded yet; otherwise any key clears the row's result, and only Enter goes on.
    if (row == 0 && blank(r.reference)) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte laden Sie das Messmittel."));
        return;
    }
    // Every key clears the previous result, not just Enter, so an edited reading does not keep an
    // old verdict.
    r.result.clear();
    r.resultColor = BenchState::baseColor(row);
    if (!enter) {
        emit changed();
        return;
    }

    // A tolerance of the measured value follows the references as they stand now.
    if (s.toleranceValue && s.toleranceValue->followsReferences() && computeTolerance() == Outcome::BadNumber) {
        emit changed();
        return;
    }

    // A row without a reference is skipped.
    if (blank(r.reference)) {
        // Blank rows are skipped forward. A blank last row still runs the verdict and moves to
        // Save.
        if (row == 5) {
            runVerdict();
            s.moveTo(BenchState::Focus::Save);
        } else {
            s.moveTo(BenchState::Focus::Measured, row + 1);
        }
        emit changed();
        return;
    }

    // An empty reading takes the reference if the option says so; without a reading (or, in the
    // first two rows, without a permitted deviation) the row waits.
    if (s.options.takeReference && blank(r.measured))
        r.measured = r.reference;
    // Rows 0 and 1 also need a permitted deviation. From row 2 on, a blank one is passed to
    // evaluate as it is.
    if (blank(r.measured) || (row <= 1 && blank(r.permitted))) {
        emit changed();
        return;
    }

    // The row's deviation, percentage and result.
    const PointEvaluation::Row result =
        PointEvaluation::evaluate(r.measured, r.reference, r.permitted, s.toleranceValue, s.rows[5].reference);
    if (result.badNumber) {
        numberError(*result.badNumber);
        return;
    }
    r.deviation = result.deviation;
    r.percent = result.percent;
    r.result = result.pass ? PointEvaluation::passText() : PointEvaluation::failText();
    r.resultColor = result.pass ? BenchColors::green() : BenchColors::red();

    // Where the cursor goes, and when the overall verdict runs.
    PointEvaluation::Layout layout;
    layout.labels = s.labels();
    layout.references = s.references();
    layout.sixChosen = s.options.points == BenchState::PointMode::Six;
    layout.nachpruefung = s.options.nachpruefung;
    using Focus = BenchState::Focus;
    // The steps run in the order after() gives. A Verdict step may move the focus itself, and a
    // later move overrides it.
    for (const PointEvaluation::Step step : PointEvaluation::after(row, result.pass, layout)) {
        switch (step) {
        case PointEvaluation::Step::Verdict: runVerdict(); break;
        case PointEvaluation::Step::VisualCheck: s.moveTo(Focus::VisualCheck); break;
        case PointEvaluation::Step::Row0: s.moveTo(Focus::Measured, 0); break;
        case PointEvaluation::Step::Row1: s.moveTo(Focus::Measured, 1); break;
        case PointEvaluation::Step::Row2: s.moveTo(Focus::Measured, 2); break;
        case PointEvaluation::Step::Row3: s.moveTo(Focus::Measured, 3); break;
        case PointEvaluation::Step::Row4: s.moveTo(Focus::Measured, 4); break;
        case PointEvaluation::Step::Row5: s.moveTo(Focus::Measured, 5); break;
        }
    }
    emit changed();
}

// ---------------------------------------------------------------------------------------------
// The overall verdict

void BenchRows::runVerdict()
{
    BenchState &s = m_state;
    // The count of green rows goes into the status, e.g. "4 Prüfpunkte i.O " after four passing
    // rows.
    const auto verdict = PointEvaluation::verdict(s.labels(), s.references(), s.results(), s.options.nachpruefung);
    const int green = PointEvaluation::count(s.references(), s.results()).green;
    switch (verdict) {
    // Both passing verdicts release the instrument only when the visual check was ticked;
    // otherwise the focus goes to the visual check instead of Save. They differ in the "- " prefix
    // and the visual text's punctuation.
    case PointEvaluation::Verdict::PassPoints:
        s.status = QString::number(green) + QStringLiteral(" Prüfpunkte i.O ");
        s.finding = kPassFinding;
        if (s.visualTicked) {
            s.visual.text = kVisualInOrder;
            s.released = true;
            s.moveTo(BenchState::Focus::Save);
        } else {
            s.visual.text = QStringLiteral("Sichtprüfung nicht in Ordnung ");
            s.released = false;
            s.moveTo(BenchState::Focus::VisualCheck);
        }
        break;
    case PointEvaluation::Verdict::PassAll:
        s.status = QStringLiteral("- ") + QString::number(green) + QStringLiteral(" Prüfpunkte i.O ");
        s.finding = kPassFinding;
        if (s.visualTicked) {
            s.visual.text = kVisualInOrder;
            s.released = true;
            s.moveTo(BenchState::Focus::Save);
        } else {
            s.visual.text = QStringLiteral("Sichtprüfung nicht in Ordnung.");
            s.released = false;
            s.moveTo(BenchState::Focus::VisualCheck);
        }
        break;
    // A fail sets released to false and the failing finding, whatever the visual check.
    case PointEvaluation::Verdict::Fail:
        s.status = QStringLiteral("Bitte ") + s.kind.text + QStringLiteral(" stilllegen und Prüfergebnis abspeichern  ")
                   + QStringLiteral("\n") + QStringLiteral("Bitte überprüfen Sie das Prüfergebnis vor dem Abspeichern ");
        s.visual.text = s.visualTicked ? kVisualInOrder : QStringLiteral("Sichtprüfung nicht in Ordnung");
        s.finding = QStringLiteral("- Messprüfung nicht in Ordnung.");
        s.released = false;
        // A failed first measurement still waiting for its re-measurement keeps the cursor: a
        // green re-measurement turns the verdict.
        if (const auto pending = PointEvaluation::missingRow(s.labels(), s.references(), s.results(), s.options.nachpruefung))
            s.moveTo(BenchState::Focus::Measured, *pending);
        else
            s.moveTo(BenchState::Focus::VisualCheck);
        break;
    // An unfinished or empty evaluation leaves the state alone; evaluate handles that case.
    case PointEvaluation::Verdict::Incomplete:
    case PointEvaluation::Verdict::None:
        break;
    }
}

void BenchRows::evaluate()
{
    runVerdict();
    BenchState &s = m_state;
    // runVerdict returns nothing, so the verdict is asked again. Only Incomplete or None lead on
    // to the missing row.
    const auto verdict = PointEvaluation::verdict(s.labels(), s.references(), s.results(), s.options.nachpruefung);
    if (verdict != PointEvaluation::Verdict::Incomplete && verdict != PointEvaluation::Verdict::None)
        return;
    const auto row = PointEvaluation::missingRow(s.labels(), s.references(), s.results(), s.options.nachpruefung);
    // With no missing row, the status stays as runVerdict left it.
    if (!row)
        return;
    const BenchState::Row &r = s.rows[size_t(*row)];
    // A blank label names the row by its number, e.g. index 2 gives "3"; labelled rows such as
    // "Innen" keep their label.
    const QString name = blank(r.label) ? QString::number(*row + 1) : r.label.trimmed();
    // A reading typed but not confirmed is not evaluated yet.
    s.status = blank(r.measured) ? QStringLiteral("Messwert fehlt in Zeile ") + name
                                 : QStringLiteral("Messwert in Zeile ") + name + QStringLiteral(" mit Enter bestätigen");
    s.moveTo(BenchState::Focus::Measured, *row);
}
