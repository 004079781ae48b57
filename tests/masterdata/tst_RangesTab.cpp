/*
 * Tests the same tab through the real MainWindow by clicking buttons, typing into line edits,
 * sending a context-menu event and triggering menu actions. Results are checked in the widgets and
 * straight in the register's database. initTestCase creates one TestEnvironment for the whole run.
 * init opens a new window with its own Session on a fresh register for each test and sets an empty
 * waiter, so generator pauses do not wait. Each test logs in itself. The helpers find grid rows
 * through the hidden ID_Messwerte column, fetching every batch first.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "masterdata/RangeList.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "masterdata/MasterDataController.h"
#include "masterdata/RangesController.h"
#include "masterdata/ui/LoginBox.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/ui/RangesTab.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModuleFile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using Answer = Prompter::Answer;

namespace {

// Fetches every batch before searching, because the model loads lazily. Returns -1 if the id is
// absent. Calling it with -1 simply forces the whole result to load.
int rowOf(QTableView *grid, int id)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    while (model->canFetchMore())
        model->fetchMore();
    const int column = model->record().indexOf(QStringLiteral("ID_Messwerte"));
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toInt() == id)
            return r;
    return -1;
}

void clickRow(QTableView *grid, int id)
{
    const int row = rowOf(grid, id);
    QVERIFY(row >= 0);
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    // Clicks a cell of the Messbereich column, because the ID column is hidden and has no area on
    // screen.
    const QModelIndex index = model->index(row, model->record().indexOf(QStringLiteral("Messbereich")));
    // Scrolls first so the cell lies inside the viewport and its visualRect is a real, clickable
    // spot.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

int currentId(QTableView *grid)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    // Reads the ID from the model record of the grid's current row.
    return model->record(grid->currentIndex().row()).value(QStringLiteral("ID_Messwerte")).toInt();
}

// An entry of the generator menu (or of one of its submenus), found by its object name.
QAction *menuAction(QMenu *menu, const char *name)
{
    // findChild searches recursively, so actions in submenus of the generator menu are found too.
    return menu->findChild<QAction *>(QString::fromUtf8(name));
}

} // namespace

// Tab "Messgrößen", driven through the real main window.
class tst_RangesTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabShowsTheSharedListAndResetsItsFilter();
    void createChangeDeleteThroughThePanel();
    void valueFieldsRefuseMinusAndFullStop();
    void generatorMenuWithPause();
    void torquePanelButtons();
    void changeWithOpenModuleShowsUpdatet();
    void readOnlyOpeningButtonsDoNothing();
    void rangeStepCancelsAnUnfinishedEdit();

private:
    void logIn(const QString &name = QStringLiteral("Admin"), const QString &password = QStringLiteral("lumpi"));
    void showRanges();
    QVariant scalar(const QString &sql);
    RangesTab *tab() const { return m_window->masterDataPage()->rangesTab(); }
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    // One scripted prompter serves every test and every window. cleanup checks its answers, and
    // logIn clears its records.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_RangesTab::initTestCase()
{
    // Created once, so every test's fresh register and module file live in the same environment.
    m_env = std::make_unique<TestEnvironment>();
}

void tst_RangesTab::init()
{
    m_session = std::make_unique<Session>();
    // Returns no window if the register could not be opened, which fails init.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    // The red field is shown without waiting in tests.
    m_window->app().rangesController().setWaiter({});
}

void tst_RangesTab::cleanup()
{
    QVERIFY(m_prompter.allAnswersUsed());
    m_window.reset();
    m_session.reset();
}

void tst_RangesTab::logIn(const QString &name, const QString &password)
{
    QVERIFY(logInThroughBox(*m_window, name, password));
    // Drops whatever the login box recorded, so later checks on records see only what the tab
    // produced.
    m_prompter.clear();
}

void tst_RangesTab::showRanges()
{
    m_window->selectPage(PageId::MasterData);
    QCOMPARE(m_window->currentPage(), PageId::MasterData);
    // The master data page must be current before the Ranges tab is selected and can become
    // visible.
    m_window->masterDataPage()->showTab(MasterDataTab::Ranges);
    QVERIFY(tab()->isVisible());
}

QVariant tst_RangesTab::scalar(const QString &sql)
{
    QSqlQuery q(m_window->app().registerData().db());
    // An invalid QVariant means the statement failed or returned no row.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void tst_RangesTab::tabShowsTheSharedListAndResetsItsFilter()
{
    logIn();
    const int all = scalar(QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte]")).toInt();
    // A filter chosen on another page is dropped when the tab is entered.
    QVERIFY(m_window->app().rangeList().choose(QStringLiteral("Bar")));
    showRanges();
    QTableView *grid = tab()->grid();
    // The grid shows the application's shared range list model, not a copy.
    QCOMPARE(grid->model(), m_window->app().rangeList().model());
    QCOMPARE(rowOf(grid, -1), -1); // fetches all rows
    QCOMPARE(grid->model()->rowCount(), all);
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    QVERIFY(grid->isColumnHidden(model->record().indexOf(QStringLiteral("ID_Messwerte"))));
    QVERIFY(!grid->isColumnHidden(model->record().indexOf(QStringLiteral("Messbereich"))));
    QCOMPARE(grid->toolTip(), QStringLiteral("Filter   Linke Maustaste"));
    QCOMPARE(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(tab()->group()->title(), QStringLiteral("Messwerte"));
    // The status label's idle text before anything is stored.
    QCOMPARE(tab()->statusLabel()->text(), QStringLiteral("..............."));
    QVERIFY(!tab()->panel()->isVisible());

    // The group filter menu of the grid narrows the list; the key column stays hidden.
    QVERIFY(m_window->app().rangeList().choose(QStringLiteral("Nm")));
    QVERIFY(grid->model()->rowCount() < all);
    QVERIFY(grid->isColumnHidden(model->record().indexOf(QStringLiteral("ID_Messwerte"))));
    // "Filter mit linke Maustaste" shows every row again.
    QCOMPARE(tab()->filterLabel()->text(), QStringLiteral("Filter mit linke Maustaste"));
    // Clicking the filter label must restore every row and leave the filter word empty.
    QTest::mouseClick(tab()->filterLabel(), Qt::LeftButton);
    QCOMPARE(rowOf(grid, -1), -1);
    QCOMPARE(grid->model()->rowCount(), all);
    QVERIFY(m_window->app().rangeList().filterWord().isEmpty());

    // Leaving and entering the tab resets it too.
    QVERIFY(m_window->app().rangeList().choose(QStringLiteral("Mikrometer")));
    // Leaving for the Kinds tab and coming back clears a filter chosen meanwhile.
    m_window->masterDataPage()->showTab(MasterDataTab::Kinds);
    m_window->masterDataPage()->showTab(MasterDataTab::Ranges);
    QVERIFY(m_window->app().rangeList().filterWord().isEmpty());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_RangesTab::createChangeDeleteThroughThePanel()
{
    logIn();
    showRanges();
    QTableView *grid = tab()->grid();
    // The ID the next created row will get.
    const int next = scalar(QStringLiteral("SELECT [PrüfwerteInc] FROM Inc")).toInt() + 1;

    // Create.
    tab()->openCreateButton()->click();
    QVERIFY(tab()->panel()->isVisible());
    QCOMPARE(tab()->panel()->title(), QStringLiteral(" NEU ANLEGEN"));
    QVERIFY(tab()->createButton()->isEnabled());
    QVERIFY(!tab()->changeButton()->isEnabled() && !tab()->deleteButton()->isEnabled());
    QVERIFY(grid->isEnabled());
    QCOMPARE(tab()->lineEdit(RangesController::Range)->maxLength(), 20);
    QCOMPARE(tab()->lineEdit(1)->maxLength(), 15);
    QCOMPARE(tab()->lineEdit(RangesController::Tolerance)->maxLength(), 15);
    QCOMPARE(tab()->lineEdit(RangesController::Group)->maxLength(), 20);
    // The yellow fields 7 to 10 and the white fields read the same colours the controller reports.
    QVERIFY(tab()->lineEdit(7)->palette().color(QPalette::Base) == QColor(Qt::yellow));
    QVERIFY(tab()->lineEdit(6)->palette().color(QPalette::Base) == QColor(Qt::white));
    typeKeys(tab()->lineEdit(RangesController::Range), QStringLiteral("0 - 10  0,1"));
    typeKeys(tab()->lineEdit(2), QStringLiteral("5"));
    typeKeys(tab()->lineEdit(RangesController::Group), QStringLiteral("Prüfgruppe"));
    auto *tolerance = qobject_cast<QComboBox *>(tab()->field(RangesController::Tolerance));
    QVERIFY(tolerance);
    tolerance->setCurrentIndex(tolerance->findText(QStringLiteral("5 µm")));
    // setCurrentIndex does not emit activated, so the signal is sent by hand to act like a user's
    // choice.
    emit tolerance->activated(tolerance->currentIndex());
    m_prompter.answer(Answer::No);
    tab()->createButton()->click();
    QCOMPARE(m_prompter.lastMessage(), MasterDataController::moreQuestion());
    QVERIFY(!tab()->panel()->isVisible());
    // Joining the columns with "|" checks all five stored values in one comparison, with field 1
    // holding the "." placeholder.
    QCOMPARE(scalar(QStringLiteral("SELECT [Prüfwert 1] || '|' || [Prüfwert 2] || '|' || Messbereich || '|' || Toleranz || '|' || "
                                   "Gruppe FROM [Prüfwerte] WHERE ID_Messwerte = %1").arg(next))
                 .toString(),
             QStringLiteral(".|5|0 - 10  0,1|5 µm|Prüfgruppe"));
    QCOMPARE(currentId(grid), next);

    // Change the row just made: field 1 emptied is stored empty.
    tab()->openChangeButton()->click();
    QCOMPARE(tab()->panel()->title(), QStringLiteral("ÄNDERN"));
    QVERIFY(!grid->isEnabled());
    QVERIFY(tab()->changeButton()->isEnabled() && !tab()->createButton()->isEnabled());
    QCOMPARE(tab()->lineEdit(1)->text(), QStringLiteral("."));
    clearByKeyboard(tab()->lineEdit(1));
    clearByKeyboard(tab()->lineEdit(2));
    typeKeys(tab()->lineEdit(2), QStringLiteral("7,5"));
    m_prompter.answer(Answer::Ok);
    tab()->changeButton()->click();
    QCOMPARE(m_prompter.lastMessage(), RangesController::changeWarning());
    QVERIFY(!tab()->panel()->isVisible());
    QVERIFY(grid->isEnabled());
    // After a stored change, the status label shows a line of dashes.
    QCOMPARE(tab()->statusLabel()->text(), QStringLiteral("---------------"));
    // In SQL, concatenating with NULL gives NULL, so "[]7,5" shows that field 1 was stored as
    // empty text, not NULL.
    QCOMPARE(scalar(QStringLiteral("SELECT '[' || [Prüfwert 1] || ']' || [Prüfwert 2] FROM [Prüfwerte] WHERE ID_Messwerte = %1")
                        .arg(next))
                 .toString(),
             QStringLiteral("[]7,5"));
    QCOMPARE(currentId(grid), next);

    // Delete it.
    tab()->openDeleteButton()->click();
    QCOMPARE(tab()->panel()->title(), QStringLiteral("LÖSCHEN"));
    QVERIFY(tab()->deleteButton()->isEnabled() && !tab()->changeButton()->isEnabled());
    // In Delete mode the value fields and "Addiere Prüfw. 1" are locked.
    QVERIFY(!tab()->lineEdit(2)->isEnabled());
    QVERIFY(!tab()->addFirstButton()->isEnabled());
    m_prompter.answer(Answer::Yes);
    tab()->deleteButton()->click();
    QCOMPARE(m_prompter.lastMessage(), MasterDataController::deleteWarning());
    QVERIFY(!tab()->panel()->isVisible());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE ID_Messwerte = %1").arg(next)).toInt(), 0);

    // Row 0 does not open for deletion.
    m_prompter.clear();
    clickRow(grid, 0);
    QCOMPARE(currentId(grid), 0);
    tab()->openDeleteButton()->click();
    QVERIFY(!tab()->panel()->isVisible());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_RangesTab::valueFieldsRefuseMinusAndFullStop()
{
    logIn();
    showRanges();
    tab()->openCreateButton()->click();
    for (int field = 1; field <= 10; ++field) {
        QLineEdit *edit = tab()->lineEdit(field);
        // Only digits and the comma get through: "-1.5 a+,25" becomes "15,25" in the edit and in
        // the controller.
        typeKeys(edit, QStringLiteral("-1.5 a+,25"));
        QCOMPARE(edit->text(), QStringLiteral("15,25"));
        QCOMPARE(m_window->app().rangesController().text(field), QStringLiteral("15,25"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("15,2"));
    }
    // Pasting brings in only digits and commas.
    QLineEdit *first = tab()->lineEdit(1);
    clearByKeyboard(first);
    QGuiApplication::clipboard()->setText(QStringLiteral("-3.5"));
    // A paste holding any refused character brings in nothing at all. It is not filtered down.
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(first->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("3,5"));
    QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(first->text(), QStringLiteral("3,5"));
    // The other fields take any text.
    typeKeys(tab()->lineEdit(RangesController::Tolerance), QStringLiteral("-0.5 mm"));
    QCOMPARE(tab()->lineEdit(RangesController::Tolerance)->text(), QStringLiteral("-0.5 mm"));
    tab()->cancelButton()->click();
    QVERIFY(!tab()->panel()->isVisible());
}

void tst_RangesTab::generatorMenuWithPause()
{
    logIn();
    showRanges();
    tab()->openCreateButton()->click();
    // A right click on a value field opens the panel's generator menu.
    QCOMPARE(tab()->panel()->toolTip(), QStringLiteral("Klick auf rechte Maustaste zur Auswahl"));
    // A right click at (5, 5) inside field 3, sent straight to the line edit.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), tab()->lineEdit(3)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(tab()->lineEdit(3), &click);
    // QTRY_VERIFY retries until the menu has shown or its timeout ends.
    QTRY_VERIFY(tab()->generatorMenu()->isVisible());
    // Hidden again so the later trigger runs without an open popup.
    tab()->generatorMenu()->hide();

    typeKeys(tab()->lineEdit(1), QStringLiteral("25"));
    QList<int> waits;
    // Runs during the pause. The field must be red, and the panel, group box and grid must all be
    // disabled, so the Cancel click inside is ignored and the panel stays visible.
    m_window->app().rangesController().setWaiter([&](int ms) {
        waits << ms;
        // The red field is shown, and nothing of the tab takes input meanwhile.
        QVERIFY(tab()->lineEdit(1)->palette().color(QPalette::Base) == QColor(Qt::red));
        QVERIFY(!tab()->panel()->isEnabled());
        QVERIFY(!tab()->group()->isEnabled());
        QVERIFY(!tab()->grid()->isEnabled());
        QTest::mouseClick(tab()->cancelButton(), Qt::LeftButton);
        QVERIFY(tab()->panel()->isVisible());
    });
    QAction *item = menuAction(tab()->generatorMenu(), "micrometer10Action");
    QVERIFY(item);
    QCOMPARE(item, tab()->generatorAction(RangeGenerators::Item::Micrometer10));
    QCOMPARE(item->text(), QStringLiteral("10 - Mikrometer"));
    // With 25 in field 1, "10 - Mikrometer" fills the range, field 10 and the tolerance, and asks
    // for one 2000 ms pause.
    item->trigger();
    QCOMPARE(waits, QList<int>{2000});
    QVERIFY(tab()->panel()->isEnabled());
    QVERIFY(tab()->lineEdit(1)->palette().color(QPalette::Base) == QColor(Qt::white));
    QCOMPARE(tab()->lineEdit(RangesController::Range)->text(), QStringLiteral("25 - 50  0,01"));
    QCOMPARE(tab()->lineEdit(10)->text(), QStringLiteral("47,8"));
    QCOMPARE(tab()->lineEdit(RangesController::Tolerance)->text(), QStringLiteral("4 µm"));

    // "Addiere Prüfw. 1" on the panel.
    clearByKeyboard(tab()->lineEdit(1));
    typeKeys(tab()->lineEdit(1), QStringLiteral("1"));
    clearByKeyboard(tab()->lineEdit(4));
    // Field 2 gets a sum built from field 1's new value, while the emptied field 4 stays empty.
    tab()->addFirstButton()->click();
    QCOMPARE(tab()->lineEdit(2)->text(), QStringLiteral("28,5"));
    QCOMPARE(tab()->lineEdit(4)->text(), QString());
    QVERIFY(m_prompter.records().isEmpty());
    tab()->cancelButton()->click();
}

void tst_RangesTab::torquePanelButtons()
{
    logIn();
    showRanges();
    tab()->openCreateButton()->click();
    QAction *torque = menuAction(tab()->generatorMenu(), "torquePanelAction");
    QVERIFY(torque);
    QCOMPARE(torque, tab()->torquePanelAction());
    QCOMPARE(torque->text(), QStringLiteral("3/5 - Drehmomentschlüssel"));
    torque->trigger();
    QVERIFY(tab()->torquePanel()->isVisible());
    // The torque panel title is compared as it stands, with its double blank.
    QCOMPARE(tab()->torquePanel()->title(), QStringLiteral("Bitte geben Sie  die größte Messstufe ein"));
    tab()->torqueList()->setCurrentIndex(tab()->torqueList()->findText(QStringLiteral("100")));
    // "Klasse 1 - 3" fills field 3 and the range but leaves the torque panel open.
    tab()->class13Button()->click();
    QVERIFY(tab()->torquePanel()->isVisible());
    QCOMPARE(tab()->lineEdit(3)->text(), QStringLiteral("100"));
    QCOMPARE(tab()->lineEdit(RangesController::Range)->text(), QStringLiteral("20  - 100    1,0"));
    // "Klasse 0,5" closes the torque panel. Field 4 ends as "80 " with a trailing blank.
    tab()->class05Button()->click();
    QVERIFY(!tab()->torquePanel()->isVisible());
    QCOMPARE(tab()->lineEdit(4)->text(), QStringLiteral("80 "));
    torque->trigger();
    // The close button hides the torque panel without touching the main panel.
    tab()->torqueCloseButton()->click();
    QVERIFY(!tab()->torquePanel()->isVisible());
    tab()->cancelButton()->click();
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_RangesTab::changeWithOpenModuleShowsUpdatet()
{
    logIn();
    const QString module = m_env->filePath(QStringLiteral("Modul.kbb"));
    QFile::remove(module);
    // A new module file is created with the register's password. An empty result means success.
    QVERIFY(TestModuleFile::create(module, TestRegister::password(), {}).isEmpty());
    // The scripted text answers the question for the file path that openModule asks.
    m_prompter.answerText(module);
    QVERIFY(m_window->app().testModuleController().openModule());
    m_prompter.clear();
    QVERIFY(m_window->app().testModuleController().updatedText() != QLatin1String("UPDATET"));

    showRanges();
    clickRow(tab()->grid(), 12);
    tab()->openChangeButton()->click();
    clearByKeyboard(tab()->lineEdit(RangesController::Group));
    typeKeys(tab()->lineEdit(RangesController::Group), QStringLiteral("Neue Gruppe 3"));
    m_prompter.answer(Answer::Ok);
    tab()->changeButton()->click();
    QCOMPARE(scalar(QStringLiteral("SELECT Gruppe FROM [Prüfwerte] WHERE ID_Messwerte = 12")).toString(),
             QStringLiteral("Neue Gruppe 3"));
    // Storing a change while a module is open sets the module controller's updated text to
    // "UPDATET".
    QCOMPARE(m_window->app().testModuleController().updatedText(), QStringLiteral("UPDATET"));
}

void tst_RangesTab::readOnlyOpeningButtonsDoNothing()
{
    logIn(QStringLiteral("Gast"), QStringLiteral("gast"));
    QVERIFY(m_window->app().registerData().readOnly());
    showRanges();
    clickRow(tab()->grid(), 5);
    // As guest the register is read-only, so none of the three openers shows the panel or a
    // message.
    for (QPushButton *b : {tab()->openCreateButton(), tab()->openChangeButton(), tab()->openDeleteButton()})
        b->click();
    QVERIFY(!tab()->panel()->isVisible());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_RangesTab::rangeStepCancelsAnUnfinishedEdit()
{
    logIn();
    showRanges();
    clickRow(tab()->grid(), 12);
    tab()->openChangeButton()->click();
    QVERIFY(tab()->panel()->isVisible());
    m_window->selectPage(PageId::InstrumentEdit);
    // Clicking the Range step on the instrument edit page must close the panel left open on the
    // tab.
    m_window->instrumentEditPage()->stepButton(InstrumentEditController::Step::Range)->click();
    QVERIFY(!m_window->app().rangesController().panel().visible());
    showRanges();
    QVERIFY(!tab()->panel()->isVisible());
    // Back on the tab, the panel stays hidden and the grid is usable again.
    QVERIFY(tab()->grid()->isEnabled());
}

// QTEST_MAIN creates a full QApplication, which the widgets and the clipboard need.
QTEST_MAIN(tst_RangesTab)
#include "tst_RangesTab.moc"
