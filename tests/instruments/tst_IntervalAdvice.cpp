/*
 * Checks the interval advice against worked histories: rounding a month count down to an allowed
 * interval, the simple response method that works from in and out of tolerance results, the drift
 * method that fits a line through each test point's readings, and advise, which combines the two.
 * The history helper turns a string of results and optional readings into calibrations spaced 360
 * days apart. Each case compares the advised months, with no advice read as -1, and the reason
 * text that names the method. The last test checks the least squares fit directly.
 */
#include "instruments/IntervalAdvice.h"

#include "common/NumberText.h"

#include <QTest>

// The interval advice on worked cases. Calibrations lie 360 days apart from 1 January 2020;
// permitted deviation 0,02, safety share 20 %: the limit for the drift is ± 0,016.
class tst_IntervalAdvice : public QObject {
    Q_OBJECT
private slots:
    void roundDown_data();
    void roundDown();
    void simpleResponse_data();
    void simpleResponse();
    void drift_data();
    void drift();
    void advise_data();
    void advise();
    void reasonsNameEachMethod();
    void fitIsLeastSquares();

private:
    // "TTF": results in order (T in tolerance); `points` per calibration as "label=deviation;…".
    static QList<IntervalAdvice::Calibration> history(const QString &results, const QStringList &points = {});
};

QList<IntervalAdvice::Calibration> tst_IntervalAdvice::history(const QString &results, const QStringList &points)
{
    QList<IntervalAdvice::Calibration> list;
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < results.size(); ++i) {
        // Calibration i is dated 360·i days after the start, so the second one falls on
        // 26.12.2020, the date the failed reason quotes.
        IntervalAdvice::Calibration c{start.addDays(360 * i), results.at(i) == QLatin1Char('T'), {}};
        // Results beyond the length of `points` get calibrations with no readings; the simple
        // response cases pass no points at all.
        if (i < points.size())
            for (const QString &p : points.at(i).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList f = p.split(QLatin1Char('='));
                // The third field is the permitted deviation 0,02 for every point, which gives the
                // ± 0,016 limit at a 20 % safety share; readings use a decimal comma, as the data
                // rows write them.
                c.points << IntervalAdvice::Point{f.at(0), NumberText::parse(f.at(1)), 0.02};
            }
        list << c;
    }
    return list;
}

void tst_IntervalAdvice::roundDown_data()
{
    QTest::addColumn<double>("months");
    QTest::addColumn<int>("expected");
    // Together these rows show that roundDown takes the largest allowed step not above the given
    // months: 9 becomes 6, 17.99 becomes 12, and 54 is capped at 36. Anything below the shortest
    // step is raised to 1.
    QTest::newRow("exactly allowed") << 12.0 << 12;
    QTest::newRow("between 6 and 12") << 9.0 << 6;
    QTest::newRow("above the longest") << 54.0 << 36;
    QTest::newRow("below the shortest") << 0.0 << 1;
    QTest::newRow("just under 18") << 17.99 << 12;
}

void tst_IntervalAdvice::roundDown()
{
    QFETCH(double, months);
    QFETCH(int, expected);
    QCOMPARE(IntervalAdvice::roundDown(months, IntervalAdvice::Settings()), expected);
}

void tst_IntervalAdvice::simpleResponse_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("results");
    QTest::addColumn<int>("expected"); // -1: no advice
    QTest::newRow("three in tolerance lengthen 12 to 18") << 12 << "TTT" << 18;
    QTest::newRow("a run after a failure counts from it") << 12 << "FTTT" << 18;
    QTest::newRow("two in tolerance keep 12") << 12 << "FTT" << 12;
    QTest::newRow("one calibration keeps 12") << 12 << "T" << 12;
    QTest::newRow("out of tolerance halves 12 to 6") << 12 << "TTF" << 6;
    // A failure halves the interval and rounds down: 5 gives 2.5 and then 2, and 1 gives 0.5,
    // which is raised to the shortest step, 1.
    QTest::newRow("out of tolerance at 5 gives 2") << 5 << "F" << 2;
    QTest::newRow("out of tolerance at 1 stays 1") << 1 << "F" << 1;
    QTest::newRow("6 lengthens to the next step 12") << 6 << "TTT" << 12;
    QTest::newRow("24 lengthens to 36") << 24 << "TTT" << 36;
    QTest::newRow("36 is the longest") << 36 << "TTTT" << 36;
    QTest::newRow("no calibration") << 12 << "" << -1;
    // A stored interval of 0 means there is none, so no advice is given even with a good history.
    QTest::newRow("no stored interval") << 0 << "TTT" << -1;
}

void tst_IntervalAdvice::simpleResponse()
{
    QFETCH(int, current);
    QFETCH(QString, results);
    QFETCH(int, expected);
    const IntervalAdvice::Method m = IntervalAdvice::simpleResponse(current, history(results), IntervalAdvice::Settings());
    // value_or(-1) turns an absent advice into the -1 that the data rows use for "no advice".
    QCOMPARE(m.months.value_or(-1), expected);
    QVERIFY(m.reason.startsWith(QLatin1String("Einfaches Reaktionsverfahren: ")));
}

void tst_IntervalAdvice::drift_data()
{
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<int>("expected"); // -1: no advice
    // 0,006 per 360 days: 0,016 is reached 240 days (7 months) after the last calibration.
    QTest::newRow("drift toward the limit") << QStringList{"1=0", "1=0,006", "1=0,012"} << 6;
    QTest::newRow("drift toward the lower limit") << QStringList{"1=0", "1=-0,006", "1=-0,012"} << 6;
    QTest::newRow("already beyond the limit") << QStringList{"1=0,01", "1=0,015", "1=0,02"} << 1;
    // A slope of 0,0001 per 360 days needs far longer than 36 months to cover the remaining
    // distance, so the advice is capped at the longest step.
    QTest::newRow("slow drift: the longest interval") << QStringList{"1=0", "1=0,0001", "1=0,0002"} << 36;
    // The fitted slope is zero, so the readings never reach the limit and the method gives no
    // months.
    QTest::newRow("steady readings: no drift") << QStringList{"1=0,001", "1=0,001", "1=0,001"} << -1;
    QTest::newRow("the first point to reach its limit decides")
        << QStringList{"1=0;2=0", "1=0,0001;2=0,006", "1=0,0002;2=0,012"} << 6;
    QTest::newRow("two calibrations are too few") << QStringList{"1=0", "1=0,012"} << -1;
    // Point 1 appears in only two calibrations and point 2 in one; the expected -1 shows that
    // neither point yields advice.
    QTest::newRow("a point with two deviations has no line") << QStringList{"1=0", "2=0,006", "1=0,012"} << -1;
}

void tst_IntervalAdvice::drift()
{
    QFETCH(QStringList, points);
    QFETCH(int, expected);
    const IntervalAdvice::Method m =
        IntervalAdvice::drift(history(QString(points.size(), QLatin1Char('T')), points), IntervalAdvice::Settings());
    QCOMPARE(m.months.value_or(-1), expected);
    QVERIFY(m.reason.startsWith(QLatin1String("Driftverfahren: ")));
}

void tst_IntervalAdvice::advise_data()
{
    QTest::addColumn<QString>("results");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<int>("expected");
    QTest::newRow("steady readings lengthen") << "TTT" << QStringList{"1=0,001", "1=0,001", "1=0,001"} << 18;
    // When both methods advise, the shorter interval wins: the simple response says 18, the drift
    // says 6, and the result is 6.
    QTest::newRow("drift toward the limit shortens") << "TTT" << QStringList{"1=0", "1=0,006", "1=0,012"} << 6;
    QTest::newRow("a failed result shortens") << "TTF" << QStringList{"1=0", "1=0", "1=0"} << 6;
    // The failure alone would give 6, but a reading already beyond the limit makes the drift
    // advise 1, and the shorter interval is chosen.
    QTest::newRow("a failed reading drifting beyond the limit") << "TTF" << QStringList{"1=0", "1=0", "1=0,03"} << 1;
    QTest::newRow("too little history: no drift advice") << "TT" << QStringList{"1=0", "1=0,012"} << 12;
}

void tst_IntervalAdvice::advise()
{
    QFETCH(QString, results);
    QFETCH(QStringList, points);
    QFETCH(int, expected);
    const IntervalAdvice::Advice a = IntervalAdvice::advise(12, history(results, points), IntervalAdvice::Settings());
    QCOMPARE(a.months.value_or(-1), expected);
    // Both methods always report a reason, even when one of them, such as the drift method with
    // too little history, gives no months.
    QCOMPARE(a.reasons.size(), 2);
}

void tst_IntervalAdvice::reasonsNameEachMethod()
{
    const IntervalAdvice::Advice a =
        IntervalAdvice::advise(12, history(QStringLiteral("TTT"), {"1.1=0", "1.1=0,006", "1.1=0,012"}), IntervalAdvice::Settings());
    // The drift reason reports the raw time to the limit, 7 months, while the interval it advises
    // is that time rounded down to the step 6.
    QCOMPARE(a.reasons,
             (QStringList{QStringLiteral("Einfaches Reaktionsverfahren: 3 Kalibrierungen in Folge in der Toleranz, Intervall von 12 "
                                         "auf 18 Monate verlängert"),
                          QStringLiteral("Driftverfahren: Prüfpunkt 1.1 erreicht 80 % der zulässigen Abweichung (± 0,016) in 7 "
                                         "Monaten, Intervall 6 Monate")}));
    const IntervalAdvice::Advice failed = IntervalAdvice::advise(12, history(QStringLiteral("TF")), IntervalAdvice::Settings());
    QCOMPARE(failed.reasons,
             (QStringList{QStringLiteral("Einfaches Reaktionsverfahren: Kalibrierung vom 26.12.2020 nicht in der Toleranz, "
                                         "Intervall von 12 auf 6 Monate verkürzt"),
                          QStringLiteral("Driftverfahren: zu wenig Kalibrierungen (2, nötig sind 3)")}));
    // Without a safety share the whole way to the limit counts: 0,02 is reached 480 days (15
    // months) after the last calibration.
    IntervalAdvice::Settings bold;
    bold.safetyShare = 0;
    // Without the safety share the limit is the full 0,02. From 0,012 at 0,006 per 360 days that
    // takes 480 days, about 15 months, which rounds down to 12.
    QCOMPARE(IntervalAdvice::drift(history(QStringLiteral("TTT"), {"1=0", "1=0,006", "1=0,012"}), bold).months, 12);
}

void tst_IntervalAdvice::fitIsLeastSquares()
{
    // The means are x 1,5 and y 2,5, with Sxy = 4 and Sxx = 5. That gives slope 4/5 = 0,8 and
    // intercept 2,5 − 0,8·1,5 = 1,3.
    const auto line = IntervalAdvice::fit({{0, 1}, {1, 3}, {2, 2}, {3, 4}});
    QVERIFY(line);
    QCOMPARE(line->slope, 0.8);
    QVERIFY(qAbs(line->intercept - 1.3) < 1e-12);
    // Points that all share one x give Sxx = 0 and so no slope; a single point is refused as well.
    QVERIFY(!IntervalAdvice::fit({{5, 1}, {5, 2}}));
    QVERIFY(!IntervalAdvice::fit({{5, 1}}));
}

QTEST_GUILESS_MAIN(tst_IntervalAdvice)
#include "tst_IntervalAdvice.moc"
