/*
 * Drives the main window's pages through their own widgets against a new register: page Info's
 * list buttons, marking legend and find field; the overview's scrapping panel and the Schrott row
 * it writes; Tab and Shift+Tab leaving grids; the print page's selection panel and its link to
 * CurrentSelection and the bench controller; and the statistics tab of the test-module page.
 * initTestCase builds one TestEnvironment for the whole run. Before every test, init opens a
 * window on a new register and logs in through the login box. After every test, cleanup destroys
 * the window before the session it was opened on.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "instruments/ui/OverviewPage.h"
#include "instruments/ui/ScrapPanel.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/ui/PersonsTab.h"
#include "masterdata/ui/LoginBox.h"
#include "register/RegisterData.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InfoController.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/PrintPage.h"
#include "instruments/ui/SelectionPanel.h"
#include "testmodule/ui/StatisticsTab.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"
#include "testmodule/BenchController.h"
#include "testmodule/ui/TestModulePage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// Pages "Info" and "Druck - Prüfvorlage", the scrapping panel and the statistics sub-page,
// driven through their widgets.
class tst_ListPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void infoListsAndMarking();
    void scrapThroughTheOverview();
    void tabLeavesTheGrids_data();
    void tabLeavesTheGrids();
    void selectionThroughThePage();
    void selectionSettingsChangedElsewhere();
    void statisticsThroughTheTab();

private:
    // Built once in initTestCase and kept for every test function, unlike the session and window,
    // which init and cleanup renew each time.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    // A plain member that cleanup does not touch; the tests read its records and last message
    // after the clicks that raise them.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_ListPages::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_ListPages::init()
{
    m_session = std::make_unique<Session>();
    // A new register per test keeps the counts checked below, such as eight rows in the status
    // list, independent of what earlier tests changed; a failed QVERIFY here skips the test body.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
}

void tst_ListPages::cleanup()
{
    // The window goes first because it was opened on this session.
    m_window.reset();
    m_session.reset();
}

void tst_ListPages::infoListsAndMarking()
{
    m_window->selectPage(PageId::Info);
    InfoPage *page = m_window->infoPage();
    // Each button is paired with its exact expected caption; fromUtf8 below turns the narrow
    // literals, one of which holds an umlaut, into QString.
    const std::pair<QPushButton *, const char *> captions[] = {
        {page->statusButton(), "Status"},         {page->usersButton(), "Anwender"},
        {page->scrapButton(), "Werkzeuge verschrottet"}, {page->countButton(), "Anzahl nach Typ"},
        {page->testButton(), "TEST"},             {page->toAddressesButton(), "Formularkopfadr."},
        {page->toOverviewButton(), "Zur Übersicht"}};
    for (const auto &[button, caption] : captions)
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    // The status list of the new register holds its eight records.
    QCOMPARE(page->grid()->model()->rowCount(), 8);
    // The legend appears only while marking is on; switching to the TEST list hides it again.
    QVERIFY(!page->legend()->isVisible());
    page->markingBox()->click();
    QVERIFY(page->legend()->isVisible());
    page->testButton()->click();
    QVERIFY(!page->legend()->isVisible());
    page->usersButton()->click();
    QCOMPARE(page->grid()->model()->columnCount(), 4);
    // The delete action is offered on the scrap list only; going back to the status list hides it.
    page->scrapButton()->click();
    QVERIFY(page->deleteAction()->isVisible());
    page->statusButton()->click();
    QVERIFY(!page->deleteAction()->isVisible());
    // Find ignores case: "ms 0001" puts the current row on row 5, which is where MS 0001 stands
    // among the eight identifiers in sorted order (DM 0001, DM 0002, DM L 001, DS 0001, DS 0002,
    // MS 0001, …).
    page->findField()->setText(QStringLiteral("ms 0001"));
    QTest::keyClick(page->findField(), Qt::Key_Return);
    QCOMPARE(page->grid()->currentIndex().row(), 5);
    // A hit raises no message at all.
    QVERIFY(m_prompter.records().isEmpty());
    page->findField()->setText(QStringLiteral("XY 1"));
    // A double click on the field also searches; an identifier that is not there gives the
    // not-found message, whose trailing space is part of the expected text.
    QTest::mouseDClick(page->findField(), Qt::LeftButton);
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Datensatz nicht gefunden "));
}

void tst_ListPages::scrapThroughTheOverview()
{
    OverviewPage *page = m_window->overviewPage();
    // After login the overview is the page shown, so no selectPage call is needed here.
    QCOMPARE(m_window->currentPage(), PageId::Overview);
    // The caption is compared exactly, trailing spaces included.
    QCOMPARE(page->scrapButton()->text(), QStringLiteral("Werkzeug verschrotten         "));
    page->scrapButton()->click();
    ScrapPanel *panel = page->scrapPanel();
    QVERIFY(panel->isVisible());
    // While the panel is open the grid is disabled; scrapping closes the panel and enables the
    // grid again.
    QVERIFY(!page->grid()->isEnabled());
    // The panel starts filled in with the first record's identifier and today's date, so only the
    // reason needs setting.
    QCOMPARE(panel->identifierField()->text(), QStringLiteral("DM 0001"));
    QCOMPARE(panel->dateField()->date(), QDate::currentDate());
    panel->reasonField()->setCurrentText(QStringLiteral("Verbogen"));
    panel->scrapButton()->click();
    QVERIFY(!panel->isVisible());
    QVERIFY(page->grid()->isEnabled());
    // The Schrott table is read directly; the scrapper is the name of the user that init logged
    // in.
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(q.exec(QStringLiteral("SELECT Kennung, [Begründung], Verschrotter FROM Schrott")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("DM 0001"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Verbogen"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Admin"));
    // finish ends the active query before the page switch below works on the same database.
    q.finish();
    // The scrap list shows it on page "Info".
    m_window->selectPage(PageId::Info);
    m_window->infoPage()->scrapButton()->click();
    // The scrap list now holds exactly the one record scrapped above.
    QCOMPARE(m_window->infoPage()->grid()->model()->rowCount(), 1);
}

// Tab and Shift+Tab leave a grid for the controls around it; the arrow keys move inside it.
void tst_ListPages::tabLeavesTheGrids_data()
{
    // The page travels as an int and is cast back with PageId(page) in the test body.
    QTest::addColumn<int>("page");
    QTest::newRow("Übersicht") << int(PageId::Overview);
    QTest::newRow("Info") << int(PageId::Info);
    QTest::newRow("Datenspeicher") << int(PageId::MasterData);
}

void tst_ListPages::tabLeavesTheGrids()
{
    QFETCH(int, page);
    m_window->selectPage(PageId(page));
    // The persons grid is only reached through its tab, so that tab is shown first.
    if (page == int(PageId::MasterData))
        m_window->masterDataPage()->showTab(MasterDataTab::Persons);
    QTableView *grid = page == int(PageId::Overview) ? m_window->overviewPage()->grid()
                       : page == int(PageId::Info)   ? m_window->infoPage()->grid()
                                                     : m_window->masterDataPage()->personsTab()->grid();
    QVERIFY(grid->isVisible());
    QAbstractItemModel *m = grid->model();
    QVERIFY(m->rowCount() > 2);
    // Walks past hidden columns so that the current cell lies in the first visible one.
    int shown = 0;
    while (grid->isColumnHidden(shown))
        ++shown;
    grid->setCurrentIndex(m->index(0, shown));
    // Each pass refocuses the grid, presses Tab or Shift+Tab, and demands that focus leaves while
    // the current row stays 0; a grid that moved between cells on Tab would fail both checks.
    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        grid->setFocus(Qt::OtherFocusReason);
        QCOMPARE(m_window->focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Tab, modifiers);
        QVERIFY2(m_window->focusWidget() != grid, modifiers ? "Shift+Tab" : "Tab");
        QCOMPARE(grid->currentIndex().row(), 0);
    }
    // Down arrow moves inside the grid from row 0 to row 1; the rowCount check above makes that
    // row exist.
    grid->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentIndex().row(), 1);
    // The grids of the test-module page are set alike.
    TestModulePage *modules = m_window->testModulePage();
    // These three grids are checked only through their tabKeyNavigation property, not with key
    // presses.
    for (QTableView *moduleGrid : {modules->recordGrid(), modules->referenceGrid(), modules->addressGrid()})
        QVERIFY(!moduleGrid->tabKeyNavigation());
}

void tst_ListPages::selectionThroughThePage()
{
    m_window->selectPage(PageId::Print);
    SelectionPanel *panel = m_window->printPage()->selectionPanel();
    QCOMPARE(panel->grid()->model()->rowCount(), 0); // the empty FILTERTA
    QCOMPARE(panel->keyLabel()->text(), QStringLiteral("Kennung:"));
    panel->filterField()->setFocus();
    // Item 3 of the filter combo is "MS"; setEditText then only sets the edit text without
    // choosing an item.
    QCOMPARE(panel->filterField()->itemText(3), QStringLiteral("MS"));
    panel->filterField()->setEditText(QStringLiteral("MS"));
    panel->pruefListe()->click();
    // With filter MS the Prüfliste holds two records; after clearing the filter the Lagerort list
    // counts all eight.
    QCOMPARE(panel->countLabel()->text(), QStringLiteral("Daten 2"));
    QCOMPARE(panel->listLabel()->text(), QStringLiteral("Prüfliste"));
    QCOMPARE(panel->grid()->model()->rowCount(), 2);
    QCOMPARE(panel->pruefListe()->text(), QStringLiteral("Prüfliste"));
    panel->filterField()->setEditText(QString());
    panel->lagerortListe()->click();
    QCOMPARE(panel->lagerortListe()->text(), QStringLiteral("Lagerordliste"));
    QCOMPARE(panel->countLabel()->text(), QStringLiteral("Daten 8"));
    // The date filter shows its picker and label; the key label follows the key.
    QVERIFY(!panel->untilLabel()->isVisible());
    // QWidget::isVisible is true only when every ancestor is shown, so this box is shown by hand
    // before the date widgets' visibility is checked.
    panel->orderBox()->show();
    panel->dateFilterBox()->click();
    QVERIFY(panel->untilLabel()->isVisible());
    QVERIFY(panel->untilDate()->isVisible());
    // The date label of the current selection is "Dat. <=" with two spaces, then today as
    // two-digit day, two-digit month and four-digit year.
    QCOMPARE(m_window->app().currentSelection().testModuleDateLabel(),
             QStringLiteral("Dat. <=  ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    panel->keyButton(4)->click();
    QCOMPARE(panel->keyLabel()->text(), QStringLiteral("Messmittelname"));
    // "Exportmodul " shows the (empty) export panel.
    QVERIFY(!panel->exportPanel()->isVisible());
    panel->exportBox()->click();
    QVERIFY(panel->exportPanel()->isVisible());
    // "> Zellen<<<<" makes a column at least as wide as its widest text.
    panel->grid()->setColumnWidth(0, 5);
    panel->fitColumns();
    QVERIFY(panel->grid()->columnWidth(0) >= panel->grid()->fontMetrics().horizontalAdvance(QStringLiteral("DM L 001")));
}

// The bench moves the date back and ticks "Bis zum Datum" itself: the page shows it, and building
// a list or opening the filter field afterwards keeps it.
void tst_ListPages::selectionSettingsChangedElsewhere()
{
    m_window->selectPage(PageId::Print);
    SelectionPanel *panel = m_window->printPage()->selectionPanel();
    CurrentSelection &selection = m_window->app().currentSelection();
    const QDate weekBack = QDate::currentDate().addDays(-7);
    // The settings are changed directly; settingsChanged() is the call after which the panel is
    // expected to show the new date and tick.
    selection.settings().date = weekBack;
    selection.settings().dateFilter = true;
    selection.settingsChanged();
    QVERIFY(panel->dateFilterBox()->isChecked());
    QCOMPARE(panel->untilDate()->date(), weekBack);
    // At this point the bench's refresh option is on.
    QVERIFY(m_window->app().benchController().options().refreshSelection);

    // The user clears the bench's refresh option; building lists does not tick it again.
    m_window->app().benchController().setRefreshSelection(false);
    panel->filterField()->setFocus();
    panel->pruefListe()->click();
    // Building the Prüfliste afterwards keeps both the date filter and its date, and leaves the
    // refresh option off.
    QVERIFY(selection.settings().dateFilter);
    QCOMPARE(selection.settings().date, weekBack);
    QVERIFY(!m_window->app().benchController().options().refreshSelection);

    // Switching the date filter off by hand is the user's step: the option is hidden and cleared.
    panel->orderBox()->show();
    panel->dateFilterBox()->click();
    // Unticking the date filter by hand clears it in the settings and hides the bench's refresh
    // option.
    QVERIFY(!selection.settings().dateFilter);
    QVERIFY(!m_window->app().benchController().options().refreshSelectionVisible);
}

void tst_ListPages::statisticsThroughTheTab()
{
    m_window->selectPage(PageId::TestModule);
    // The statistics tab is shown before its widgets are reached.
    m_window->testModulePage()->showTab(TestModuleTab::Statistics);
    StatisticsTab *tab = m_window->testModulePage()->statisticsTab();
    const std::pair<QPushButton *, const char *> captions[] = {
        {tab->countInstrumentsButton(), "Anzahl der Messmittel"}, {tab->countStatesButton(), "Prüfstatus"},
        {tab->insertRowButton(), "Einfügen >"},                   {tab->insertAllButton(), "Alles >> >"},
        {tab->clearButton(), "Löschen >"}};
    for (const auto &[button, caption] : captions)
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    // Counting states gives two rows; clearing empties the memo, and inserting everything then
    // yields text that splits on newlines into two parts.
    tab->countStatesButton()->click();
    QCOMPARE(tab->grid()->model()->rowCount(), 2);
    tab->clearButton()->click();
    QVERIFY(tab->memo()->toPlainText().isEmpty());
    tab->insertAllButton()->click();
    QCOMPARE(tab->memo()->toPlainText().split(QLatin1Char('\n')).size(), 2);
    tab->countInstrumentsButton()->click();
    // Counting instruments gives four rows.
    QCOMPARE(tab->grid()->model()->rowCount(), 4);
    // Both grids show the Info list now.
    QCOMPARE(m_window->infoPage()->grid()->model(), tab->grid()->model());
}

// QTEST_MAIN gives the test a QApplication, which the widgets need.
QTEST_MAIN(tst_ListPages)
#include "tst_ListPages.moc"
