#include "testmodule/Tolerance.h"

#include "common/NumberText.h"
#include "testmodule/ToleranceRule.h"

namespace {

const QString kPlusMinus = QStringLiteral("±");

void removeFirstSign(QString &text)
{
    if (const qsizetype sign = text.indexOf(kPlusMinus); sign >= 0)
        text.remove(sign, 1);
}

// What the percent option makes of a tolerance text: a percent tolerance (a "%" after position
// 2) loses a "v.M" or "v.E" that names the other base and gets "  v.E." or "  v.M."; one that
// already names the wanted base, and any other text, stays as it is.
QString rewritten(const QString &text, Tolerance::PercentMode mode)
{
    QString t = text;
    if (!ToleranceRule::after(t, QStringLiteral("%"), 2))
        return t;
    if (mode == Tolerance::PercentMode::OfEndValue && !ToleranceRule::after(t, QStringLiteral("v.E"), 1)) {
        if (ToleranceRule::after(t, QStringLiteral("v.M"), 2))
            t.truncate(ToleranceRule::position(t, QStringLiteral("v.M")) - 1);
        if (!ToleranceRule::after(t, QStringLiteral("v.E"), 1))
            t += QStringLiteral("  v.E.");
    } else if (mode == Tolerance::PercentMode::OfMeasuredValue && !ToleranceRule::after(t, QStringLiteral("v.M"), 1)) {
        if (ToleranceRule::after(t, QStringLiteral("v.E"), 2))
            t.truncate(ToleranceRule::position(t, QStringLiteral("v.E")) - 1);
        if (!ToleranceRule::after(t, QStringLiteral("v.M"), 1))
            t += QStringLiteral("  v.M.");
    }
    return t;
}

} // namespace

std::optional<Tolerance> Tolerance::parse(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;

    Tolerance tolerance;
    tolerance.m_text = text;
    tolerance.m_signed = text.contains(kPlusMinus);
    tolerance.m_percentOfEndValue = ToleranceRule::after(text, QStringLiteral("v.E."), 2);
    tolerance.m_followsReferences = ToleranceRule::after(text, QStringLiteral("v.M."), 1);
    tolerance.m_asOfEndValue = rewritten(text, PercentMode::OfEndValue);
    tolerance.m_asOfMeasuredValue = rewritten(text, PercentMode::OfMeasuredValue);

    // The rule is read without the first "±", in upper case; `plain` keeps the case, at the
    // same positions, for the "µ" in either form.
    QString t = text;
    removeFirstSign(t);
    const QString plain = t;
    t = ToleranceRule::upper(t);

    // A unit: the number in front of it, as it stands.
    for (const char *unit : {"MM", "NM", "U/MIN", "DM³/MIN", "°"}) {
        const int at = ToleranceRule::position(t, QString::fromUtf8(unit));
        if (at > 0) {
            tolerance.m_rule = Rule::Unit;
            tolerance.m_permitted = t.left(at - 1);
            return tolerance;
        }
    }
    // Micrometres, given in millimetres.
    if (const int at = ToleranceRule::microPosition(plain); at > 0) {
        tolerance.m_rule = Rule::Micrometre;
        const QString number = t.left(at - 1);
        if (const auto value = NumberText::parse(number))
            tolerance.m_permitted = NumberText::general(*value / 1000.0);
        else
            tolerance.m_badNumber = number;
        return tolerance;
    }
    // An absolute tolerance in the unit of the references, without a second "±" either.
    if (!ToleranceRule::after(t, QStringLiteral("%"), 1)) {
        tolerance.m_rule = Rule::Absolute;
        removeFirstSign(t);
        tolerance.m_permitted = t;
        return tolerance;
    }
    // Percent of each row's own reference: the number in front of the "%".
    if (!ToleranceRule::after(t, QStringLiteral("V.E"), 1)) {
        tolerance.m_rule = Rule::PercentOfValue;
        const QString number = t.left(ToleranceRule::position(t, QStringLiteral("%")) - 1);
        tolerance.m_percent = NumberText::parse(number);
        if (!tolerance.m_percent)
            tolerance.m_badNumber = number;
        return tolerance;
    }
    // Percent of the end value of the measuring range: the number walked like a range's.
    tolerance.m_rule = Rule::PercentOfEndValue;
    QString collected;
    tolerance.m_percent = ToleranceRule::rangeNumber(t, &collected);
    if (!tolerance.m_percent)
        tolerance.m_badNumber = collected;
    return tolerance;
}

QString Tolerance::text(Sign sign) const
{
    if (sign == Sign::PlusMinus && !m_signed)
        return QStringLiteral("± ") + m_text;
    return m_text;
}

QString Tolerance::text(const std::optional<Tolerance> &tolerance, Sign sign)
{
    if (tolerance)
        return tolerance->text(sign);
    return sign == Sign::PlusMinus ? QStringLiteral("± ") : QString();
}

Tolerance Tolerance::under(PercentMode mode) const
{
    const QString &text = mode == PercentMode::OfEndValue        ? m_asOfEndValue
                          : mode == PercentMode::OfMeasuredValue ? m_asOfMeasuredValue
                                                                 : m_text;
    if (text == m_text)
        return *this;
    // The rewritten text is never blank: it holds the old one's "%".
    return *parse(text);
}
