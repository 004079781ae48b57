/*
 * Table-driven test of TestPointTemplates::apply, which turns a template choice plus the range and
 * tolerance field texts into a Result. The Result carries an outcome, optional test points (labels
 * and reference values), the range text to show, an optional tolerance, a rangeRed flag and a
 * badNumber text. Each row lists the inputs and every expected field. Point lists are written as
 * '|'-joined strings and split again in apply(). Every call passes the caliper's inside value "20"
 * and depth value "41,2".
 */
#include "testmodule/TestPointTemplates.h"

#include <QTest>

using Template = TestPointTemplates::Template;
using Outcome = TestPointTemplates::Outcome;

// Registering the two enum types lets them serve as QTest columns and QFETCH types.
Q_DECLARE_METATYPE(Template)
Q_DECLARE_METATYPE(Outcome)

// The fixed test-point sets of the range's context menu: the points, and what becomes of range
// and tolerance.
class tst_TestPointTemplates : public QObject {
    Q_OBJECT
private slots:
    void apply_data();
    void apply();
};

void tst_TestPointTemplates::apply_data()
{
    QTest::addColumn<Template>("which");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("labels");     // "a|b|c|d|e|f", empty when the rows stay
    QTest::addColumn<QString>("references"); // likewise
    QTest::addColumn<QString>("rangeAfter");
    QTest::addColumn<QString>("toleranceAfter");
    QTest::addColumn<bool>("rangeRed");
    QTest::addColumn<QString>("badNumber");
    // Six labels, two per point, shared by all templates except the caliper set.
    const QString three = QStringLiteral("1.1|1.2|2.1|2.2|3.1|3.2");
    const QString gauge150 = QStringLiteral("0|0|41,3|41,3|131,4|131,4");
    const QString gauge300 = QStringLiteral("0|0|131,4|131,4|281,2|281,2");
    const QString range150 = QStringLiteral("0 - 150 mm  0,5");
    const QString range300 = QStringLiteral("0 - 300 mm  0,5");
    const QString gaugeTolerance = QStringLiteral("0,05 mm v.M.");

    // 20 / 60 / 100 % of the range end.
    QTest::newRow("percent, 0-150 mm") << Template::Percent << "0-150 mm" << "0,02" << Outcome::Applied << three
                                       << "30,00 |30,00 |90,00 |90,00 |150,00 |150,00 " << "0-150 mm" << "0,02" << false << "";
    QTest::newRow("percent, 0-25 mm") << Template::Percent << "0-25 mm" << "" << Outcome::Applied << three
                                      << "5,00 |5,00 |15,00 |15,00 |25,00 |25,00 " << "0-25 mm" << "" << false << "";
    QTest::newRow("whole, 0-150 mm") << Template::PercentWhole << "0-150 mm" << "0,02" << Outcome::Applied << three
                                     << "30 |30 |90 |90 |150 |150 " << "0-150 mm" << "0,02" << false << "";
    // Rounded to whole numbers: 1.6 becomes 2 and 4.8 becomes 5.
    QTest::newRow("whole, range end 8") << Template::PercentWhole << "0-8 mm" << "0,02" << Outcome::Applied << three
                                        << "2 |2 |5 |5 |8 |8 " << "0-8 mm" << "0,02" << false << "";
    // An end of 5 is below 8, so the two decimals stay even for the whole-number template.
    QTest::newRow("whole below 8 keeps two decimals") << Template::PercentWhole << "0-5 mm" << "0,02" << Outcome::Applied
                                                      << three << "1,00 |1,00 |3,00 |3,00 |5,00 |5,00 " << "0-5 mm" << "0,02"
                                                      << false << "";
    // With an end of 12.5, the values 2.5, 7.5 and 12.5 round to 3, 8 and 13.
    QTest::newRow("whole, halves away from zero") << Template::PercentWhole << "0-12,5 mm" << "0,02" << Outcome::Applied
                                                  << three << "3 |3 |8 |8 |13 |13 " << "0-12,5 mm" << "0,02" << false << "";
    // A two-character range counts as missing: no points are set and the range is marked red.
    QTest::newRow("percent, range of two characters") << Template::Percent << "25" << "0,02" << Outcome::RangeMissing << ""
                                                      << "" << "25" << "0,02" << true << "";
    // An end of 0.001 is below 0.01, so no points are set, but the range is not marked red.
    QTest::newRow("percent, range end below 0,01") << Template::Percent << "0-0,001" << "0,02" << Outcome::RangeTooSmall << ""
                                                   << "" << "0-0,001" << "0,02" << false << "";
    // No number can be read from "Lehre", so the percent template sets no points.
    QTest::newRow("percent, range without number") << Template::PercentWhole << "Lehre" << "0,02" << Outcome::BadNumber << ""
                                                   << "" << "Lehre" << "0,02" << false << "";

    // Gauge blocks: the range is kept when it fits the blocks.
    QTest::newRow("gauge 150, 0-300 mm") << Template::GaugeBlocks150 << "0-300 mm" << "" << Outcome::Applied << three
                                         << gauge150 << range150 << gaugeTolerance << false << "";
    QTest::newRow("gauge 150, 0-150 mm kept") << Template::GaugeBlocks150 << "0-150 mm" << "0,02" << Outcome::Applied << three
                                              << gauge150 << "0-150 mm" << "0,02" << false << "";
    // For the 300 set, 0-150 is replaced by the 300 range while 0-290 is kept; in both rows the
    // tolerance stays as given.
    QTest::newRow("gauge 300, 0-150 mm") << Template::GaugeBlocks300 << "0-150 mm" << "0,02" << Outcome::Applied << three
                                         << gauge300 << range300 << "0,02" << false << "";
    QTest::newRow("gauge 300, 0-290 mm kept") << Template::GaugeBlocks300 << "0-290 mm" << "0,02" << Outcome::Applied
                                              << three << gauge300 << "0-290 mm" << "0,02" << false << "";
    // An empty range is filled with the 150 range and still flagged red.
    QTest::newRow("gauge 150, empty range") << Template::GaugeBlocks150 << "" << "0,02" << Outcome::Applied << three
                                            << gauge150 << range150 << "0,02" << true << "";
    QTest::newRow("gauge 150, range of three characters") << Template::GaugeBlocks150 << "150" << "0,02" << Outcome::Applied
                                                          << three << gauge150 << "150" << "0,02" << false << "";
    // A two-character tolerance is replaced just like an empty one.
    QTest::newRow("gauge 150, tolerance of two characters") << Template::GaugeBlocks150 << "0-150 mm" << "±1"
                                                            << Outcome::Applied << three << gauge150 << "0-150 mm"
                                                            << gaugeTolerance << false << "";
    // Unlike the percent rows, a gauge template still sets its points when the range holds no
    // number, and it still replaces the tolerance.
    QTest::newRow("gauge 150, range without number") << Template::GaugeBlocks150 << "Lehre" << "" << Outcome::BadNumber
                                                     << three << gauge150 << "Lehre" << gaugeTolerance << false << "";

    // The caliper set takes the caliper's inside and depth values.
    QTest::newRow("caliper set") << Template::CaliperSet << "" << "" << Outcome::Applied << "1|2|3||Innen|Tief"
                                 << "0|41,3|131,4||20|41,2" << range150 << gaugeTolerance << false << "";
    QTest::newRow("caliper set, fields kept") << Template::CaliperSet << "0-200 mm" << "0,03" << Outcome::Applied
                                              << "1|2|3||Innen|Tief" << "0|41,3|131,4||20|41,2" << "0-200 mm" << "0,03"
                                              << false << "";
}

void tst_TestPointTemplates::apply()
{
    QFETCH(Template, which);
    QFETCH(QString, range);
    QFETCH(QString, tolerance);
    QFETCH(Outcome, outcome);
    QFETCH(QString, labels);
    QFETCH(QString, references);
    QFETCH(QString, rangeAfter);
    QFETCH(QString, toleranceAfter);
    QFETCH(bool, rangeRed);
    QFETCH(QString, badNumber);
    const TestPointTemplates::Result result =
        TestPointTemplates::apply(which, range, tolerance, QStringLiteral("20"), QStringLiteral("41,2"));
    QCOMPARE(result.outcome, outcome);
    // Rows with an empty references string expect no points at all.
    QCOMPARE(result.points.has_value(), !references.isEmpty());
    if (result.points) {
        QCOMPARE(QStringList(result.points->labels.begin(), result.points->labels.end()), labels.split(QLatin1Char('|')));
        QCOMPARE(QStringList(result.points->references.begin(), result.points->references.end()),
                 references.split(QLatin1Char('|')));
    }
    QCOMPARE(result.range, rangeAfter);
    // A template that fills in no tolerance leaves the field's own.
    QCOMPARE(result.tolerance ? result.tolerance->text() : tolerance, toleranceAfter);
    QCOMPARE(result.rangeRed, rangeRed);
    QCOMPARE(result.badNumber, badNumber);
}

QTEST_GUILESS_MAIN(tst_TestPointTemplates)
#include "tst_TestPointTemplates.moc"
