#pragma once

#include "testmodule/Tolerance.h"

#include <QString>
#include <array>
#include <optional>

// The text rules of the calibration bench that read a measuring range and a tolerance, and the
// permitted deviation of every test row that follows from them. They walk the texts by character
// position on purpose: users type ranges and tolerances freely ("0 - 150 mm  0,5", "± 0,02",
// "5 %  v.E."), and what a text yields must not change with a smarter parser. A tolerance text
// is walked once, into a Tolerance, where it enters the bench; the deviations work on that.
//
// Positions are 1-based. "X after position n" means the first occurrence of X is at a position
// greater than n.
class ToleranceRule final {
public:
    // The outcome of computing the six permitted deviations. When a text that must be a number
    // is not one, `badNumber` holds that text and nothing else is set.
    struct Deviations {
        std::optional<QString> badNumber;
        Tolerance::Rule rule = Tolerance::Rule::Absolute;
        std::array<QString, 6> values;
        // Percent of the end value: which references are marked pale yellow (the last non-empty
        // one of the walk keeps its marking).
        std::array<bool, 6> marked{};
    };

    // 1-based position of the first occurrence of `part`, 0 when it does not occur.
    static int position(const QString &text, const QString &part);
    // True when the first occurrence of `part` lies at a position greater than n.
    static bool after(const QString &text, const QString &part, int n);
    // 1-based position of the first "µ" in either form (the micro sign, or the Greek mu some
    // keyboards type), 0 when there is none.
    static int microPosition(const QString &text);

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

    // The six permitted deviations for a tolerance (as the field shows it after the percent
    // rewriting), the range text of "Messbereich" and the six reference texts.
    static Deviations deviations(const Tolerance &tolerance, const QString &range,
                                 const std::array<QString, 6> &references);
};
