#pragma once

#include <QString>
#include <array>
#include <optional>

// The text rules of the calibration bench that turn a measuring range and a tolerance text into
// the permitted deviation of every test row. They walk the texts by character position on
// purpose: users type ranges and tolerances freely ("0 - 150 mm  0,5", "± 0,02", "5 %  v.E."),
// and what a text yields must not change with a smarter parser.
//
// Positions are 1-based. "X after position n" means the first occurrence of X is at a position
// greater than n.
class ToleranceRule final {
public:
    // How a percent tolerance is rewritten before it is used ("% v.E", "% v.M.", "Aus").
    enum class PercentMode { Off, OfEndValue, OfMeasuredValue };

    // Which rule produced the permitted deviations.
    enum class Rule { Unit, Micrometre, Absolute, PercentOfValue, PercentOfEndValue };

    // The outcome of computing the six permitted deviations. When a text that must be a number
    // is not one, `badNumber` holds that text and nothing else is set.
    struct Deviations {
        std::optional<QString> badNumber;
        Rule rule = Rule::Absolute;
        std::array<QString, 6> values;
        // Percent of the end value: which references are marked pale yellow (the last non-empty
        // one of the walk keeps its marking).
        std::array<bool, 6> marked{};
    };

    // 1-based position of the first occurrence of `part`, 0 when it does not occur.
    static int position(const QString &text, const QString &part);
    // True when the first occurrence of `part` lies at a position greater than n.
    static bool after(const QString &text, const QString &part, int n);

    // Upper case for the unit tests of the rule: every character by itself, so that positions
    // stay where they are, and "µ" stays "µ" (QString::toUpper() would make it a Greek capital
    // and "ß" two letters).
    static QString upper(const QString &text);

    // The range number of a measuring range ("0-150 mm" gives 150) or of a percent tolerance
    // ("0,25 %  V.E." gives 0,25): everything up to and including the first "-" is deleted; the
    // walk begins at a further "-" if there is one, else at position 1; a blank more than two
    // positions beyond that beginning ends it; digits and decimal commas on the way are
    // collected, everything else skipped. `collected` receives the collected text; nothing is
    // returned when it is not a number.
    static std::optional<double> rangeNumber(const QString &text, QString *collected = nullptr);

    // Step "percent rewriting": a percent tolerance (a "%" after position 2) is made one of the
    // end value or of the measured value when the mode asks for it; other texts stay as they are.
    static QString rewritePercent(const QString &tolerance, PercentMode mode);

    // The six permitted deviations for a tolerance text (as the field shows it after the percent
    // rewriting), the range text of "Messbereich" and the six reference texts.
    static Deviations deviations(const QString &tolerance, const QString &range,
                                 const std::array<QString, 6> &references);
};
