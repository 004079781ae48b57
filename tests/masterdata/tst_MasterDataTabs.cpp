/*
 * Drives the master-data tabs, the overview, instrument-edit and print pages, and the reference
 * panel through a real MainWindow. Each test gets a window opened on a fresh register and a
 * ScriptedPrompter that answers every message box. Tests log in through the login box as Admin or
 * as the read-only Gast, then switch pages and tabs. They click widgets or type keys and check
 * widget state, controller state and database values read with scalar. clickRow and keyAt find
 * grid rows by the value in a key column, so the checks do not depend on row order. Prompter
 * answers are queued before the click that asks, and logIn clears the prompter, so its records
 * hold only messages the test itself caused.
 */
#include "app/Application.h"
#include "instruments/ui/PrintPage.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "instruments/OverviewController.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "instruments/ui/OverviewPage.h"
#include "masterdata/AddressesController.h"
#include "masterdata/KindsController.h"
#include "masterdata/MasterData.h"
#include "masterdata/PersonsController.h"
#include "masterdata/ReferencesController.h"
#include "masterdata/StatesController.h"
#include "masterdata/ui/AddressesTab.h"
#include "masterdata/ui/KindsTab.h"
#include "masterdata/ui/LoginBox.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/ui/PersonsTab.h"
#include "masterdata/ui/PlacesTab.h"
#include "masterdata/ui/PrintAddressBox.h"
#include "masterdata/ui/ReferencePanel.h"
#include "masterdata/ui/StatesTab.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Clicks the grid row whose key column holds `id`.
void clickRow(QTableView *grid, const QString &key, int id)
{
    // Assumes the grid's model is a QSqlQueryModel; the key column is looked up by field name.
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    const int column = model->record().indexOf(key);
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, column).data().toInt() == id) {
            const QModelIndex index = model->index(r, 0);
            // Scrolling first makes sure the row's rectangle is on screen before the click lands
            // on it.
            grid->scrollTo(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            return;
        }
    }
    // QFAIL ends only this helper; the calling test records the failure and returns at its next
    // check.
    QFAIL("row not found");
}

// Returns the key of the grid's current row, which shows which row a create or jump made current.
int keyAt(QTableView *grid, const QString &key)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    return model->record(grid->currentIndex().row()).value(key).toInt();
}

} // namespace

// The master-data tabs and the reference panel, driven through the real main window.
class tst_MasterDataTabs : public QObject {
    Q_OBJECT
private slots:
    // The environment is built once for the whole class, while the session and window are rebuilt
    // for every test.
    void initTestCase();
    void init();
    void cleanup();
    void personsPanelCreateChangeDelete();
    void deletingAPersonInUseEmptiesTheHolderShown();
    void readOnlyOpeningButtonsDoNothing();
    void stepButtonCancelsAnUnfinishedEdit();
    void holderLookUpResetsTheToggles();
    void placesTabSortsAndReadsAgainWhenEntered();
    void kindPanelShowsCheckAndWarning();
    void printPageShowsThePrintAddress();
    void referencePanelCreatesFromAChosenRow();

private:
    void logIn(const QString &name, const QString &password);
    void showTab(MasterDataTab tab);
    QVariant scalar(const QString &sql);
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    // Lives for the whole class and is handed to each new window; logIn clears it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_MasterDataTabs::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_MasterDataTabs::init()
{
    m_session = std::make_unique<Session>();
    // Every test starts from a freshly copied register, so rows created or deleted earlier are
    // gone.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
}

void tst_MasterDataTabs::cleanup()
{
    // The window is destroyed before the session it was opened with.
    m_window.reset();
    m_session.reset();
}

void tst_MasterDataTabs::logIn(const QString &name, const QString &password)
{
    QVERIFY(logInThroughBox(*m_window, name, password));
    m_prompter.clear();
}

void tst_MasterDataTabs::showTab(MasterDataTab tab)
{
    // The page is selected first, because showTab only switches within the master-data page.
    m_window->selectPage(PageId::MasterData);
    QCOMPARE(m_window->currentPage(), PageId::MasterData);
    m_window->masterDataPage()->showTab(tab);
}

// Returns an invalid QVariant when the query fails or finds no row, so toString gives an empty
// string and toInt gives 0.
QVariant tst_MasterDataTabs::scalar(const QString &sql)
{
    QSqlQuery q(m_window->app().registerData().db());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void tst_MasterDataTabs::personsPanelCreateChangeDelete()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    showTab(MasterDataTab::Persons);
    PersonsTab *tab = m_window->masterDataPage()->personsTab();
    QVERIFY(tab->isVisible());
    // The fresh register holds six persons.
    QCOMPARE(tab->grid()->model()->rowCount(), 6);
    QVERIFY(!tab->panel()->isVisible());

    // Create.
    tab->openCreateButton()->click();
    QVERIFY(tab->panel()->isVisible());
    QCOMPARE(tab->panel()->title(), QStringLiteral(" NEU ANLEGEN"));
    QVERIFY(tab->createButton()->isEnabled());
    QVERIFY(!tab->changeButton()->isEnabled() && !tab->deleteButton()->isEnabled());
    // The grid stays usable while creating and is disabled while changing.
    QVERIFY(tab->grid()->isEnabled());
    QCOMPARE(tab->lineEdit(PersonsController::Name2)->maxLength(), 20);
    QCOMPARE(tab->lineEdit(PersonsController::Number)->maxLength(), 15);
    typeKeys(tab->lineEdit(PersonsController::Name1), QStringLiteral("Jürgen"));
    typeKeys(tab->lineEdit(PersonsController::Name2), QStringLiteral("Müller"));
    // A person store asks two questions in this order, so both answers are queued before the
    // click.
    m_prompter.answer(Prompter::Answer::No); // no department
    m_prompter.answer(Prompter::Answer::No); // no further rows
    tab->createButton()->click();
    QVERIFY(!tab->panel()->isVisible());
    QCOMPARE(tab->grid()->model()->rowCount(), 7);
    // The new row becomes current and gets id 6, one past the existing rows.
    QCOMPARE(keyAt(tab->grid(), QStringLiteral("ID_Namen")), 6);
    // The untyped Personalnummer was stored as the placeholder ".".
    QCOMPARE(scalar(QStringLiteral("SELECT [Name 2] || '/' || Personalnummer FROM Namen WHERE ID_Namen = 6")).toString(),
             QStringLiteral("Müller/."));

    // Change the row just made.
    tab->openChangeButton()->click();
    QCOMPARE(tab->panel()->title(), QStringLiteral("ÄNDERN"));
    QVERIFY(!tab->grid()->isEnabled());
    QVERIFY(tab->changeButton()->isEnabled() && !tab->createButton()->isEnabled());
    QCOMPARE(tab->lineEdit(PersonsController::Name1)->text(), QStringLiteral("Jürgen"));
    // The field holds the stored "." from the create, so it is cleared before typing the new
    // number.
    clearByKeyboard(tab->lineEdit(PersonsController::Number));
    typeKeys(tab->lineEdit(PersonsController::Number), QStringLiteral("4711"));
    m_prompter.answer(Prompter::Answer::No);
    tab->changeButton()->click();
    QVERIFY(!tab->panel()->isVisible());
    QVERIFY(tab->grid()->isEnabled());
    QCOMPARE(scalar(QStringLiteral("SELECT Personalnummer FROM Namen WHERE ID_Namen = 6")).toString(), QStringLiteral("4711"));

    // Delete it.
    clickRow(tab->grid(), QStringLiteral("ID_Namen"), 6);
    tab->openDeleteButton()->click();
    QCOMPARE(tab->panel()->title(), QStringLiteral("LÖSCHEN"));
    QVERIFY(tab->deleteButton()->isEnabled() && !tab->changeButton()->isEnabled());
    // In delete mode the fields are shown but cannot be edited.
    QVERIFY(!tab->lineEdit(PersonsController::Name1)->isEnabled());
    m_prompter.answer(Prompter::Answer::Yes);
    tab->deleteButton()->click();
    QCOMPARE(m_prompter.lastMessage(), MasterDataController::deleteWarning());
    QVERIFY(!tab->panel()->isVisible());
    QCOMPARE(tab->grid()->model()->rowCount(), 6);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Namen WHERE ID_Namen = 6")).toInt(), 0);

    // Row 0 does not open for deletion.
    clickRow(tab->grid(), QStringLiteral("ID_Namen"), 0);
    tab->openDeleteButton()->click();
    QVERIFY(!tab->panel()->isVisible());
    QVERIFY(m_prompter.allAnswersUsed());
}

void tst_MasterDataTabs::deletingAPersonInUseEmptiesTheHolderShown()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    OverviewController &overview = m_window->app().overviewController();
    // rowOf maps the record id 3 to its current grid row.
    overview.setCurrentRow(overview.model()->rowOf(3)); // DS 0001, held by " Motorenbau"
    const QList<QComboBox *> holders = m_window->overviewPage()->findChildren<QComboBox *>(QStringLiteral("holderSecondField"));
    QCOMPARE(holders.size(), 1);
    QComboBox *holder = holders.first();
    QCOMPARE(holder->accessibleName(), QStringLiteral("Name 2"));
    QCOMPARE(holder->currentText(), QStringLiteral(" Motorenbau"));

    showTab(MasterDataTab::Persons);
    PersonsTab *tab = m_window->masterDataPage()->personsTab();
    clickRow(tab->grid(), QStringLiteral("ID_Namen"), 4);
    tab->openDeleteButton()->click();
    m_prompter.answer(Prompter::Answer::Yes);
    tab->deleteButton()->click();

    QCOMPARE(overview.details().identifier, QStringLiteral("DS 0001"));
    QVERIFY(overview.details().holderSecond.isEmpty());
    QVERIFY(holder->currentText().isEmpty());
    // Only the shown holder is emptied; the instrument row still refers to the deleted person's id
    // 4.
    QCOMPARE(scalar(QStringLiteral("SELECT Anwender FROM Verwaltung WHERE ID_Verwaltung = 3")).toInt(), 4);
}

void tst_MasterDataTabs::readOnlyOpeningButtonsDoNothing()
{
    logIn(QStringLiteral("Gast"), QStringLiteral("gast"));
    QVERIFY(m_window->app().registerData().readOnly());
    const QList<std::pair<MasterDataTab, MasterTableTab *>> tabs{
        {MasterDataTab::Persons, m_window->masterDataPage()->personsTab()},     {MasterDataTab::StoragePlaces, m_window->masterDataPage()->placesTab()},
        {MasterDataTab::Kinds, m_window->masterDataPage()->kindsTab()},         {MasterDataTab::States, m_window->masterDataPage()->statesTab()},
        {MasterDataTab::Addresses, m_window->masterDataPage()->addressesTab()},
    };
    for (const auto &[id, tab] : tabs) {
        showTab(id);
        QVERIFY(tab->grid()->model()->rowCount() > 1);
        // Row 1 is selected so that change and delete would have a non-zero row to open.
        tab->grid()->setCurrentIndex(tab->grid()->model()->index(1, 0));
        for (QPushButton *b : {tab->openCreateButton(), tab->openChangeButton(), tab->openDeleteButton()})
            b->click();
        QVERIFY(!tab->panel()->isVisible());
    }
    // Choosing the print address still works read-only and stores the current address id 21.
    m_window->masterDataPage()->addressesTab()->usePrintAddressButton()->click();
    QCOMPARE(scalar(QStringLiteral("SELECT Druckadresse FROM Inc")).toInt(), 21);
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_MasterDataTabs::stepButtonCancelsAnUnfinishedEdit()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    showTab(MasterDataTab::Kinds);
    KindsTab *kinds = m_window->masterDataPage()->kindsTab();
    kinds->openChangeButton()->click();
    QVERIFY(kinds->panel()->isVisible());
    QVERIFY(!kinds->grid()->isEnabled());
    showTab(MasterDataTab::States);
    m_window->masterDataPage()->statesTab()->openCreateButton()->click();

    m_window->selectPage(PageId::InstrumentEdit);
    // The Kind step cancels only the kinds panel; the states panel opened above stays open.
    m_window->instrumentEditPage()->stepButton(InstrumentEditController::Step::Kind)->click();
    QVERIFY(!m_window->app().masterData().kinds().panel().visible());
    QVERIFY(m_window->app().masterData().states().panel().visible()); // another step's table stays
    showTab(MasterDataTab::Kinds);
    QVERIFY(!kinds->panel()->isVisible());
    QVERIFY(kinds->grid()->isEnabled());

    // The repair-address step closes an open address panel.
    showTab(MasterDataTab::Addresses);
    m_window->masterDataPage()->addressesTab()->openCreateButton()->click();
    QVERIFY(m_window->app().masterData().addresses().panel().visible());
    m_window->selectPage(PageId::InstrumentEdit);
    m_window->instrumentEditPage()->addressButton()->click();
    QVERIFY(!m_window->app().masterData().addresses().panel().visible());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_MasterDataTabs::holderLookUpResetsTheToggles()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    showTab(MasterDataTab::Persons);
    PersonsTab *persons = m_window->masterDataPage()->personsTab();
    // The Name1 caption has a trailing space, and the comparison is exact.
    QCOMPARE(persons->name2Toggle()->text(), QStringLiteral("Unsortiert"));
    QCOMPARE(persons->name1Toggle()->text(), QStringLiteral("Unsortiert "));
    persons->name2Toggle()->click();
    persons->name1Toggle()->click();
    QCOMPARE(persons->name2Toggle()->text(), QStringLiteral("Sortier Name2"));
    QCOMPARE(persons->name1Toggle()->text(), QStringLiteral("Sortier Name1"));
    showTab(MasterDataTab::StoragePlaces);
    m_window->masterDataPage()->placesTab()->sortToggle()->click();
    QCOMPARE(m_window->masterDataPage()->placesTab()->sortToggle()->text(), QStringLiteral("Sortier Lagerort"));

    m_window->selectPage(PageId::Overview);
    // The holder lookup resets both person toggles and the person statement to the Name2 sort, but
    // leaves the places toggle alone.
    m_window->app().overviewController().enterHolderLookup();
    QCOMPARE(persons->name2Toggle()->text(), QStringLiteral("Unsortiert"));
    QCOMPARE(persons->name1Toggle()->text(), QStringLiteral("Unsortiert "));
    QCOMPARE(m_window->app().masterData().persons().statement(), PersonsController::sortedByName2());
    QCOMPARE(m_window->masterDataPage()->placesTab()->sortToggle()->text(), QStringLiteral("Sortier Lagerort"));
    m_window->app().overviewController().enterPlaceLookup();
    // Only the place lookup resets the places toggle.
    QCOMPARE(m_window->masterDataPage()->placesTab()->sortToggle()->text(), QStringLiteral("Unsortiert"));
}

void tst_MasterDataTabs::placesTabSortsAndReadsAgainWhenEntered()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    showTab(MasterDataTab::StoragePlaces);
    PlacesTab *tab = m_window->masterDataPage()->placesTab();
    auto *model = qobject_cast<QSqlQueryModel *>(tab->grid()->model());
    const int compartment = model->record().indexOf(QStringLiteral("Lagerfach"));
    // Clicking the Lagerfach header sorts the grid by that column, yet the sort toggle keeps its
    // unsorted caption.
    QTest::mouseClick(tab->grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(tab->grid()->horizontalHeader()->sectionViewportPosition(compartment) + 5, 5));
    QCOMPARE(model->index(1, compartment).data().toString(), QStringLiteral("Schrank Nr.1/1"));
    QCOMPARE(tab->sortToggle()->text(), QStringLiteral("Unsortiert"));

    QSqlQuery q(m_window->app().registerData().db());
    // Inserted behind the model's back; the grid does not see the row until the tab is entered
    // again.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Lagerort (ID_Lagerort, Lagerort, Lagerfach) VALUES (9, 'Aussenlager', 'Container')")));
    QCOMPARE(model->rowCount(), 5);
    showTab(MasterDataTab::Kinds);
    // Leaving the tab and coming back makes the model read again, which brings in the sixth row.
    showTab(MasterDataTab::StoragePlaces);
    QCOMPARE(model->rowCount(), 6);
}

void tst_MasterDataTabs::kindPanelShowsCheckAndWarning()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    showTab(MasterDataTab::Kinds);
    KindsTab *tab = m_window->masterDataPage()->kindsTab();
    tab->openCreateButton()->click();
    QVERIFY(tab->codeCheckButton()->isVisible());
    // A code typed in lower case still gets the "code taken" message.
    typeKeys(tab->lineEdit(KindsController::Code), QStringLiteral("ms"));
    tab->codeCheckButton()->click();
    QCOMPARE(m_prompter.lastMessage(), KindsController::codeTakenByCheck());
    tab->cancelButton()->click();
    QVERIFY(!tab->panel()->isVisible());
    clickRow(tab->grid(), QStringLiteral("ID_Werkzeug"), 103);
    tab->openDeleteButton()->click();
    // On delete the code check button is hidden and the warning line is shown instead.
    QVERIFY(!tab->codeCheckButton()->isVisible());
    QVERIFY(tab->warningLine()->isVisible());
    QCOMPARE(tab->warningLine()->text(), QStringLiteral("Vermeiden Sie bitte nach Möglichkeit das löschen!"));
    tab->cancelButton()->click();
    // Cancel clears the warning text, so it does not carry over to the next panel.
    QVERIFY(tab->warningLine()->text().isEmpty());
}

void tst_MasterDataTabs::printPageShowsThePrintAddress()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    showTab(MasterDataTab::Addresses);
    AddressesTab *tab = m_window->masterDataPage()->addressesTab();
    // Stores 22 as the print address; clicking another row afterwards must not change it.
    clickRow(tab->grid(), QStringLiteral("Adressen_inc"), 22);
    tab->usePrintAddressButton()->click();
    QCOMPARE(scalar(QStringLiteral("SELECT Druckadresse FROM Inc")).toInt(), 22);
    clickRow(tab->grid(), QStringLiteral("Adressen_inc"), 2);
    // The jump of the page's bar leads to "Druck - Prüfvorlage".
    auto *toPrint = m_window->masterDataPage()->findChild<QPushButton *>(QStringLiteral("toPrintButton"));
    QVERIFY(toPrint);
    QCOMPARE(toPrint->text(), QStringLiteral("Zur Druckvorlage"));
    toPrint->click();
    QCOMPARE(m_window->currentPage(), PageId::Print);
    // The jump makes the print address row current again, even though row 2 was clicked last.
    QCOMPARE(m_window->app().masterData().addresses().currentId(), 22);
    QCOMPARE(keyAt(tab->grid(), QStringLiteral("Adressen_inc")), 22);
    QVERIFY(m_window->printPage()->printAddressBox()->addressLabel()->text().contains(QStringLiteral("Werkzeugservice Süd")));
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_MasterDataTabs::referencePanelCreatesFromAChosenRow()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    m_window->selectPage(PageId::Print);
    ReferencePanel *panel = m_window->printPage()->referencePanel();
    QVERIFY(!panel->panel()->isVisible());
    panel->toggleButton()->click();
    QVERIFY(panel->panel()->isVisible());
    QCOMPARE(panel->list()->model()->rowCount(), 1);
    // The fresh register holds a single reference row.
    const QRect cell = panel->list()->visualRect(panel->list()->model()->index(0, 0));
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, cell.center());
    // The first click selects the row, and the double-click copies it into the panel's fields.
    QTest::mouseDClick(panel->list()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(panel->originField()->text(), QStringLiteral("Eigen"));
    QVERIFY(panel->referenceField()->currentText().startsWith(QStringLiteral("Drei Referenz-Manometer")));
    clearByKeyboard(panel->originField());
    typeKeys(panel->originField(), QStringLiteral("Extern"));
    panel->referenceField()->setCurrentIndex(1); // "Endmasskasten "
    panel->createButton()->click();
    QVERIFY(m_prompter.records().isEmpty());
    QCOMPARE(panel->list()->model()->rowCount(), 2);
    // The new row gets id 2 and joins the chosen reference, the typed origin and the name held
    // with it.
    QCOMPARE(scalar(QStringLiteral("SELECT Referenz || '|' || Herkunft || '|' || Name FROM Referenzen WHERE ID_Referenz = 2"))
                 .toString(),
             QStringLiteral("Endmasskasten |Extern|Herr"));
    // The controller's current reference follows the newly created row.
    QCOMPARE(m_window->app().masterData().references().reference(), QStringLiteral("Endmasskasten "));
    panel->closeButton()->click();
    QVERIFY(!panel->panel()->isVisible());
}

// Needs a full widget application, because these tests click real buttons and grids.
QTEST_MAIN(tst_MasterDataTabs)
#include "tst_MasterDataTabs.moc"
