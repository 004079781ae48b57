/*
 * Runs the same create, change and delete scenarios against each of the five master-data tables
 * through MasterDataController, with a fresh MasterDataFixture for every test supplying the
 * database, the controllers and a scripted prompter. A typical test gets a controller by table
 * name and selects a row with MasterDataFixture::select. It then opens the panel with openCreate,
 * openChange or openDelete, fills the texts, queues prompter answers and calls create, change or
 * remove. Finally it checks the stored row, the row count, the identifier counter, the emitted
 * signals and what the prompter recorded. freeRow and counterOf turn a table name into a test row
 * id and a counter name, and tableColumn or an explicit data function makes one data row per
 * table. Answers have to be queued before the action that asks, because the prompter hands them
 * out in order, and several tests check allAnswersUsed afterwards.
 */
#include "masterdata/AddressesController.h"
#include "db/Sql.h"
#include "MasterDataFixture.h"

#include <QSignalSpy>
#include <QTest>

using Mode = MasterDataController::Mode;
using Answer = Prompter::Answer;

namespace {

// A row of each table that is free to change and delete (no protected state, not row 0).
int freeRow(const QString &table)
{
    if (table == QLatin1String("Namen")) return 1;      // Klaus Berger
    if (table == QLatin1String("Lagerort")) return 1;   // Werk. Halle1 / Werkbank
    if (table == QLatin1String("Werkzeug")) return 5;   // Messuhr
    if (table == QLatin1String("Zustand")) return 5;    // Verrostet
    // Any name not matched above falls through to this id, so a misspelt table name silently lands
    // on the address row.
    return 21;                                          // Adressen: Herr Peter Lindner
}

// Maps a table to the counter name that m_f->counter reads. createStoresPlaceholders expects a new
// row's id to equal that counter's value after the store, so a wrong name here breaks the id
// checks of every create test.
QString counterOf(const QString &table)
{
    if (table == QLatin1String("Namen")) return QStringLiteral("NameInc");
    if (table == QLatin1String("Lagerort")) return QStringLiteral("LagerortInc");
    if (table == QLatin1String("Werkzeug")) return QStringLiteral("WerkzeugeInc");
    if (table == QLatin1String("Zustand")) return QStringLiteral("ZustandInc");
    return QStringLiteral("AdressenInc");
}

// The order here fixes the order of data rows. Each name must be one that m_f->table, freeRow and
// counterOf recognise.
const QStringList kTables{"Namen", "Lagerort", "Werkzeug", "Zustand", "Adressen"};

} // namespace

// The entry pattern every master-data tab shares, run over all five tables.
class tst_MasterDataPattern : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingButtons_data();
    void openingButtons();
    void rowZero_data();
    void rowZero();
    void readOnlyOpensNothing_data();
    void readOnlyOpensNothing();
    void createStoresPlaceholders_data();
    void createStoresPlaceholders();
    void yesKeepsThePanelForTheNextRow();
    // These inline data functions reuse tableColumn, so each of these tests runs once per table.
    void counterFailure_data() { tableColumn(); }
    void counterFailure();
    void rowFailureLeavesNoGap_data() { tableColumn(); }
    void rowFailureLeavesNoGap();
    void changeStores_data();
    void changeStores();
    void changeFailure_data();
    void changeFailure();
    void deleteAsksFirst_data() { tableColumn(); }
    void deleteAsksFirst();
    void deleteFailure_data() { tableColumn(); }
    void deleteFailure();
    void rowDeletedMeanwhile_data();
    void rowDeletedMeanwhile();
    void textsAreCut_data();
    void textsAreCut();
    void cancelClosesAndRefreshes();
    void hostileTextIsStoredLiterally();

private:
    // Static because QTest data functions only add columns and rows and need no instance state.
    static void tableColumn();
    MasterDataController &controller(const QString &table);
    // Persons ask the department question before they store.
    void answerDepartment(const QString &table, Answer answer = Answer::No);
    void fill(MasterDataController &c, const QStringList &texts);
    // Replaced in init and again in readOnlyOpensNothing, and reset in cleanup. References
    // returned by controller() come from the current fixture and are invalid once it is replaced.
    std::unique_ptr<MasterDataFixture> m_f;
};

void tst_MasterDataPattern::init()
{
    // A new fixture per test function and per data row keeps rows stored by one case out of the
    // next.
    m_f = std::make_unique<MasterDataFixture>();
    QVERIFY(m_f->start());
}

void tst_MasterDataPattern::cleanup()
{
    // Destroying the fixture after each test drops its database before init builds the next one.
    m_f.reset();
}

// Each row is named after its table, so a failure reports which table broke.
void tst_MasterDataPattern::tableColumn()
{
    QTest::addColumn<QString>("table");
    for (const QString &t : kTables)
        QTest::newRow(qPrintable(t)) << t;
}

// An unknown table name trips the assertion in debug builds. The caller always receives a
// reference, never null.
MasterDataController &tst_MasterDataPattern::controller(const QString &table)
{
    MasterDataController *c = m_f->table(table);
    Q_ASSERT(c);
    return *c;
}

// Only Namen asks the department question, so for the other tables nothing is queued and the
// answer count stays right.
void tst_MasterDataPattern::answerDepartment(const QString &table, Answer answer)
{
    if (table == QLatin1String("Namen"))
        m_f->reg->prompter.answer(answer);
}

// Sets every field of c. QStringList::value returns an empty string past the end, so missing texts
// leave fields empty and extra texts are ignored. For example, the three texts A, B, C on
// Lagerort's two fields store only A and B, while on Adressen's six fields the last three stay
// empty.
void tst_MasterDataPattern::fill(MasterDataController &c, const QStringList &texts)
{
    for (int i = 0; i < c.fields().size(); ++i)
        c.setText(i, texts.value(i));
}

// Three rows per table, fifteen in all. The grid stays usable only while creating, and not at all
// for Adressen.
void tst_MasterDataPattern::openingButtons_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("gridEnabled");
    for (const QString &t : kTables) {
        // The create caption starts with a space, and the comparison is exact.
        QTest::addRow("%s create", qPrintable(t)) << t << "create" << " NEU ANLEGEN" << (t != QLatin1String("Adressen"));
        QTest::addRow("%s change", qPrintable(t)) << t << "change" << "ÄNDERN" << false;
        QTest::addRow("%s delete", qPrintable(t)) << t << "delete" << "LÖSCHEN" << false;
    }
}

void tst_MasterDataPattern::openingButtons()
{
    QFETCH(QString, table);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(bool, gridEnabled);
    // Every action starts from the same free row, so change and delete have a non-zero row to
    // open.
    MasterDataController &c = controller(table);
    QVERIFY(MasterDataFixture::select(c, freeRow(table)));
    if (action == QLatin1String("create"))
        c.openCreate();
    else if (action == QLatin1String("change"))
        c.openChange();
    else
        c.openDelete();
    const auto &p = c.panel();
    QVERIFY(p.visible());
    QCOMPARE(p.caption, caption);
    // Exactly one of the three action buttons.
    QCOMPARE(int(p.createEnabled()) + int(p.changeEnabled()) + int(p.deleteEnabled()), 1);
    QCOMPARE(p.createEnabled(), action == QLatin1String("create"));
    QCOMPARE(p.changeEnabled(), action == QLatin1String("change"));
    QCOMPARE(p.deleteEnabled(), action == QLatin1String("delete"));
    QCOMPARE(c.gridEnabled(), gridEnabled);
    if (action == QLatin1String("create")) {
        // Create starts blank, with one empty string per field whatever row is selected.
        QCOMPARE(p.texts, QStringList(c.fields().size(), QString()));
    } else {
        QCOMPARE(p.rowId, freeRow(table));
        // The panel must show exactly the stored row. On delete, fields not flagged shownOnDelete
        // are expected blank, so those are cleared in the copy before comparing.
        QStringList stored = m_f->row(c, freeRow(table));
        for (int i = 0; i < c.fields().size(); ++i)
            if (action == QLatin1String("delete") && !c.fields().at(i).shownOnDelete)
                stored[i].clear();
        QCOMPARE(p.texts, stored);
    }
    // Opening a panel never prompts.
    QVERIFY(m_f->reg->prompter.records().isEmpty());
}

// Deleting row 0 is refused on every table. Changing it is allowed everywhere except Adressen.
void tst_MasterDataPattern::rowZero_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("opens");
    for (const QString &t : kTables) {
        QTest::addRow("%s delete", qPrintable(t)) << t << "delete" << false;
        QTest::addRow("%s change", qPrintable(t)) << t << "change" << (t != QLatin1String("Adressen"));
    }
}

void tst_MasterDataPattern::rowZero()
{
    QFETCH(QString, table);
    QFETCH(QString, action);
    QFETCH(bool, opens);
    MasterDataController &c = controller(table);
    QVERIFY(MasterDataFixture::select(c, 0));
    // The changed signal must fire exactly when the panel opens, and not at all when the open is
    // refused.
    QSignalSpy changed(&c, &MasterDataController::changed);
    if (action == QLatin1String("change"))
        c.openChange();
    else
        c.openDelete();
    QCOMPARE(c.panel().visible(), opens);
    QCOMPARE(changed.isEmpty(), !opens);
    QVERIFY(m_f->reg->prompter.records().isEmpty());
}

void tst_MasterDataPattern::readOnlyOpensNothing_data()
{
    tableColumn();
}

// Checks that a read-only login can still list rows but cannot open a panel or store through the
// action methods.
void tst_MasterDataPattern::readOnlyOpensNothing()
{
    QFETCH(QString, table);
    // Replaces the fixture that init started with one logged in as Gast. The old fixture is
    // destroyed by this assignment, before any controller is fetched.
    m_f = std::make_unique<MasterDataFixture>();
    QVERIFY(m_f->start(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_f->reg->data.readOnly());
    MasterDataController &c = controller(table);
    QVERIFY(c.model()->rowCount() > 1); // the list reads through the read-only connection
    QVERIFY(MasterDataFixture::select(c, freeRow(table)));
    c.openCreate();
    c.openChange();
    c.openDelete();
    QVERIFY(!c.panel().visible());
    // The panel's own buttons do nothing either.
    c.create();
    c.change();
    c.remove();
    QVERIFY(m_f->reg->prompter.records().isEmpty());
}

// Empty typed fields are stored as the placeholder ".", except the last address field, which stays
// empty. Typed text is stored unchanged.
void tst_MasterDataPattern::createStoresPlaceholders_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("person, all empty") << "Namen" << QStringList{"", "", ""} << QStringList{".", ".", "."};
    QTest::newRow("place, both empty") << "Lagerort" << QStringList{"", ""} << QStringList{".", "."};
    QTest::newRow("kind, no group") << "Werkzeug" << QStringList{"Lehrdorn", "LD", ""} << QStringList{"Lehrdorn", "LD", "."};
    QTest::newRow("state, all empty") << "Zustand" << QStringList{"", ""} << QStringList{".", "."};
    QTest::newRow("address, only a name") << "Adressen" << QStringList{"", "", "Schmidt", "", "", ""}
                                          << QStringList{".", ".", "Schmidt", ".", ".", ""};
}

void tst_MasterDataPattern::createStoresPlaceholders()
{
    QFETCH(QString, table);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    MasterDataController &c = controller(table);
    // Read before the store; the new row's id must be this value plus one.
    const int before = m_f->counter(counterOf(table));
    QSignalSpy storedSpy(&c, &MasterDataController::rowStored);
    QSignalSpy staleSpy(&c, &MasterDataController::instrumentViewStale);
    // The MasterData hook must fire once as well, alongside the controller's own rowStored.
    QSignalSpy hook(m_f->master.get(), &MasterData::rowStored);
    c.openCreate();
    fill(c, typed);
    // For Namen, two answers are queued in order: the department question, then the "more rows"
    // question. Other tables use only the second.
    answerDepartment(table);
    m_f->reg->prompter.answer(Answer::No);
    c.create();
    const auto &records = m_f->reg->prompter.records();
    // The last prompt must be the "more rows" question, shown as information with Yes and No.
    QCOMPARE(records.last().text, MasterDataController::moreQuestion());
    QCOMPARE(records.last().kind, Prompter::Kind::Information);
    QCOMPARE(records.last().buttons, Prompter::Buttons::YesNo);
    // The identifier is the counter's next value; counter and row were stored together.
    QCOMPARE(m_f->counter(counterOf(table)), before + 1);
    // Reading the row under the new id proves that the counter value and the row key agree.
    QCOMPARE(m_f->row(c, before + 1), stored);
    QCOMPARE(storedSpy.size(), 1);
    // rowStored carries the table name as its first argument.
    QCOMPARE(storedSpy.first().first().toString(), table);
    QCOMPARE(hook.size(), 1);
    // No: as "Abbrechen"; the new row is the list's current one.
    QVERIFY(!c.panel().visible());
    QVERIFY(c.gridEnabled());
    QCOMPARE(staleSpy.size(), 1);
    QCOMPARE(c.currentId(), before + 1);
    QVERIFY(m_f->reg->prompter.allAnswersUsed());
}

// Answering Yes to the "more rows" question keeps the panel in Create mode with the texts as
// stored, so the next row can reuse them.
void tst_MasterDataPattern::yesKeepsThePanelForTheNextRow()
{
    MasterDataController &c = controller(QStringLiteral("Lagerort"));
    c.openCreate();
    fill(c, {QStringLiteral("Werk. Halle3"), QString()});
    m_f->reg->prompter.answer(Answer::Yes);
    c.create();
    QCOMPARE(c.panel().mode, Mode::Create);
    // The empty second field shows the stored placeholder "." after the first store, not the empty
    // text that was typed.
    QCOMPARE(c.panel().texts, (QStringList{"Werk. Halle3", "."}));
    c.setText(1, QStringLiteral("Regal"));
    m_f->reg->prompter.answer(Answer::No);
    c.create();
    // Both creates got consecutive ids, 5 and 6, from the Lagerort counter.
    QCOMPARE(m_f->row(c, 5), (QStringList{"Werk. Halle3", "."}));
    QCOMPARE(m_f->row(c, 6), (QStringList{"Werk. Halle3", "Regal"}));
}

void tst_MasterDataPattern::counterFailure()
{
    QFETCH(QString, table);
    MasterDataController &c = controller(table);
    const int rows = m_f->count(table);
    // Emptying Inc leaves no counter to advance, so create must fail before any row is written.
    QVERIFY(m_f->reg->exec(QStringLiteral("DELETE FROM Inc")));
    QSignalSpy stored(&c, &MasterDataController::rowStored);
    c.openCreate();
    fill(c, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    answerDepartment(table);
    c.create();
    // The panel stays open so the typed texts are not lost.
    QCOMPARE(m_f->reg->prompter.lastMessage(), QStringLiteral("INC Fehler"));
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->count(table), rows);
    QVERIFY(stored.isEmpty());
    QVERIFY(c.panel().visible());
}

void tst_MasterDataPattern::rowFailureLeavesNoGap()
{
    QFETCH(QString, table);
    MasterDataController &c = controller(table);
    const int rows = m_f->count(table);
    const int before = m_f->counter(counterOf(table));
    // The fixture makes the engine reject INSERT on this table only, so the counter step succeeds
    // and the row insert fails.
    QVERIFY(m_f->refuse(table, QStringLiteral("INSERT")));
    c.openCreate();
    fill(c, {QStringLiteral("A"), QStringLiteral("BB"), QStringLiteral("C")});
    answerDepartment(table);
    c.create();
    // The message has a trailing space, and the comparison is exact.
    QCOMPARE(m_f->reg->prompter.lastMessage(), QStringLiteral("Fehler beim anlegen "));
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->count(table), rows);
    QCOMPARE(m_f->counter(counterOf(table)), before); // the counter was rolled back with the row
    QVERIFY(c.panel().visible());
}

// A change stores placeholders just as create does. The second kind row gives the code used by
// another row, and that code is accepted as typed.
void tst_MasterDataPattern::changeStores_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("person") << "Namen" << QStringList{"Klaus", "Berger-Lang", ""} << QStringList{"Klaus", "Berger-Lang", "."};
    QTest::newRow("place") << "Lagerort" << QStringList{"Werk. Halle1", ""} << QStringList{"Werk. Halle1", "."};
    QTest::newRow("kind, code emptied") << "Werkzeug" << QStringList{"Messuhr", "", "Messuhr"}
                                        << QStringList{"Messuhr", ".", "Messuhr"};
    QTest::newRow("kind, code of another row") << "Werkzeug" << QStringList{"Messuhr", "MS", "Messuhr"}
                                               << QStringList{"Messuhr", "MS", "Messuhr"};
    QTest::newRow("state") << "Zustand" << QStringList{"Rostig", ""} << QStringList{"Rostig", "."};
    QTest::newRow("address without town") << "Adressen" << QStringList{"Herr", "Peter", "Lindner", "Königstraße 40", "", ""}
                                          << QStringList{"Herr", "Peter", "Lindner", "Königstraße 40", ".", ""};
}

void tst_MasterDataPattern::changeStores()
{
    QFETCH(QString, table);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    MasterDataController &c = controller(table);
    const int id = freeRow(table);
    QVERIFY(MasterDataFixture::select(c, id));
    // Counted after selecting the row; a change must update in place and not add a row.
    const int rows = m_f->count(table);
    QSignalSpy storedSpy(&c, &MasterDataController::rowStored);
    QSignalSpy stale(&c, &MasterDataController::instrumentViewStale);
    c.openChange();
    fill(c, typed);
    answerDepartment(table);
    c.change();
    QCOMPARE(m_f->row(c, id), stored);
    QCOMPARE(m_f->count(table), rows);
    QCOMPARE(storedSpy.size(), 1);
    // A successful change marks the instrument view stale once, just as create does.
    QCOMPARE(stale.size(), 1);
    QVERIFY(!c.panel().visible());
    QVERIFY(c.gridEnabled());
    QCOMPARE(c.currentId(), id);
    QVERIFY(m_f->reg->prompter.allAnswersUsed());
    // A change makes no duplicate check and asks nothing else.
    QCOMPARE(m_f->reg->prompter.records().size(), table == QLatin1String("Namen") ? 1 : 0);
}

// Lagerort and Zustand show the engine's own error text and keep the panel open in Change mode.
// The other three show their own message and close the panel.
void tst_MasterDataPattern::changeFailure_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("panelStays");
    QTest::newRow("person") << "Namen" << "Fehler beim ändern" << false;
    QTest::newRow("place: the engine's text") << "Lagerort" << "gesperrt" << true;
    QTest::newRow("kind") << "Werkzeug" << "Fehler beim ändern" << false;
    QTest::newRow("state: the engine's text") << "Zustand" << "gesperrt" << true;
    QTest::newRow("address") << "Adressen" << "Fehler " << false;
}

void tst_MasterDataPattern::changeFailure()
{
    QFETCH(QString, table);
    QFETCH(QString, message);
    QFETCH(bool, panelStays);
    MasterDataController &c = controller(table);
    const int id = freeRow(table);
    // Captured before UPDATE is refused, so it holds the values that must survive the failed
    // change.
    const QStringList before = m_f->row(c, id);
    QVERIFY(MasterDataFixture::select(c, id));
    QVERIFY(m_f->refuse(table, QStringLiteral("UPDATE")));
    QSignalSpy stored(&c, &MasterDataController::rowStored);
    c.openChange();
    // Only the first field is altered, which is enough to make the change attempt an update.
    c.setText(0, QStringLiteral("Neu"));
    answerDepartment(table);
    c.change();
    QCOMPARE(m_f->reg->prompter.lastMessage(), message);
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->row(c, id), before);
    QVERIFY(stored.isEmpty());
    QCOMPARE(c.panel().visible(), panelStays);
    if (panelStays)
        QCOMPARE(c.panel().mode, Mode::Change);
}

// Only Yes deletes. No and a closed box both leave the row and the open panel as they were.
void tst_MasterDataPattern::deleteAsksFirst()
{
    QFETCH(QString, table);
    MasterDataController &c = controller(table);
    const int id = freeRow(table);
    const int rows = m_f->count(table);
    const int counter = m_f->counter(counterOf(table));
    QVERIFY(MasterDataFixture::select(c, id));
    QSignalSpy stored(&c, &MasterDataController::rowStored);
    c.openDelete();
    m_f->reg->prompter.answer(Answer::No);
    // The warning is asked on every remove call, so each attempt consumes one queued answer.
    c.remove();
    QCOMPARE(m_f->reg->prompter.lastMessage(), MasterDataController::deleteWarning());
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Warning);
    QCOMPARE(m_f->reg->prompter.records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_f->count(table), rows);
    QVERIFY(c.panel().visible());
    m_f->reg->prompter.answer(Answer::Closed); // closing the box is no Yes
    c.remove();
    QCOMPARE(m_f->count(table), rows);
    m_f->reg->prompter.answer(Answer::Yes);
    c.remove();
    QCOMPARE(m_f->count(table), rows - 1);
    QVERIFY(m_f->row(c, id).isEmpty());
    QVERIFY(!c.panel().visible());
    QVERIFY(c.gridEnabled());
    // The list model is read again after the delete and loses the row.
    QCOMPARE(c.model()->rowCount(), rows - 1);
    QVERIFY(stored.isEmpty()); // deletions do not run the after-store hook
    // Deleting does not touch the identifier counter.
    QCOMPARE(m_f->counter(counterOf(table)), counter);
}

// After a confirmed delete fails, the error is shown and the panel closes anyway, while the list
// keeps its rows.
void tst_MasterDataPattern::deleteFailure()
{
    QFETCH(QString, table);
    MasterDataController &c = controller(table);
    const int rows = m_f->count(table);
    QVERIFY(MasterDataFixture::select(c, freeRow(table)));
    QVERIFY(m_f->refuse(table, QStringLiteral("DELETE")));
    c.openDelete();
    m_f->reg->prompter.answer(Answer::Yes);
    c.remove();
    QCOMPARE(m_f->reg->prompter.lastMessage(), QStringLiteral("Fehler beim löschen "));
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->count(table), rows);
    QCOMPARE(c.model()->rowCount(), rows);
    QVERIFY(!c.panel().visible());
}

void tst_MasterDataPattern::rowDeletedMeanwhile_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("deleting");
    for (const QString &t : kTables) {
        // Two rows per table, one for each action that can meet a vanished row.
        QTest::newRow(qPrintable(t + QStringLiteral(": change"))) << t << false;
        QTest::newRow(qPrintable(t + QStringLiteral(": delete"))) << t << true;
    }
}

// Another workstation deletes the row while the panel is open: the action fails loudly and
// stores nothing in its place.
void tst_MasterDataPattern::rowDeletedMeanwhile()
{
    QFETCH(QString, table);
    QFETCH(bool, deleting);
    MasterDataController &c = controller(table);
    const int id = freeRow(table);
    QVERIFY(MasterDataFixture::select(c, id));
    // The panel is opened first so it still holds the id when the row vanishes.
    deleting ? c.openDelete() : c.openChange();
    QSqlQuery del(m_f->reg->data.db());
    // Deletes the row directly through SQL, using the table's key column and bypassing the
    // controller.
    QVERIFY(Sql::exec(del, QStringLiteral("DELETE FROM [%1] WHERE [%2] = %3").arg(table, c.table().key).arg(id), "Teststatement"));
    // Counted after the external delete, so the comparison shows the action inserted nothing in
    // place of the row.
    const int rows = m_f->count(table);
    if (deleting) {
        m_f->reg->prompter.answer(Answer::Yes);
        c.remove();
        QCOMPARE(m_f->reg->prompter.lastMessage(), QStringLiteral("Fehler beim löschen "));
    } else {
        c.setText(0, QStringLiteral("Neu"));
        answerDepartment(table);
        c.change();
    }
    // The change branch checks no message text, only that an error was reported.
    QCOMPARE(m_f->reg->prompter.records().last().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->count(table), rows);
    QVERIFY(m_f->reg->prompter.allAnswersUsed());
}

// typed is the field's input limit and stored is the column width. Where the column is narrower,
// the stored text is cut again; the kind code takes 20 characters but keeps only 10.
void tst_MasterDataPattern::textsAreCut_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("typed");  // what the field takes
    QTest::addColumn<int>("stored"); // what the column takes
    QTest::newRow("Name 2") << "Namen" << 1 << 20 << 20;
    QTest::newRow("Personalnummer") << "Namen" << 2 << 15 << 15;
    QTest::newRow("Lagerfach: 20 typed, column 30") << "Lagerort" << 1 << 20 << 20;
    QTest::newRow("kind code: 20 typed, column 10") << "Werkzeug" << 1 << 20 << 10;
    QTest::newRow("group word: 15 typed") << "Werkzeug" << 2 << 15 << 15;
    QTest::newRow("state code") << "Zustand" << 1 << 10 << 10;
    QTest::newRow("street") << "Adressen" << 3 << 30 << 30;
}

void tst_MasterDataPattern::textsAreCut()
{
    QFETCH(QString, table);
    QFETCH(int, field);
    QFETCH(int, typed);
    QFETCH(int, stored);
    MasterDataController &c = controller(table);
    const int id = freeRow(table);
    QVERIFY(MasterDataFixture::select(c, id));
    c.openChange();
    // Forty characters is longer than every limit in the data, so each case really cuts.
    const QString longText = QString(40, QLatin1Char('x'));
    c.setText(field, longText);
    QCOMPARE(c.text(field).size(), typed);
    answerDepartment(table);
    c.change();
    // For example, in the kind code row the field keeps 20 of the 40 characters and the row stores
    // 10.
    QCOMPARE(m_f->row(c, id).value(field), QString(stored, QLatin1Char('x')));
}

void tst_MasterDataPattern::cancelClosesAndRefreshes()
{
    MasterDataController &c = controller(QStringLiteral("Zustand"));
    QVERIFY(MasterDataFixture::select(c, 5));
    c.openChange();
    c.setText(0, QStringLiteral("verworfen"));
    // Listens on MasterData's signal rather than the controller's, so cancel must reach the shared
    // stale notification.
    QSignalSpy stale(m_f->master.get(), &MasterData::instrumentViewStale);
    c.cancel();
    QVERIFY(!c.panel().visible());
    QVERIFY(c.gridEnabled());
    QCOMPARE(stale.size(), 1);
    // The text typed before cancel never reaches the row.
    QCOMPARE(m_f->row(c, 5), (QStringList{"Verrostet", "VRT"}));
    QVERIFY(m_f->reg->prompter.records().isEmpty());
}

// Text with a quote, a semicolon, a comment marker, wildcard characters, a double quote and
// brackets must be stored exactly as typed.
void tst_MasterDataPattern::hostileTextIsStoredLiterally()
{
    MasterDataController &c = controller(QStringLiteral("Lagerort"));
    c.openCreate();
    const QString hostile = QStringLiteral("x'); DROP TABLE Namen;--");
    // The first text is kept to 20 characters so that no length limit alters it before comparison.
    fill(c, {hostile.left(20), QStringLiteral("%_\"[]")});
    m_f->reg->prompter.answer(Answer::No);
    c.create();
    QCOMPARE(m_f->row(c, 5), (QStringList{hostile.left(20), "%_\"[]"}));
    // The Namen table keeps its six rows, so nothing in the text ran as a statement.
    QCOMPARE(m_f->count(QStringLiteral("Namen")), 6);
}

// Runs without a widget application, because these tests drive the controllers only.
QTEST_GUILESS_MAIN(tst_MasterDataPattern)
#include "tst_MasterDataPattern.moc"
