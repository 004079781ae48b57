#include "testmodule/ToleranceRule.h"

#include "common/NumberText.h"

namespace {

const QChar kMicro(0x00B5);      // "µ", the micro sign
const QChar kGreekMu(0x03BC);    // "μ", typed by some keyboards instead
const QString kPlusMinus = QStringLiteral("±");

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The first "µ" in either form, 1-based; 0 when there is none.
int microPosition(const QString &text)
{
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == kMicro || text.at(i) == kGreekMu)
            return i + 1;
    return 0;
}

} // namespace

int ToleranceRule::position(const QString &text, const QString &part)
{
    return int(text.indexOf(part)) + 1;
}

bool ToleranceRule::after(const QString &text, const QString &part, int n)
{
    return position(text, part) > n;
}

QString ToleranceRule::upper(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c != kMicro && c != kGreekMu)
            c = c.toUpper();
    return result;
}

std::optional<double> ToleranceRule::rangeNumber(const QString &text, QString *collected)
{
    QString t = text;
    const qsizetype firstDash = t.indexOf(QLatin1Char('-'));
    if (firstDash >= 0)
        t = t.mid(firstDash + 1);
    int begin = position(t, QStringLiteral("-"));
    if (begin == 0)
        begin = 1;
    QString number;
    for (int p = begin; p <= t.size(); ++p) {
        const QChar c = t.at(p - 1);
        if (c == QLatin1Char(' ') && p > begin + 2)
            break;
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(','))
            number += c;
    }
    if (collected)
        *collected = number;
    return NumberText::parse(number);
}

QString ToleranceRule::rewritePercent(const QString &tolerance, PercentMode mode)
{
    QString t = tolerance;
    if (!after(t, QStringLiteral("%"), 2))
        return t;
    if (mode == PercentMode::OfEndValue && !after(t, QStringLiteral("v.E"), 1)) {
        if (after(t, QStringLiteral("v.M"), 2))
            t.truncate(position(t, QStringLiteral("v.M")) - 1);
        if (!after(t, QStringLiteral("v.E"), 1))
            t += QStringLiteral("  v.E.");
    } else if (mode == PercentMode::OfMeasuredValue && !after(t, QStringLiteral("v.M"), 1)) {
        if (after(t, QStringLiteral("v.E"), 2))
            t.truncate(position(t, QStringLiteral("v.E")) - 1);
        if (!after(t, QStringLiteral("v.M"), 1))
            t += QStringLiteral("  v.M.");
    }
    return t;
}

ToleranceRule::Deviations ToleranceRule::deviations(const QString &tolerance, const QString &range,
                                                    const std::array<QString, 6> &references)
{
    Deviations result;
    QString t = tolerance;
    if (const qsizetype sign = t.indexOf(kPlusMinus); sign >= 0)
        t.remove(sign, 1);
    const QString plain = t; // the same positions as the upper-case text, "µ" in either form
    t = upper(t);

    auto fill = [&result](const QString &value) { result.values.fill(value); };

    // A unit: the number in front of it, as it stands.
    for (const char *unit : {"MM", "NM", "U/MIN", "DM³/MIN", "°"}) {
        const int at = position(t, QString::fromUtf8(unit));
        if (at > 0) {
            result.rule = Rule::Unit;
            fill(t.left(at - 1));
            return result;
        }
    }
    // Micrometres, given in millimetres.
    if (const int at = microPosition(plain); at > 0) {
        result.rule = Rule::Micrometre;
        const QString number = t.left(at - 1);
        const auto value = NumberText::parse(number);
        if (!value) {
            result.badNumber = number;
            return result;
        }
        fill(NumberText::general(*value / 1000.0));
        return result;
    }
    // An absolute tolerance in the unit of the references.
    if (!after(t, QStringLiteral("%"), 1)) {
        result.rule = Rule::Absolute;
        if (const qsizetype sign = t.indexOf(kPlusMinus); sign >= 0)
            t.remove(sign, 1);
        fill(t);
        return result;
    }
    // Percent of each row's own reference.
    if (!after(t, QStringLiteral("V.E"), 1)) {
        result.rule = Rule::PercentOfValue;
        const QString number = t.left(position(t, QStringLiteral("%")) - 1);
        const auto percent = NumberText::parse(number);
        if (!percent) {
            result.badNumber = number;
            return result;
        }
        std::array<QString, 6> values;
        for (size_t row = 0; row < 6; ++row) {
            if (blank(references[row]))
                continue;
            const auto reference = NumberText::parse(references[row]);
            if (!reference) {
                result.badNumber = references[row];
                return result;
            }
            values[row] = NumberText::general(*percent / 100.0 * *reference);
        }
        result.values = values;
        return result;
    }
    // Percent of the end value of the measuring range.
    result.rule = Rule::PercentOfEndValue;
    bool any = false;
    for (size_t row = 0; row < 6; ++row) {
        if (blank(references[row]))
            continue;
        any = true;
        result.marked[row] = true;
        if (row > 0)
            result.marked[row - 1] = false;
    }
    if (!any) {
        fill(QString());
        return result;
    }
    QString collected;
    const auto end = rangeNumber(range, &collected);
    if (!end) {
        result.badNumber = collected;
        result.marked = {};
        return result;
    }
    const auto percent = rangeNumber(t, &collected);
    if (!percent) {
        result.badNumber = collected;
        result.marked = {};
        return result;
    }
    fill(NumberText::general(*end / 100.0 * *percent));
    return result;
}
