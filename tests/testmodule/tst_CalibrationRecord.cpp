/*
 * Checks CalibrationRecord on its own: from a Values struct it builds the Kalibrierliste column
 * map, the next test date and the update for the register, without a window or a database. Every
 * test starts from released() and changes only the fields under test, then reads columns(),
 * nextTestDate(), instrumentUpdate() or the static stateOf and resultText. BenchStore supplies the
 * state constants that the update and stateOf are compared with.
 */
#include "testmodule/BenchStore.h"
#include "testmodule/CalibrationRecord.h"

#include <QTest>

// The calibration record built from the bench, without a window or a database: the columns of
// Kalibrierliste, the next test date and the update of the instrument in the register.
class tst_CalibrationRecord : public QObject {
    Q_OBJECT
private slots:
    void columnsOfAReleasedRecord();
    void rowsWithoutReadingStoreNoReference();
    void notReleasedHasNoNextDate();
    void nextTestDate_data();
    void nextTestDate();
    void plusMinusSign_data();
    void plusMinusSign();
    void instrumentUpdate_data();
    void instrumentUpdate();
    void stateOfAStoredResult_data();
    void stateOfAStoredResult();

private:
    // A three-point bench of TM 0001, tested on 31.01.2013, released with an interval of a month.
    static CalibrationRecord::Values released();
};

CalibrationRecord::Values tst_CalibrationRecord::released()
{
    CalibrationRecord::Values v;
    v.identifier = QStringLiteral("TM 0001");
    v.kind = QStringLiteral("Tiefenmaß");
    v.range = QStringLiteral("0 - 200 mm  0,05");
    v.tolerance = Tolerance::parse(QStringLiteral("0,05"));
    v.referenceId = QStringLiteral("1");
    v.inspector = QStringLiteral("Meier");
    v.visualCheck = QStringLiteral("Sichtprüfung in Ordnung ");
    v.finding = QStringLiteral(" - Messprüfung in Ordnung.");
    // The first two fields are expected back in Anwendername, joined with a blank.
    v.instrumentData = {QStringLiteral("Klaus"), QStringLiteral("Berger"), QStringLiteral("Werk. Halle1"),
                        QStringLiteral("Werkbank"), QString()};
    // The six address fields come back in Anrede, Vorname, Name, Strasse, Ort and Telefon.
    v.address = {QStringLiteral("Herr"), QStringLiteral("Klaus"), QStringLiteral("Berger"), QStringLiteral("Hauptstr. 1"),
                 QStringLiteral("Ulm"), QStringLiteral("0731 1")};
    const char *labels[] = {"1.1", "1.2", "2.1", "2.2", "3.1", "3.2"};
    const char *references[] = {"0", "0", "41,3", "41,3", "131,4", "131,4"};
    // All six points get a label, a reference and a permitted deviation; only points 0 and 4 get
    // readings afterwards, so the other four test empty rows.
    for (size_t i = 0; i < 6; ++i) {
        v.points[i].label = QString::fromLatin1(labels[i]);
        v.points[i].reference = QString::fromLatin1(references[i]);
        v.points[i].permitted = QStringLiteral("0,05");
    }
    // The braces set in turn the label, reading, reference, permitted deviation, deviation,
    // percentage and verdict, as the columns test reads them back.
    v.points[0] = {QStringLiteral("1.1"), QStringLiteral("0,01"), QStringLiteral("0"), QStringLiteral("0,05"),
                   QStringLiteral("0,01"), QStringLiteral("0 %  v.M."), QStringLiteral("in Ordnung")};
    v.points[4] = {QStringLiteral("3.1"), QStringLiteral("131,45"), QStringLiteral("131,4"), QStringLiteral("0,05"),
                   QStringLiteral("0,05"), QStringLiteral("0,04 %  v.M."), QStringLiteral("in Ordnung")};
    v.released = true;
    v.testDate = QDate(2013, 1, 31);
    // One month from 31.01.2013, counted from the next day, gives 01.03.2013 in R1.
    v.interval = QStringLiteral("1");
    return v;
}

void tst_CalibrationRecord::columnsOfAReleasedRecord()
{
    // R2 and IDKB are expected absent from the map, not present and empty.
    const QVariantMap c = CalibrationRecord(released()).columns();
    auto value = [&c](const char *name) { return c.value(QString::fromUtf8(name)).toString(); };
    QCOMPARE(value("Kennung"), QStringLiteral("TM 0001"));
    QCOMPARE(value("Messmittel"), QStringLiteral("Tiefenmaß"));
    QCOMPARE(value("Messbereich"), QStringLiteral("0 - 200 mm  0,05"));
    QCOMPARE(value("PrüfKlasse"), QStringLiteral("± 0,05"));
    QCOMPARE(value("RefID"), QStringLiteral("1"));
    QCOMPARE(value("Prüfer"), QStringLiteral("Meier"));
    QCOMPARE(value("Anwendername"), QStringLiteral("Klaus Berger"));
    QCOMPARE(value("1 Messwert"), QStringLiteral("0,01"));
    QCOMPARE(value("1 Prüfschritt"), QStringLiteral("0"));
    QCOMPARE(value("1 Abweichung"), QStringLiteral("0,05"));
    QCOMPARE(value("1 Messergebnis"), QStringLiteral("0,01"));
    QCOMPARE(value("1 PMessergebnis"), QStringLiteral("0 %  v.M."));
    QCOMPARE(value("Colorfeld1"), QStringLiteral("in Ordnung"));
    QCOMPARE(value("3 Messwert"), QStringLiteral("131,45"));
    QCOMPARE(value("3 Prüfschritt"), QStringLiteral("131,4"));
    QCOMPARE(value("3 PMessergebnis"), QStringLiteral("0,04 %  v.M."));
    QCOMPARE(value("Colorfeld3"), QStringLiteral("in Ordnung"));
    QStringList steps;
    for (int i = 1; i <= 6; ++i)
        steps << c.value(QStringLiteral("Prüfschritt%1").arg(i)).toString();
    QCOMPARE(steps, (QStringList{QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("2.1"), QStringLiteral("2.2"),
                                 QStringLiteral("3.1"), QStringLiteral("3.2")}));
    QCOMPARE(value("Messbefund"), QStringLiteral("Sichtprüfung in Ordnung   - Messprüfung in Ordnung."));
    QCOMPARE(value("Ergebnis"), QStringLiteral("Freigegeben"));
    QCOMPARE(value("Datum"), QStringLiteral("2013-01-31 00:00:00"));
    QCOMPARE(value("R1"), QStringLiteral("01.03.2013"));
    QVERIFY(!c.contains(QStringLiteral("R2")));
    QCOMPARE(value("Anrede"), QStringLiteral("Herr"));
    QCOMPARE(value("Vorname"), QStringLiteral("Klaus"));
    QCOMPARE(value("Name"), QStringLiteral("Berger"));
    QCOMPARE(value("Strasse"), QStringLiteral("Hauptstr. 1"));
    QCOMPARE(value("Ort"), QStringLiteral("Ulm"));
    QCOMPARE(value("Telefon"), QStringLiteral("0731 1"));
    QVERIFY(!c.contains(QStringLiteral("IDKB")));
}

// A row without a reading stores its empty reading, deviation, percentage and result, but
// neither its reference nor its permitted deviation.
void tst_CalibrationRecord::rowsWithoutReadingStoreNoReference()
{
    const QVariantMap c = CalibrationRecord(released()).columns();
    // The suffixes name the points without reading: 1B, 2, 2B and 3B are points 1, 2, 3 and 5.
    for (const char *suffix : {"1B", "2", "2B", "3B"}) {
        const QString s = QString::fromLatin1(suffix);
        QVERIFY2(c.contains(s + QStringLiteral(" Messwert")), suffix);
        QCOMPARE(c.value(s + QStringLiteral(" Messwert")).toString(), QString());
        QVERIFY2(c.contains(s + QStringLiteral(" Messergebnis")), suffix);
        QVERIFY2(c.contains(s + QStringLiteral(" PMessergebnis")), suffix);
        QVERIFY2(!c.contains(s + QStringLiteral(" Prüfschritt")), suffix);
        QVERIFY2(!c.contains(s + QStringLiteral(" Abweichung")), suffix);
    }
    // Colorfeld1A is present but empty, since point 1 has no verdict.
    QVERIFY(c.contains(QStringLiteral("Colorfeld1A")));
    QCOMPARE(c.value(QStringLiteral("Colorfeld1A")).toString(), QString());
}

void tst_CalibrationRecord::notReleasedHasNoNextDate()
{
    CalibrationRecord::Values v = released();
    // Not released drops R1 altogether, while Messbefund still joins both texts with one extra
    // blank.
    v.released = false;
    v.visualCheck = QStringLiteral("Sichtprüfung nicht bestanden. ");
    v.finding = QStringLiteral(" - > Keine Kalibrierung durchgeführt");
    const QVariantMap c = CalibrationRecord(v).columns();
    QCOMPARE(c.value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Nicht freigegeben"));
    QVERIFY(!c.contains(QStringLiteral("R1")));
    QCOMPARE(c.value(QStringLiteral("Messbefund")).toString(),
             QStringLiteral("Sichtprüfung nicht bestanden.   - > Keine Kalibrierung durchgeführt"));
}

void tst_CalibrationRecord::nextTestDate_data()
{
    QTest::addColumn<bool>("released");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QDate>("testDate");
    QTest::addColumn<QDate>("next"); // invalid: none
    QTest::addColumn<bool>("bad");
    // Each row counts from the day after the test date: 16.01.2013 plus 12 months gives
    // 16.01.2014, and 31.01.2013 plus one month gives 28.02.2013, since February has no 31st.
    QTest::newRow("a month after the next day") << true << "1" << QDate(2013, 1, 31) << QDate(2013, 3, 1) << false;
    QTest::newRow("twelve months") << true << "12" << QDate(2013, 1, 15) << QDate(2014, 1, 16) << false;
    QTest::newRow("the month's last day") << true << "1" << QDate(2013, 1, 30) << QDate(2013, 2, 28) << false;
    // An empty or blank interval gives no date without being bad; only a non-whole one is bad, and
    // a record that is not released needs no interval.
    QTest::newRow("no interval") << true << "" << QDate(2013, 1, 31) << QDate() << false;
    QTest::newRow("blank interval") << true << "  " << QDate(2013, 1, 31) << QDate() << false;
    QTest::newRow("not whole") << true << "1,5" << QDate(2013, 1, 31) << QDate() << true;
    QTest::newRow("not released needs none") << false << "1,5" << QDate(2013, 1, 31) << QDate() << false;
}

void tst_CalibrationRecord::nextTestDate()
{
    QFETCH(bool, released);
    QFETCH(QString, interval);
    QFETCH(QDate, testDate);
    QFETCH(QDate, next);
    QFETCH(bool, bad);
    CalibrationRecord::Values v = this->released();
    v.released = released;
    v.interval = interval;
    v.testDate = testDate;
    // The flag starts opposite to the expected value, so each row fails unless nextTestDate writes
    // it.
    bool badInterval = !bad;
    const auto date = CalibrationRecord(v).nextTestDate(&badInterval);
    QCOMPARE(badInterval, bad);
    QCOMPARE(date.value_or(QDate()), next);
    // A missing R1 reads as an empty string, matching the rows with no date.
    QCOMPARE(CalibrationRecord(v).columns().value(QStringLiteral("R1")).toString(),
             next.isValid() ? next.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void tst_CalibrationRecord::plusMinusSign_data()
{
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("stored");
    QTest::newRow("has one") << "± 0,02" << true << "± 0,02";
    QTest::newRow("has one without blank") << "±0,02" << true << "±0,02";
    QTest::newRow("gets one") << "0,02" << true << "± 0,02";
    QTest::newRow("option off") << "0,02" << false << "0,02";
    // The record keeps a percentage tolerance whole; any cut to the column width is left to the
    // store.
    QTest::newRow("not cut here") << "0,5 %  v.E." << true << "± 0,5 %  v.E."; // the store cuts to the column
    // An empty tolerance still gets the sign and its blank.
    QTest::newRow("empty gets one") << "" << true << "± ";
}

void tst_CalibrationRecord::plusMinusSign()
{
    QFETCH(QString, tolerance);
    QFETCH(bool, sign);
    QFETCH(QString, stored);
    CalibrationRecord::Values v = released();
    v.tolerance = Tolerance::parse(tolerance);
    v.toleranceSign = sign;
    QCOMPARE(CalibrationRecord(v).columns().value(QStringLiteral("PrüfKlasse")).toString(), stored);
}

void tst_CalibrationRecord::instrumentUpdate_data()
{
    QTest::addColumn<bool>("released");
    QTest::addColumn<int>("state");
    // Released maps to StateInOrder and not released to StateDefective; the identifier and test
    // date pass through unchanged.
    QTest::newRow("released: in order") << true << BenchStore::StateInOrder;
    QTest::newRow("not released: defective") << false << BenchStore::StateDefective;
}

void tst_CalibrationRecord::instrumentUpdate()
{
    QFETCH(bool, released);
    QFETCH(int, state);
    CalibrationRecord::Values v = this->released();
    v.released = released;
    const CalibrationRecord::InstrumentUpdate update = CalibrationRecord(v).instrumentUpdate();
    QCOMPARE(update.identifier, QStringLiteral("TM 0001"));
    QCOMPARE(update.testDate, QDate(2013, 1, 31));
    QCOMPARE(update.state, state);
}

void tst_CalibrationRecord::stateOfAStoredResult_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("state");
    QTest::newRow("Freigegeben") << "Freigegeben" << BenchStore::StateInOrder;
    QTest::newRow("Nicht freigegeben") << "Nicht freigegeben" << BenchStore::StateDefective;
    // stateOf matches Freigegeben exactly: a trailing blank, another case or an empty text all
    // give StateDefective.
    QTest::newRow("not exactly") << "Freigegeben " << BenchStore::StateDefective;
    QTest::newRow("other case") << "freigegeben" << BenchStore::StateDefective;
    QTest::newRow("empty") << "" << BenchStore::StateDefective;
}

void tst_CalibrationRecord::stateOfAStoredResult()
{
    QFETCH(QString, result);
    QFETCH(int, state);
    QCOMPARE(CalibrationRecord::stateOf(result), state);
    // resultText(true) gives the one text that stateOf maps to StateInOrder.
    QCOMPARE(CalibrationRecord::resultText(true), QStringLiteral("Freigegeben"));
    QCOMPARE(CalibrationRecord::resultText(false), QStringLiteral("Nicht freigegeben"));
}

QTEST_GUILESS_MAIN(tst_CalibrationRecord)
#include "tst_CalibrationRecord.moc"
