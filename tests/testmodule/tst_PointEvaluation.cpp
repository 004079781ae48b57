/*
 * Checks the rules of PointEvaluation: how one measured row yields a deviation, a percentage and a
 * pass flag, which steps follow a row, the overall verdict over six rows, and the first row still
 * awaited. Every test is table-driven: its _data slot adds columns and rows, and QFETCH reads them
 * back in the test slot of the same name. The label set picks the bench layout. Paired labels give
 * three points measured twice, plain numbers give six points, and the caliper set leaves the
 * fourth label empty. results() expands a short pattern into the six pass/fail texts that verdict
 * and missingRow take.
 */
#include "testmodule/PointEvaluation.h"

#include <QTest>

using Step = PointEvaluation::Step;
using Verdict = PointEvaluation::Verdict;
using Six = std::array<QString, 6>;
using Steps = QList<Step>;

// QTest::addColumn and QFETCH keep every cell in a QVariant, so these three types must be
// registered metatypes before any table uses them.
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Six)
Q_DECLARE_METATYPE(Steps)

namespace {

// Two rows belong to one point. In the verdict tables a red first row of a pair is rescued by a
// green second row when Nachprüfung is on.
const Six kThreeLabels{"1.1", "1.2", "2.1", "2.2", "3.1", "3.2"};
const Six kSixLabels{"1", "2", "3", "4", "5", "6"};
// Index 3 has no label. The tables give it an empty reference too (noFour), and the cursor,
// verdict and missingRow expectations then pass over that row.
const Six kCaliperLabels{"1", "2", "3", "", "Innen", "Tief"};
// Every row has a reference here, so no row is skipped for lack of one; an empty Six of references
// stands for the empty bench in the tables below.
const Six kAllReferences{"30", "30", "90", "90", "150", "150"};

// "g" green, "r" red, "-" not evaluated, per row.
Six results(const char *pattern)
{
    // The pattern needs at least six characters. Any character other than g or r leaves the entry
    // an empty QString, which the evaluation treats as not measured. For example, "rgg-g-" gives
    // fail, pass, pass, empty, pass, empty.
    Six r;
    for (size_t i = 0; i < 6; ++i) {
        if (pattern[i] == 'g')
            r[i] = PointEvaluation::passText();
        else if (pattern[i] == 'r')
            r[i] = PointEvaluation::failText();
    }
    return r;
}

} // namespace

// One row's deviation, percent and verdict; the cursor after a row; the overall verdict.
class tst_PointEvaluation : public QObject {
    Q_OBJECT
private slots:
    // Each test slot runs once per row of the table built by the slot of the same name with the
    // _data suffix.
    void evaluate_data();
    void evaluate();
    void evaluateRefusesNonNumbers_data();
    void evaluateRefusesNonNumbers();
    void cursor_data();
    void cursor();
    void verdict_data();
    void verdict();
    void missingRow_data();
    void missingRow();
};

// Numbers use a decimal comma. The deviation is measured minus reference, and the percent is that
// deviation over a base, rounded to two places. For example, 41,32 − 41,3 = 0,02, and 0,02 / 41,3
// × 100 ≈ 0,048 is shown as "0,05 %  v.M.". With a v.E. tolerance the base is the row 6 value
// passed as last, so 0,3 / 150 × 100 gives "0,2 %  v.E.".
void tst_PointEvaluation::evaluate_data()
{
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("permitted");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("deviation");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("pass");
    // With 0,02 permitted the limit is inclusive: a deviation of 0,02 passes, while 0,03 in the
    // next row fails.
    QTest::newRow("41,32 within 0,02") << "41,32" << "41,3" << "0,02" << "0,02" << "131,4" << "0,02" << "0,05 %  v.M." << true;
    QTest::newRow("41,33 beyond 0,02") << "41,33" << "41,3" << "0,02" << "0,02" << "131,4" << "0,03" << "0,07 %  v.M." << false;
    QTest::newRow("noise does not fail") << "41,31" << "41,3" << "0,01" << "0,01" << "131,4" << "0,01" << "0,02 %  v.M." << true;
    // The minus sign stays in the deviation and the percent, but a deviation of the same size
    // below the reference still passes.
    QTest::newRow("below the reference") << "41,28" << "41,3" << "0,02" << "0,02" << "131,4" << "-0,02" << "-0,05 %  v.M." << true;
    QTest::newRow("percent of the own reference") << "30,3" << "30" << "1" << "1 %" << "150" << "0,3" << "1 %  v.M." << true;
    QTest::newRow("percent of row 6 for v.E.") << "30,3" << "30" << "7,5" << "5 %  v.E." << "150" << "0,3" << "0,2 %  v.E." << true;
    // Here the v.E. marker follows the percent sign directly, and the row is still evaluated as
    // v.M., against its own reference.
    QTest::newRow("v.E. at position 2 is not after 2") << "30,3" << "30" << "1" << "%v.E." << "150" << "0,3" << "1 %  v.M." << true;
    // A zero reference gives 0 % rather than a division by zero.
    QTest::newRow("zero reference gives 0 %") << "0,01" << "0" << "0,02" << "0,02" << "131,4" << "0,01" << "0 %  v.M." << true;
    // The trailing blank in the permitted deviation is accepted, and last plays no part under a
    // v.M. tolerance.
    QTest::newRow("exact hit") << "25" << "25" << "0,05 " << "0,05 mm v.M." << "0" << "0" << "0 %  v.M." << true;
}

// Tolerance::parse turns the tolerance text into the value evaluate takes. Every input in this
// table is a valid comma number, so badNumber must stay empty.
void tst_PointEvaluation::evaluate()
{
    QFETCH(QString, measured);
    QFETCH(QString, reference);
    QFETCH(QString, permitted);
    QFETCH(QString, tolerance);
    QFETCH(QString, last);
    QFETCH(QString, deviation);
    QFETCH(QString, percent);
    QFETCH(bool, pass);
    const auto row = PointEvaluation::evaluate(measured, reference, permitted, Tolerance::parse(tolerance), last);
    QVERIFY(!row.badNumber);
    QCOMPARE(row.deviation, deviation);
    QCOMPARE(row.percent, percent);
    QCOMPARE(row.pass, pass);
}

// Each row holds one input that evaluate must refuse, and bad is the text it must report. The
// cases are a lone comma, a full stop as decimal separator, an empty permitted deviation, and an
// empty row 6 value while the tolerance needs it.
void tst_PointEvaluation::evaluateRefusesNonNumbers_data()
{
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("permitted");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("bad");
    QTest::newRow("lone separator") << "," << "0,02" << "150" << ",";
    QTest::newRow("full stop") << "41.3" << "0,02" << "150" << "41.3";
    QTest::newRow("empty permitted deviation") << "41,3" << "" << "150" << "";
    QTest::newRow("v.E. without row 6") << "41,3" << "0,02" << "" << "";
}

// The reference and a v.E. tolerance are fixed, so last matters in every row; only the refused
// text is compared.
void tst_PointEvaluation::evaluateRefusesNonNumbers()
{
    QFETCH(QString, measured);
    QFETCH(QString, permitted);
    QFETCH(QString, last);
    QFETCH(QString, bad);
    const auto row =
        PointEvaluation::evaluate(measured, QStringLiteral("41,3"), permitted, Tolerance::parse(QStringLiteral("5 %  v.E.")), last);
    QVERIFY(row.badNumber);
    QCOMPARE(*row.badNumber, bad);
}

// after(row, pass, layout) returns the steps that follow a row, where row is a zero-based index.
// Read against the label sets, Step::RowN names the row at index N. After index 0 of a three-point
// bench passes, Row2 moves to label 2.1 and skips the re-measurement row. A failure with
// Nachprüfung stays on the pair with Row1. Setting sixChosen makes a three-point bench step like a
// six-point one.
void tst_PointEvaluation::cursor_data()
{
    QTest::addColumn<Six>("labels");
    QTest::addColumn<Six>("references");
    QTest::addColumn<bool>("six");
    QTest::addColumn<bool>("nachpruefung");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("pass");
    QTest::addColumn<Steps>("steps");
    const Six l3 = kThreeLabels, l6 = kSixLabels, lc = kCaliperLabels, r = kAllReferences;
    const Six noFour{"0", "41,3", "131,4", "", "25", "0"};
    // Row 1.
    QTest::newRow("1 pass, three points") << l3 << r << false << true << 0 << true << Steps{Step::Verdict, Step::Row2};
    QTest::newRow("1 pass, six chosen") << l3 << r << true << true << 0 << true << Steps{Step::Verdict, Step::Row1};
    QTest::newRow("1 pass, six points") << l6 << r << false << true << 0 << true << Steps{Step::Verdict, Step::Row1};
    QTest::newRow("1 fail, six points") << l6 << r << false << false << 0 << false << Steps{Step::Row1};
    QTest::newRow("1 fail, Nachprüfung") << l3 << r << false << true << 0 << false << Steps{Step::Row1};
    QTest::newRow("1 fail, no Nachprüfung") << l3 << r << false << false << 0 << false << Steps{Step::Row2, Step::Verdict};
    QTest::newRow("1 fail, no Nachprüfung, six chosen") << l3 << r << true << false << 0 << false << Steps{Step::Row1, Step::Verdict};
    // Rows 2 and 4.
    QTest::newRow("2 pass") << l3 << r << false << true << 1 << true << Steps{Step::Row2};
    QTest::newRow("2 fail") << l3 << r << false << true << 1 << false << Steps{Step::Row2};
    QTest::newRow("4 fail") << l6 << r << false << true << 3 << false << Steps{Step::Row4};
    // Row 3.
    QTest::newRow("3 pass, three points") << l3 << r << false << true << 2 << true << Steps{Step::Row4};
    QTest::newRow("3 pass, six points") << l6 << r << false << true << 2 << true << Steps{Step::Row3};
    QTest::newRow("3 pass, six chosen") << l3 << r << true << true << 2 << true << Steps{Step::Row3};
    // Index 3 of the caliper layout has no reference, so a pass or a fail at index 2 goes straight
    // on to index 4.
    QTest::newRow("3 pass, row 4 without reference") << lc << noFour << false << true << 2 << true << Steps{Step::Row4};
    QTest::newRow("3 fail, Nachprüfung") << l3 << r << false << true << 2 << false << Steps{Step::Row3};
    QTest::newRow("3 fail, no Nachprüfung") << l3 << r << false << false << 2 << false << Steps{Step::Row4};
    QTest::newRow("3 fail, row 4 without reference") << lc << noFour << false << true << 2 << false << Steps{Step::Row4};
    // Row 5.
    QTest::newRow("5 pass, three points") << l3 << r << false << true << 4 << true
                                          << Steps{Step::Verdict, Step::VisualCheck, Step::Verdict};
    // On the caliper and six-point layouts a pass at index 4 is followed by the verdict and then
    // Row5. The three-point case above goes on to the visual check and a second verdict instead.
    QTest::newRow("5 pass, caliper") << lc << noFour << false << true << 4 << true << Steps{Step::Verdict, Step::Row5};
    QTest::newRow("5 pass, six points") << l6 << r << false << true << 4 << true << Steps{Step::Verdict, Step::Row5};
    QTest::newRow("5 fail, caliper") << lc << noFour << false << false << 4 << false << Steps{Step::Row5};
    QTest::newRow("5 fail, Nachprüfung") << l3 << r << false << true << 4 << false << Steps{Step::Row5, Step::Verdict};
    QTest::newRow("5 fail, no Nachprüfung") << l3 << r << false << false << 4 << false
                                            << Steps{Step::VisualCheck, Step::Verdict};
    // Row 6.
    QTest::newRow("6 pass") << l6 << r << false << true << 5 << true << Steps{Step::Verdict, Step::VisualCheck};
    // The last row leads to the verdict and the visual check, whatever its result or layout.
    QTest::newRow("6 fail") << l3 << r << false << true << 5 << false << Steps{Step::Verdict, Step::VisualCheck};
}

// Only labels, references, sixChosen and nachpruefung are set; every other Layout member keeps its
// default.
void tst_PointEvaluation::cursor()
{
    QFETCH(Six, labels);
    QFETCH(Six, references);
    QFETCH(bool, six);
    QFETCH(bool, nachpruefung);
    QFETCH(int, row);
    QFETCH(bool, pass);
    QFETCH(Steps, steps);
    PointEvaluation::Layout layout;
    layout.labels = labels;
    layout.references = references;
    layout.sixChosen = six;
    layout.nachpruefung = nachpruefung;
    QCOMPARE(PointEvaluation::after(row, pass, layout), steps);
}

// A three-point bench passes (PassPoints) once every pair has a green row, and it fails once a
// pair can no longer turn green. A six-point bench gives PassAll only when every row with a
// reference is green. Incomplete means rows are still awaited. None comes without Nachprüfung
// before all points are in, and also for an empty bench.
void tst_PointEvaluation::verdict_data()
{
    QTest::addColumn<Six>("labels");
    QTest::addColumn<Six>("references");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("nachpruefung");
    QTest::addColumn<Verdict>("verdict");
    const Six l3 = kThreeLabels, l6 = kSixLabels, r = kAllReferences;
    // Three points, with re-measurement.
    QTest::newRow("three green firsts") << l3 << r << "g-g-g-" << true << Verdict::PassPoints;
    QTest::newRow("point 1 rescued") << l3 << r << "rgg-g-" << true << Verdict::PassPoints;
    QTest::newRow("point 1 awaits its re-measurement") << l3 << r << "r-g-g-" << true << Verdict::Incomplete;
    QTest::newRow("only point 1 in") << l3 << r << "g-----" << true << Verdict::Incomplete;
    QTest::newRow("re-measurement failed too") << l3 << r << "rrg-g-" << true << Verdict::Fail;
    QTest::newRow("point 3 failed twice") << l3 << r << "g-g-rr" << true << Verdict::Fail;
    // A green re-measurement of one point does not stand in for another point: the red point
    // fails the instrument.
    QTest::newRow("extra green does not hide a red point") << l3 << r << "ggg-r-" << true << Verdict::Fail;
    QTest::newRow("extra green, no Nachprüfung") << l3 << r << "ggg-r-" << false << Verdict::Fail;
    QTest::newRow("extra green, red point failed twice") << l3 << r << "ggg-rr" << true << Verdict::Fail;
    QTest::newRow("extra green and all points green") << l3 << r << "ggg-g-" << true << Verdict::PassPoints;
    // Three points without re-measurement.
    QTest::newRow("no Nachprüfung, one red first") << l3 << r << "r-g-g-" << false << Verdict::Fail;
    QTest::newRow("no Nachprüfung, not all in") << l3 << r << "r-----" << false << Verdict::None;
    QTest::newRow("no Nachprüfung, all green") << l3 << r << "g-g-g-" << false << Verdict::PassPoints;
    QTest::newRow("every row green") << l3 << r << "gggggg" << false << Verdict::PassPoints;
    // Six points.
    QTest::newRow("six, five in") << l6 << r << "ggggg-" << false << Verdict::Incomplete;
    QTest::newRow("six, all green") << l6 << r << "gggggg" << false << Verdict::PassAll;
    QTest::newRow("six, one red") << l6 << r << "ggrggg" << false << Verdict::Fail;
    // The caliper set passes with index 3 empty because that row has no reference; leaving index 5
    // empty instead keeps it Incomplete.
    QTest::newRow("caliper, row 4 empty") << kCaliperLabels << Six{"0", "41,3", "131,4", "", "25", "0"} << "ggg-gg" << true
                                          << Verdict::PassAll;
    QTest::newRow("caliper, one row missing") << kCaliperLabels << Six{"0", "41,3", "131,4", "", "25", "0"} << "ggg-g-"
                                              << true << Verdict::Incomplete;
    // An empty bench releases nothing.
    QTest::newRow("empty three-point bench") << l3 << Six{} << "------" << true << Verdict::None;
    QTest::newRow("empty six-point bench") << l6 << Six{} << "------" << false << Verdict::None;
}

// qPrintable's buffer lives until the end of the full expression, which is long enough for
// results() to read its six characters.
void tst_PointEvaluation::verdict()
{
    QFETCH(Six, labels);
    QFETCH(Six, references);
    QFETCH(QString, pattern);
    QFETCH(bool, nachpruefung);
    QFETCH(Verdict, verdict);
    QCOMPARE(PointEvaluation::verdict(labels, references, results(qPrintable(pattern)), nachpruefung), verdict);
}

// missingRow gives the index of the first row still awaited, or an empty optional when none is;
// the test slot maps empty to -1.
void tst_PointEvaluation::missingRow_data()
{
    QTest::addColumn<Six>("labels");
    QTest::addColumn<Six>("references");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("nachpruefung");
    QTest::addColumn<int>("row"); // -1: none missing
    const Six l3 = kThreeLabels, l6 = kSixLabels, r = kAllReferences;
    const Six noFour{"0", "41,3", "131,4", "", "25", "0"};
    QTest::newRow("three, nothing in") << l3 << r << "------" << true << 0;
    // Point 2 starts at index 2, the first row of its pair, so index 2 is reported rather than
    // index 3.
    QTest::newRow("three, point 2 missing") << l3 << r << "g---g-" << true << 2;
    // The red first row of point 3 waits for its re-measurement at index 5. Without Nachprüfung
    // the same pattern awaits nothing.
    QTest::newRow("three, re-measurement awaited") << l3 << r << "g-g-r-" << true << 5;
    QTest::newRow("three, no Nachprüfung awaits none") << l3 << r << "g-g-r-" << false << -1;
    QTest::newRow("three, all in") << l3 << r << "g-g-g-" << true << -1;
    // A point that has failed twice needs no further row, so nothing is reported.
    QTest::newRow("three, failed twice") << l3 << r << "rrg-g-" << true << -1;
    QTest::newRow("six, row 5 missing") << l6 << r << "gggg-g" << false << 4;
    QTest::newRow("six, all in") << l6 << r << "gggggg" << false << -1;
    // Index 3 is passed over for lack of a reference, which leaves index 5 as the first gap.
    QTest::newRow("caliper, row 4 has no reference") << kCaliperLabels << noFour << "ggg-g-" << true << 5;
    QTest::newRow("empty bench") << l3 << Six{} << "------" << true << -1;
}

void tst_PointEvaluation::missingRow()
{
    QFETCH(Six, labels);
    QFETCH(Six, references);
    QFETCH(QString, pattern);
    QFETCH(bool, nachpruefung);
    QFETCH(int, row);
    QCOMPARE(PointEvaluation::missingRow(labels, references, results(qPrintable(pattern)), nachpruefung).value_or(-1), row);
}

// QTEST_GUILESS_MAIN runs every private slot under a QCoreApplication, since no widgets are
// involved.
QTEST_GUILESS_MAIN(tst_PointEvaluation)
#include "tst_PointEvaluation.moc"
