/*
 * Checks how DateText reads and writes dates: parsing against a table of accepted spellings and
 * rejected texts, the written forms, reading date-times, and adding months. Each data function
 * fills rows that QTest feeds one at a time into the test function of the same name. In the parse
 * table, an invalid expected date stands for text that must give no date at all.
 */
#include "common/DateText.h"

#include <QTest>

class tst_DateText : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void format();
    void parseDateTime();
    void addMonths_data();
    void addMonths();
};

void tst_DateText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: no date

    QTest::newRow("stored form") << "13.11.2012" << QDate(2012, 11, 13);
    QTest::newRow("single digits") << "1.2.2012" << QDate(2012, 2, 1);
    QTest::newRow("blanks around") << "  05.03.2024 " << QDate(2024, 3, 5);
    // A two-digit year picks its century from the digits: "12" reads as 2012, but "99" reads as
    // 1999.
    QTest::newRow("two-digit year, this century") << "13.11.12" << QDate(2012, 11, 13);
    QTest::newRow("two-digit year, last century") << "09.09.99" << QDate(1999, 9, 9);
    QTest::newRow("slashes") << "13/11/2012" << QDate(2012, 11, 13);
    QTest::newRow("hyphens") << "13-11-2012" << QDate(2012, 11, 13);
    QTest::newRow("with time") << "13.11.2012 10:30:00" << QDate(2012, 11, 13);
    QTest::newRow("iso") << "2024-03-14" << QDate(2024, 3, 14);
    QTest::newRow("iso with time") << "2024-03-14 10:30:00" << QDate(2024, 3, 14);
    QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
    // These rows name impossible calendar days, text that only partly matches (trailing letters, a
    // year alone) or a time of 25:00; each must give no date rather than a corrected or partial
    // one.
    QTest::newRow("no leap day") << "29.02.2023" << QDate();
    QTest::newRow("31 February") << "31.02.2020" << QDate();
    QTest::newRow("month 13") << "01.13.2020" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("blank") << "   " << QDate();
    QTest::newRow("letters") << "heute" << QDate();
    QTest::newRow("trailing letters") << "13.11.2012x" << QDate();
    QTest::newRow("year only") << "2012" << QDate();
    QTest::newRow("bad time") << "13.11.2012 25:00" << QDate();
}

void tst_DateText::parse()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const auto date = DateText::parse(text);
    if (!expected.isValid()) {
        // On failure the message prints the date that was wrongly read, so the bad row shows what
        // came out.
        QVERIFY2(!date.has_value(), qPrintable(date ? date->toString() : QString()));
        return;
    }
    QVERIFY(date.has_value());
    QCOMPARE(*date, expected);
}

void tst_DateText::format()
{
    QCOMPARE(DateText::format(QDate(2012, 11, 13)), QStringLiteral("13.11.2012"));
    QCOMPARE(DateText::format(QDate(2024, 1, 5)), QStringLiteral("05.01.2024"));
    QCOMPARE(DateText::format(QDate()), QString());
    QCOMPARE(DateText::formatDateTime(QDateTime(QDate(2024, 3, 14), QTime(10, 30))),
             QStringLiteral("2024-03-14 10:30:00"));
    // At midnight the shown form stops at the minutes, while a time with seconds keeps them.
    QCOMPARE(DateText::formatShown(QDateTime(QDate(2026, 12, 15), QTime(0, 0))), QStringLiteral("15.12.2026 00:00"));
    QCOMPARE(DateText::formatShown(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7))), QStringLiteral("15.12.2026 09:05:07"));
    QCOMPARE(DateText::formatShown(QDateTime()), QString());
    // The shown form reads back through parseDateTime to the same date-time.
    QCOMPARE(DateText::parseDateTime(DateText::formatShown(QDateTime(QDate(2026, 12, 15), QTime(9, 5)))).value(),
             QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
    // What is written reads back.
    const QDate d(1999, 9, 9);
    // A date written by format must parse back to itself.
    QCOMPARE(DateText::parse(DateText::format(d)).value(), d);
}

void tst_DateText::parseDateTime()
{
    const auto dt = DateText::parseDateTime(QStringLiteral("2024-03-14 10:30:00"));
    QVERIFY(dt.has_value());
    QCOMPARE(*dt, QDateTime(QDate(2024, 3, 14), QTime(10, 30)));
    // A date without a time reads as midnight of that day.
    QCOMPARE(DateText::parseDateTime(QStringLiteral("14.03.2024")).value(), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
}

void tst_DateText::addMonths_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("plain") << QDate(2013, 2, 1) << 1 << QDate(2013, 3, 1);
    // Adding a month to 31 January clamps to the last day of February: the 28th in 2013 and the
    // 29th in the leap year 2024.
    QTest::newRow("month end clamps") << QDate(2013, 1, 31) << 1 << QDate(2013, 2, 28);
    QTest::newRow("leap year") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("over the year") << QDate(2012, 11, 13) << 12 << QDate(2013, 11, 13);
    QTest::newRow("zero") << QDate(2012, 11, 13) << 0 << QDate(2012, 11, 13);
}

void tst_DateText::addMonths()
{
    QFETCH(QDate, from);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    QCOMPARE(DateText::addMonths(from, months), expected);
}

// QTEST_APPLESS_MAIN creates no application object, so these checks run with no QApplication.
QTEST_APPLESS_MAIN(tst_DateText)
#include "tst_DateText.moc"
