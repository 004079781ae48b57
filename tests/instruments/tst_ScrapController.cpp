/*
 * Tests the controller that files the selected instrument into the scrap list and deletes
 * instrument records, using a freshly opened register and scripted prompter answers. init builds
 * the objects in the order they depend on each other: the range list from the prompter, the
 * overview over the register data, then the scrap controller over the overview. It then opens the
 * register and logs in as Admin. select makes an overview row current by its Kennung, and the
 * scrap controller takes its instrument from that row. Each test then checks the panel state, the
 * prompter's records and the rows in Schrott, Verwaltung and the change log.
 */
#include "common/Settings.h"
#include "db/Sql.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "instruments/ScrapController.h"
#include "support/OpenRegister.h"

#include <QSqlQuery>
#include <QTest>

// Scrapping instruments and deleting instrument records.
class tst_ScrapController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scrapTwiceGivesTwoEntries();
    void deleteAfterCancelOpensThePanel();
    void deleteAsksAndDeletes();
    void deletionReason_data();
    void deletionReason();
    void readOnlyDoesNothing();
    void counterFailure();

private:
    void select(const QString &identifier);
    // Held by unique_ptr so init can build fresh objects for each test and cleanup can choose the
    // order they are destroyed in.
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<RangeList> m_ranges;
    std::unique_ptr<OverviewController> m_overview;
    std::unique_ptr<ScrapController> m_scrap;
};

void tst_ScrapController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_ranges = std::make_unique<RangeList>(m_reg->prompter);
    m_overview = std::make_unique<OverviewController>(m_reg->data, *m_ranges, m_reg->session, m_reg->prompter);
    m_scrap = std::make_unique<ScrapController>(m_reg->data, *m_overview, m_reg->session, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_ScrapController::cleanup()
{
    // Destroyed in reverse order of construction, so each object goes before the objects that were
    // passed to its constructor.
    m_scrap.reset();
    m_overview.reset();
    m_ranges.reset();
    m_reg.reset();
}

void tst_ScrapController::select(const QString &identifier)
{
    OverviewModel *m = m_overview->model();
    // The loop does not stop at a match, so with duplicate identifiers the last one becomes
    // current. If nothing matches, the current row is unchanged and the check below fails.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, QStringLiteral("Kennung")).toString() == identifier)
            m_overview->setCurrentRow(r);
    QCOMPARE(m_overview->details().identifier, identifier);
}

void tst_ScrapController::scrapTwiceGivesTwoEntries()
{
    select(QStringLiteral("DS 0001"));
    // The panel opens filled in from the selected record: its identifier, reason and action.
    m_scrap->openPanel();
    QVERIFY(m_scrap->panelOpen());
    QCOMPARE(m_scrap->identifier(), QStringLiteral("DS 0001"));
    QCOMPARE(m_scrap->reason(), QStringLiteral("Verschlissen"));
    QCOMPARE(m_scrap->action(), QStringLiteral("Werkzeug  ersetzt."));
    m_scrap->setDate(QDate(2026, 12, 1));
    // A 60-character reason; the Begründung column checked below holds only 49 of them.
    m_scrap->setReason(QString(60, QLatin1Char('r')));
    QVERIFY(m_scrap->scrap());
    QVERIFY(!m_scrap->panelOpen());
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Werkzeug in die Verschrottungsliste eingetragen.")));
    // The panel closed after the first scrap. Reopening it and scrapping again without changes
    // adds a second Schrott row with ID 2, because scrapping leaves the Verwaltung record in
    // place.
    m_scrap->openPanel();
    QVERIFY(m_scrap->scrap());
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT ID_Schrott, Kennung, Verschrottet, [Erste-Prüfung], Werkzeug, [Letzter Anwender], "
                                  "Verschrotter, length([Begründung]), Vorgang FROM Schrott ORDER BY ID_Schrott"), "Teststatement"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("DS 0001"));
    // The date is stored as TT.MM.JJJJ text, so 1 December 2026 reads "01.12.2026".
    QCOMPARE(q.value(2).toString(), QStringLiteral("01.12.2026"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("27.10.2012"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Drehmomentschlüssel"));
    // The stored value keeps its leading blank.
    QCOMPARE(q.value(5).toString(), QStringLiteral(" Motorenbau"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("Admin"));
    QCOMPARE(q.value(7).toInt(), 49);
    QCOMPARE(q.value(8).toString(), QStringLiteral("Werkzeug  ersetzt."));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    // Each scrapping has its entry in the change log, with the reason.
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Vorgang, Tabelle, Zeile, Kennung, Feld, Neu, Grund, Benutzer FROM [Änderungsprotokoll] "
                                        "ORDER BY ID_Protokoll"), "Teststatement"));
    // Both entries refer to Zeile 3 of Verwaltung, the row of DS 0001. Feld stays NULL, Neu holds
    // the action and Grund the controller's reason.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("verschrottet"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Verwaltung"));
        QCOMPARE(q.value(2).toInt(), 3);
        QCOMPARE(q.value(3).toString(), QStringLiteral("DS 0001"));
        QVERIFY(q.isNull(4));
        QCOMPARE(q.value(5).toString(), QStringLiteral("Werkzeug  ersetzt."));
        QCOMPARE(q.value(6).toString(), m_scrap->reason());
        QCOMPARE(q.value(7).toString(), QStringLiteral("Admin"));
    }
    QVERIFY(!q.next());
    // The record itself is unchanged.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung = 'DS 0001'")).toInt(), 1);
}

void tst_ScrapController::deleteAfterCancelOpensThePanel()
{
    select(QStringLiteral("MS 0002"));
    // Cancel answers the first question, which asks whether the instrument was put on the scrap
    // list first. The controller then opens the scrap panel for it instead of deleting.
    m_reg->prompter.answer(Prompter::Answer::Cancel);
    m_scrap->deleteRecord();
    QCOMPARE(m_reg->prompter.records().first().buttons, Prompter::Buttons::OkCancel);
    QVERIFY(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Haben Sie das Werkzeug vorher \nin die Verschrottungsliste")));
    QVERIFY(m_scrap->panelOpen());
    QCOMPARE(m_scrap->identifier(), QStringLiteral("MS 0002"));
    // All 8 records are still there.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

void tst_ScrapController::deleteAsksAndDeletes()
{
    select(QStringLiteral("MS 0002"));
    // Ok to the scrap question, then No to the confirmation below: nothing may be deleted or
    // logged.
    m_reg->prompter.answer(Prompter::Answer::Ok);
    m_reg->prompter.answer(Prompter::Answer::No);
    m_scrap->deleteRecord();
    QCOMPARE(m_reg->prompter.lastMessage(),
             QStringLiteral("   -  ACHTUNG -\n\nMöchten Sie den Datensatz\nMusterdatensatz  -  MUSTER LÖSCHEN\n\nwirklich löschen \n"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 0);
    m_reg->prompter.answer(Prompter::Answer::Ok);
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_scrap->deleteRecord();
    // Joining the columns with '|' lets one string comparison cover all five columns of the single
    // log row.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Vorgang || '|' || Tabelle || '|' || Zeile || '|' || Kennung || '|' || Benutzer "
                                          "FROM [Änderungsprotokoll]")).toString(),
             QStringLiteral("gelöscht|Verwaltung|5|MS 0002|Admin"));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung = 'MS 0002'")).toInt(), 0);
    // The overview reloads after the deletion, going from 8 rows to 7, and its count text follows.
    QCOMPARE(m_overview->model()->rowCount(), 7);
    QCOMPARE(m_overview->countText(), QStringLiteral("Anzahl  7"));
    // Nothing else is deleted.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Namen")).toInt(), 6);
}

// Rows: when the setting is off, nothing is asked and Grund stays NULL. Typed text is logged
// without its outer blanks. An empty answer logs NULL, and a cancelled input box keeps the record
// and logs nothing.
void tst_ScrapController::deletionReason_data()
{
    QTest::addColumn<bool>("ask");                   // the setting
    QTest::addColumn<std::optional<QString>>("text"); // typed into the input box; none: "Abbrechen"
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QVariant>("logged"); // Grund of the entry
    QTest::newRow("not asked") << false << std::optional<QString>() << true << QVariant();
    QTest::newRow("reason given") << true << std::optional<QString>(QStringLiteral(" Doppelt angelegt ")) << true
                                  << QVariant(QStringLiteral("Doppelt angelegt"));
    QTest::newRow("no reason given") << true << std::optional<QString>(QString()) << true << QVariant();
    QTest::newRow("cancelled") << true << std::optional<QString>() << false << QVariant();
}

void tst_ScrapController::deletionReason()
{
    QFETCH(bool, ask);
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, deleted);
    QFETCH(QVariant, logged);
    Settings settings;
    settings.setAskDeletionReason(ask);
    m_scrap->setSettings(&settings);
    select(QStringLiteral("MS 0002"));
    m_reg->prompter.answer(Prompter::Answer::Ok);
    m_reg->prompter.answer(Prompter::Answer::Yes);
    // The text answer is scripted only when asked, because the input box comes after the two
    // questions.
    if (ask)
        m_reg->prompter.answerText(text);
    m_scrap->deleteRecord();
    // Two questions, plus the input box when the setting asks for a reason.
    QCOMPARE(m_reg->prompter.records().size(), ask ? 3 : 2);
    if (ask) {
        QCOMPARE(m_reg->prompter.records().last().call, ScriptedPrompter::Call::InputText);
        QCOMPARE(m_reg->prompter.records().last().text, QStringLiteral("Datensatz löschen"));
        QCOMPARE(m_reg->prompter.records().last().detail, QStringLiteral("Grund für das Löschen (freiwillig):"));
    }
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung = 'MS 0002'")).toInt(), deleted ? 0 : 1);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), deleted ? 1 : 0);
    if (deleted) {
        const QVariant reason = m_reg->scalar(QStringLiteral("SELECT Grund FROM [Änderungsprotokoll]"));
        // isNull is compared as well, because NULL and an empty string both give "" from toString.
        QCOMPARE(reason.isNull(), logged.isNull());
        QCOMPARE(reason.toString(), logged.toString());
    }
}

void tst_ScrapController::readOnlyDoesNothing()
{
    // Reopened with Group::Direct and logged in as Gast. There the scrap panel stays closed and
    // deleting asks nothing at all, so the prompter has no records.
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    m_overview->setCurrentRow(0);
    m_scrap->openPanel();
    QVERIFY(!m_scrap->panelOpen());
    m_scrap->deleteRecord();
    QVERIFY(m_reg->prompter.records().isEmpty());
}

void tst_ScrapController::counterFailure()
{
    // With the Inc table empty, scrapping fails with the message "INC Fehler". The panel stays
    // open so the input is kept, and no Schrott row is written.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Inc")));
    m_overview->setCurrentRow(0);
    m_scrap->openPanel();
    QVERIFY(!m_scrap->scrap());
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("INC Fehler")});
    QVERIFY(m_scrap->panelOpen());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Schrott")).toInt(), 0);
}

QTEST_GUILESS_MAIN(tst_ScrapController)
#include "tst_ScrapController.moc"
