/*
 * Implements the position helpers and the permitted-deviation computation of the bench's tolerance
 * rules. position, after and microPosition give 1-based positions, with 0 meaning absent, so the
 * rules compare plain numbers. upper changes case without moving any position. rangeNumber pulls
 * the number out of a measuring range or a percent tolerance. deviations takes a parsed Tolerance
 * and, by its rule, fills one permitted text for every row, one per reference, or one from the
 * range's end, stopping at the first text that must be a number and is not.
 */
#include "testmodule/ToleranceRule.h"

#include "common/NumberText.h"

namespace {

const QChar kMicro(0x00B5);   // "µ", the micro sign
const QChar kGreekMu(0x03BC); // "μ", typed by some keyboards instead

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

int ToleranceRule::position(const QString &text, const QString &part)
{
    // indexOf gives -1 when the part is missing, so adding 1 yields 0 for absent and a 1-based
    // position otherwise: "± 0,02" with part "0" gives 3.
    return int(text.indexOf(part)) + 1;
}

bool ToleranceRule::after(const QString &text, const QString &part, int n)
{
    // Since a missing part yields 0, this is false for any n of 0 or more when the part does not
    // occur.
    return position(text, part) > n;
}

int ToleranceRule::microPosition(const QString &text)
{
    // Compares character by character so that whichever of the two forms comes first counts.
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == kMicro || text.at(i) == kGreekMu)
            return i + 1;
    return 0;
}

QString ToleranceRule::upper(const QString &text)
{
    QString result = text;
    // Each character is upper-cased alone, so the result has the same length as the text.
    for (QChar &c : result)
        if (c != kMicro && c != kGreekMu)
            c = c.toUpper();
    return result;
}

std::optional<double> ToleranceRule::rangeNumber(const QString &text, QString *collected)
{
    QString t = text;
    // "0 - 150 mm": the first "-" is at index 2, so t becomes " 150 mm"; it has no further "-",
    // and the walk begins at 1.
    const qsizetype firstDash = t.indexOf(QLatin1Char('-'));
    if (firstDash >= 0)
        t = t.mid(firstDash + 1);
    int begin = position(t, QStringLiteral("-"));
    if (begin == 0)
        begin = 1;
    QString number;
    for (int p = begin; p <= t.size(); ++p) {
        const QChar c = t.at(p - 1);
        // A blank in the first three positions of the walk is skipped, not a stop: in " 150 mm"
        // the leading blank at 1 is passed, "150" is collected, and the blank at 5 (greater than 1
        // + 2) ends it.
        if (c == QLatin1Char(' ') && p > begin + 2)
            break;
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(','))
            number += c;
    }
    // Filled even when the text is not a number, so the caller can show the text that failed.
    if (collected)
        *collected = number;
    return NumberText::parse(number);
}

ToleranceRule::Deviations ToleranceRule::deviations(const Tolerance &tolerance, const QString &range,
                                                    const std::array<QString, 6> &references)
{
    using Rule = Tolerance::Rule;
    Deviations result;
    result.rule = tolerance.rule();
    switch (tolerance.rule()) {
    case Rule::Unit:       // the number in front of the unit, as it stands
    case Rule::Micrometre: // in millimetres
    case Rule::Absolute:   // in the unit of the references
        // These three rules need no reference: every row gets the same permitted text, unless the
        // tolerance's number was unreadable.
        if (tolerance.badNumber())
            result.badNumber = tolerance.badNumber();
        else
            result.values.fill(tolerance.permitted());
        return result;
    case Rule::PercentOfValue: {
        // Percent of each row's own reference.
        if (tolerance.badNumber()) {
            result.badNumber = tolerance.badNumber();
            return result;
        }
        std::array<QString, 6> values;
        for (size_t row = 0; row < 6; ++row) {
            // A blank reference leaves its row's permitted deviation empty and does not stop the
            // others.
            if (blank(references[row]))
                continue;
            const auto reference = NumberText::parse(references[row]);
            // The first unreadable reference ends the computation; the values stay empty and only
            // that reference text is reported.
            if (!reference) {
                result.badNumber = references[row];
                return result;
            }
            // "0,5 %" with a reference of 20: 0,5 / 100 × 20 gives 0,1 for that row.
            values[row] = NumberText::general(*tolerance.percent() / 100.0 * *reference);
        }
        result.values = values;
        return result;
    }
    case Rule::PercentOfEndValue:
        break;
    }

    // Percent of the end value of the measuring range: the references come first, then the
    // range's number, then the tolerance's own.
    bool any = false;
    // Each non-blank row marks itself and unmarks only the row just before it: references in rows
    // 1, 2 and 4 (1-based) leave rows 2 and 4 marked.
    for (size_t row = 0; row < 6; ++row) {
        if (blank(references[row]))
            continue;
        any = true;
        result.marked[row] = true;
        if (row > 0)
            result.marked[row - 1] = false;
    }
    // With no reference at all, nothing is computed and no error is set; the values stay empty.
    if (!any)
        return result;
    QString collected;
    const auto end = rangeNumber(range, &collected);
    // The range is read before the tolerance's own number is checked, so a bad range is reported
    // first; the marking is dropped with either error.
    if (!end) {
        result.badNumber = collected;
        result.marked = {};
        return result;
    }
    if (tolerance.badNumber()) {
        result.badNumber = tolerance.badNumber();
        result.marked = {};
        return result;
    }
    // Every row, blank reference or not, gets the same value: an end of 150 and 5 % give 150 / 100
    // × 5 = 7,5.
    result.values.fill(NumberText::general(*end / 100.0 * *tolerance.percent()));
    return result;
}
