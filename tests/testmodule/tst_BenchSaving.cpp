/*
 * Drives the calibration bench through its save path against the module database and instrument
 * register that the fixture prepares, and checks every outcome. It checks the summary, the stored
 * Kalibrierliste record, the register update with its history and change log, and the prompts,
 * beeps and status line the bench gives. Most tests switch off the summary, the reminder and the
 * selection refresh when those steps are not under test, so that save() goes straight to storing.
 */
#include "BenchFixture.h"

#include "instruments/HistoryStore.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using Answer = Prompter::Answer;
using Focus = BenchController::Focus;
using Tab = TestModuleController::Tab;

// Saving on the calibration bench: the summary, the record in the module and the update of
// the instrument in the register, and what the bench says of each outcome.
class tst_BenchSaving : public BenchFixture {
    Q_OBJECT
private slots:
    // initEnvironment runs once for the class, while setUp and tearDown run around each test
    // function, so no test sees another's records, register changes or prompter answers.
    void initTestCase() { initEnvironment(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void saveWithoutModule();
    void savesRecordAndRegister();
    void summaryMarksEmptyValues();
    void intervalMustBeWhole();
    void refreshOptionFollowsTheDateFilter();
    void notReleasedStoresNoNextDate();
    void duplicateAsksWithTheCount();
    void plusMinusSign_data();
    void plusMinusSign();
    void computedTextsKeptWhole();
    void unknownIdentifier_data();
    void unknownIdentifier();
    void registerCannotBeWritten_data();
    void registerCannotBeWritten();
    void recordCannotBeStored();
};

void tst_BenchSaving::saveWithoutModule()
{
    // The spy counts showTab emissions and keeps their arguments, so the test can read which tab
    // was asked for.
    QSignalSpy tabs(m_bench.get(), &BenchController::showTab);
    // With no module open, save() stores nothing: it gives one warning and asks once for the
    // module management tab.
    m_bench->save();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Warning);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().value<Tab>(), Tab::ModuleManagement);
}

void tst_BenchSaving::savesRecordAndRegister()
{
    // A reference row listing TM and MS in its Messwerkzeug-Kennungen is inserted before the list
    // is built; the summary and the record later show reference id 1.
    openModule(makeModule());
    QSqlQuery q(m_module->db());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste (Bezeichnung, [Nenngröße], [Messwerkzeug-Kennungen]) "
                                  "VALUES ('Endmaßsatz', '41,3 + 131,4 mm', 'TM;MS;')")));
    // The date filter with 20.11.2012 is set and announced before buildPruefliste, so the list is
    // built under it and TM 0001 is in it; after saving, the rebuilt list is expected to drop it.
    m_selection->settings().dateFilter = true;
    m_selection->settings().date = QDate(2012, 11, 20);
    m_selection->settingsChanged();
    buildPruefliste();
    QVERIFY(rowOf(QStringLiteral("TM 0001")) >= 0);
    // Both signals are expected exactly once, and only after the summary is confirmed.
    QSignalSpy stored(m_bench.get(), &BenchController::recordStored);
    QSignalSpy updated(m_bench.get(), &BenchController::registerUpdated);

    m_bench->setInspector(QStringLiteral("Meier"));
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"));
    // Rows 0, 2 and 4 get readings while rows 1, 3 and 5 stay empty, which decides below which
    // columns are written empty and which stay null.
    m_bench->setInterval(QStringLiteral("1"));
    enter(0, QStringLiteral("0,01"));
    enter(2, QStringLiteral("41,3"));
    enter(4, QStringLiteral("131,45"));
    // The entered readings leave the instrument released and move the focus to Save; the prompter
    // is cleared so only the prompts of saving are checked.
    QVERIFY(m_bench->released());
    QCOMPARE(m_bench->focus(), Focus::Save);
    prompter().clear();

    // With the summary option on by default, this first save() only fills and shows the summary;
    // nothing reaches the module or the register until confirmSummary.
    m_bench->save();
    const BenchController::Summary &s = m_bench->summary();
    QVERIFY(s.visible);
    QCOMPARE(s.database.text, QStringLiteral("Datenbankmodul:   Prüfbericht.kbb"));
    QCOMPARE(s.testDate.text, QStringLiteral("Prüfdatum            31.01.2013"));
    // The next date counts from the day after the test date: 31.01.2013 becomes 01.02.2013, and
    // one month on gives 01.03.2013.
    QCOMPARE(s.nextTestDate, QDate(2013, 3, 1));
    QCOMPARE(s.inspector.text, QStringLiteral("Geprüft von    Meier"));
    QCOMPARE(s.referenceId.text, QStringLiteral("Referenz ID    1"));
    QCOMPARE(s.identifier.text, QStringLiteral("Kennung        TM 0001"));
    QCOMPARE(s.kind.text, QStringLiteral("Messmittelname       - Tiefenmaß"));
    QCOMPARE(s.visualCheck.text, QStringLiteral("Visuelle Prüfung    - Sichtprüfung in Ordnung "));
    QCOMPARE(s.finding.text, QStringLiteral("Kalibrier Prüfung     - Messprüfung in Ordnung."));
    QCOMPARE(s.state.text, QStringLiteral("Prüfstatus:  Freigegeben"));
    QCOMPARE(s.interval.text, QStringLiteral("Prüfintervall 1"));
    // Every value the summary shows is filled here, so no line may be marked red; the failing
    // line's text is printed.
    for (const auto *line : {&s.database, &s.testDate, &s.nextTest, &s.inspector, &s.referenceId, &s.identifier, &s.kind,
                             &s.visualCheck, &s.finding, &s.state, &s.interval})
        QVERIFY2(!line->red, qPrintable(line->text));
    // Proves the register holds no 31.01.2013 date yet while the summary is still open.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE [Letzte-Prüfung] = '31.01.2013'")).toInt(), 0);

    // Confirming closes the summary and carries out the store that save() held back.
    m_bench->confirmSummary();
    QVERIFY(!m_bench->summary().visible);

    // The record, column by column.
    const QSqlRecord r = lastRecord();
    // The helper takes UTF-8 names because several column names contain umlauts.
    auto value = [&r](const char *name) { return r.value(QString::fromUtf8(name)); };
    QCOMPARE(value("Kennung").toString(), QStringLiteral("TM 0001"));
    QCOMPARE(value("Messmittel").toString(), QStringLiteral("Tiefenmaß"));
    QCOMPARE(value("Messbereich").toString(), QStringLiteral("0 - 200 mm  0,05"));
    QCOMPARE(value("PrüfKlasse").toString(), QStringLiteral("± 0,05"));
    QCOMPARE(value("RefID").toString(), QStringLiteral("1"));
    QCOMPARE(value("1 Messwert").toString(), QStringLiteral("0,01"));
    // Bench rows map to the column suffixes 1, 1B, 2, 2B, 3 and 3B; an empty row stores its
    // reading as an empty string, not null, but writes no reference or permitted deviation.
    QCOMPARE(value("1B Messwert").toString(), QString());
    QVERIFY(!value("1B Messwert").isNull()); // written, empty
    QCOMPARE(value("3 Messwert").toString(), QStringLiteral("131,45"));
    QCOMPARE(value("2 Prüfschritt").toString(), QStringLiteral("41,3"));
    QVERIFY(value("2B Prüfschritt").isNull()); // no reading, no reference
    // Abweichung holds the permitted deviation, Messergebnis the measured one: 131,45 - 131,4 =
    // 0,05, and 0,05 / 131,4 rounds to the 0,04 % in PMessergebnis.
    QCOMPARE(value("3 Abweichung").toString(), QStringLiteral("0,05"));
    QVERIFY(value("3B Abweichung").isNull());
    QCOMPARE(value("1 Messergebnis").toString(), QStringLiteral("0,01"));
    QCOMPARE(value("3 Messergebnis").toString(), QStringLiteral("0,05"));
    QCOMPARE(value("1 PMessergebnis").toString(), QStringLiteral("0 %  v.M."));
    QCOMPARE(value("3 PMessergebnis").toString(), QStringLiteral("0,04 %  v.M."));
    QCOMPARE(value("Colorfeld1").toString(), QStringLiteral("in Ordnung"));
    QCOMPARE(value("Colorfeld1A").toString(), QString());
    QCOMPARE(value("Colorfeld3").toString(), QStringLiteral("in Ordnung"));
    QStringList steps;
    for (int i = 1; i <= 6; ++i)
        steps << r.value(QStringLiteral("Prüfschritt%1").arg(i)).toString();
    QCOMPARE(steps, six(QStringLiteral("1.1|1.2|2.1|2.2|3.1|3.2")));
    // Messbefund joins the visual check and the finding with one extra blank; each part brings its
    // own, so three blanks stand between them.
    QCOMPARE(value("Messbefund").toString(), QStringLiteral("Sichtprüfung in Ordnung   - Messprüfung in Ordnung."));
    QCOMPARE(value("Ergebnis").toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(value("Datum").toString(), QStringLiteral("2013-01-31 00:00:00"));
    QCOMPARE(value("Prüfer").toString(), QStringLiteral("Meier"));
    // With no address on file, the address columns are filled with "-".
    QCOMPARE(value("Anrede").toString(), QStringLiteral("-"));
    QCOMPARE(value("Strasse").toString(), QStringLiteral("-"));
    // R1 holds the next test date as dd.MM.yyyy, while R2 stays null.
    QCOMPARE(value("R1").toString(), QStringLiteral("01.03.2013"));
    QVERIFY(value("R2").isNull());
    QCOMPARE(value("Anwendername").toString(), QStringLiteral("Klaus Berger"));

    // The register, and what the bench says.
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("31.01.2013"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 1);
    // The record went into the register's history with the update: one row per reading, as numbers.
    const auto history = HistoryStore::rowsOf(m_reg->data.db(), QStringLiteral("TM 0001"));
    QVERIFY(history);
    QCOMPARE(history->size(), 3);
    QCOMPARE(history->at(0).line, 1);
    QCOMPARE(history->at(0).reading, std::optional<double>(0.01));
    QCOMPARE(history->at(2).line, 5);
    QCOMPARE(history->at(2).point, QStringLiteral("3.1"));
    QCOMPARE(history->at(2).reading, std::optional<double>(131.45));
    QCOMPARE(history->at(2).nominal, std::optional<double>(131.4));
    QCOMPARE(history->at(2).permitted, std::optional<double>(0.05));
    QCOMPARE(history->at(2).deviation, std::optional<double>(0.05));
    QCOMPARE(history->at(2).percent, QStringLiteral("0,04 %  v.M."));
    QCOMPARE(history->at(2).verdict, QStringLiteral("in Ordnung"));
    QCOMPARE(history->at(2).result, QStringLiteral("Freigegeben"));
    QCOMPARE(history->at(2).module, QStringLiteral("Prüfbericht.kbb"));
    QCOMPARE(history->at(2).recordNumber, 1);
    QCOMPARE(history->at(2).dateTime, QDateTime(QDate(2013, 1, 31), QTime(0, 0)));
    // The date taken over has its entry in the change log; the unchanged state has none.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 1);
    // Only Letzte-Prüfung changed, from 13.11.2012 to 31.01.2013; Status was already 1 and writes
    // no log row.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Vorgang || '|' || Kennung || '|' || Feld || '|' || Alt || '|' || Neu "
                                          "FROM [Änderungsprotokoll]")).toString(),
             QStringLiteral("Prüfung übernommen|TM 0001|Letzte-Prüfung|13.11.2012|31.01.2013"));
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Daten gespeichert und die Messmittel - Datenbank mit Kalibrierdatum und "
                                                   "Zustand aktualisiert"));
    // A successful save beeps once and shows one box with the reminder about the old and new test
    // mark.
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Daten gespeichert und die Messmittel-Datenbank aktualisiert\n"
                                                               "--- Alte Prüfmarke entfernen \n--- Falls Messmittel i. O. neue "
                                                               "Prüfmarke anbringen.  ")});
    QCOMPARE(prompter().beeps(), 1);
    QCOMPARE(m_bench->lastCalibrated(), QStringLiteral("TM 0001"));
    QCOMPARE(m_bench->recordCount(), 1);
    QCOMPARE(m_bench->instrumentAddress().name, QStringLiteral("0"));
    QCOMPARE(stored.count(), 1);
    QCOMPARE(updated.count(), 1);
    // Cleared after saving, and the selection rebuilt without the instrument just calibrated.
    QVERIFY(m_bench->identifier().text.isEmpty());
    QCOMPARE(references(), QStringList(6));
    QCOMPARE(rowOf(QStringLiteral("TM 0001")), -1);
    QVERIFY(rowOf(QStringLiteral("MS 0001")) >= 0);
}

// A released instrument with an empty interval still opens the summary, but the missing next date,
// interval, inspector, reference id, visual check and finding are marked red.
void tst_BenchSaving::summaryMarksEmptyValues()
{
    openModule(makeModule());
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setKind(QStringLiteral("Tiefenmaß"));
    m_bench->setInterval(QString());
    m_bench->setReleased(true);
    m_bench->save();
    const BenchController::Summary &s = m_bench->summary();
    QVERIFY(s.visible);
    QVERIFY(s.nextTest.red);
    QVERIFY(!s.nextTestDate.isValid());
    QVERIFY(s.interval.red);
    QVERIFY(s.inspector.red);
    QVERIFY(s.referenceId.red);
    QVERIFY(s.visualCheck.red);
    QVERIFY(s.finding.red);
    QVERIFY(!s.identifier.red);
    QVERIFY(!s.kind.red);
    QVERIFY(!s.state.red);
    // Cancelling the summary stores nothing and shows no prompt.
    m_bench->cancelSummary();
    QVERIFY(!m_bench->summary().visible);
    QCOMPARE(m_module->recordCount(), 0);
    QVERIFY(prompter().messages().isEmpty());
}

// A released instrument needs a whole number of months, so "1,5" is refused with a message before
// any summary is shown.
void tst_BenchSaving::intervalMustBeWhole()
{
    openModule(makeModule());
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setInterval(QStringLiteral("1,5"));
    m_bench->setReleased(true);
    m_bench->save();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("\"1,5\" ist keine gültige Zahl.\n\nZahlen werden mit Komma "
                                                               "geschrieben, z. B. 41,3.")});
    QVERIFY(!m_bench->summary().visible);
    // With the summary off the interval is still refused, and no record is written.
    m_bench->setSummaryBeforeSave(false);
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 0);
    // Not released, the interval is not needed.
    m_bench->setReleased(false);
    m_bench->setReminder(false);
    m_bench->setRefreshSelection(false);
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 1);
}

// The refresh option starts on but is shown only while the date filter is on.
void tst_BenchSaving::refreshOptionFollowsTheDateFilter()
{
    QVERIFY(m_bench->options().refreshSelection); // on by default
    QVERIFY(!m_bench->options().refreshSelectionVisible);
    m_selection->settings().dateFilter = true;
    m_selection->settingsChanged();
    QVERIFY(m_bench->options().refreshSelection);
    QVERIFY(m_bench->options().refreshSelectionVisible);
    // Switched off by hand, the option stays off and hidden once the filter is dropped, and no
    // date label is left.
    m_bench->setRefreshSelection(false);
    m_selection->settings().dateFilter = false;
    m_selection->settingsChanged();
    QVERIFY(!m_bench->options().refreshSelection);
    QVERIFY(!m_bench->options().refreshSelectionVisible);
    QVERIFY(m_bench->dateLabel().isEmpty());
}

void tst_BenchSaving::notReleasedStoresNoNextDate()
{
    openModule(makeModule());
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setTestDate(QDate(2013, 1, 31));
    // select with false leaves the instrument not released before any reading is entered.
    select(QStringLiteral("TM 0001"), false);
    QVERIFY(!m_bench->released());
    enter(0, QStringLiteral("0"));
    prompter().clear();
    // Not released stores Nicht freigegeben and no R1, sets state 2 in the register, and still
    // takes over the test date.
    m_bench->save();
    const QSqlRecord r = lastRecord();
    QCOMPARE(r.value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Nicht freigegeben"));
    QVERIFY(r.value(QStringLiteral("R1")).toString().isEmpty());
    QCOMPARE(r.value(QStringLiteral("Messbefund")).toString(),
             QStringLiteral("Sichtprüfung nicht bestanden.   - > Keine Kalibrierung durchgeführt"));
    // Row 0 has a reading, so its reference 0 is stored; row 2 has none and stays null.
    QCOMPARE(r.value(QStringLiteral("1 Prüfschritt")).toString(), QStringLiteral("0"));
    QVERIFY(r.value(QStringLiteral("2 Prüfschritt")).isNull());
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 2);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("31.01.2013"));
    QCOMPARE(prompter().beeps(), 1);
}

void tst_BenchSaving::duplicateAsksWithTheCount()
{
    openModule(makeModule());
    // The two earlier records differ only in the case of the identifier, and both are counted: the
    // prompt reports 2.
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2012-11-13 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("tm 0001"), QStringLiteral("2012-11-14 00:00:00"), QStringLiteral("Freigegeben"));
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setReminder(false);
    // This Yes answers the question select asks because the instrument was already tested.
    prompter().answer(Answer::Yes); // tested before
    select(QStringLiteral("TM 0001"));
    prompter().clear();

    // Answering No stores nothing, leaves the register date at 13.11.2012 and keeps the
    // identifier, so the same bench can be saved again.
    prompter().answer(Answer::No);
    m_bench->save();
    QCOMPARE(prompter().messages(),
             QStringList{QStringLiteral("Die Kennung TM 0001 wurde schon 2 mal im Prüfmodul gespeichert.\n\nMöchten Sie ein "
                                        "weiteren Kalibrierbericht für TM 0001 eintragen.\n\n Sie haben die Möglichkeit die "
                                        "Datensätze nachträglich\n in der Prüfmodul - Verwaltung zu ändern oder zu löschen. ")});
    QCOMPARE(m_module->recordCount(), 2);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
    QCOMPARE(m_bench->identifier().text, QStringLiteral("TM 0001"));

    // Yes stores a third record, and the bench count follows the module.
    prompter().answer(Answer::Yes);
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 3);
    QCOMPARE(m_bench->recordCount(), 3);
}

void tst_BenchSaving::plusMinusSign_data()
{
    // With the option on, the bench puts "± " before a tolerance that has no sign, keeps one
    // already there with or without a blank, and stores percentage tolerances whole.
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<QString>("stored");
    QTest::newRow("has one") << "± 0,02" << true << "± 0,02";
    QTest::newRow("has one without blank") << "±0,02" << true << "±0,02";
    QTest::newRow("gets one") << "0,02" << true << "± 0,02";
    QTest::newRow("option off") << "0,02" << false << "0,02";
    QTest::newRow("kept whole") << "0,5 %  v.E." << true << "± 0,5 %  v.E.";
    QTest::newRow("longest in the list, kept whole") << "1,25 %  v.E." << true << "± 1,25 %  v.E.";
}

void tst_BenchSaving::plusMinusSign()
{
    QFETCH(QString, tolerance);
    QFETCH(bool, sign);
    QFETCH(QString, stored);
    openModule(makeModule());
    // Only the identifier and the tolerance are set, and summary, reminder and refresh are off, so
    // save() stores at once.
    m_bench->setSummaryBeforeSave(false);
    m_bench->setReminder(false);
    m_bench->setRefreshSelection(false);
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    m_bench->setTolerance(tolerance);
    m_bench->setToleranceSign(sign);
    m_bench->save();
    QCOMPARE(lastRecord().value(QStringLiteral("PrüfKlasse")).toString(), stored);
}

// What the bench computes is stored as shown; only a typed reading is held to its column.
void tst_BenchSaving::computedTextsKeptWhole()
{
    openModule(makeModule());
    m_bench->setSummaryBeforeSave(false);
    m_bench->setReminder(false);
    m_bench->setRefreshSelection(false);
    gaugeBench();
    m_bench->setTolerance(QStringLiteral("0,5"));
    // gaugeBench and computeTolerances fill the bench rows, and the tolerance 0,5 is applied
    // before the identifier and readings are entered.
    m_bench->computeTolerances();
    m_bench->setIdentifier(QStringLiteral("TM 0001"));
    enter(0, QStringLiteral("0"));
    // The reading 40,75 against the reference 41,3 gives -0,55, and -0,55 / 41,3 rounds to -1,33
    // %; both computed texts are stored as shown.
    enter(2, QStringLiteral("40,75"));
    QCOMPARE(m_bench->row(2).percent, QStringLiteral("-1,33 %  v.M."));
    // A typed reading of 16 characters in row 4 is cut to its first 12, "1234567890,1", in its
    // column.
    m_bench->setMeasured(4, QStringLiteral("1234567890,12345"));
    m_bench->save();
    const QSqlRecord r = lastRecord();
    QCOMPARE(r.value(QStringLiteral("2 PMessergebnis")).toString(), QStringLiteral("-1,33 %  v.M."));
    QCOMPARE(r.value(QStringLiteral("2 Messergebnis")).toString(), QStringLiteral("-0,55"));
    QCOMPARE(r.value(QStringLiteral("3 Messwert")).toString(), QStringLiteral("1234567890,1"));
}

void tst_BenchSaving::unknownIdentifier_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<bool>("twice");
    // An identifier missing from the register and one found there twice, case aside, are both
    // handled as unknown.
    QTest::newRow("not in the register") << "XX 9999" << false;
    QTest::newRow("twice in the register") << "TM 0001" << true;
}

void tst_BenchSaving::unknownIdentifier()
{
    QFETCH(QString, identifier);
    QFETCH(bool, twice);
    if (twice)
        QVERIFY(m_reg->exec(QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Status) VALUES (99, 'tm 0001', 3)")));
    openModule(makeModule());
    m_bench->setSummaryBeforeSave(false);
    m_bench->setClearAfterSave(false);
    m_bench->setIdentifier(identifier);
    m_bench->setReleased(true);
    m_bench->setTestDate(QDate(2013, 1, 31));
    // The record is still stored as released, but the register gets no date, the release is reset,
    // and only the status line tells of it: no box and no beep.
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 1);
    QCOMPARE(lastRecord().value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Daten gespeichert :  Unbekannten Kennung ") + identifier
                                        + QStringLiteral(" Datum und Status nicht Aktualisiert"));
    QVERIFY(!m_bench->released());
    QCOMPARE(m_bench->identifier().text, identifier); // not cleared with the option off
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE [Letzte-Prüfung] = '31.01.2013'")).toInt(), 0);
    QVERIFY(prompter().records().isEmpty()); // no box, no beep
}

void tst_BenchSaving::registerCannotBeWritten_data()
{
    // Each row keeps the register from being written, one through a read-only login and one
    // through a refused insert into the history.
    QTest::addColumn<bool>("readOnlyLogin");
    // A guest's login opens the register read-only.
    QTest::newRow("read-only login") << true;
    // The history goes with the register update: when it cannot be written, neither is.
    QTest::newRow("history refused") << false;
}

void tst_BenchSaving::registerCannotBeWritten()
{
    QFETCH(bool, readOnlyLogin);
    if (readOnlyLogin) {
        QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
        QVERIFY(m_reg->data.readOnly());
    } else {
        // refuse makes the register reject INSERT on Kalibrierhistorie, so the history and with it
        // the register update fail.
        QVERIFY(m_reg->refuse(QStringLiteral("Kalibrierhistorie"), QStringLiteral("INSERT")));
    }
    openModule(makeModule());
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"));
    m_bench->setReleased(true);
    prompter().clear();
    // The record is stored, but the register date, state and history stay as before; the failure
    // shows on the status line and in one error box with two beeps, and the bench is still
    // cleared.
    m_bench->save();
    QCOMPARE(m_module->recordCount(), 1);
    const QString failure = QStringLiteral("Daten gespeichert: Datenbank nicht Aktualisiert");
    QCOMPARE(m_bench->statusLine(), failure);
    QCOMPARE(prompter().messages(), QStringList{failure});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    QCOMPARE(prompter().beeps(), 2);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 1);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Kalibrierhistorie")).toInt(), 0);
    QVERIFY(m_bench->identifier().text.isEmpty());
}

void tst_BenchSaving::recordCannotBeStored()
{
    openModule(makeModule());
    QSqlQuery q(m_module->db());
    // The trigger aborts every insert into Kalibrierliste, so storing the record itself fails.
    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Kalibrierliste BEGIN SELECT RAISE(ABORT, 'voll'); END")));
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setTestDate(QDate(2013, 1, 31));
    select(QStringLiteral("TM 0001"));
    m_bench->setReleased(true);
    prompter().clear();
    // A failed record leaves the register untouched, resets the release and the visual check, and
    // gives no beep.
    m_bench->save();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Fehler beim Abspeichern.\n")});
    QCOMPARE(m_bench->statusLine(), QStringLiteral("Datensatz Fehler "));
    QVERIFY(!m_bench->released());
    QVERIFY(m_bench->visualCheck().text.isEmpty());
    QCOMPARE(prompter().beeps(), 0);
    QCOMPARE(m_module->recordCount(), 0);
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
}

QTEST_GUILESS_MAIN(tst_BenchSaving)
#include "tst_BenchSaving.moc"
