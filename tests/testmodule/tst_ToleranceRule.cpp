/*
 * Checks the static helpers behind permitted deviations one by one: finding a part of a text,
 * upper-casing that keeps lengths, reading a range's number, rewriting percent texts with
 * Tolerance::under, and ToleranceRule::deviations. deviations returns a rule, six value texts, six
 * marks and an optional bad number. The slots share no state, and each data table feeds the slot
 * of the same name.
 */
#include "testmodule/ToleranceRule.h"

#include <QTest>

using Mode = Tolerance::PercentMode;
using Rule = Tolerance::Rule;
using Six = std::array<QString, 6>;

// Lets the enums and the six-string array serve as QTest data columns.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(Six)

// The text walks behind the permitted deviations: range numbers, percent rewriting, the rules.
class tst_ToleranceRule : public QObject {
    Q_OBJECT
private slots:
    void positions_data();
    void positions();
    void upperKeepsMicro();
    void rangeNumber_data();
    void rangeNumber();
    void rewritePercent_data();
    void rewritePercent();
    void deviations_data();
    void deviations();
    void endValueMarksTheLastReferenceOfEachRun();
    void badNumbers_data();
    void badNumbers();
};

// position gives the place of the first match counted from 1, or 0 when the part is missing.
// after(text, part, n) holds only when that place is greater than n, so a missing part is never
// after anything.
void tst_ToleranceRule::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("after");
    QTest::newRow("missing") << "0,02" << "%" << 2 << 0 << false;
    QTest::newRow("at 1 is not after 1") << "%5" << "%" << 1 << 1 << false;
    QTest::newRow("at 2 is after 1") << "5%" << "%" << 1 << 2 << true;
    QTest::newRow("at 2 is not after 2") << "5%" << "%" << 2 << 2 << false;
    // The first "%" sits at place 3, and 3 > 2, so it is after 2. The second "%" further on plays
    // no part.
    QTest::newRow("first occurrence counts") << "5 % v.E. 5 %" << "%" << 2 << 3 << true;
}

void tst_ToleranceRule::positions()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(int, n);
    QFETCH(int, position);
    QFETCH(bool, after);
    QCOMPARE(ToleranceRule::position(text, part), position);
    QCOMPARE(ToleranceRule::after(text, part, n), after);
}

void tst_ToleranceRule::upperKeepsMicro()
{
    // The micro sign stays as it is while the m becomes M. A plain QString::toUpper would turn the
    // micro sign into a Greek capital letter.
    QCOMPARE(ToleranceRule::upper(QStringLiteral("10 µm")), QStringLiteral("10 µM"));
    QCOMPARE(ToleranceRule::upper(QStringLiteral("5 %  v.e.")), QStringLiteral("5 %  V.E."));
    // One character stays one character, so positions do not move.
    QCOMPARE(ToleranceRule::upper(QStringLiteral("ß%")).size(), 2);
}

// collected is the digit text gathered into the out-parameter, and value is that text read with a
// decimal comma. After a dash the number behind it is taken, so "0-150 mm" gives 150 and "-10-50
// °C" gives 50. Without a dash the first number counts, as in "5 %  V.E.".
void tst_ToleranceRule::rangeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("collected");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("0-150 mm") << "0-150 mm" << "150" << true << 150.0;
    QTest::newRow("blanks around the dash") << "0 - 150 mm  0,05" << "150" << true << 150.0;
    QTest::newRow("0-25 mm") << "0-25 mm" << "25" << true << 25.0;
    QTest::newRow("0-5 mm keeps walking") << "0-5 mm" << "5" << true << 5.0;
    QTest::newRow("bar with two blanks") << "0 - 6  bar" << "6" << true << 6.0;
    QTest::newRow("percent v.E.") << "5 %  V.E." << "5" << true << 5.0;
    QTest::newRow("decimal percent") << "0,25 %  V.E." << "0,25" << true << 0.25;
    QTest::newRow("negative start") << "-10-50 °C" << "50" << true << 50.0;
    QTest::newRow("no number") << "mm" << "" << false << 0.0;
    // The digits and commas are still collected as "1,2,3", but two commas make the number
    // unreadable.
    QTest::newRow("two commas") << "0-1,2,3 mm" << "1,2,3" << false << 0.0;
}

void tst_ToleranceRule::rangeNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, collected);
    QFETCH(bool, valid);
    QFETCH(double, value);
    QString got;
    const auto number = ToleranceRule::rangeNumber(text, &got);
    // The collected text is compared even in invalid rows, because the out-parameter is filled
    // either way.
    QCOMPARE(got, collected);
    QCOMPARE(number.has_value(), valid);
    if (valid)
        QCOMPARE(*number, value);
}

// Rows show that under(mode) adds two blanks and the suffix to a plain percent. An existing v.M.
// or v.E. is replaced, and the text gains two more blanks ("10 %  v.M." becomes "10 %    v.E.").
// Off, a suffix that already fits, "v.E" without its full stop, a "%" in second place, and
// absolute texts stay unchanged.
void tst_ToleranceRule::rewritePercent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("off keeps") << "5 %" << Mode::Off << "5 %";
    QTest::newRow("plain to v.E.") << "5 %" << Mode::OfEndValue << "5 %  v.E.";
    QTest::newRow("plain to v.M.") << "0,5 %" << Mode::OfMeasuredValue << "0,5 %  v.M.";
    QTest::newRow("v.M. to v.E.") << "10 %  v.M." << Mode::OfEndValue << "10 %    v.E.";
    QTest::newRow("v.E. to v.M.") << "2 %  v.E." << Mode::OfMeasuredValue << "2 %    v.M.";
    QTest::newRow("already v.E.") << "5 %  v.E." << Mode::OfEndValue << "5 %  v.E.";
    QTest::newRow("v.E without dot stays") << "5 %  v.E" << Mode::OfEndValue << "5 %  v.E";
    QTest::newRow("percent at 2 is no percent") << "5%" << Mode::OfEndValue << "5%";
    QTest::newRow("absolute untouched") << "0,02" << Mode::OfEndValue << "0,02";
}

void tst_ToleranceRule::rewritePercent()
{
    QFETCH(QString, text);
    QFETCH(Mode, mode);
    QFETCH(QString, rewritten);
    // parse is dereferenced without a check, so each row's text must be one that parse reads as a
    // tolerance.
    QCOMPARE(Tolerance::parse(text)->under(mode).text(), rewritten);
}

// Values come out with decimal commas. For a percent of the end value, 5 % of 150 gives 7,5 in
// every slot, and 1,6 % of 6 bar gives 0,096. A percent of the value uses each reference: 0,5 % of
// 30, 90 and 150 gives 0,15, 0,45 and 0,75. Micrometres become millimetres, so 10 µm gives 0,01.
// Absolute and unit texts keep the number text as it stands, leading or trailing blank included.
void tst_ToleranceRule::deviations_data()
{
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("range");
    QTest::addColumn<Six>("references");
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<Six>("values");
    const Six three{"30", "30", "90", "90", "150", "150"};
    // A blank reference leaves its slot blank for a percent of the value, as the row below
    // expects.
    const Six pair{"30", "", "90", "", "150", ""};
    auto all = [](const char *v) { Six s; s.fill(QString::fromUtf8(v)); return s; };
    QTest::newRow("5 % v.E. of 0-150 mm") << "5 %  v.E." << "0-150 mm" << three << Rule::PercentOfEndValue << all("7,5");
    QTest::newRow("0,5 % of each reference") << "0,5 %" << "0-150 mm" << three << Rule::PercentOfValue
                                             << Six{"0,15", "0,15", "0,45", "0,45", "0,75", "0,75"};
    QTest::newRow("percent leaves rows without reference empty") << "0,5%" << "0-150 mm" << pair << Rule::PercentOfValue
                                                                 << Six{"0,15", "", "0,45", "", "0,75", ""};
    QTest::newRow("10 µm") << "10 µm" << "0-25 mm" << three << Rule::Micrometre << all("0,01");
    QTest::newRow("greek mu") << QStringLiteral("4 \u03bcm") << "0-25 mm" << three << Rule::Micrometre << all("0,004");
    QTest::newRow("± 0,02 absolute") << "± 0,02" << "0-150 mm" << three << Rule::Absolute << all(" 0,02");
    QTest::newRow("plain absolute") << "0,05" << "0-150 mm" << three << Rule::Absolute << all("0,05");
    QTest::newRow("mm unit keeps the number as it stands") << "0,05 mm v.M." << "0-150 mm" << three << Rule::Unit << all("0,05 ");
    QTest::newRow("Nm unit") << "2 Nm" << "125  Nm" << three << Rule::Unit << all("2 ");
    QTest::newRow("degrees") << "1 °C" << "0-100 °C" << three << Rule::Unit << all("1 ");
    QTest::newRow("percent of end value of a bar range") << "1,6 % v.E." << "0 - 6  bar" << three
                                                         << Rule::PercentOfEndValue << all("0,096");
    // With no references at all, even the end-value rule yields six blank values.
    QTest::newRow("v.E. without references clears") << "5 %  v.E." << "0-150 mm" << Six{} << Rule::PercentOfEndValue
                                                     << Six{};
}

void tst_ToleranceRule::deviations()
{
    QFETCH(QString, tolerance);
    QFETCH(QString, range);
    QFETCH(Six, references);
    QFETCH(Rule, rule);
    QFETCH(Six, values);
    const auto result = ToleranceRule::deviations(*Tolerance::parse(tolerance), range, references);
    QVERIFY(!result.badNumber);
    QCOMPARE(result.rule, rule);
    // The values are compared slot by slot so a failure names the slot.
    for (size_t i = 0; i < 6; ++i)
        QCOMPARE(result.values[i], values[i]);
}

void tst_ToleranceRule::endValueMarksTheLastReferenceOfEachRun()
{
    // The references fill the three places up to the blank at index 3 and the last two places.
    // Only 131,4 and 41,2 are marked, the last entry before the blank and the last entry of the
    // array.
    const auto result = ToleranceRule::deviations(*Tolerance::parse(QStringLiteral("5 %  v.E.")), QStringLiteral("0-150 mm"),
                                                  {"0", "41,3", "131,4", "", "20", "41,2"});
    const std::array<bool, 6> marked{false, false, true, false, false, true};
    QCOMPARE(result.marked, marked);
}

// A faulty reference is named as given ("abc"), while a faulty tolerance text is named upper-cased
// ("X "). A range without a number ("Lehre") leaves the end value unknown and names the empty
// text.
void tst_ToleranceRule::badNumbers_data()
{
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("range");
    QTest::addColumn<Six>("references");
    QTest::addColumn<QString>("bad");
    const Six three{"30", "30", "90", "90", "150", "150"};
    QTest::newRow("µ without number") << "µm" << "0-25 mm" << three << "";
    QTest::newRow("lone separator in µ") << ", µm" << "0-25 mm" << three << ", ";
    QTest::newRow("percent without number") << "x %" << "0-25 mm" << three << "X ";
    QTest::newRow("reference not a number") << "1 %" << "0-25 mm" << Six{"30", "abc", "", "", "", ""} << "abc";
    QTest::newRow("v.E. with a range without number") << "5 %  v.E." << "Lehre" << three << "";
}

void tst_ToleranceRule::badNumbers()
{
    QFETCH(QString, tolerance);
    QFETCH(QString, range);
    QFETCH(Six, references);
    QFETCH(QString, bad);
    const auto result = ToleranceRule::deviations(*Tolerance::parse(tolerance), range, references);
    // Each row must report a bad number. Any values it may have filled are not looked at.
    QVERIFY(result.badNumber);
    QCOMPARE(*result.badNumber, bad);
}

QTEST_GUILESS_MAIN(tst_ToleranceRule)
#include "tst_ToleranceRule.moc"
