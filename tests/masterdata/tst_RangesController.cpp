/*
 * Tests the RangesController behind the "Messgrößen" tab with no window, against a freshly opened
 * register. init gives each test a new RangesFixture, and cleanup checks that every scripted
 * prompter answer was used before tearing it down. A test scripts the prompter's reply before each
 * call that asks a question. It then drives the controller through its open, edit, store and
 * cancel calls and checks the result in three places: the [Prüfwerte] rows, the PrüfwerteInc
 * counter in Inc, and the controller's panel, status and signals. Error paths are reached by
 * making the engine refuse one operation on one table before the call.
 */
#include "masterdata/RangeList.h"
#include "db/Sql.h"
#include "masterdata/RangesController.h"
#include "register/RegisterData.h"
#include "support/OpenRegister.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

using Answer = Prompter::Answer;
using Mode = RangesController::Mode;
using Item = RangeGenerators::Item;

namespace {

// A fresh register, logged in, with the shared range list and the tab's controller on it.
struct RangesFixture {
    // Built with the fixture itself, so reg exists before start() builds the list and controller
    // on top of its prompter, data and session.
    std::unique_ptr<OpenRegister> reg = std::make_unique<OpenRegister>();
    std::unique_ptr<RangeList> list;
    std::unique_ptr<RangesController> ranges;

    // Wires up the list and the controller before open() and logIn(), so both are attached before
    // the register opens. Returns false if either step fails. The defaults are the administrator
    // login. readOnlyOpensNothing passes the guest login instead.
    bool start(const QString &name = QStringLiteral("Admin"), const QString &password = QStringLiteral("lumpi"))
    {
        list = std::make_unique<RangeList>(reg->prompter);
        // Hands the register two callbacks: one points the list at the register's current
        // database, the other clears the list.
        reg->data.follow(list.get(), [this] { list->setDatabase(reg->data.db()); }, [this] { list->clear(); });
        ranges = std::make_unique<RangesController>(reg->data, *list, reg->session, reg->prompter);
        return reg->open() && reg->logIn(name, password);
    }

    // The controller is built on *list and the list on reg's prompter, so they are torn down in
    // that order, controller first, both before reg.
    ~RangesFixture()
    {
        ranges.reset();
        list.reset();
    }

    // Makes the row with this identifier the grid's current row.
    bool select(int id)
    {
        // rowOf gives a negative row when the id is not in the list. setCurrentRow is still
        // called, and the return value then reports failure.
        const int row = ranges->rowOf(id);
        ranges->setCurrentRow(row);
        return row >= 0 && ranges->currentId() == id;
    }

    QVariant value(int id, const QString &column) const
    {
        QSqlQuery q(reg->data.db());
        // A column name cannot be a bind value, so it is spliced in brackets. Only the id is
        // bound. "Teststatement" is the label handed to the Sql helpers.
        Sql::prepare(q, QStringLiteral("SELECT [%1] FROM [Prüfwerte] WHERE ID_Messwerte = ?").arg(column), "Teststatement");
        q.addBindValue(id);
        // An invalid QVariant means the query failed or the row is missing. remove() relies on
        // this to check that a row was deleted.
        if (!Sql::exec(q, "Teststatement") || !q.next())
            return {};
        return q.value(0);
    }

    // Counts the stored rows straight from the table, bypassing the list and its filter.
    int count() const { return reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte]")).toInt(); }
    // The last ID handed out. A create that succeeds stores its row under this value plus one.
    int counter() const { return reg->scalar(QStringLiteral("SELECT [PrüfwerteInc] FROM Inc")).toInt(); }

    bool refuse(const QString &table, const QString &operation) const
    {
        // Makes the engine reject the given operation on the given table, so a test can reach the
        // controller's error branches.
        return reg->refuse(table, operation);
    }
};

// QSqlQueryModel fetches in batches, so rowCount alone can be short. Every batch is fetched first
// so the count covers the whole result.
int rows(QSqlQueryModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
    return model->rowCount();
}

} // namespace

// Tab "Messgrößen" without a window: the three modes, storing, the messages, the list and the
// generators as the panel runs them.
class tst_RangesController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingButtons_data();
    void openingButtons();
    void rowZeroDoesNotOpenForDeletion();
    void readOnlyOpensNothing();
    void createStoresPlaceholderForEmptyField1();
    void createWithMoreRowsKeepsThePanel();
    void createFailures_data();
    void createFailures();
    void changeStoresEmptyField1AsEmptyText();
    void changeWritesTheRowThatWasOpened();
    void changeCancelledWritesNothing();
    void changeFailureKeepsThePanel();
    void remove_data();
    void remove();
    void enteringShowsAllRowsAgain();
    void cancelReturnsToTheRowUnderTheSameFilter_data();
    void cancelReturnsToTheRowUnderTheSameFilter();
    void labelClickShowsAllRows();
    void pauseShowsRedFieldAndTakesNoInput();
    void generatorsOnlyWhileFieldsAreEditable_data();
    void generatorsOnlyWhileFieldsAreEditable();
    void torquePanel();
    void closingClearsTheRedField();
    void fieldLimitsAndColours();
    void valueKeys_data();
    void valueKeys();
    void suggestionLists();

private:
    RangesController &ranges() { return *m_f->ranges; }
    ScriptedPrompter &prompter() { return m_f->reg->prompter; }
    // Replaced for each test by init. readOnlyOpensNothing swaps in its own fixture with another
    // login.
    std::unique_ptr<RangesFixture> m_f;
};

void tst_RangesController::init()
{
    m_f = std::make_unique<RangesFixture>();
    QVERIFY(m_f->start());
    // Right after login the controller already has a current row, which several tests rely on.
    QVERIFY(ranges().currentRow() >= 0);
}

void tst_RangesController::cleanup()
{
    // Guarded because m_f may be missing if init failed. allAnswersUsed catches a scripted reply
    // that no question ever consumed.
    if (m_f)
        QVERIFY(prompter().allAnswersUsed());
    m_f.reset();
}

void tst_RangesController::openingButtons_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("gridEnabled");
    QTest::addColumn<bool>("fieldsEnabled");
    QTest::addColumn<bool>("loaded");
    // Each row gives the mode, its caption as it stands (the leading blank included), whether the
    // grid stays usable, whether the fields are editable, and whether the fields are loaded from
    // the selected row. Create starts with empty fields and a usable grid. Delete shows the row's
    // values but locks the fields.
    QTest::newRow("Prüfwerte anlegen") << int(Mode::Create) << " NEU ANLEGEN" << true << true << false;
    QTest::newRow("Edit") << int(Mode::Change) << "ÄNDERN" << false << true << true;
    QTest::newRow("Prüfwerte löschen") << int(Mode::Delete) << "LÖSCHEN" << false << false << true;
}

void tst_RangesController::openingButtons()
{
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(bool, gridEnabled);
    QFETCH(bool, fieldsEnabled);
    QFETCH(bool, loaded);
    // ID 1 is selected so Change and Delete have a row to load. The Create row expects empty texts
    // instead.
    QVERIFY(m_f->select(1));
    switch (Mode(mode)) {
    case Mode::Create: ranges().openCreate(); break;
    case Mode::Change: ranges().openChange(); break;
    case Mode::Delete: ranges().openDelete(); break;
    case Mode::Closed: break;
    }
    const auto &panel = ranges().panel();
    QCOMPARE(int(panel.mode), mode);
    QCOMPARE(panel.caption, caption);
    // Exactly one of the three action buttons.
    QCOMPARE(panel.createEnabled(), Mode(mode) == Mode::Create);
    QCOMPARE(panel.changeEnabled(), Mode(mode) == Mode::Change);
    QCOMPARE(panel.deleteEnabled(), Mode(mode) == Mode::Delete);
    QCOMPARE(ranges().gridEnabled(), gridEnabled);
    QCOMPARE(ranges().fieldsEnabled(), fieldsEnabled);
    QCOMPARE(ranges().text(RangesController::Range), loaded ? m_f->value(1, QStringLiteral("Messbereich")).toString() : QString());
    QCOMPARE(ranges().text(RangesController::Group), loaded ? m_f->value(1, QStringLiteral("Gruppe")).toString() : QString());
    // Cancel must hide the panel in every mode, unlock the grid and keep the selection on ID 1.
    ranges().cancel();
    QVERIFY(!panel.visible());
    QVERIFY(ranges().gridEnabled());
    QCOMPARE(ranges().currentId(), 1);
}

void tst_RangesController::rowZeroDoesNotOpenForDeletion()
{
    // ID 0 is refused for deletion without a message. The same row still opens for Change.
    QVERIFY(m_f->select(0));
    ranges().openDelete();
    QVERIFY(!ranges().panel().visible());
    // Row 0 can still be looked at and changed.
    ranges().openChange();
    QCOMPARE(ranges().panel().mode, Mode::Change);
    QVERIFY(prompter().records().isEmpty());
}

void tst_RangesController::readOnlyOpensNothing()
{
    // A second fixture logged in as guest replaces the one from init. The register is then
    // read-only, and none of the three openers show the panel or a message.
    m_f = std::make_unique<RangesFixture>();
    QVERIFY(m_f->start(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_f->reg->data.readOnly());
    QVERIFY(m_f->select(5));
    ranges().openCreate();
    ranges().openChange();
    ranges().openDelete();
    QVERIFY(!ranges().panel().visible());
    QVERIFY(prompter().records().isEmpty());
}

void tst_RangesController::createStoresPlaceholderForEmptyField1()
{
    const int before = m_f->count();
    // The new row's ID is the counter plus one. For example, with PrüfwerteInc at 57 the row is
    // stored as 58 and the counter ends at 58.
    const int next = m_f->counter() + 1;
    QSignalSpy stored(&ranges(), &RangesController::rowStored);
    QSignalSpy stale(&ranges(), &RangesController::instrumentViewStale);
    ranges().openCreate();
    ranges().setText(RangesController::Range, QStringLiteral("0 - 10  0,1"));
    // Field 1 is left empty so the "." placeholder can be checked. Field 3 is left empty to check
    // that empty text is stored, not NULL.
    ranges().setText(2, QStringLiteral("5"));
    // The group text holds an apostrophe, double quotes and a percent sign, and must come back
    // unchanged.
    ranges().setText(RangesController::Group, QStringLiteral("O'Brien \"%\""));
    // "Nein" to the question about adding more rows closes the panel after the row is stored.
    prompter().answer(Answer::No);
    ranges().create();
    QCOMPARE(prompter().messages(), QStringList{MasterDataController::moreQuestion()});
    QCOMPARE(m_f->count(), before + 1);
    QCOMPARE(m_f->counter(), next);
    QCOMPARE(m_f->value(next, QStringLiteral("Prüfwert 1")).toString(), QStringLiteral("."));
    QCOMPARE(m_f->value(next, QStringLiteral("Prüfwert 2")).toString(), QStringLiteral("5"));
    QCOMPARE(m_f->value(next, QStringLiteral("Messbereich")).toString(), QStringLiteral("0 - 10  0,1"));
    QCOMPARE(m_f->value(next, QStringLiteral("Gruppe")).toString(), QStringLiteral("O'Brien \"%\""));
    // Fields left empty are stored as empty texts, as they stand.
    const QVariant third = m_f->value(next, QStringLiteral("Prüfwert 3"));
    QVERIFY(!third.isNull());
    QCOMPARE(third.toString(), QString());
    // rowStored fires once and carries the table name as its first argument.
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.at(0).at(0).toString(), QStringLiteral("Prüfwerte"));
    QCOMPARE(stale.count(), 1); // "Nein": as "Abbrechen"
    QVERIFY(!ranges().panel().visible());
    // After the panel closes, the grid points at the new row.
    QCOMPARE(ranges().currentId(), next);
}

void tst_RangesController::createWithMoreRowsKeepsThePanel()
{
    ranges().openCreate();
    ranges().setText(2, QStringLiteral("7"));
    // "Ja" keeps the panel open in Create mode with the same texts, now including the "." that was
    // put into field 1.
    prompter().answer(Answer::Yes);
    ranges().create();
    QCOMPARE(ranges().panel().mode, Mode::Create);
    QCOMPARE(ranges().text(1), QStringLiteral("."));
    QCOMPARE(ranges().text(2), QStringLiteral("7"));
    // The counter after the first store is that row's ID. The second store must take the next one.
    const int first = m_f->counter();
    prompter().answer(Answer::Closed); // closed without an answer: as "Nein"
    ranges().create();
    QCOMPARE(m_f->counter(), first + 1);
    QCOMPARE(m_f->value(first + 1, QStringLiteral("Prüfwert 2")).toString(), QStringLiteral("7"));
    QVERIFY(!ranges().panel().visible());
}

void tst_RangesController::createFailures_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field1");
    // Refusing the counter update fails before the placeholder is set, so field 1 stays empty.
    // Refusing the row insert fails after it, so field 1 shows ".". In both cases the message is
    // an error, nothing is stored and the panel stays in Create mode.
    QTest::newRow("counter") << "Inc" << "UPDATE" << "INC Fehler" << "";
    QTest::newRow("row") << "Prüfwerte" << "INSERT" << "Fehler beim anlegen " << ".";
}

void tst_RangesController::createFailures()
{
    QFETCH(QString, table);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    QFETCH(QString, field1);
    const int before = m_f->count();
    const int counter = m_f->counter();
    QVERIFY(m_f->refuse(table, operation));
    QSignalSpy stored(&ranges(), &RangesController::rowStored);
    ranges().openCreate();
    ranges().setText(2, QStringLiteral("5"));
    ranges().create();
    QCOMPARE(prompter().messages(), QStringList{message});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Error);
    QCOMPARE(m_f->count(), before);
    QCOMPARE(m_f->counter(), counter); // neither a row nor a gap
    QCOMPARE(ranges().panel().mode, Mode::Create);
    QCOMPARE(ranges().text(1), field1);
    QCOMPARE(stored.count(), 0);
}

void tst_RangesController::changeStoresEmptyField1AsEmptyText()
{
    QVERIFY(m_f->select(12));
    const QString range = m_f->value(12, QStringLiteral("Messbereich")).toString();
    const QString second = m_f->value(12, QStringLiteral("Prüfwert 2")).toString();
    QSignalSpy stored(&ranges(), &RangesController::rowStored);
    QStringList statuses;
    // Records each distinct status in the order it appears, so repeated changed signals with the
    // same status count once.
    connect(&ranges(), &RangesController::changed, this, [&] {
        if (statuses.isEmpty() || statuses.last() != ranges().status())
            statuses << ranges().status();
    });
    ranges().openChange();
    QCOMPARE(ranges().text(RangesController::Range), range);
    // Unlike create, change stores an emptied field 1 as empty text rather than ".".
    ranges().setText(1, QString());
    ranges().setText(RangesController::Tolerance, QStringLiteral("9 µm"));
    // "Ok" answers the change warning, which is asked with Ok and Cancel buttons.
    prompter().answer(Answer::Ok);
    ranges().change();
    QCOMPARE(prompter().messages(), QStringList{RangesController::changeWarning()});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Warning);
    QCOMPARE(prompter().records().first().buttons, Prompter::Buttons::OkCancel);
    const QVariant first = m_f->value(12, QStringLiteral("Prüfwert 1"));
    QVERIFY(!first.isNull());
    QCOMPARE(first.toString(), QString());
    QCOMPARE(m_f->value(12, QStringLiteral("Toleranz")).toString(), QStringLiteral("9 µm"));
    // Fields that were not edited keep their stored values.
    QCOMPARE(m_f->value(12, QStringLiteral("Messbereich")).toString(), range);
    QCOMPARE(m_f->value(12, QStringLiteral("Prüfwert 2")).toString(), second);
    QCOMPARE(stored.count(), 1);
    QVERIFY(!ranges().panel().visible());
    QCOMPARE(ranges().currentId(), 12);
    // The status runs from idle through "Bitte warten" to the done status, with no step in
    // between.
    QCOMPARE(statuses, (QStringList{RangesController::idleStatus(), QStringLiteral("Bitte warten"), RangesController::doneStatus()}));
}

void tst_RangesController::changeWritesTheRowThatWasOpened()
{
    // The id taken when the panel opens is the one written, even if the list's current row has
    // moved since.
    QVERIFY(m_f->select(20));
    ranges().openChange();
    ranges().setText(RangesController::Group, QStringLiteral("Geändert"));
    // A filter chosen on another page moves the list; the panel still belongs to row 20.
    m_f->list->choose(QStringLiteral("Bar"));
    QVERIFY(ranges().currentId() != 20);
    prompter().answer(Answer::Ok);
    ranges().change();
    QCOMPARE(m_f->value(20, QStringLiteral("Gruppe")).toString(), QStringLiteral("Geändert"));
    // Only row 20 may carry the new group. A write to the row now current under the filter would
    // make this count 2.
    QCOMPARE(m_f->reg->scalar(QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE Gruppe = 'Geändert'")).toInt(), 1);
}

void tst_RangesController::changeCancelledWritesNothing()
{
    QVERIFY(m_f->select(12));
    const QString group = m_f->value(12, QStringLiteral("Gruppe")).toString();
    QSignalSpy stored(&ranges(), &RangesController::rowStored);
    ranges().openChange();
    ranges().setText(RangesController::Group, QStringLiteral("Anders"));
    // "Abbrechen" on the warning writes nothing. The panel stays in Change mode and the status
    // returns to idle.
    prompter().answer(Answer::Cancel);
    ranges().change();
    QCOMPARE(m_f->value(12, QStringLiteral("Gruppe")).toString(), group);
    QCOMPARE(ranges().panel().mode, Mode::Change);
    QCOMPARE(ranges().status(), RangesController::idleStatus());
    QCOMPARE(stored.count(), 0);
}

void tst_RangesController::changeFailureKeepsThePanel()
{
    QVERIFY(m_f->select(12));
    // A refused UPDATE shows the warning, then an error. The status passes through "Fehler" but
    // ends at the done status, and the panel stays open.
    QVERIFY(m_f->refuse(QStringLiteral("Prüfwerte"), QStringLiteral("UPDATE")));
    QSignalSpy stored(&ranges(), &RangesController::rowStored);
    QStringList statuses;
    connect(&ranges(), &RangesController::changed, this, [&] { statuses << ranges().status(); });
    ranges().openChange();
    prompter().answer(Answer::Ok);
    ranges().change();
    QCOMPARE(prompter().messages(), (QStringList{RangesController::changeWarning(), QStringLiteral("Feler beim ändern")}));
    QCOMPARE(prompter().records().last().kind, Prompter::Kind::Error);
    QVERIFY(statuses.contains(QStringLiteral("Bitte warten")));
    QVERIFY(statuses.contains(QStringLiteral("Fehler")));
    QCOMPARE(ranges().status(), RangesController::doneStatus());
    QCOMPARE(ranges().panel().mode, Mode::Change);
    QCOMPARE(stored.count(), 0);
}

void tst_RangesController::remove_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("gone");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<QStringList>("messages");
    const QString warning = MasterDataController::deleteWarning();
    // Per answer: "Ja" deletes the row and closes the panel. "Nein" and a closed box keep both the
    // row and the panel. An engine refusal after "Ja" adds an error message, keeps the row and
    // still closes the panel.
    QTest::newRow("Ja") << int(Answer::Yes) << false << true << false << QStringList{warning};
    QTest::newRow("Nein") << int(Answer::No) << false << false << true << QStringList{warning};
    QTest::newRow("closed") << int(Answer::Closed) << false << false << true << QStringList{warning};
    QTest::newRow("refused by the engine") << int(Answer::Yes) << true << false << false
                                           << QStringList{warning, QStringLiteral("Fehler beim löschen ")};
}

void tst_RangesController::remove()
{
    QFETCH(int, answer);
    QFETCH(bool, refused);
    QFETCH(bool, gone);
    QFETCH(bool, panelOpen);
    QFETCH(QStringList, messages);
    if (refused)
        QVERIFY(m_f->refuse(QStringLiteral("Prüfwerte"), QStringLiteral("DELETE")));
    const int before = m_f->count();
    QVERIFY(m_f->select(30));
    ranges().openDelete();
    QCOMPARE(ranges().panel().mode, Mode::Delete);
    prompter().answer(Answer(answer));
    ranges().remove();
    QCOMPARE(prompter().messages(), messages);
    QCOMPARE(m_f->count(), gone ? before - 1 : before);
    // value() returns an invalid QVariant once the row is gone, so validity tells whether ID 30
    // still exists.
    QCOMPARE(m_f->value(30, QStringLiteral("ID_Messwerte")).isValid(), !gone);
    QCOMPARE(ranges().panel().visible(), panelOpen);
    // The grid keeps a valid current row in every case, including after its row was deleted.
    QVERIFY(ranges().currentRow() >= 0);
}

void tst_RangesController::enteringShowsAllRowsAgain()
{
    // With no filter, the list must hold every stored row.
    const int all = rows(m_f->list->model());
    QCOMPARE(all, m_f->count());
    QVERIFY(m_f->list->choose(QStringLiteral("Bar")));
    const int bar = rows(m_f->list->model());
    QVERIFY(bar > 0 && bar < all);
    // Row 3 is chosen under the "Bar" filter. entered() must drop the filter and still keep that
    // same ID current.
    ranges().setCurrentRow(3);
    const int id = ranges().currentId();
    ranges().entered();
    QVERIFY(m_f->list->filterWord().isEmpty());
    QCOMPARE(rows(m_f->list->model()), all);
    QCOMPARE(ranges().currentId(), id);
}

void tst_RangesController::cancelReturnsToTheRowUnderTheSameFilter_data()
{
    // Covers two ways of filtering: a menu choice, and showForText with empty text. The latter
    // must still narrow the list, as the check below requires.
    QTest::addColumn<QString>("menu"); // a menu caption, or empty for the empty "Messweitenfilter"
    QTest::addColumn<QString>("word");
    QTest::newRow("menu Nm") << QStringLiteral("Nm") << QStringLiteral("Nm");
    QTest::newRow("empty Messweitenfilter") << QString() << QString();
}

void tst_RangesController::cancelReturnsToTheRowUnderTheSameFilter()
{
    QFETCH(QString, menu);
    QFETCH(QString, word);
    QVERIFY(menu.isEmpty() ? m_f->list->showForText(QString()) : m_f->list->choose(menu));
    const int filtered = rows(m_f->list->model());
    QVERIFY(filtered > 0 && filtered < m_f->count());
    ranges().setCurrentRow(7);
    const int id = ranges().currentId();
    ranges().openChange();
    ranges().cancel();
    // Cancel must restore the filter word in force before opening, with the same row count and the
    // same current ID.
    QCOMPARE(m_f->list->filterWord(), word);
    QCOMPARE(rows(m_f->list->model()), filtered);
    QCOMPARE(ranges().currentId(), id);
}

void tst_RangesController::labelClickShowsAllRows()
{
    QVERIFY(m_f->list->choose(QStringLiteral("Mikrometer")));
    // The filter label click shows all rows and moves the current row to the first one.
    ranges().showAll();
    QVERIFY(m_f->list->filterWord().isEmpty());
    QCOMPARE(rows(m_f->list->model()), m_f->count());
    QCOMPARE(ranges().currentRow(), 0);
}

void tst_RangesController::pauseShowsRedFieldAndTakesNoInput()
{
    ranges().openCreate();
    ranges().setText(1, QStringLiteral("25"));
    QList<int> waits;
    // setWaiter replaces the pause with this callback, which runs while the red field is shown.
    // Inside it, every input is tried and must change nothing.
    ranges().setWaiter([&](int ms) {
        waits << ms;
        QVERIFY(ranges().busy());
        QCOMPARE(ranges().highlightedField(), 1);
        QCOMPARE(ranges().fieldColour(1), QColor(Qt::red));
        QVERIFY(!ranges().fieldsEnabled());
        QVERIFY(!ranges().gridEnabled());
        // Nothing else starts while the red field is shown.
        ranges().setText(1, QStringLiteral("99"));
        ranges().openChange();
        ranges().cancel();
        ranges().generate(Item::Caliper200);
        // None of these calls may change the panel: the mode stays Create, field 1 keeps "25" and
        // field 2 stays empty.
        ranges().create();
        QCOMPARE(ranges().panel().mode, Mode::Create);
        QCOMPARE(ranges().text(1), QStringLiteral("25"));
        QCOMPARE(ranges().text(2), QString());
    });
    // With 25 in field 1, this generator gives "25 - 50  0,01" as the range and 50 in field 6. It
    // asks for one pause of 2000 ms.
    ranges().generate(QStringLiteral("6 -  Mikrometer"));
    QCOMPARE(waits, QList<int>{2000});
    QVERIFY(!ranges().busy());
    QCOMPARE(ranges().highlightedField(), 0);
    QCOMPARE(ranges().fieldColour(1), QColor(Qt::white));
    QCOMPARE(ranges().text(RangesController::Range), QStringLiteral("25 - 50  0,01"));
    QCOMPARE(ranges().text(6), QStringLiteral("50"));
    QVERIFY(prompter().records().isEmpty());
}

void tst_RangesController::generatorsOnlyWhileFieldsAreEditable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fills");
    // Generators fill fields only in Create and Change. With the panel closed or in Delete mode
    // they do nothing and show no message.
    QTest::newRow("closed") << int(Mode::Closed) << false;
    QTest::newRow("create") << int(Mode::Create) << true;
    QTest::newRow("change") << int(Mode::Change) << true;
    QTest::newRow("delete") << int(Mode::Delete) << false;
}

void tst_RangesController::generatorsOnlyWhileFieldsAreEditable()
{
    QFETCH(int, mode);
    QFETCH(bool, fills);
    // ID 40 is selected so the Delete row has a row to open on.
    QVERIFY(m_f->select(40));
    switch (Mode(mode)) {
    case Mode::Create: ranges().openCreate(); break;
    case Mode::Change: ranges().openChange(); break;
    case Mode::Delete: ranges().openDelete(); break;
    case Mode::Closed: break;
    }
    ranges().generate(QStringLiteral("3 - Messschieber 250 mm"));
    QCOMPARE(ranges().text(RangesController::Range) == QLatin1String("0 - 250  0,05"), fills);
    ranges().generate(QStringLiteral("3/5 - Drehmomentschlüssel"));
    QCOMPARE(ranges().torquePanelVisible(), fills);
    QVERIFY(prompter().records().isEmpty());
}

void tst_RangesController::torquePanel()
{
    ranges().openCreate();
    ranges().generate(QStringLiteral("3/5 - Drehmomentschlüssel"));
    QVERIFY(ranges().torquePanelVisible());
    ranges().setTorqueText(QStringLiteral("100"));
    // "Klasse 1 - 3" writes the entered value into field 3. "Klasse 0,5" writes it into field 5
    // and sets the range.
    ranges().torqueClass13();
    QVERIFY(ranges().torquePanelVisible()); // "Klasse 1 - 3" leaves it open
    QCOMPARE(ranges().text(3), QStringLiteral("100"));
    ranges().torqueClass05();
    QVERIFY(!ranges().torquePanelVisible()); // "Klasse 0,5" closes it
    QCOMPARE(ranges().text(5), QStringLiteral("100"));
    QCOMPARE(ranges().text(RangesController::Range), QStringLiteral("20  - 100    1,0"));

    ranges().openTorquePanel();
    // "," is not a number. The message names that text, field 5 keeps its earlier value and the
    // torque panel stays open.
    ranges().setTorqueText(QStringLiteral(","));
    ranges().torqueClass05();
    QCOMPARE(prompter().messages(), QStringList{RangeGenerators::notANumber(0, QStringLiteral(","))});
    QVERIFY(ranges().torquePanelVisible());
    QCOMPARE(ranges().text(5), QStringLiteral("100")); // nothing written
    ranges().closeTorquePanel();
    QVERIFY(!ranges().torquePanelVisible());
    ranges().openTorquePanel();
    // Cancelling the main panel also hides an open torque panel.
    ranges().cancel();
    QVERIFY(!ranges().torquePanelVisible());
}

void tst_RangesController::closingClearsTheRedField()
{
    ranges().openCreate();
    ranges().setText(3, QStringLiteral("10"));
    // The pressure gauge generator asks a question. Cancelling it leaves field 3 red and field 1
    // empty.
    prompter().answer(Answer::Cancel);
    ranges().generate(Item::PressureGauge);
    QCOMPARE(ranges().fieldColour(3), QColor(Qt::red));
    QCOMPARE(ranges().text(1), QString());
    // Closing the panel must clear the highlight and return field 3 to white.
    ranges().cancel();
    QCOMPARE(ranges().highlightedField(), 0);
    QCOMPARE(ranges().fieldColour(3), QColor(Qt::white));
}

void tst_RangesController::fieldLimitsAndColours()
{
    ranges().openCreate();
    // Thirty characters are longer than any limit, so each field keeps exactly as many as its
    // entry limit allows.
    const QString longText(30, QLatin1Char('1'));
    const QList<std::pair<int, int>> limits{{RangesController::Range, 20}, {1, 15}, {10, 15},
                                            {RangesController::Tolerance, 15}, {RangesController::Group, 20}};
    for (const auto &[field, limit] : limits) {
        ranges().setText(field, longText);
        QCOMPARE(ranges().text(field).size(), limit);
        QCOMPARE(RangesController::fields().at(field).entryLimit, limit);
    }
    for (int field = 0; field < RangeGenerators::FieldCount; ++field)
        QCOMPARE(ranges().fieldColour(field), field >= 7 && field <= 10 ? QColor(Qt::yellow) : QColor(Qt::white));
    QStringList labels;
    for (const auto &f : RangesController::fields())
        labels << f.label;
    // Labels are compared as they stand, blanks included, in field order.
    QCOMPARE(labels, (QStringList{"Messbereich", "Prüfwert 1 ", "Prüfwert 2 ", "Prüfwert 3 ", "  4", "I   5", "T  6", "7", "8",
                                  "9", "10", "Prüftoleranz", "Gruppe"}));
}

void tst_RangesController::valueKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    // Digits 0 to 9, the comma and backspace are accepted. The minus sign, full stop, plus, blank,
    // a letter and a digit outside 0 to 9 are refused.
    for (char c = '0'; c <= '9'; ++c)
        QTest::addRow("digit %c", c) << QString(QLatin1Char(c)) << true;
    QTest::newRow("comma") << "," << true;
    QTest::newRow("backspace") << "\b" << true;
    QTest::newRow("minus") << "-" << false;
    QTest::newRow("full stop") << "." << false;
    QTest::newRow("plus") << "+" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("letter") << "e" << false;
    QTest::newRow("other digit") << QString(QChar(0x0663)) << false;
}

void tst_RangesController::valueKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    QCOMPARE(RangesController::acceptsValueKey(key.at(0)), accepted);
}

void tst_RangesController::suggestionLists()
{
    // The suggestion lists mix headings and hint lines with the values. The tests check the
    // leading lines in order and sample the rest for membership.
    const QStringList range = RangesController::rangeChoices();
    QCOMPARE(range.first(), QStringLiteral("- MESSSCHIEBER -  ABC"));
    for (const char *heading : {"- BÜGELSCHRAUBE - ", "- MESSUHR - ", "- DREHMOMENT-", "- DRUCKMESSER-"})
        QVERIFY2(range.contains(QString::fromUtf8(heading)), heading);
    QVERIFY(range.contains(QStringLiteral("0 - 200  0,05")));
    QVERIFY(range.contains(QStringLiteral("175 - 200  0,01")));
    QVERIFY(range.contains(QStringLiteral("0 - 250  0,5")));
    const QStringList tolerance = RangesController::toleranceChoices();
    QCOMPARE(tolerance.mid(0, 3), (QStringList{"Zulässige Messtoleranz", "Bitte nur mm, µm, %, °C,", "oder ohne bezeichnung."}));
    for (const char *value : {"3 µm", "15 µm", "0,003 mm", "0,011 mm", "90 µm", "10 %", "0,75 % v.E.", "2,5 % v.E."})
        QVERIFY2(tolerance.contains(QString::fromUtf8(value)), value);
    const QStringList group = RangesController::groupChoices();
    QCOMPARE(group.mid(0, 5), (QStringList{"Passen Sie die Werte", "manuell an, falls diese ", "nich passen.",
                                           "- Werte nach der kleinsten ", "  Messeinheit auswählen -"}));
    for (const char *value : {"0,05 mm", "10,0 Bar", "50 Nm", "0,5 dm³/min", "5,0 °C", "1,0 Ampere", "1 Volt", "0,0001 Ohm"})
        QVERIFY2(group.contains(QString::fromUtf8(value)), value);
    // The torque list must be exactly these twelve steps, in this order.
    QCOMPARE(RangesController::torqueChoices(),
             (QStringList{"5", "10", "15", "20", "30", "40", "50", "70", "80", "100", "120", "160"}));
}

// No GUI application object is needed because the controller is tested without widgets.
QTEST_GUILESS_MAIN(tst_RangesController)
#include "tst_RangesController.moc"
