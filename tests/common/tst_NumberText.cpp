/*
 * Fixes how NumberText turns texts into numbers and back with a comma as the decimal separator. It
 * covers parsing, general output cut to 15 significant digits, fixed decimals with ties rounded
 * away from zero, and round-half-even on values. It also covers the output forms that end in a
 * blank and the rule for when a field counts as filled. Each check is data driven: the _data
 * function lists inputs and expected results, and the paired function compares one call per row.
 */
#include "common/NumberText.h"

#include <QTest>

class tst_NumberText : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void general_data();
    void general();
    void fixed_data();
    void fixed();
    void roundHalfEven_data();
    void roundHalfEven();
    void generatorTexts_data();
    void generatorTexts();
    void countsAsFilled_data();
    void countsAsFilled();
};

// Only a comma separates decimals, blanks around the number are dropped, and the whole part may be
// left out. A full stop, a thousands separator, a unit, a second comma or an empty text makes the
// text invalid. For example, "  0,05 " gives 0.05.
void tst_NumberText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "41,3" << true << 41.3;
    QTest::newRow("whole") << "20" << true << 20.0;
    QTest::newRow("blanks") << "  0,05 " << true << 0.05;
    QTest::newRow("negative") << "-1,5" << true << -1.5;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    QTest::newRow("full stop is no separator") << "41.3" << false << 0.0;
    QTest::newRow("thousands") << "1.000,5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("unit") << "20 mm" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
}

void tst_NumberText::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = NumberText::parse(text);
    // An invalid text gives an empty optional, and its value is then not compared.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void tst_NumberText::general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 15.0 << "15";
    QTest::newRow("decimal") << 41.3 << "41,3";
    // 0.1 + 0.2 is stored as 0.30000000000000004; cut to 15 significant digits it prints as "0,3".
    QTest::newRow("sum keeps 15 digits") << (0.1 + 0.2) << "0,3";
    QTest::newRow("small") << 0.01 << "0,01";
    QTest::newRow("micrometres") << (10.0 / 1000.0) << "0,01";
    QTest::newRow("negative") << -0.02 << "-0,02";
    QTest::newRow("zero") << 0.0 << "0";
    // Large values get no grouping: 123456.5 prints as "123456,5".
    QTest::newRow("no thousands separator") << 123456.5 << "123456,5";
    QTest::newRow("percent of end value") << (150.0 * 5 / 100) << "7,5";
}

void tst_NumberText::general()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText::general(value), text);
}

void tst_NumberText::fixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("fixed 0") << 20.0 << 0 << "20";
    // Ties round away from zero: 2.5 gives "3" and -2.5 gives "-3".
    QTest::newRow("fixed 0 half up") << 2.5 << 0 << "3";
    QTest::newRow("fixed 1") << 0.9 << 1 << "0,9";
    QTest::newRow("fixed 1 pads") << 2.0 << 1 << "2,0";
    // The double nearest to 1.005 lies just below it, yet the expected text is "1,01".
    QTest::newRow("decimal half") << 1.005 << 2 << "1,01";
    QTest::newRow("negative half") << -2.5 << 0 << "-3";
    // A negative value that rounds to zero prints without a minus sign.
    QTest::newRow("negative zero") << -0.01 << 1 << "0,0";
}

void tst_NumberText::fixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(NumberText::fixed(value, decimals), text);
}

void tst_NumberText::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("tie down to even") << 2.345 << 2 << 2.34;
    QTest::newRow("tie up to even") << 2.355 << 2 << 2.36;
    QTest::newRow("not a tie") << 0.0249 << 2 << 0.02;
    QTest::newRow("whole tie") << 2.5 << 0 << 2.0;
    QTest::newRow("whole tie odd") << 3.5 << 0 << 4.0;
    QTest::newRow("negative tie") << -0.125 << 2 << -0.12;
    QTest::newRow("four decimals") << 0.01 << 4 << 0.01;
}

void tst_NumberText::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows for tiny binary differences, so the result need not match the
    // expected value bit for bit.
    QCOMPARE(NumberText::roundHalfEven(value, decimals), expected);
}

// fixed0 and fixed1 add one blank at the end. fixed0Width2 also pads the number on the left with
// blanks to two characters, but never cuts a longer one. shortest adds no blank and drops trailing
// zeros.
void tst_NumberText::generatorTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fixed 0") << "fixed 0" << 20.0 << "20 ";
    // 10 * 60 / 100 is exactly 6, which gives "6 "; the product row below, 6 * 60 / 100, gives 3.6
    // and "3,6 ".
    QTest::newRow("fixed 0 rounds") << "fixed 0" << (10.0 * 60 / 100) << "6 ";
    QTest::newRow("fixed 0 half") << "fixed 0" << 2.5 << "3 ";
    QTest::newRow("fixed 0 large") << "fixed 0" << 120.0 << "120 ";
    QTest::newRow("fixed 0 zero") << "fixed 0" << 0.0 << "0 ";
    QTest::newRow("fixed 1") << "fixed 1" << 0.9 << "0,9 ";
    QTest::newRow("fixed 1 product") << "fixed 1" << (6.0 * 60 / 100) << "3,6 ";
    QTest::newRow("fixed 1 whole") << "fixed 1" << 4.0 << "4,0 ";
    QTest::newRow("fixed 1 rounds") << "fixed 1" << 1.26 << "1,3 ";
    QTest::newRow("width 2 pads one digit") << "fixed 0 width 2" << 5.0 << " 5 ";
    QTest::newRow("width 2 two digits") << "fixed 0 width 2" << 25.0 << "25 ";
    QTest::newRow("width 2 three digits") << "fixed 0 width 2" << 475.0 << "475 ";
    // Rounding comes before padding: 9.6 becomes 10, which already fills two characters, so there
    // is no leading blank.
    QTest::newRow("width 2 rounds first") << "fixed 0 width 2" << 9.6 << "10 ";
    QTest::newRow("shortest whole") << "shortest" << 15.0 << "15";
    QTest::newRow("shortest sum") << "shortest" << (2.5 + 25) << "27,5";
    QTest::newRow("shortest keeps 15 digits") << "shortest" << (0.1 + 0.2) << "0,3";
    QTest::newRow("shortest no trailing zeros") << "shortest" << 25.0 << "25";
    QTest::newRow("shortest decimal") << "shortest" << (5.1 + 0.5) << "5,6";
}

void tst_NumberText::generatorTexts()
{
    QFETCH(QString, form);
    QFETCH(double, value);
    QFETCH(QString, text);
    QString made;
    // Any form text not matched here falls through to shortest.
    if (form == QLatin1String("fixed 0"))
        made = NumberText::fixed0(value);
    else if (form == QLatin1String("fixed 1"))
        made = NumberText::fixed1(value);
    else if (form == QLatin1String("fixed 0 width 2"))
        made = NumberText::fixed0Width2(value);
    else
        made = NumberText::shortest(value);
    QCOMPARE(made, text);
}

// Every filled row sorts after "." and every other row sorts at or before it. Blank, '+', ',' and
// '-' come before '.', while ".5", "/", digits and letters come after it. Null and empty texts are
// not filled.
void tst_NumberText::countsAsFilled_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filled");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("null") << QString() << false;
    QTest::newRow("placeholder") << "." << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("leading blank") << " 5" << false;
    QTest::newRow("plus") << "+5" << false;
    QTest::newRow("comma") << ",5" << false;
    QTest::newRow("minus") << "-5" << false;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("decimal") << "0,5" << true;
    QTest::newRow("generated with blank") << "20 " << true;
    QTest::newRow("after the placeholder") << ".5" << true;
    QTest::newRow("slash sorts after") << "/" << true;
    QTest::newRow("letter") << "a" << true;
}

void tst_NumberText::countsAsFilled()
{
    QFETCH(QString, text);
    QFETCH(bool, filled);
    QCOMPARE(NumberText::countsAsFilled(text), filled);
}

// No application object is made, since these tests are only plain function calls.
QTEST_APPLESS_MAIN(tst_NumberText)
#include "tst_NumberText.moc"
