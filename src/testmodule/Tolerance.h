#pragma once

#include <QString>
#include <optional>

// A tolerance of the calibration bench, read once from its text where the text enters the bench:
// typed into "Toleranz", taken from the instrument's record in the register or from a test-point
// template, or rewritten by the percent option. The bench's rules (the permitted deviations, the
// percent of a reading, a tolerance that follows the references) work on what was read here.
// The text itself stays as it was typed: the field shows it and a calibration record stores it.
//
// The reading follows the character-position rules of ToleranceRule, so a text yields what it
// always yielded. A tolerance whose number cannot be read is still a tolerance of its rule: it
// keeps the text that had to be the number, and computing the permitted deviations refuses it
// (ToleranceRule::deviations), at the same step and with the same text as ever.
class Tolerance final {
public:
    // How the percent option rewrites a percent tolerance ("Aus", "% v.E", "% v.M.").
    enum class PercentMode { Off, OfEndValue, OfMeasuredValue };

    // How the permitted deviation follows from the tolerance.
    enum class Rule {
        Unit,             // a number and a unit ("0,05 mm", "2 Nm", "1 °C"): the number as it stands
        Micrometre,       // "10 µm": the number in millimetres
        Absolute,         // "0,02", "± 0,02": the text, in the unit of the references
        PercentOfValue,   // "0,5 %": of each row's own reference
        PercentOfEndValue // "5 %  v.E.": of the end of the measuring range
    };

    // Whether the stored text gets a "±" in front ("Toleranz  ± Zeichen  einfügen").
    enum class Sign { AsTyped, PlusMinus };

    // Nothing for a blank text: the bench has no tolerance then ("Messtoleranz fehlt.").
    static std::optional<Tolerance> parse(const QString &text);

    // The text as typed; with Sign::PlusMinus "± " goes in front of a text that has no "±" of
    // its own. This is what a calibration record stores in PrüfKlasse.
    QString text(Sign sign = Sign::AsTyped) const;
    // The same for a bench that may have no tolerance: none is stored as an empty text (with
    // Sign::PlusMinus, the sign alone).
    static QString text(const std::optional<Tolerance> &tolerance, Sign sign);

    Rule rule() const { return m_rule; }
    // Unit, Micrometre and Absolute: the permitted deviation of every row, as the grid shows it.
    const QString &permitted() const { return m_permitted; }
    // PercentOfValue and PercentOfEndValue: the percentage.
    std::optional<double> percent() const { return m_percent; }
    // Micrometre and the percent rules: the text that had to be the number and is not one.
    const std::optional<QString> &badNumber() const { return m_badNumber; }
    // "v.E." after position 2: the percent of a reading is of row 6's reference.
    bool percentOfEndValue() const { return m_percentOfEndValue; }
    // "v.M." after position 1: the permitted deviations follow the references as they stand
    // when a reading is entered.
    bool followsReferences() const { return m_followsReferences; }

    // The tolerance the percent option makes of this one: a percent tolerance (a "%" after
    // position 2) becomes one of the end value or of the measured value; any other stays.
    Tolerance under(PercentMode mode) const;

private:
    Tolerance() = default;

    QString m_text;
    Rule m_rule = Rule::Absolute;
    QString m_permitted;
    std::optional<double> m_percent;
    std::optional<QString> m_badNumber;
    bool m_signed = false; // holds a "±"
    bool m_percentOfEndValue = false;
    bool m_followsReferences = false;
    // The texts the options "% v.E" and "% v.M." make of this one.
    QString m_asOfEndValue, m_asOfMeasuredValue;
};
