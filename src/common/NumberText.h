#pragma once

#include <QString>
#include <optional>

// Decimal texts of the program: stored and shown with a decimal comma ("41,3"), never with
// thousands separators, independent of the machine's locale.
class NumberText final {
public:
    // Reads a decimal text with the comma as decimal separator; blanks around it are ignored.
    // A full stop is not a decimal separator here: "41.3" is not a number.
    static std::optional<double> parse(const QString &text);
    // Reads a whole number ("12", " 12 "); anything else yields nothing.
    static std::optional<int> parseInt(const QString &text);

    // The general decimal form with up to 15 significant digits, comma, no trailing zeros
    // (15.0 gives "15", 0.1 + 0.2 gives "0,3").
    static QString general(double value);
    // Exactly `decimals` decimals with a comma, rounded half away from zero ("0,9", "20").
    static QString fixed(double value, int decimals);
    // value rounded to `decimals` decimals, ties to the even neighbour (2,345 -> 2,34; 2,355 -> 2,36
    // as the decimal text reads, not as the binary value happens to lie).
    static double roundHalfEven(double value, int decimals);

    // The texts the measuring-range generators write. Each "fixed" text ends in one blank.
    // "fixed 0": no decimals ("20 ").
    static QString fixed0(double value);
    // "fixed 1": one decimal ("0,9 ").
    static QString fixed1(double value);
    // "fixed 0 width 2": as fixed0, the number padded on the left with blanks to two characters
    // ("25 ", " 5 ").
    static QString fixed0Width2(double value);
    // "shortest": the shortest text that reads back as the value, the same as general()
    // ("15", "27,5").
    static QString shortest(double value) { return general(value); }

    // A test-value field counts as filled when its text sorts strictly after "." in plain
    // character order: an empty field, the placeholder "." and texts that begin with a blank,
    // "+", "," or "-" do not.
    static bool countsAsFilled(const QString &text);
};
