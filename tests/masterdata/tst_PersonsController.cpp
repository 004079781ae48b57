/*
 * Qt Test cases for the persons controller, each run on a new MasterDataFixture that init builds
 * and starts and cleanup destroys. A test opens the controller's panel with openCreate, openChange
 * or openDelete, fills fields with setText and queues scripted prompter answers in the order the
 * questions will come. It then calls create, change or remove and reads the outcome back through
 * the fixture's rows, the list model, a whole-register snapshot and the change log. Answers have
 * to be queued before the call that asks. Some tests build an OverviewController on the fixture's
 * register and connect its signals to the persons controller to check what an instrument's details
 * show.
 */
#include "MasterDataFixture.h"
#include "db/Sql.h"
#include "register/ChangeLog.h"
#include "register/template/RegisterSchema.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "masterdata/PersonsController.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Answer = Prompter::Answer;

// Tab "Beigeordnet": the department question, the sort toggles, and what instruments show.
class tst_PersonsController : public QObject {
    Q_OBJECT
private slots:
    // Gives each test its own fixture, so every test starts from the same rows whatever the one
    // before stored.
    void init();
    void cleanup();
    void departmentQuestionOnCreate_data();
    void departmentQuestionOnCreate();
    void noKeepsTheBlankOfADepartment();
    void departmentNameLeavesRoomForItsBlank_data();
    void departmentNameLeavesRoomForItsBlank();
    void departmentSortsAheadOfPersons();
    void sortToggles_data();
    void sortToggles();
    void holderLookUpResetsTheToggles();
    void changedNamesShowOnInstrumentsAtOnce();
    void deletingAPersonInUseLeavesTheHolderEmpty();

private:
    // Shortcut to the persons controller held by the fixture's master data.
    PersonsController &persons() { return m_f->master->persons(); }
    // The ID_Namen of each row in the list, in the order the controller's current statement shows
    // them.
    QList<int> listedIds();
    // Every row of every table, as text: what "nothing else changes" compares. The change log and
    // its counter are left out (their entries are checked on their own).
    QStringList snapshot();
    // The change log's entries as "Vorgang|Tabelle|Zeile|Kennung".
    QStringList logEntries();
    // Owned here; reset in cleanup, so no database state carries over into the next test.
    std::unique_ptr<MasterDataFixture> m_f;
};

void tst_PersonsController::init()
{
    m_f = std::make_unique<MasterDataFixture>();
    // A failed start fails the test right here instead of letting later steps run on a half-built
    // register.
    QVERIFY(m_f->start());
}

void tst_PersonsController::cleanup()
{
    m_f.reset();
}

QList<int> tst_PersonsController::listedIds()
{
    QList<int> ids;
    // The model's row order is what the sort tests compare, so this reads the rows top to bottom
    // without sorting.
    QSqlQueryModel *m = persons().model();
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->record(r).value(QStringLiteral("ID_Namen")).toInt();
    return ids;
}

QStringList tst_PersonsController::snapshot()
{
    QStringList rows;
    for (const QString &table : RegisterSchema::tableNames()) {
        // The change log is skipped here because logEntries reads it on its own.
        if (table == QString::fromUtf8(ChangeLog::Table))
            continue;
        QSqlQuery q(m_f->reg->data.db());
        // Ordering each table by its key makes two snapshots comparable no matter how the database
        // returns its rows.
        Sql::exec(q, QStringLiteral("SELECT * FROM [%1] ORDER BY [%2]").arg(table, RegisterSchema::keyOf(table)), "Teststatement");
        const QSqlRecord columns = q.record();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns.count(); ++i)
                if (columns.fieldName(i) != QStringLiteral("ÄnderungsprotokollInc"))
                    values << q.value(i).toString();
            // Each row becomes one string such as "Namen|4|Abteilung| Motorenbau|2222-007123", the
            // form the deletion test removes from its expected list.
            rows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QStringList tst_PersonsController::logEntries()
{
    QStringList entries;
    QSqlQuery q(m_f->reg->data.db());
    // Ordered by ID_Protokoll so the entries compare as a fixed sequence.
    Sql::exec(q, QStringLiteral("SELECT Vorgang, Tabelle, Zeile, Kennung FROM [Änderungsprotokoll] ORDER BY ID_Protokoll"), "Teststatement");
    while (q.next())
        entries << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(QLatin1Char('|'));
    return entries;
}

void tst_PersonsController::departmentQuestionOnCreate_data()
{
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<int>("answer");
    // Compared against the text of the first question the prompter records.
    QTest::addColumn<QString>("asked");  // the Name 2 the question names
    QTest::addColumn<QString>("stored"); // the Name 2 stored
    // A Yes makes the entry a department, so Name 2 is stored with one leading blank.
    QTest::newRow("department: yes") << "Abteilung" << "Werkzeugbau" << int(Answer::Yes) << "Werkzeugbau" << " Werkzeugbau";
    QTest::newRow("person: no") << "Jana" << "Vogt" << int(Answer::No) << "Vogt" << "Vogt";
    QTest::newRow("closed box: as no") << "Jana" << "Vogt" << int(Answer::Closed) << "Vogt" << "Vogt";
    // Name 2 already starts with a blank: the question shows it as typed, and Yes stores it
    // without a second blank.
    QTest::newRow("typed blank: yes adds none") << "Halle" << " Lackiererei" << int(Answer::Yes) << " Lackiererei"
                                                << " Lackiererei";
    // Both names empty: the question names "." and "." is what is stored as Name 2.
    QTest::newRow("empty: asked with the placeholder") << "" << "" << int(Answer::No) << "." << ".";
}

void tst_PersonsController::departmentQuestionOnCreate()
{
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(QString, stored);
    persons().openCreate();
    persons().setText(PersonsController::Name1, name1);
    persons().setText(PersonsController::Name2, name2);
    // The first queued answer goes to the department question; the second says No to the follow-up
    // about further rows.
    m_f->reg->prompter.answer(Answer(answer));
    m_f->reg->prompter.answer(Answer::No);
    persons().create();
    // The first record is the department question; its text is compared verbatim, including the
    // double blank before "Sortierung".
    const auto &question = m_f->reg->prompter.records().first();
    QCOMPARE(question.text, QStringLiteral("Für eine bessere  Sortierung wählen Sie bitte aus.\n\nIst ") + asked
                                + QStringLiteral(" eine Abteilung ? "));
    QCOMPARE(question.kind, Prompter::Kind::Warning);
    QCOMPARE(question.buttons, Prompter::Buttons::YesNo);
    // The fixture holds ids 0 to 5, so the new entry gets id 6.
    QCOMPARE(m_f->row(persons(), 6).value(PersonsController::Name2), stored);
}

// A department's name is never cut by its leading blank: 19 typed characters fit, 20 are
// refused with a message before anything is stored (as a person's name they are stored whole).
void tst_PersonsController::departmentNameLeavesRoomForItsBlank_data()
{
    QTest::addColumn<bool>("change"); // else "Anlegen"
    QTest::addColumn<QString>("name2");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored"); // empty: refused
    // 19 characters (the ä counts as one QChar); with its leading blank it fills 20.
    const QString nineteen = QStringLiteral("Qualitätssicherungx");
    // 20 characters, one too many once a department's blank is added.
    const QString twenty = QStringLiteral("Qualitätssicherungen");
    QTest::newRow("create, 19, department") << false << nineteen << int(Answer::Yes) << QString(u' ' + nineteen);
    QTest::newRow("create, 20, department") << false << twenty << int(Answer::Yes) << QString();
    // As a person the same 20 characters need no blank and are stored unchanged.
    QTest::newRow("create, 20, person") << false << twenty << int(Answer::No) << twenty;
    QTest::newRow("change, 19, department") << true << nineteen << int(Answer::Yes) << QString(u' ' + nineteen);
    QTest::newRow("change, 20, department") << true << twenty << int(Answer::Yes) << QString();
}

void tst_PersonsController::departmentNameLeavesRoomForItsBlank()
{
    QFETCH(bool, change);
    QFETCH(QString, name2);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    // A change works on the existing row 2; a create is expected to produce row 6.
    const int rowId = change ? 2 : 6;
    // Row 2's Name 2 is kept so the test can show that a refused change leaves it untouched.
    const QString before = change ? m_f->row(persons(), rowId).value(PersonsController::Name2) : QString();
    if (change) {
        QVERIFY(MasterDataFixture::select(persons(), rowId));
        persons().openChange();
    } else {
        persons().openCreate();
    }
    persons().setText(PersonsController::Name1, QStringLiteral("Abteilung"));
    persons().setText(PersonsController::Name2, name2);
    // The field holds all 20 characters, so any refusal comes from the controller and not from the
    // input's limit.
    QCOMPARE(persons().panel().texts.value(PersonsController::Name2), name2); // the field takes 20
    m_f->reg->prompter.answer(Answer(answer));
    // Only a create that succeeds goes on to the follow-up question; a change or a refusal never
    // asks it.
    if (!change && !stored.isEmpty())
        m_f->reg->prompter.answer(Answer::No); // no further rows
    // Taken after the fields are filled and before the call, so the comparison covers only what
    // create or change writes.
    const QStringList rowsBefore = snapshot();
    change ? persons().change() : persons().create();
    if (stored.isEmpty()) {
        QCOMPARE(m_f->reg->prompter.lastMessage(), PersonsController::departmentTooLongMessage(name2));
        QCOMPARE(m_f->reg->prompter.lastMessage(),
                 QStringLiteral("Der Name einer Abteilung hat höchstens 19 Zeichen,\n"
                                "da ihm für die Sortierung ein Leerzeichen vorangestellt wird.\n\n"
                                "Bitte kürzen Sie \"") + name2 + QStringLiteral("\"."));
        // Two records: the department question and the refusal message, with nothing asked after
        // it.
        QCOMPARE(m_f->reg->prompter.records().size(), 2);
        QCOMPARE(snapshot(), rowsBefore); // nothing stored, no number taken
        QCOMPARE(logEntries(), QStringList{});
        // The panel stays open with the typed text so the name can be shortened and stored again.
        QVERIFY(persons().panel().visible());
        QCOMPARE(persons().panel().texts.value(PersonsController::Name2), name2);
        if (change)
            QCOMPARE(m_f->row(persons(), rowId).value(PersonsController::Name2), before);
        return;
    }
    QCOMPARE(m_f->row(persons(), rowId).value(PersonsController::Name2), stored);
}

void tst_PersonsController::noKeepsTheBlankOfADepartment()
{
    // Row 4 is the department " Motorenbau"; its leading blank shows when the change panel opens.
    QVERIFY(MasterDataFixture::select(persons(), 4)); // Abteilung / " Motorenbau"
    persons().openChange();
    QCOMPARE(persons().text(PersonsController::Name2), QStringLiteral(" Motorenbau"));
    // With the number cleared, the stored row shows "." as its third value.
    persons().setText(PersonsController::Number, QString());
    // No to the department question keeps the blank that is already there instead of stripping it.
    m_f->reg->prompter.answer(Answer::No);
    persons().change();
    QCOMPARE(m_f->row(persons(), 4), (QStringList{"Abteilung", " Motorenbau", "."}));
}

void tst_PersonsController::departmentSortsAheadOfPersons()
{
    persons().openCreate();
    persons().setText(PersonsController::Name1, QStringLiteral("Abteilung"));
    persons().setText(PersonsController::Name2, QStringLiteral("Zerspanung"));
    m_f->reg->prompter.answer(Answer::Yes);
    m_f->reg->prompter.answer(Answer::No);
    persons().create();
    // Under the default statement the new department, id 6, must come before persons 1, 2 and 3.
    const QList<int> ids = listedIds();
    // Every entry with a leading blank stands before every surname, whatever its letters.
    for (int person : {1, 2, 3})
        QVERIFY(ids.indexOf(6) < ids.indexOf(person));
}

void tst_PersonsController::sortToggles_data()
{
    // Each character is one click on that column's toggle; the trailing blank in "Unsortiert " is
    // what tells the Name 1 caption apart.
    QTest::addColumn<QString>("clicks"); // "2": "Unsortiert" (Name 2), "1": "Unsortiert " (Name 1)
    QTest::addColumn<QString>("name2Caption");
    QTest::addColumn<QString>("name1Caption");
    QTest::addColumn<QString>("statement");
    // No clicks: both captions read unsorted and the list is sorted by Name 2.
    QTest::newRow("none") << "" << "Unsortiert" << "Unsortiert " << PersonsController::sortedByName2();
    // One click on either toggle switches to the unsorted statement and shows "Sortier" on that
    // caption.
    QTest::newRow("Name 2 once") << "2" << "Sortier Name2" << "Unsortiert " << PersonsController::unsorted();
    QTest::newRow("Name 2 twice") << "22" << "Unsortiert" << "Unsortiert " << PersonsController::sortedByName2();
    QTest::newRow("Name 1 once") << "1" << "Unsortiert" << "Sortier Name1" << PersonsController::unsorted();
    // A second click on Name 1 sorts by Name 1, and its caption reads "Unsortiert" without the
    // trailing blank.
    QTest::newRow("Name 1 twice") << "11" << "Unsortiert" << "Unsortiert" << PersonsController::sortedByName1();
    QTest::newRow("separate states") << "21" << "Sortier Name2" << "Sortier Name1" << PersonsController::unsorted();
    // Whatever came before, the last click decides the statement.
    QTest::newRow("last click wins") << "2112" << "Unsortiert" << "Unsortiert" << PersonsController::sortedByName2();
}

void tst_PersonsController::sortToggles()
{
    QFETCH(QString, clicks);
    QFETCH(QString, name2Caption);
    QFETCH(QString, name1Caption);
    QFETCH(QString, statement);
    // '2' toggles Name 2; any other character toggles Name 1.
    for (const QChar c : clicks)
        c == QLatin1Char('2') ? persons().toggleName2() : persons().toggleName1();
    QCOMPARE(persons().name2Caption(), name2Caption);
    QCOMPARE(persons().name1Caption(), name1Caption);
    QCOMPARE(persons().statement(), statement);
    // Sorting only reorders: all six rows stay listed.
    QCOMPARE(persons().model()->rowCount(), 6);
    const QList<int> ids = listedIds();
    // Unsorted lists the ids in order 0 to 5; the sorted cases skip the leading rows and check
    // only the part after them.
    if (statement == PersonsController::unsorted())
        QCOMPARE(ids, (QList<int>{0, 1, 2, 3, 4, 5}));
    else if (statement == PersonsController::sortedByName1()) // Abteilung, Klaus, Monika, Nobody, Stefan
        QCOMPARE(ids.mid(2), (QList<int>{1, 2, 0, 3}));
    else
        QCOMPARE(ids.mid(3), (QList<int>{1, 2, 3})); // Berger, Hofmann, Wagner after the blanks
}

void tst_PersonsController::holderLookUpResetsTheToggles()
{
    RangeList ranges(m_f->reg->prompter);
    OverviewController overview(m_f->reg->data, ranges, m_f->reg->session, m_f->reg->prompter);
    // Entering the holder lookup emits holderLookupEntered, which is connected here to resetSort.
    connect(&overview, &OverviewController::holderLookupEntered, &persons(), &PersonsController::resetSort);
    persons().toggleName2();
    persons().toggleName1();
    // A row is selected first so the test can show that the reset keeps it.
    QVERIFY(MasterDataFixture::select(persons(), 3));
    overview.enterHolderLookup();
    QCOMPARE(persons().name2Caption(), QStringLiteral("Unsortiert"));
    QCOMPARE(persons().name1Caption(), QStringLiteral("Unsortiert "));
    QCOMPARE(persons().statement(), PersonsController::sortedByName2());
    // Resetting the sort changes the statement but keeps id 3 as the current row.
    QCOMPARE(persons().currentId(), 3); // the list keeps its row
}

void tst_PersonsController::changedNamesShowOnInstrumentsAtOnce()
{
    RangeList ranges(m_f->reg->prompter);
    OverviewController overview(m_f->reg->data, ranges, m_f->reg->session, m_f->reg->prompter);
    overview.search();
    // rowOf maps instrument 1 to its row in the search result.
    const int tm = overview.model()->rowOf(1); // TM 0001, held by Klaus Berger
    overview.setCurrentRow(tm);
    // When the persons controller reports instrumentViewStale, setting the same row again makes
    // the overview read its details anew.
    connect(&persons(), &MasterDataController::instrumentViewStale, &overview,
            [&overview] { overview.setCurrentRow(overview.currentRow()); });
    QVERIFY(MasterDataFixture::select(persons(), 1));
    persons().openChange();
    persons().setText(PersonsController::Name2, QStringLiteral("Berger-Ott"));
    // No to the department question, so "Berger-Ott" is stored as typed.
    m_f->reg->prompter.answer(Answer::No);
    persons().change();
    // The new surname shows in the details right after change, with no new search.
    QCOMPARE(overview.details().holderSecond, QStringLiteral("Berger-Ott"));
}

void tst_PersonsController::deletingAPersonInUseLeavesTheHolderEmpty()
{
    RangeList ranges(m_f->reg->prompter);
    OverviewController overview(m_f->reg->data, ranges, m_f->reg->session, m_f->reg->prompter);
    overview.search();
    overview.setCurrentRow(overview.model()->rowOf(3)); // DS 0001, held by the department " Motorenbau" (4)
    QCOMPARE(overview.details().holderSecond, QStringLiteral(" Motorenbau"));
    connect(&persons(), &MasterDataController::instrumentViewStale, &overview,
            [&overview] { overview.setCurrentRow(overview.currentRow()); });
    // Expected state: the snapshot without person 4's row; the size check proves that row string
    // was present and removed.
    QStringList expected = snapshot();
    expected.removeOne(QStringLiteral("Namen|4|Abteilung| Motorenbau|2222-007123"));
    QCOMPARE(expected.size(), snapshot().size() - 1);

    QVERIFY(MasterDataFixture::select(persons(), 4));
    persons().openDelete();
    // Yes confirms the deletion question that remove asks.
    m_f->reg->prompter.answer(Answer::Yes);
    persons().remove();

    // The instrument still points at 4 and shows no holder ...
    const OverviewController::Details &d = overview.details();
    QCOMPARE(d.identifier, QStringLiteral("DS 0001"));
    // The instrument keeps holder id 4 although that row is gone; only the name fields come back
    // empty.
    QCOMPARE(d.holderId, 4);
    QVERIFY(d.holderFirst.isEmpty());
    QVERIFY(d.holderSecond.isEmpty());
    QVERIFY(d.staffNumber.isEmpty());
    QCOMPARE(d.kindName, QStringLiteral("Drehmomentschlüssel"));
    // ... and nothing but the one row changed in the file, with its entry in the change log.
    QCOMPARE(snapshot(), expected);
    // Exactly one log entry: the deletion of row 4 from Namen, identified as "Abteilung".
    QCOMPARE(logEntries(), QStringList{QStringLiteral("gelöscht|Namen|4|Abteilung")});
}

// Runs the test class without a GUI application; the moc include supplies Q_OBJECT's generated
// code.
QTEST_GUILESS_MAIN(tst_PersonsController)
#include "tst_PersonsController.moc"
