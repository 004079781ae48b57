/*
 * Runs RegisterUpdateController::updateRegisterFromModule against a module and a register prepared
 * by BenchFixture. The controller walks the module's record list as currently filtered and finds
 * each instrument in the register by identifier. It takes over the check date and status, writes
 * one change-log row per changed value, and adds one line per record to updateLog, between a count
 * line and a closing line. init builds the controller after the fixture's setUp and hands it the
 * record list and a way to open a module. cleanup destroys it before tearDown.
 */
#include "BenchFixture.h"
#include "db/Sql.h"
#include "testmodule/RegisterUpdateController.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using Answer = Prompter::Answer;

// "Messmitteldatenbank  mit Prüfmodul aktualisieren": the records of a real module update a
// real register (from the template), as the record list shows them.
class tst_RegisterUpdateController : public BenchFixture {
    Q_OBJECT
private slots:
    // The environment is prepared once for the whole run; each test then gets its own fixture
    // through init.
    void initTestCase() { initEnvironment(); }
    void init();
    void cleanup();

    void bulkUpdate();
    void bulkUpdateFollowsTheFilter();
    void bulkUpdateOnAReadOnlyRegister();
    void bulkUpdateWithoutModule();

private:
    std::unique_ptr<RegisterUpdateController> m_update;
};

void tst_RegisterUpdateController::init()
{
    setUp();
    // The open-module action delegates to the module controller, so a run without a module can
    // offer the open dialog, as bulkUpdateWithoutModule shows.
    m_update = std::make_unique<RegisterUpdateController>(*m_module, m_reg->data, m_reg->prompter);
    m_update->setOpenModuleAction([this] { return m_modules->openModule(); });
    // The controller reads this model, so a filter set on it limits which records are carried
    // over.
    m_update->setRecordList(m_modules->records());
}

void tst_RegisterUpdateController::cleanup()
{
    // The controller is reset first, since it was built on the fixture's module, data and
    // prompter, which tearDown removes.
    m_update.reset();
    tearDown();
}

// The six records cover a match, an unknown identifier, an unreadable date, a result that is not a
// release, a lower-case identifier whose result has a trailing blank, and a second record for the
// first instrument. Log lines end with the record's position, from #1 to #6.
void tst_RegisterUpdateController::bulkUpdate()
{
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-01-31 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("XX 1"), QStringLiteral("2013-02-01 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("DM 0001"), QStringLiteral("kaputt"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("MS 0001"), QStringLiteral("2013-02-02 00:00:00"), QStringLiteral("Nicht freigegeben"));
    addRecord(QStringLiteral("ms 0002"), QStringLiteral("2013-02-03 00:00:00"), QStringLiteral("Freigegeben "));
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-02-04 00:00:00"), QStringLiteral("Nicht freigegeben"));
    // The records were added behind the model, so it is refreshed before the update reads it.
    QVERIFY(m_modules->records()->refresh());
    QSignalSpy updated(m_update.get(), &RegisterUpdateController::registerUpdated);
    QCOMPARE(m_update->updateLog(), QStringList{QStringLiteral("Übergabeprotokoll:")});
    m_update->updateRegisterFromModule();
    QCOMPARE(m_update->updateLog(), (QStringList{QStringLiteral("6  Prüfmodul - Datensätze"), QString(),
                                                QStringLiteral("TM 0001  Am 31.01.2013  Freigegeben   #1"),
                                                QStringLiteral("XX 1 in der Datenbank nicht gefunden      #2"),
                                                QStringLiteral("Lesefehler  DM 0001"),
                                                QStringLiteral("MS 0001  Am 02.02.2013  Nicht freigegeben   #4"),
                                                QStringLiteral("ms 0002  Am 03.02.2013  Freigegeben    #5"),
                                                QStringLiteral("TM 0001  Am 04.02.2013  Nicht freigegeben   #6"), QString(),
                                                QStringLiteral("HABE FERTIG")}));
    // The last record of an instrument decides.
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("04.02.2013"));
    // Any result other than exactly "Freigegeben" sets status 2. An exact match leaves the
    // template's status 1, which is why the first TM 0001 record logs no Status change.
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Status")).toInt(), 2);
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Status")).toInt(), 2);
    QCOMPARE(registerValue(QStringLiteral("MS 0002"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("03.02.2013"));
    // The lower-case identifier still finds MS 0002.
    QCOMPARE(registerValue(QStringLiteral("MS 0002"), QStringLiteral("Status")).toInt(), 2); // not exactly "Freigegeben"
    // The unreadable date leaves the instrument's last check as the template had it.
    QCOMPARE(registerValue(QStringLiteral("DM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("10.11.2012"));
    // Every value taken over has its entry in the change log, old and new.
    QStringList entries;
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Vorgang, Kennung, Feld, Alt, Neu FROM [Änderungsprotokoll] ORDER BY ID_Protokoll"),
                      "Teststatement"));
    while (q.next())
        entries << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString()}
                       .join(QLatin1Char('|'));
    // Rows come in record order and only for values that changed; the unknown identifier and the
    // unreadable date add none.
    QCOMPARE(entries, (QStringList{"Prüfung übernommen|TM 0001|Letzte-Prüfung|13.11.2012|31.01.2013",
                                   "Prüfung übernommen|MS 0001|Letzte-Prüfung|10.11.2012|02.02.2013",
                                   "Prüfung übernommen|MS 0001|Status|1|2",
                                   "Prüfung übernommen|MS 0002|Letzte-Prüfung|10.11.2012|03.02.2013",
                                   "Prüfung übernommen|MS 0002|Status|1|2",
                                   "Prüfung übernommen|TM 0001|Letzte-Prüfung|31.01.2013|04.02.2013",
                                   "Prüfung übernommen|TM 0001|Status|1|2"}));
    // One signal covers the whole run rather than each record.
    QCOMPARE(updated.count(), 1);
    QVERIFY(prompter().records().isEmpty());
}

void tst_RegisterUpdateController::bulkUpdateFollowsTheFilter()
{
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-01-31 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("MS 0001"), QStringLiteral("2013-02-02 00:00:00"), QStringLiteral("Freigegeben"));
    // Only the one visible record is counted and applied, so TM 0001 keeps the template's date.
    m_modules->filterIdentifier(QStringLiteral("MS"));
    m_update->updateRegisterFromModule();
    QCOMPARE(m_update->updateLog().first(), QStringLiteral("1  Prüfmodul - Datensätze"));
    QCOMPARE(registerValue(QStringLiteral("MS 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("02.02.2013"));
    QCOMPARE(registerValue(QStringLiteral("TM 0001"), QStringLiteral("Letzte-Prüfung")).toString(), QStringLiteral("13.11.2012"));
}

void tst_RegisterUpdateController::bulkUpdateOnAReadOnlyRegister()
{
    // The guest login leaves the register read-only, so updating the found instrument fails while
    // the run still goes on to its closing line.
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    openModule(makeModule());
    addRecord(QStringLiteral("TM 0001"), QStringLiteral("2013-01-31 00:00:00"), QStringLiteral("Freigegeben"));
    addRecord(QStringLiteral("XX 1"), QStringLiteral("2013-02-01 00:00:00"), QStringLiteral("Freigegeben"));
    QVERIFY(m_modules->records()->refresh());
    m_update->updateRegisterFromModule();
    // mid(2, 2) skips the count line and the blank line after it.
    QCOMPARE(m_update->updateLog().mid(2, 2), (QStringList{QStringLiteral("TM 0001Fehler beim aktualisieren"),
                                                          QStringLiteral("XX 1 in der Datenbank nicht gefunden      #2")}));
    QCOMPARE(m_update->updateLog().last(), QStringLiteral("HABE FERTIG"));
}

void tst_RegisterUpdateController::bulkUpdateWithoutModule()
{
    // Answering No to the load question ends the run, and the log keeps only its header.
    prompter().answer(Answer::No);
    m_update->updateRegisterFromModule();
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte laden Sie  das Prüfmodul.\n\n\nMöchten Sie das "
                                                               "Prüfmodul jetzt laden")});
    QCOMPARE(m_update->updateLog(), QStringList{QStringLiteral("Übergabeprotokoll:")});

    prompter().answer(Answer::Yes);
    // Answering Yes and then cancelling the open dialog also leaves the log untouched.
    prompter().answerText(std::nullopt); // the open dialog, cancelled
    m_update->updateRegisterFromModule();
    QCOMPARE(m_update->updateLog(), QStringList{QStringLiteral("Übergabeprotokoll:")});
}

QTEST_GUILESS_MAIN(tst_RegisterUpdateController)
#include "tst_RegisterUpdateController.moc"
