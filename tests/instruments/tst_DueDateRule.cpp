/*
 * Checks DueDateRule's static functions against a fixed reference day: the two day limits derived
 * from an interval in months, the overview colour and the warning for a last inspection date with
 * an interval and a status, the colours and captions, and the next-inspection text. The rows show
 * that the colour uses the exact limit and the warning uses the whole one. They also show that a
 * status other than 1 outranks the age of the date and an unreadable interval. nextInspection is
 * tied back to overviewColour: its due date is the last day still in order.
 */
#include "instruments/DueDateRule.h"

#include <QTest>

using Colour = DueDateRule::Colour;

class tst_DueDateRule : public QObject {
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void overviewColour_data();
    void overviewColour();
    void warning_data();
    void warning();
    void coloursAndLegend();
    void nextInspection_data();
    void nextInspection();
};

void tst_DueDateRule::limits_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<double>("exact");
    QTest::addColumn<int>("whole");
    // The rows fit exact = 30.9 × interval and whole = 30.5 × interval rounded down; for example,
    // 3 months give 92.7 and 91.5, so 91.
    QTest::newRow("12") << 12 << 370.8 << 366;
    QTest::newRow("1") << 1 << 30.9 << 30;
    QTest::newRow("0") << 0 << 0.0 << 0;
    QTest::newRow("3 (odd half)") << 3 << 92.7 << 91;
    QTest::newRow("36") << 36 << 1112.4 << 1098;
}

void tst_DueDateRule::limits()
{
    QFETCH(int, interval);
    QFETCH(double, exact);
    QFETCH(int, whole);
    // The exact limit is fractional and is compared within a tolerance.
    QVERIFY(qAbs(DueDateRule::exactLimit(interval) - exact) < 1e-9);
    QCOMPARE(DueDateRule::wholeLimit(interval), whole);
}

// Reference day for colours and warnings; the test dates are counted back from it and written as
// dd.MM.yyyy.
static const QDate kReference(2026, 12, 15);

void tst_DueDateRule::overviewColour_data()
{
    QTest::addColumn<int>("daysAgo"); // last inspection this many days before the reference date
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<int>("colour");
    const QVariant inOrder(1);
    // For 12 months, 370 days is within the exact limit of 370.8 and 371 is past it; 1 month gives
    // 30.9 days, and 0 months allows only the same day.
    QTest::newRow("12: 370 days") << 370 << QVariant(12) << inOrder << int(Colour::InOrder);
    QTest::newRow("12: 371 days") << 371 << QVariant(12) << inOrder << int(Colour::Due);
    QTest::newRow("1: 30 days") << 30 << QVariant(1) << inOrder << int(Colour::InOrder);
    QTest::newRow("1: 31 days") << 31 << QVariant(1) << inOrder << int(Colour::Due);
    QTest::newRow("0: same day") << 0 << QVariant(0) << inOrder << int(Colour::InOrder);
    QTest::newRow("0: next day") << 1 << QVariant(0) << inOrder << int(Colour::Due);
    // A last inspection after the reference day is implausible.
    QTest::newRow("tomorrow") << -1 << QVariant(12) << inOrder << int(Colour::Implausible);
    // States 7, 4, 2 and 0, and a missing state, decide the colour whatever the age of the date;
    // only state 1 leaves the colour to the date.
    QTest::newRow("repair, ten years") << 3650 << QVariant(12) << QVariant(7) << int(Colour::Repair);
    QTest::newRow("missing") << 3650 << QVariant(12) << QVariant(4) << int(Colour::Missing);
    QTest::newRow("defect") << 10 << QVariant(12) << QVariant(2) << int(Colour::NotInOrder);
    QTest::newRow("state 0") << 10 << QVariant(12) << QVariant(0) << int(Colour::NotInOrder);
    QTest::newRow("no state") << 10 << QVariant(12) << QVariant() << int(Colour::NotInOrder);
    // A numeric text counts like the number; text that is no number, or no interval at all, is
    // unreadable unless the state already decides.
    QTest::newRow("interval as text") << 371 << QVariant(QStringLiteral("12")) << inOrder << int(Colour::Due);
    QTest::newRow("interval unreadable") << 10 << QVariant(QStringLiteral("zwölf")) << inOrder << int(Colour::Unreadable);
    QTest::newRow("interval missing") << 10 << QVariant() << inOrder << int(Colour::Unreadable);
    QTest::newRow("interval unreadable, not in order") << 10 << QVariant() << QVariant(7) << int(Colour::Repair);
}

void tst_DueDateRule::overviewColour()
{
    QFETCH(int, daysAgo);
    QFETCH(QVariant, interval);
    QFETCH(QVariant, status);
    QFETCH(int, colour);
    const QString last = kReference.addDays(-daysAgo).toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(int(DueDateRule::overviewColour(last, interval, status, kReference)), colour);
}

void tst_DueDateRule::warning_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<bool>("shown");
    auto ago = [](int days) { return kReference.addDays(-days).toString(QStringLiteral("dd.MM.yyyy")); };
    // The warning uses the whole limit: for 12 months, 366 days is still quiet and 367 warns, four
    // days before the overview turns to Due.
    QTest::newRow("12: 366 days") << ago(366) << QVariant(12) << QVariant(1) << false;
    QTest::newRow("12: 367 days") << ago(367) << QVariant(12) << QVariant(1) << true;
    QTest::newRow("1: 30 days") << ago(30) << QVariant(1) << QVariant(1) << false;
    QTest::newRow("1: 31 days") << ago(31) << QVariant(1) << QVariant(1) << true;
    QTest::newRow("0: next day") << ago(1) << QVariant(0) << QVariant(1) << true;
    QTest::newRow("tomorrow") << ago(-1) << QVariant(12) << QVariant(1) << true;
    QTest::newRow("not in order") << ago(1) << QVariant(12) << QVariant(2) << true;
    // A date that cannot be read, a missing interval, a future date or a state other than 1 also
    // warns.
    QTest::newRow("31 February") << "31.02.2020" << QVariant(12) << QVariant(1) << true;
    QTest::newRow("empty date") << "" << QVariant(12) << QVariant(1) << true;
    QTest::newRow("no interval") << ago(1) << QVariant() << QVariant(1) << true;
}

void tst_DueDateRule::warning()
{
    QFETCH(QString, last);
    QFETCH(QVariant, interval);
    QFETCH(QVariant, status);
    QFETCH(bool, shown);
    QCOMPARE(DueDateRule::warning(last, interval, status, kReference), shown);
}

void tst_DueDateRule::coloursAndLegend()
{
    QCOMPARE(DueDateRule::colour(Colour::Due), QColor(QStringLiteral("#FF0000")));
    QCOMPARE(DueDateRule::colour(Colour::Implausible), QColor(QStringLiteral("#FF9595")));
    QCOMPARE(DueDateRule::colour(Colour::Repair), QColor(QStringLiteral("#7777FF")));
    QCOMPARE(DueDateRule::colour(Colour::Unreadable), QColor(QStringLiteral("#01CCB3")));
    QCOMPARE(DueDateRule::caption(Colour::Due), QStringLiteral("Dat. überschritten"));
    QCOMPARE(DueDateRule::caption(Colour::InOrder), QStringLiteral("i. O."));
    // Unreadable has a colour but no caption.
    QVERIFY(DueDateRule::caption(Colour::Unreadable).isEmpty());
}

// What a label says: the last day within the exact limit as month/year, or the overview's word.
void tst_DueDateRule::nextInspection_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    const QVariant inOrder(1);
    // A mid-November inspection plus 370 days lands in November of the next year; a late-December
    // one plus 370 days crosses into January of the year after; 6 months give 185 days.
    QTest::newRow("12 months") << "15.11.2026" << QVariant(12) << inOrder << "Nächste Prüfung 11/2027" << 2027;
    QTest::newRow("12 months, 370 days into the next month") << "28.12.2025" << QVariant(12) << inOrder << "Nächste Prüfung 01/2027" << 2027;
    QTest::newRow("interval as text") << "01.03.2026" << QVariant("6") << inOrder << "Nächste Prüfung 09/2026" << 2026;
    // An overdue date still yields its own due month instead of a warning text.
    QTest::newRow("overdue keeps its date") << "01.01.2020" << QVariant(12) << inOrder << "Nächste Prüfung 01/2021" << 2021;
    QTest::newRow("state 4") << "15.11.2026" << QVariant(12) << QVariant(4) << "Keine Prüfung" << 0;
    QTest::newRow("state 4 without a date") << "" << QVariant(12) << QVariant(4) << "Keine Prüfung" << 0;
    QTest::newRow("repair") << "15.11.2026" << QVariant(12) << QVariant(7) << "Zur Reparatur" << 0;
    QTest::newRow("defect") << "15.11.2026" << QVariant(12) << QVariant(2) << "Nicht in Ordnung" << 0;
    // An inspection after the reference day gives the overview's implausible text.
    QTest::newRow("after today") << "15.12.2026" << QVariant(12) << inOrder << "Dat. unplausibel" << 0;
    QTest::newRow("no date") << "" << QVariant(12) << inOrder << "Datum unlesbar" << 0;
    QTest::newRow("no interval") << "15.11.2026" << QVariant() << inOrder << "Datum unlesbar" << 0;
}

void tst_DueDateRule::nextInspection()
{
    QFETCH(QString, last);
    QFETCH(QVariant, interval);
    QFETCH(QVariant, status);
    QFETCH(QString, text);
    QFETCH(int, year);
    // This reference day is two weeks before kReference, so the "after today" row, which falls on
    // kReference's day, lies in the future here.
    const DueDateRule::NextInspection next = DueDateRule::nextInspection(last, interval, status, QDate(2026, 12, 1));
    QCOMPARE(next.text, text);
    QCOMPARE(next.year, year);
    // The date is the last day the overview still shows in order.
    if (year) {
        // Rows with a year have a readable date and interval, so dueDate yields a value here.
        const QDate due = *DueDateRule::dueDate(last, interval);
        // Checking the due day and the day after ties the month text to the exact limit.
        QCOMPARE(DueDateRule::overviewColour(last, interval, status, due), Colour::InOrder);
        QCOMPARE(DueDateRule::overviewColour(last, interval, status, due.addDays(1)), Colour::Due);
    }
}

// No application object is created, so the rule and its colours run as plain functions.
QTEST_APPLESS_MAIN(tst_DueDateRule)
#include "tst_DueDateRule.moc"
