/*
 * Judges the readings of a six-row test bench. evaluate() turns one reading into a deviation, a
 * percentage and pass or fail against the permitted limit; after() gives the steps that follow a
 * row; count(), verdict() and missingRow() look at all six result texts to decide the outcome and
 * which row still needs a reading. On a three-point bench rows form pairs (0/1, 2/3, 4/5), the odd
 * row being the re-measurement of the even one. Results are recognised only by the exact texts
 * passText() and failText().
 */
#include "testmodule/PointEvaluation.h"

#include "common/NumberText.h"

#include <cmath>

namespace {

bool blank(const QString &text)
{
    // Whitespace-only references count as empty, while results are compared untrimmed.
    return text.trimmed().isEmpty();
}

} // namespace

const QString &PointEvaluation::passText()
{
    static const QString text = QStringLiteral("in Ordnung");
    return text;
}

const QString &PointEvaluation::failText()
{
    static const QString text = QStringLiteral("Abweichung");
    return text;
}

PointEvaluation::Row PointEvaluation::evaluate(const QString &measured, const QString &reference,
                                               const QString &permitted, const std::optional<Tolerance> &tolerance,
                                               const QString &lastReference)
{
    Row row;
    // Limit, reading and reference are parsed in this order; the first text that is no number
    // comes back in badNumber with the other fields left at their defaults.
    const auto limit = NumberText::parse(permitted);
    if (!limit) {
        row.badNumber = permitted;
        return row;
    }
    const auto value = NumberText::parse(measured);
    if (!value) {
        row.badNumber = measured;
        return row;
    }
    const auto nominal = NumberText::parse(reference);
    if (!nominal) {
        row.badNumber = reference;
        return row;
    }
    // E.g. reading 10.05 against reference 10 gives diff 0.05, percent 0.05 / (10 / 100) = 0.5
    // with " %  v.M.", and with a limit of 0.1 a pass.
    const double diff = *value - *nominal;

    const bool ofEndValue = tolerance && tolerance->percentOfEndValue();
    double base = *nominal;
    // With a percent-of-end-value tolerance the base is the bench's last reference instead of this
    // row's, e.g. diff 0.05 against 50 gives 0.1 with " %  v.E.".
    if (ofEndValue) {
        const auto last = NumberText::parse(lastReference);
        if (!last) {
            row.badNumber = lastReference;
            return row;
        }
        base = *last;
    }
    // A zero difference or zero base gives 0 without dividing; otherwise the share is rounded half
    // to even to two places.
    const double percent = (diff == 0.0 || base == 0.0) ? 0.0 : NumberText::roundHalfEven(diff / (base / 100.0), 2);
    row.percent = NumberText::general(percent) + (ofEndValue ? QStringLiteral(" %  v.E.") : QStringLiteral(" %  v.M."));

    const double deviation = NumberText::roundHalfEven(diff, 4);
    row.deviation = NumberText::general(deviation);
    // The limit is compared with the deviation rounded to four places, so 0.10004 rounds to 0.1
    // and passes a limit of 0.1.
    row.pass = std::fabs(deviation) <= *limit;
    return row;
}

QList<PointEvaluation::Step> PointEvaluation::after(int row, bool pass, const Layout &layout)
{
    const auto &labels = layout.labels;
    const bool six = layout.sixChosen;
    // The steps run in the order returned; e.g. a passing row 0 gives its verdict and then goes to
    // Row1 when six points are chosen or label 1 is "2", else straight to Row2.
    switch (row) {
    case 0:
        if (pass)
            return {Step::Verdict, (six || labels[1] == QLatin1String("2")) ? Step::Row1 : Step::Row2};
        if (labels[1] == QLatin1String("2") || layout.nachpruefung)
            return {Step::Row1};
        return {six ? Step::Row1 : Step::Row2, Step::Verdict};
    case 1:
        return {Step::Row2};
    case 2:
        // Row 2 always goes on to Row4 when row 3 has no reference.
        if (blank(layout.references[3]))
            return {Step::Row4};
        if (pass)
            return {(labels[3] == QLatin1String("4") || six) ? Step::Row3 : Step::Row4};
        return {(six || labels[3] == QLatin1String("4") || layout.nachpruefung) ? Step::Row3 : Step::Row4};
    case 3:
        return {Step::Row4};
    case 4: {
        // Row 5 follows row 4 on a six-point bench or when label 5 is "Tief" or "6"; otherwise a
        // pass ends with Verdict, VisualCheck, Verdict, and a fail with VisualCheck, Verdict
        // unless nachpruefung sends it to Row5 first.
        const bool lastRow = six || labels[5] == QLatin1String("Tief") || labels[5] == QLatin1String("6");
        if (pass) {
            if (lastRow)
                return {Step::Verdict, Step::Row5};
            return {Step::Verdict, Step::VisualCheck, Step::Verdict};
        }
        if (lastRow)
            return {Step::Row5};
        if (layout.nachpruefung)
            return {Step::Row5, Step::Verdict};
        return {Step::VisualCheck, Step::Verdict};
    }
    case 5:
        return {Step::Verdict, Step::VisualCheck};
    default:
        // Row numbers outside 0..5 give no steps.
        return {};
    }
}

PointEvaluation::Counts PointEvaluation::count(const std::array<QString, 6> &references,
                                               const std::array<QString, 6> &results)
{
    Counts c;
    for (size_t row = 0; row < 6; ++row) {
        if (!blank(references[row]))
            ++c.references;
        // A result that is neither text, an empty one for example, counts in neither colour.
        if (results[row] == passText()) {
            ++c.green;
        } else if (results[row] == failText()) {
            ++c.red;
            // E.g. results ok, fail, fail, fail, ok, empty give green 2, red 3 and redRepeats 2,
            // the fails in rows 1 and 3.
            if (row % 2 == 1)
                ++c.redRepeats;
        }
    }
    return c;
}

PointEvaluation::Verdict PointEvaluation::verdict(const std::array<QString, 6> &labels,
                                                  const std::array<QString, 6> &references,
                                                  const std::array<QString, 6> &results, bool nachpruefung)
{
    const Counts c = count(references, results);
    // An empty bench has nothing to release.
    if (c.references == 0)
        return Verdict::None;
    const bool three = threePoint(labels);
    const int settled = c.green + c.red;
    // On a three-point re-test the verdict waits until at least points() rows are settled, plus
    // one more for each failure that was not itself a re-measurement.
    if (three && nachpruefung && (settled < c.points() + (c.red - c.redRepeats) || settled < c.points()))
        return Verdict::Incomplete;
    // On a six-point bench every row with a reference needs a result first.
    if (sixPoint(labels) && settled < c.references)
        return Verdict::Incomplete;
    if (three) {
        // A test point passes when its first measurement or its re-measurement is green; the
        // instrument passes only when every test point with a reference passed. Counting green
        // rows is not enough: a green re-measurement of one point would stand in for another
        // point's failure.
        bool everyPoint = true;
        // E.g. results fail, ok, ok, empty, ok, empty with references in every row: each pair has
        // a green row, so PassPoints.
        for (size_t first = 0; first < 6; first += 2) {
            if (blank(references[first]) && blank(references[first + 1]))
                continue;
            if (results[first] != passText() && results[first + 1] != passText())
                everyPoint = false;
        }
        if (everyPoint)
            return Verdict::PassPoints;
        // Every point with a reference has its reading, and one of them has no green row: the
        // instrument fails, whatever extra re-measurements of other points show.
        bool everySettled = true;
        bool oneFailed = false;
        for (size_t first = 0; first < 6; first += 2) {
            if (blank(references[first]) && blank(references[first + 1]))
                continue;
            // A pair counts as settled when either of its rows has any result text.
            const bool settled = !results[first].isEmpty() || !results[first + 1].isEmpty();
            if (!settled)
                everySettled = false;
            else if (results[first] != passText() && results[first + 1] != passText())
                oneFailed = true;
        }
        if (everySettled && oneFailed)
            return Verdict::Fail;
    }
    // Any bench that gets here passes fully when the green count equals the number of references.
    if (c.green == c.references)
        return Verdict::PassAll;
    // Otherwise it fails once every reference has a result, or on a three-point bench once the
    // settled rows less the failed re-measurements reach points(); else there is no verdict yet.
    if ((three && c.green + c.red - c.redRepeats == c.points()) || settled == c.references)
        return Verdict::Fail;
    return Verdict::None;
}

std::optional<int> PointEvaluation::missingRow(const std::array<QString, 6> &labels,
                                               const std::array<QString, 6> &references,
                                               const std::array<QString, 6> &results, bool nachpruefung)
{
    if (threePoint(labels)) {
        for (int first = 0; first < 6; first += 2) {
            const size_t a = size_t(first), b = size_t(first + 1);
            if (blank(references[a]) && blank(references[b]))
                continue;
            // Neither row read: the first row with a reference is the missing one, e.g. a pair
            // with only its second reference gives first + 1.
            if (results[a].isEmpty() && results[b].isEmpty())
                return blank(references[a]) ? first + 1 : first;
            // A failed first measurement waits for its re-measurement.
            if (nachpruefung && results[a] == failText() && results[b].isEmpty() && !blank(references[b]))
                return first + 1;
        }
        return std::nullopt;
    }
    // On other benches the first row with a reference but no result is the missing one.
    for (int row = 0; row < 6; ++row)
        if (!blank(references[size_t(row)]) && results[size_t(row)].isEmpty())
            return row;
    return std::nullopt;
}
