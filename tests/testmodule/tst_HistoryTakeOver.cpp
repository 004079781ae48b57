/*
 * Tests how calibration records in a module file are taken into the register's Kalibrierhistorie
 * table. The paths tested are HistoryTakeOver::run called directly, the register update, the
 * command line and the controller behind the button, and then the interval advice worked out from
 * that history. fillModule builds a module through the fixture's makeModule and openModule and
 * writes records with append. The tests then read the result back through historyRows,
 * HistoryStore, the change log or the prompter's records. Each test starts from setUp and ends
 * with tearDown.
 */
#include "BenchFixture.h"

#include "db/Sql.h"
#include "instruments/HistoryCommands.h"
#include "instruments/HistoryController.h"
#include "register/ChangeLogVerifier.h"
#include "support/TestRegister.h"
#include "testmodule/BenchStore.h"
#include "instruments/HistoryStore.h"
#include "testmodule/HistoryImportCommand.h"
#include "testmodule/HistoryTakeOver.h"
#include "testmodule/HistoryTakeOverController.h"
#include "testmodule/RegisterUpdateController.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// The register's calibration history: taking over a module file's records, the bench's save and
// the register update writing it in their transaction, and the command line.
class tst_HistoryTakeOver : public BenchFixture {
    Q_OBJECT
private slots:
    void initTestCase() { initEnvironment(); }
    // Qt Test calls init before each test function and cleanup after it, so setUp and tearDown run
    // once for every test.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void takeOverCountsAndNamesSkipped();
    void numbersConvertedExactly();
    void duplicatesNotAddedTwice();
    void takeOverOfAMissingModule();
    void registerUpdateWritesHistoryOnce();
    void refusedHistoryKeepsTheRegister();
    void importCommand();
    void buttonAsksForTheFileAndReports();
    void intervalAdviceCommand();
    void intervalTakenOverOnlyWhenAsked();
    void intervalChangedMeanwhileIsKept();

private:
    // Returns the path of the module file that the fixture opened, after writing the six records
    // that the tests below count on.
    QString fillModule();
    // Appends a record: `points` as "row:label:reading:nominal:permitted:deviation:percent:verdict" items.
    void append(const QString &identifier, const QString &date, const QString &result, const QStringList &points);
    // The argument is pasted after WHERE as it stands, so the default "1 = 1" counts every history
    // row.
    int historyRows(const QString &where = QStringLiteral("1 = 1"));
    // The records of fillModule() and a failed calibration after the two of MS 0001, taken over
    // into the history: the advice halves its interval.
    void takeOverHalvingHistory();
};

// Builds one record as a key/value map and stores it in the open module's database. The
// identifier, date and result vary; inspector, reference, tolerance class and finding are fixed.
void tst_HistoryTakeOver::append(const QString &identifier, const QString &date, const QString &result,
                                 const QStringList &points)
{
    // A point's leading row number indexes both tables, so it must lie in 0..5.
    static const char *const rows[] = {"1", "1B", "2", "2B", "3", "3B"};
    static const char *const verdicts[] = {"Colorfeld1", "Colorfeld1A", "Colorfeld2", "Colorfeld2A", "Colorfeld3", "Colorfeld3A"};
    QVariantMap r{{QStringLiteral("Kennung"), identifier}, {QStringLiteral("Datum"), date},
                  {QStringLiteral("Ergebnis"), result},    {QStringLiteral("Prüfer"), QStringLiteral("Meier")},
                  {QStringLiteral("RefID"), QStringLiteral("7")}, {QStringLiteral("PrüfKlasse"), QStringLiteral("± 0,02")},
                  {QStringLiteral("Messbefund"), QStringLiteral("Sichtprüfung in Ordnung")}};
    // For example "2:2.1:41,302:41,3:0,02:0,002:0 %  v.M.:in Ordnung" gives i = 2 and suffix "2".
    // It stores "2.1" under Prüfschritt3, "41,302" under "2 Messwert" and "in Ordnung" under
    // Colorfeld2.
    for (const QString &point : points) {
        const QStringList f = point.split(QLatin1Char(':'));
        const int i = f.at(0).toInt();
        const QString suffix = QLatin1String(rows[i]);
        r.insert(QStringLiteral("Prüfschritt%1").arg(i + 1), f.at(1));
        r.insert(suffix + QStringLiteral(" Messwert"), f.at(2));
        r.insert(suffix + QStringLiteral(" Prüfschritt"), f.at(3));
        r.insert(suffix + QStringLiteral(" Abweichung"), f.at(4));
        r.insert(suffix + QStringLiteral(" Messergebnis"), f.at(5));
        r.insert(suffix + QStringLiteral(" PMessergebnis"), f.at(6));
        r.insert(QLatin1String(verdicts[i]), f.at(7));
    }
    QString error;
    // A failed QVERIFY2 here records the failure and returns from append only, so the calling test
    // carries on.
    QVERIFY2(BenchStore::appendRecord(m_module->db(), r, &error), qPrintable(error));
}

int tst_HistoryTakeOver::historyRows(const QString &where)
{
    return m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Kalibrierhistorie WHERE ") + where).toInt();
}

// Six records: two good ones of MS 0001 (one written in small letters), one of an unknown
// identifier, one with an impossible date, one without readings and a copy of the first.
QString tst_HistoryTakeOver::fillModule()
{
    // The fixture creates the file and opens it as m_module, which append writes into.
    const QString path = makeModule();
    openModule(path);
    const QStringList first{QStringLiteral("0:1.1:0,005:0:0,02:0,005:0 %  v.M.:in Ordnung"),
                            QStringLiteral("2:2.1:41,302:41,3:0,02:0,002:0 %  v.M.:in Ordnung"),
                            QStringLiteral("4:3.1:131,43:131,4:0,02:0,03:0,02 %  v.M.:Abweichung")};
    append(QStringLiteral("MS 0001"), QStringLiteral("2024-03-05 10:30:00"), QStringLiteral("Nicht freigegeben"), first);
    append(QStringLiteral("ms 0001"), QStringLiteral("2025-03-05 00:00:00"), QStringLiteral("Freigegeben"),
           {QStringLiteral("0:1.1:-0,001:0:0,02:-0,001:0 %  v.M.:in Ordnung")});
    append(QStringLiteral("XX 9"), QStringLiteral("2025-03-06 00:00:00"), QStringLiteral("Freigegeben"), {});
    append(QStringLiteral("TM 0001"), QStringLiteral("31.02.2020"), QStringLiteral("Freigegeben"), {});
    append(QStringLiteral("TM 0001"), QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("Freigegeben"), {});
    // Same identifier, moment and points as the first record, so the take-over counts it as
    // already present.
    append(QStringLiteral("MS 0001"), QStringLiteral("2024-03-05 10:30:00"), QStringLiteral("Nicht freigegeben"), first);
    return path;
}

// Checks the counts, the report text, the progress calls, the rows written and the single
// change-log entry for one take-over of fillModule's records.
void tst_HistoryTakeOver::takeOverCountsAndNamesSkipped()
{
    const QString path = fillModule();
    QList<std::pair<int, int>> progress;
    // The callback receives (done, total) after records are handled; only the last pair is
    // checked.
    const HistoryTakeOver::Result result = HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password(),
                                                                [&](int done, int total) { progress.append({done, total}); });
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.records, 6);
    // Records 1, 2 and 5 are taken. Record 6 is a duplicate of record 1. Records 3 and 4 are
    // skipped with a reason.
    QCOMPARE(result.taken, 3);
    QCOMPARE(result.duplicates, 1);
    // 3 is the 1 duplicate plus the 2 reasoned skips, the sum the report lists under
    // "Übersprungen".
    QCOMPARE(result.skippedCount(), 3);
    QCOMPARE(HistoryTakeOver::report(result),
             QStringLiteral("Prüfmodul Prüfbericht.kbb: 6 Kalibrierungen\nÜbernommen: 3\nÜbersprungen: 3\n"
                            "  schon in der Historie: 1\n"
                            "  Satz 3, Kennung „XX 9“: im Verzeichnis unbekannt\n"
                            "  Satz 4, Kennung „TM 0001“: Datum „31.02.2020“ unlesbar"));
    // The last progress call reports all six records of six as done.
    QCOMPARE(progress.last(), (std::pair<int, int>{6, 6}));
    // One row per point with a reading, one row for the record without any.
    QCOMPARE(historyRows(), 5);
    QCOMPARE(historyRows(QStringLiteral("Kennung = 'MS 0001'")), 4); // the register's spelling
    QCOMPARE(historyRows(QStringLiteral("Kennung = 'TM 0001' AND Zeile IS NULL AND Messwert IS NULL")), 1);
    QCOMPARE(historyRows(QStringLiteral("Kennung = 'XX 9'")), 0);
    // The run leaves one entry with its counts in the change log.
    QSqlQuery log(m_reg->data.db());
    // The log text counts only the 2 reasoned skips as "übersprungen" and names the duplicate
    // separately.
    QVERIFY(Sql::exec(log, QStringLiteral("SELECT Vorgang, Tabelle, Kennung, Neu FROM [Änderungsprotokoll]"), "Test: Protokoll lesen"));
    QVERIFY(log.next());
    QCOMPARE((QStringList{log.value(0).toString(), log.value(1).toString(), log.value(2).toString(), log.value(3).toString()}),
             (QStringList{"übernommen", "Kalibrierhistorie", "Prüfbericht.kbb", "3 Sätze übernommen, 1 schon vorhanden, 2 übersprungen"}));
    QVERIFY(!log.next());
}

// Checks that text values with decimal commas are stored as exact doubles, and that the record's
// other fields reach the history row unchanged.
void tst_HistoryTakeOver::numbersConvertedExactly()
{
    const QString path = fillModule();
    QVERIFY(HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password()).ok);
    // Rows come back in date order and then by line, so the three 2024 rows come first and the
    // 2025 row is index 3.
    const auto rows = HistoryStore::rowsOf(m_reg->data.db(), QStringLiteral("MS 0001"));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 4);
    // Index 2 is the third point of record 1; its line is the row number 4 plus one.
    const HistoryStore::Row &r = rows->at(2);
    QCOMPARE(r.dateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    QCOMPARE(r.module, QStringLiteral("Prüfbericht.kbb"));
    QCOMPARE(r.recordNumber, 1);
    QCOMPARE(r.line, 5);
    QCOMPARE(r.point, QStringLiteral("3.1"));
    QCOMPARE(r.reading, std::optional<double>(131.43));
    QCOMPARE(r.nominal, std::optional<double>(131.4));
    QCOMPARE(r.permitted, std::optional<double>(0.02));
    QCOMPARE(r.deviation, std::optional<double>(0.03));
    QCOMPARE(r.percent, QStringLiteral("0,02 %  v.M."));
    QCOMPARE(r.verdict, QStringLiteral("Abweichung"));
    QCOMPARE(r.result, QStringLiteral("Nicht freigegeben"));
    QCOMPARE(r.inspector, QStringLiteral("Meier"));
    QCOMPARE(r.reference, QStringLiteral("7"));
    QCOMPARE(r.toleranceClass, QStringLiteral("± 0,02"));
    QCOMPARE(r.finding, QStringLiteral("Sichtprüfung in Ordnung"));
    QCOMPARE(rows->at(1).reading, std::optional<double>(41.302));
    QCOMPARE(rows->at(3).reading, std::optional<double>(-0.001));
    QCOMPARE(rows->at(3).dateTime, QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    // Stored as numbers: the engine compares and sums them.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Kalibrierhistorie WHERE Messwert > 41.3 AND Messwert < 41.303")).toInt(), 1);
}

// A second run of the same file adds nothing. A record that differs only in its reading counts as
// new.
void tst_HistoryTakeOver::duplicatesNotAddedTwice()
{
    const QString path = fillModule();
    QCOMPARE(HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password()).taken, 3);
    const HistoryTakeOver::Result again = HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password());
    QVERIFY(again.ok);
    QCOMPARE(again.taken, 0);
    // All four takeable records, including the copy, are now found in the history. The two
    // reasoned skips stay in skipped.
    QCOMPARE(again.duplicates, 4);
    QCOMPARE(again.skipped.size(), 2);
    QCOMPARE(historyRows(), 5);
    // Same identifier and moment but another reading: a calibration of its own.
    append(QStringLiteral("MS 0001"), QStringLiteral("2025-03-05 00:00:00"), QStringLiteral("Freigegeben"),
           {QStringLiteral("0:1.1:-0,002:0:0,02:-0,002:0 %  v.M.:in Ordnung")});
    QCOMPARE(HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password()).taken, 1);
    QCOMPARE(historyRows(), 6);
}

// A path that does not exist makes the run fail with a report and leaves the history empty.
void tst_HistoryTakeOver::takeOverOfAMissingModule()
{
    const HistoryTakeOver::Result result =
        HistoryTakeOver::run(m_reg->data.db(), m_reg->dir.filePath(QStringLiteral("fehlt.kbb")), TestRegister::password());
    QVERIFY(!result.ok);
    QCOMPARE(HistoryTakeOver::report(result), QStringLiteral("Die Historie wurde nicht übernommen:\nDas Prüfmodul %1 gibt es nicht.")
                                                  .arg(m_reg->dir.filePath(QStringLiteral("fehlt.kbb"))));
    QCOMPARE(historyRows(), 0);
}

// The register update writes the history as well, and a second update does not write it again.
void tst_HistoryTakeOver::registerUpdateWritesHistoryOnce()
{
    fillModule();
    RegisterUpdateController update(*m_module, m_reg->data, m_reg->prompter);
    // The controller works on the module's refreshed record list, so it must be refreshed and set
    // before updating.
    QVERIFY(m_modules->records()->refresh());
    update.setRecordList(m_modules->records());
    update.updateRegisterFromModule();
    QCOMPARE(historyRows(), 5);
    update.updateRegisterFromModule();
    QCOMPARE(historyRows(), 5);
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("05.03.2024"));
}

void tst_HistoryTakeOver::refusedHistoryKeepsTheRegister()
{
    fillModule();
    // After this, inserts into Kalibrierhistorie fail, which makes the history part of the update
    // fail.
    QVERIFY(m_reg->refuse(QStringLiteral("Kalibrierhistorie"), QStringLiteral("INSERT")));
    RegisterUpdateController update(*m_module, m_reg->data, m_reg->prompter);
    update.updateRegisterFromModule();
    QVERIFY(update.updateLog().contains(QStringLiteral("MS 0001Fehler beim aktualisieren")));
    // The update and the history go together: neither is written.
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("10.11.2012"));
    QCOMPARE(historyRows(), 0);
}

// Checks the command's exit codes: 0 with the counts on the output after a good run, and 1 with
// the failure on the error stream for a missing file.
void tst_HistoryTakeOver::importCommand()
{
    const QString path = fillModule();
    // The bench's handle on the module is closed, so the command opens the file by its path alone.
    m_module->close();
    QStringList out, err;
    const auto toOut = [&out](const QString &line) { out << line; };
    const auto toErr = [&err](const QString &line) { err << line; };
    QCOMPARE(HistoryImportCommand::run({path, m_reg->path}, toOut, toErr), 0);
    QCOMPARE(out.value(1), QStringLiteral("Übernommen: 3"));
    QCOMPARE(out.value(2), QStringLiteral("Übersprungen: 3"));
    QVERIFY(err.isEmpty());
    out.clear();
    QCOMPARE(HistoryImportCommand::run({m_reg->dir.filePath(QStringLiteral("fehlt.kbb")), m_reg->path}, toOut, toErr), 1);
    QVERIFY(out.isEmpty());
    QCOMPARE(err.value(0), QStringLiteral("Die Historie wurde nicht übernommen:"));
}

// The button asks for a file through the prompter, takes over the records, reports with an
// Information message and emits progress. A cancelled chooser ends it after the one prompt.
void tst_HistoryTakeOver::buttonAsksForTheFileAndReports()
{
    const QString path = fillModule();
    HistoryTakeOverController controller(m_reg->data, prompter());
    controller.setPasswordSource([] { return TestRegister::password(); });
    QSignalSpy progress(&controller, &HistoryTakeOverController::progress);
    prompter().clear();
    // Queued as the chooser's answer, so the take-over reads fillModule's file.
    prompter().answerText(path);
    controller.takeOver();
    QCOMPARE(prompter().records().size(), 2);
    QCOMPARE(prompter().records().at(0).text, QStringLiteral("Prüfmodul für die Historie wählen"));
    QCOMPARE(prompter().records().at(1).kind, Prompter::Kind::Information);
    QVERIFY(prompter().lastMessage().startsWith(QStringLiteral("Prüfmodul Prüfbericht.kbb: 6 Kalibrierungen\nÜbernommen: 3\n")));
    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toInt(), 6);
    QCOMPARE(historyRows(), 5);

    // Cancelled chooser: nothing happens.
    prompter().clear();
    // nullopt answers the chooser as cancelled.
    prompter().answerText(std::nullopt);
    controller.takeOver();
    QCOMPARE(prompter().records().size(), 1);
}

// Exit code 0 when advice is given, and also when the identifier has no history; exit code 1 when
// the identifier is not in the register.
void tst_HistoryTakeOver::intervalAdviceCommand()
{
    const QString path = fillModule();
    QVERIFY(HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password()).ok);
    QStringList out, err;
    const auto toOut = [&out](const QString &line) { out << line; };
    const auto toErr = [&err](const QString &line) { err << line; };
    QCOMPARE(HistoryCommands::intervalAdvice({QStringLiteral("MS 0001"), m_reg->path}, toOut, toErr), 0);
    // MS 0001 has two calibrations in the history, fewer than the drift method's three.
    QCOMPARE(out, (QStringList{QStringLiteral("Empfohlenes Prüfintervall: 12 Monate"),
                               QStringLiteral("Einfaches Reaktionsverfahren: 1 Kalibrierung in der Toleranz (verlängert wird "
                                              "nach 3), Intervall bleibt bei 12 Monaten"),
                               QStringLiteral("Driftverfahren: zu wenig Kalibrierungen (2, nötig sind 3)")}));
    QVERIFY(err.isEmpty());
    out.clear();
    QCOMPARE(HistoryCommands::intervalAdvice({QStringLiteral("XX 9"), m_reg->path}, toOut, toErr), 1);
    QCOMPARE(err, QStringList{QStringLiteral("Die Kennung XX 9 gibt es im Verzeichnis nicht.")});
    err.clear();
    // DM 0001 is known to the register but has no history, so only a notice goes to the error
    // stream and the exit code stays 0.
    QCOMPARE(HistoryCommands::intervalAdvice({QStringLiteral("DM 0001"), m_reg->path}, toOut, toErr), 0);
    QCOMPARE(err, QStringList{QStringLiteral("Für DM 0001 gibt es noch keine Kalibrierung in der Historie; eine Empfehlung "
                                             "ist nicht möglich.")});
    QVERIFY(out.isEmpty());
}

void tst_HistoryTakeOver::takeOverHalvingHistory()
{
    const QString path = fillModule();
    // A failed calibration without readings, dated after the two others, so MS 0001 has three
    // calibrations once taken over.
    append(QStringLiteral("MS 0001"), QStringLiteral("2026-01-10 00:00:00"), QStringLiteral("Nicht freigegeben"), {});
    QVERIFY(HistoryTakeOver::run(m_reg->data.db(), path, TestRegister::password()).ok);
}

// The advised interval is shown but stored only after a yes, and the change leaves a log entry
// that still verifies.
void tst_HistoryTakeOver::intervalTakenOverOnlyWhenAsked()
{
    takeOverHalvingHistory();
    HistoryController controller(m_reg->data, prompter());
    controller.setSettings(IntervalAdvice::Settings());
    QSignalSpy changed(&controller, &HistoryController::intervalChanged);
    // The identifier is looked up regardless of letter case.
    QVERIFY(controller.show(QStringLiteral("ms 0001")));
    QCOMPARE(controller.history().calibrations().size(), 3);
    QCOMPARE(controller.advice().months, 6);
    QCOMPARE(controller.advisedNextDate(), QDate(2026, 7, 11));
    QVERIFY(controller.adviceText().startsWith(QStringLiteral("Empfohlenes Prüfintervall: 6 Monate\n")));
    // Nothing changes by itself, nor when the answer is no.
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Intervall")).toInt(), 12);
    prompter().clear();
    prompter().answer(Prompter::Answer::No);
    // With No queued, the question is asked and nothing is stored or signalled.
    controller.takeOverInterval();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Prüfintervall von MS 0001 von 12 auf 6 Monate ändern?")});
    QCOMPARE(prompter().records().at(0).buttons, Prompter::Buttons::YesNo);
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Intervall")).toInt(), 12);
    QCOMPARE(changed.count(), 0);
    prompter().answer(Prompter::Answer::Yes);
    controller.takeOverInterval();
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Intervall")).toInt(), 6);
    QCOMPARE(changed.count(), 1);
    // The change log says who took the advice over, from what to what.
    QSqlQuery log(m_reg->data.db());
    QVERIFY(Sql::exec(log, QStringLiteral("SELECT Vorgang, Benutzer, Kennung, Feld, Alt, Neu FROM [Änderungsprotokoll] "
                                          "WHERE Feld = 'Intervall'"),
                      "Test: Protokoll lesen"));
    QVERIFY(log.next());
    QCOMPARE((QStringList{log.value(0).toString(), log.value(1).toString(), log.value(2).toString(), log.value(3).toString(),
                          log.value(4).toString(), log.value(5).toString()}),
             (QStringList{"Intervallempfehlung", "Admin", "MS 0001", "Intervall", "12", "6"}));
    QVERIFY(!log.next());
    // finish releases the query's result before the verifier reads the same connection.
    log.finish();
    QVERIFY(ChangeLogVerifier::verify(m_reg->data.db()).intact());
    // Taken over: asked again, it says so.
    prompter().clear();
    // No answer is queued, since the interval already equals the advice and no question is asked.
    controller.takeOverInterval();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Das Prüfintervall von MS 0001 ist schon 6 Monate.")});
}

// Shows the advice, then changes the interval behind the controller's back. Taking the advice over
// is then refused and leaves the outside value and the change log as they were.
void tst_HistoryTakeOver::intervalChangedMeanwhileIsKept()
{
    takeOverHalvingHistory();
    HistoryController controller(m_reg->data, prompter());
    controller.setSettings(IntervalAdvice::Settings());
    QSignalSpy changed(&controller, &HistoryController::intervalChanged);
    QVERIFY(controller.show(QStringLiteral("MS 0001")));
    QCOMPARE(controller.advice().months, 6);
    const QVariant entries = m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]"));
    // Another program changes the interval after the history was read: the advice is not
    // stored over it, and nothing enters the change log.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Intervall = 9 WHERE Kennung = 'MS 0001'")));
    prompter().clear();
    prompter().answer(Prompter::Answer::Yes);
    controller.takeOverInterval();
    // The question still quotes the 12 read at show, and the error follows it.
    QCOMPARE(prompter().messages(),
             (QStringList{QStringLiteral("Prüfintervall von MS 0001 von 12 auf 6 Monate ändern?"),
                          QStringLiteral("Das Prüfintervall wurde nicht gespeichert.\nDas Prüfintervall wurde inzwischen geändert.")}));
    QCOMPARE(prompter().records().at(1).kind, Prompter::Kind::Error);
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Intervall")).toInt(), 9);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")), entries);
    QCOMPARE(changed.count(), 0);
}

QTEST_GUILESS_MAIN(tst_HistoryTakeOver)
#include "tst_HistoryTakeOver.moc"
