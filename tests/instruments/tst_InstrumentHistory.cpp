/*
 * Checks InstrumentHistory against one fixed five-row calibration history. known() builds the rows
 * and a 12-month interval, and each slot calls it anew, so the three tests share no state. The
 * first test checks how the rows come out as calibrations, the second the per-point chart series
 * with their tolerance bands and failed readings, and the third the interval advice and the next
 * date derived from it.
 */
#include "instruments/InstrumentHistory.h"

#include <QTest>

// The "Verlauf" model: calibrations grouped from the history rows, the chart series of each test
// point and the advised next date, for a known history.
class tst_InstrumentHistory : public QObject {
    Q_OBJECT
private slots:
    void calibrationsGroupRecords();
    void seriesPerPoint();
    void advisedNextDate();

private:
    static InstrumentHistory known();
};

namespace {

// Builds one history row for the single instrument used here, where only date, record number,
// result, line, point, deviation and verdict vary. A line of 0 marks a record without readings and
// gets no permitted value; any positive line gets a tolerance of 0.02.
CalibrationHistory::Row row(const QDateTime &date, qint64 number, const QString &result, int line, const QString &point,
                            std::optional<double> deviation, const QString &verdict)
{
    CalibrationHistory::Row r;
    r.identifier = QStringLiteral("MS 0001");
    r.dateTime = date;
    r.module = QStringLiteral("Prüfbericht.kbb");
    r.recordNumber = number;
    r.inspector = QStringLiteral("Meier");
    r.result = result;
    r.finding = QStringLiteral("- Messwerte in Ordnung.");
    r.line = line;
    r.point = point;
    r.deviation = deviation;
    r.permitted = line > 0 ? std::optional<double>(0.02) : std::nullopt;
    r.verdict = verdict;
    return r;
}

// Three calibration dates a year apart; only kThird carries a time of day.
const QDateTime kFirst(QDate(2022, 3, 1), QTime(0, 0));
const QDateTime kSecond(QDate(2023, 3, 1), QTime(0, 0));
const QDateTime kThird(QDate(2024, 3, 1), QTime(9, 15));

} // namespace

InstrumentHistory tst_InstrumentHistory::known()
{
    InstrumentHistory h;
    const QString ok = QStringLiteral("in Ordnung");
    // Five rows that must give three calibrations: two readings at kFirst, a reading-less record
    // at kSecond, and two readings at kThird, where point 2.1 deviates by 0.025, beyond the 0.02
    // permitted, with the verdict "Abweichung".
    h.setRows({row(kFirst, 1, QStringLiteral("Freigegeben"), 1, QStringLiteral("1.1"), 0.0, ok),
               row(kFirst, 1, QStringLiteral("Freigegeben"), 3, QStringLiteral("2.1"), 0.004, ok),
               row(kSecond, 2, QStringLiteral("Freigegeben"), 0, QString(), std::nullopt, QString()),
               row(kThird, 7, QStringLiteral("Nicht freigegeben"), 1, QStringLiteral("1.1"), 0.001, ok),
               row(kThird, 7, QStringLiteral("Nicht freigegeben"), 3, QStringLiteral("2.1"), 0.025, QStringLiteral("Abweichung"))});
    // The 12-month interval is the base that the advice test expects to be halved.
    h.setInterval(12);
    return h;
}

void tst_InstrumentHistory::calibrationsGroupRecords()
{
    const InstrumentHistory h = known();
    // The indices follow date order in this data: 0 is kFirst, 1 kSecond, 2 kThird.
    QCOMPARE(h.calibrations().size(), 3);
    QCOMPARE(h.calibrations().at(0).points.size(), 2);
    QCOMPARE(h.calibrations().at(1).points.size(), 0); // a record without readings
    QCOMPARE(h.calibrations().at(2).date, kThird);
    QCOMPARE(h.calibrations().at(2).result, QStringLiteral("Nicht freigegeben"));
    // The third calibration holds the 0.025 reading, and the test expects it to count as out of
    // tolerance.
    QVERIFY(!h.calibrations().at(2).inTolerance());
    QCOMPARE(h.calibrations().at(2).recordNumber, 7);
}

void tst_InstrumentHistory::seriesPerPoint()
{
    // Only points with readings form series; the kSecond record has no point, so two labels
    // result.
    const QList<InstrumentHistory::Series> series = known().series();
    QCOMPARE(series.size(), 2);
    QCOMPARE(series.at(0).label, QStringLiteral("1.1"));
    QCOMPARE(series.at(1).label, QStringLiteral("2.1"));
    // X values are milliseconds since the epoch as double, the form the series points are compared
    // in.
    const double first = double(kFirst.toMSecsSinceEpoch());
    const double third = double(kThird.toMSecsSinceEpoch());
    QCOMPARE(series.at(1).deviations, (QList<QPointF>{{first, 0.004}, {third, 0.025}}));
    // Only the 0.025 reading lands in failed; the 0.004 reading of the same point stays within
    // 0.02.
    QCOMPARE(series.at(1).failed, (QList<QPointF>{{third, 0.025}}));
    QVERIFY(series.at(0).failed.isEmpty());
    // The bands are plus and minus the permitted value at each reading's date, here ±0.02 at
    // kFirst and kThird.
    QCOMPARE(series.at(0).upper, (QList<QPointF>{{first, 0.02}, {third, 0.02}}));
    QCOMPARE(series.at(0).lower, (QList<QPointF>{{first, -0.02}, {third, -0.02}}));
}

void tst_InstrumentHistory::advisedNextDate()
{
    const InstrumentHistory h = known();
    const IntervalAdvice::Advice advice = h.advice(IntervalAdvice::Settings());
    // The last result failed: 12 months halved.
    QCOMPARE(advice.months, 6);
    QCOMPARE(h.advisedNextDate(advice), QDate(2024, 9, 2));
    // An empty Advice yields no date at all.
    QCOMPARE(h.advisedNextDate(IntervalAdvice::Advice{}), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_InstrumentHistory)
#include "tst_InstrumentHistory.moc"
