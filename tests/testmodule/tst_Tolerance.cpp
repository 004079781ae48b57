/*
 * Checks Tolerance::parse on tables of typed texts. Each text that reads as a tolerance must give
 * back three text forms (plain, with the plus-minus sign, and through the static text helper), a
 * rule and two flags. A second pass runs every entry of the bench list and the ranges list through
 * the same reading. Texts that hold no usable number go on to ToleranceRule::deviations. When that
 * names no bad number, they go on to PointEvaluation::evaluate, and the test compares the text
 * named as not a number. The slots share no state.
 */
#include "masterdata/RangesController.h"
#include "testmodule/BenchLists.h"
#include "testmodule/PointEvaluation.h"
#include "testmodule/Tolerance.h"
#include "testmodule/ToleranceRule.h"

#include <QTest>

using Rule = Tolerance::Rule;
using Sign = Tolerance::Sign;

// Lets the Rule enum travel in QTest data columns and be fetched with QFETCH, which store their
// values as QVariant.
Q_DECLARE_METATYPE(Rule)

// A tolerance read once from its text: every form the bench accepts gives back the text it was
// read from, which a calibration record stores (with "± " in front when the option asks for it
// and the text has none); a blank text is no tolerance; a number that cannot be read is refused
// by the deviations or by the reading, with the text that is not a number.
class tst_Tolerance : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void everyListEntryRoundTrips();
    void refused_data();
    void refused();
    void noToleranceStoresTheSignAlone();
};

// Each row gives the typed text, what text(Sign::PlusMinus) must give, the rule, and the two
// flags. Per the rows, "± " goes in front only when the text holds no "±" anywhere: "0,02" becomes
// "± 0,02", while "±0,02" and "0,05 ±" stay as typed.
void tst_Tolerance::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // with the option "Toleranz  ± Zeichen  einfügen"
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<bool>("percentOfEndValue");
    QTest::addColumn<bool>("followsReferences");
    QTest::newRow("absolute") << "0,02" << "± 0,02" << Rule::Absolute << false << false;
    QTest::newRow("absolute with sign") << "± 0,02" << "± 0,02" << Rule::Absolute << false << false;
    QTest::newRow("sign without blank") << "±0,02" << "±0,02" << Rule::Absolute << false << false;
    QTest::newRow("sign behind") << "0,05 ±" << "0,05 ±" << Rule::Absolute << false << false;
    QTest::newRow("zero") << "0" << "± 0" << Rule::Absolute << false << false;
    QTest::newRow("lone full stop") << "." << "± ." << Rule::Absolute << false << false;
    // A percent sign in the first place does not make a percent tolerance, so this text reads as
    // absolute with both flags false.
    QTest::newRow("percent at 1 is absolute") << "%v.E." << "± %v.E." << Rule::Absolute << false << false;
    QTest::newRow("millimetres") << "0,1 mm" << "± 0,1 mm" << Rule::Unit << false << false;
    QTest::newRow("millimetres of the measured value") << "0,05 mm v.M." << "± 0,05 mm v.M." << Rule::Unit << false
                                                       << true;
    QTest::newRow("newton metres") << "2 Nm" << "± 2 Nm" << Rule::Unit << false << false;
    QTest::newRow("degrees") << "1 °C" << "± 1 °C" << Rule::Unit << false << false;
    QTest::newRow("revolutions") << "50 U/min" << "± 50 U/min" << Rule::Unit << false << false;
    QTest::newRow("flow") << "0,5 dm³/min" << "± 0,5 dm³/min" << Rule::Unit << false << false;
    QTest::newRow("micrometres") << "10 µm" << "± 10 µm" << Rule::Micrometre << false << false;
    QTest::newRow("greek mu") << QStringLiteral("4 \u03bcm") << QStringLiteral("± 4 \u03bcm") << Rule::Micrometre
                              << false << false;
    QTest::newRow("percent") << "5 %" << "± 5 %" << Rule::PercentOfValue << false << false;
    QTest::newRow("percent without blank") << "0,5%" << "± 0,5%" << Rule::PercentOfValue << false << false;
    QTest::newRow("percent of the measured value") << "5 %  v.M." << "± 5 %  v.M." << Rule::PercentOfValue << false
                                                   << true;
    // Without the full stop the rule is still PercentOfEndValue, but percentOfEndValue() stays
    // false, so the rule and the flag can differ.
    QTest::newRow("v.E without full stop") << "5 %  v.E" << "± 5 %  v.E" << Rule::PercentOfEndValue << false << false;
    QTest::newRow("percent of the end value") << "5 %  v.E." << "± 5 %  v.E." << Rule::PercentOfEndValue << true
                                              << false;
    QTest::newRow("three blanks") << "10 %   v.E." << "± 10 %   v.E." << Rule::PercentOfEndValue << true << false;
    QTest::newRow("one blank") << "1,6 % v.E." << "± 1,6 % v.E." << Rule::PercentOfEndValue << true << false;
    // The four blanks are what Tolerance::under(PercentMode::OfEndValue) writes when it turns "10
    // %  v.M." into an end-value tolerance, so rewritten texts must read back too.
    QTest::newRow("rewritten from v.M.") << "10 %    v.E." << "± 10 %    v.E." << Rule::PercentOfEndValue << true
                                         << false;
    QTest::newRow("end value with sign") << "± 5 %  v.E." << "± 5 %  v.E." << Rule::PercentOfEndValue << true << false;
}

// Every row must parse, because the QVERIFY stops the row before any dereference of an empty
// optional.
void tst_Tolerance::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(Rule, rule);
    QFETCH(bool, percentOfEndValue);
    QFETCH(bool, followsReferences);
    const auto tolerance = Tolerance::parse(text);
    QVERIFY(tolerance);
    // The plain text() gives back the typed text unchanged, odd blanks included, since that is
    // what a record stores.
    QCOMPARE(tolerance->text(), text);
    QCOMPARE(tolerance->text(Sign::PlusMinus), stored);
    // The static text() on the optional must match the member form, so callers holding an optional
    // get the same string.
    QCOMPARE(Tolerance::text(tolerance, Sign::AsTyped), text);
    QCOMPARE(tolerance->rule(), rule);
    // No row counts as a bad number, not even the lone "." or "%v.E.".
    QVERIFY(!tolerance->badNumber());
    QCOMPARE(tolerance->percentOfEndValue(), percentOfEndValue);
    QCOMPARE(tolerance->followsReferences(), followsReferences);
}

void tst_Tolerance::everyListEntryRoundTrips()
{
    // The bench's drop-down list and the ranges' list of tolerances; their blank entries are
    // separators and no tolerance.
    for (const QString &text : BenchLists::tolerances() + RangesController::toleranceChoices()) {
        const auto tolerance = Tolerance::parse(text);
        // A value comes back exactly when the trimmed text is non-empty, so the blank separator
        // entries of the lists give nullopt.
        QCOMPARE(tolerance.has_value(), !text.trimmed().isEmpty());
        if (tolerance)
            QCOMPARE(tolerance->text(), text);
    }
}

// The bad column is given in upper case with a trailing blank where a tolerance text is at fault
// ("X ", "ABC"), which matches ToleranceRule::upper being applied before the number is cut out.
void tst_Tolerance::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");    // a tolerance at all
    QTest::addColumn<QString>("stored"); // with the option "Toleranz  ± Zeichen  einfügen"
    QTest::addColumn<QString>("bad");  // what the message names as no number
    // Empty and all-blank text give no tolerance, yet the stored form is still the sign with its
    // blank.
    QTest::newRow("empty") << "" << false << "± " << "";
    QTest::newRow("blanks") << "   " << false << "± " << "";
    QTest::newRow("micrometres without number") << "µm" << true << "± µm" << "";
    QTest::newRow("lone separator in micrometres") << ", µm" << true << "± , µm" << ", ";
    QTest::newRow("percent without number") << "x %" << true << "± x %" << "X ";
    QTest::newRow("end value without number") << "x %  v.E." << true << "± x %  v.E." << "";
    QTest::newRow("absolute text, refused by the reading") << "abc" << true << "± abc" << "ABC";
}

void tst_Tolerance::refused()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QString, stored);
    QFETCH(QString, bad);
    const auto tolerance = Tolerance::parse(text);
    QCOMPARE(tolerance.has_value(), read);
    // The static text() must also handle nullopt, which is why it is called before the early
    // return.
    QCOMPARE(Tolerance::text(tolerance, Sign::PlusMinus), stored);
    if (!tolerance)
        return;
    QCOMPARE(tolerance->text(), text);
    // Three pairs of references on the 0-150 mm range, the same set tst_ToleranceRule uses for its
    // deviations.
    const std::array<QString, 6> references{"30", "30", "90", "90", "150", "150"};
    const auto deviations = ToleranceRule::deviations(*tolerance, QStringLiteral("0-150 mm"), references);
    // The deviation step decides first; when it names a bad number, evaluation is never reached
    // for that row.
    if (deviations.badNumber) {
        QCOMPARE(*deviations.badNumber, bad);
        return;
    }
    // An absolute tolerance is taken as it stands; the reading refuses it.
    const auto row = PointEvaluation::evaluate(QStringLiteral("30"), references[0], deviations.values[0], tolerance,
                                               references[5]);
    QVERIFY(row.badNumber);
    QCOMPARE(*row.badNumber, bad);
}

void tst_Tolerance::noToleranceStoresTheSignAlone()
{
    // With no tolerance, the plus-minus form is the sign and one blank alone, while the as-typed
    // form is a null QString.
    QCOMPARE(Tolerance::text(std::nullopt, Sign::PlusMinus), QStringLiteral("± "));
    QCOMPARE(Tolerance::text(std::nullopt, Sign::AsTyped), QString());
}

// Runs the slots with a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_Tolerance)
#include "tst_Tolerance.moc"
