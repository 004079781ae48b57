/*
 * Drives the overview and record pages of a whole MainWindow through their widgets. It checks
 * captions, search results, colouring, layout under resizing, the five-step create flow, record
 * changes, date and interval handling, read-only behaviour and accessibility. initTestCase builds
 * one TestEnvironment for the run. init gives each test a new Session and a window from
 * openWindowOnFreshRegister, and cleanup drops the window before the session. Most tests log in
 * through the login box, click buttons and grid rows, answer prompts through the shared
 * ScriptedPrompter, and read results back from the widgets or straight from the register database
 * with QSqlQuery.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/WindowScaleRule.h"
#include "app/ui/SettingsPage.h"
#include "common/Session.h"
#include "common/ui/StatusLamp.h"
#include "instruments/InstrumentEditController.h"
#include "instruments/OverviewController.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "instruments/ui/OverviewPage.h"
#include "masterdata/ui/RangeFilterMenu.h"
#include "instruments/ui/ScrapPanel.h"
#include "masterdata/ui/LoginBox.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// Pages "Übersicht" and "Neu anlegen / ändern" driven through their widgets.
class tst_InstrumentPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonCaptions_data();
    void buttonCaptions();
    void searchThroughTheField_data();
    void searchThroughTheField();
    void checkenShowsLegendAndDate();
    void checkenKeepsTheWindowWidth();
    void scrapPanelOpensAtItsSizeInsideTheWindow();
    void remarkWholeAndGridTakesTheRoom();
    void lockLampOpensTheGroup();
    void createThroughThePage();
    void selectionListHidesTheIdentifier_data();
    void selectionListHidesTheIdentifier();
    void changeRecordFromTheOverview();
    void intervalOutsideTheListIsShown();
    void storedIntervalIsShownOnTheOverview_data();
    void storedIntervalIsShownOnTheOverview();
    void missingDateIsShownEmptyAndCanBeSet_data();
    void missingDateIsShownEmptyAndCanBeSet();
    void groupFilterMenuOnlyForRanges();
    void readOnlyButtonsDoNothing();
    void screenReadersHearLabelsAndStatusText();

private:
    // Fails the calling test through QVERIFY when the login box refuses the name and password.
    void logIn(const QString &name, const QString &password);
    // Clicks the first row whose cell under the header column equals value, failing the test when
    // no row matches.
    void clickRow(QTableView *grid, const QString &column, const QString &value);
    // Created once in initTestCase and kept for the whole run; every window is opened on it.
    std::unique_ptr<TestEnvironment> m_env;
    // Replaced in each init, so login state never carries over between tests.
    std::unique_ptr<Session> m_session;
    // A plain member, so cleanup resets neither its queued answers nor its recorded messages;
    // tests that compare the whole message list call clear() first.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_InstrumentPages::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_InstrumentPages::init()
{
    m_session = std::make_unique<Session>();
    // The counts checked later (8 rows in Verwaltung, 1 in Schrott) assume each window starts from
    // the same sample data.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
}

void tst_InstrumentPages::cleanup()
{
    // The resets run in reverse order of creation, so the window never outlives the session it was
    // opened with.
    m_window.reset();
    m_session.reset();
}

void tst_InstrumentPages::logIn(const QString &name, const QString &password)
{
    QVERIFY(logInThroughBox(*m_window, name, password));
}

void tst_InstrumentPages::clickRow(QTableView *grid, const QString &column, const QString &value)
{
    QAbstractItemModel *m = grid->model();
    // Lazily filled models hold only a first batch of rows; without fetching everything, rows
    // further down would never be found.
    while (m->canFetchMore({}))
        m->fetchMore({});
    // With duplicate headers the last match wins, since the loop does not stop.
    int c = -1;
    for (int i = 0; i < m->columnCount(); ++i)
        if (m->headerData(i, Qt::Horizontal).toString() == column)
            c = i;
    QVERIFY2(c >= 0, qPrintable(column));
    // The row is found by any column, hidden ones included, and clicked where it shows.
    int shown = 0;
    // A hidden column has an empty visual rect, so the click goes to the first shown column of the
    // matching row.
    while (shown < m->columnCount() && grid->isColumnHidden(shown))
        ++shown;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->data(m->index(r, c)).toString() == value) {
            // Scrolling first puts the cell inside the viewport, where its visual rect is valid
            // for the click.
            grid->scrollTo(m->index(r, shown));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(r, shown)).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no row with %1 = %2").arg(column, value)));
}

void tst_InstrumentPages::buttonCaptions_data()
{
    // Each row pairs a button's object name with its exact caption; trailing and doubled spaces
    // are part of the expected text.
    QTest::addColumn<bool>("overview"); // else "Neu anlegen / ändern"
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const struct {
        bool overview;
        const char *name;
        const char *caption;
    } rows[] = {
        {true, "findButton", "Find"},
        {true, "sortedBox", "Sortiert"},
        {true, "byNameBox", "Name"},
        {true, "checkenButton", "Checken"},
        {true, "pictureButton", "Bild"},
        {true, "dateModeButton", "Datum bearbeiten"},
        {true, "storeLastInspectionButton", "<< O K "},
        {true, "storeFirstInspectionButton", "<< O K "},
        {true, "changeRecordButton", "Datensatz ändern"},
        {true, "scrapButton", "Werkzeug verschrotten         "},
        {true, "deleteButton", "Datensatz löschen"},
        {false, "kindStepButton", "1. WERKZEUG"},
        {false, "holderStepButton", "2.  BESITZER"},
        {false, "placeStepButton", "3. LAGERORT"},
        {false, "stateStepButton", "4. STATUS"},
        {false, "rangeStepButton", "5. MESSBEREICH"},
        {false, "addressButton", "? Rep.Adresse   "},
        {false, "chooseRecordButton", "DATENSATZ -AUSWÄHLEN   "},
        {false, "cancelChangeButton", "X"},
        {false, "storeNewButton", "6. NEU ANLEGEN"},
        {false, "storeChangeButton", "6. DATENSATZ  ÄNDERN"},
        {false, "checkIdentifierButton", " ?"},
        {false, "zeroFillBox", "0000"},
        {false, "rangeFilterButton", "Messweitenfilter"},
        {false, "autoFilterBox", "Messweiten automatisch"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.overview << QString::fromUtf8(r.name) << QString::fromUtf8(r.caption);
}

void tst_InstrumentPages::buttonCaptions()
{
    QFETCH(bool, overview);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // The cast gives both branches of the conditional the common type QWidget*.
    QWidget *page = overview ? static_cast<QWidget *>(m_window->overviewPage()) : m_window->instrumentEditPage();
    const QList<QAbstractButton *> found = page->findChildren<QAbstractButton *>(name);
    // Exactly one button of that name must exist on the page; a duplicate name fails here.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->text(), caption);
}

void tst_InstrumentPages::searchThroughTheField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<int>("count");
    // Expected counts for the sample register. The "%", "_" and quote entries must match nothing,
    // so these characters act neither as LIKE wildcards nor as query syntax.
    QTest::newRow("MS") << "MS" << false << 2;
    QTest::newRow("d") << "d" << false << 5;
    QTest::newRow("percent") << "%" << false << 0;
    QTest::newRow("underscore") << "_" << false << 0;
    QTest::newRow("quote") << "'" << false << 0;
    QTest::newRow("Mess by name") << "mess" << true << 2;
}

void tst_InstrumentPages::searchThroughTheField()
{
    QFETCH(QString, text);
    QFETCH(bool, byName);
    QFETCH(int, count);
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    OverviewPage *page = m_window->overviewPage();
    QCOMPARE(m_window->currentPage(), PageId::Overview);
    page->byNameBox()->setChecked(byName);
    // The field is entered anew (after the login it may hold the focus already).
    page->byNameBox()->setFocus();
    page->searchField()->setFocus();
    page->searchField()->setEditText(text);
    page->findButton()->click();
    // The count label has two spaces between the word and the number.
    QCOMPARE(page->countLabel()->text(), QStringLiteral("Anzahl  %1").arg(count));
    QCOMPARE(page->grid()->model()->rowCount(), count);
    // The search list offers the kind codes (or names) after an empty entry.
    QCOMPARE(page->searchField()->itemText(0), QString());
    QCOMPARE(page->searchField()->itemText(3), byName ? QStringLiteral("Messschieber") : QStringLiteral("MS"));
}

void tst_InstrumentPages::checkenShowsLegendAndDate()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    OverviewPage *page = m_window->overviewPage();
    QVERIFY(!page->legend()->isVisible());
    QVERIFY(!page->referenceDate()->isVisible());
    page->checkenButton()->click();
    QVERIFY(page->legend()->isVisible());
    QVERIFY(page->referenceDate()->isVisible());
    // Checken starts against today's date.
    QCOMPARE(page->referenceDate()->date(), QDate::currentDate());
    // The sample instruments were inspected in 2012: against today they are red (DS 0001 is defect).
    QAbstractItemModel *m = page->grid()->model();
    // The first row is pure red against today; setting an earlier reference date recolours the
    // same model to pure green without a new search.
    QCOMPARE(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0x00, 0x00));
    page->referenceDate()->setDate(QDate(2013, 1, 1));
    QCOMPARE(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0x00, 0xFF, 0x00));
    page->checkenButton()->click();
    QVERIFY(!page->legend()->isVisible());
    // Switching Checken off removes the background role entirely, rather than setting a neutral
    // colour.
    QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
}

// "Checken" shows the reference date and the legend without widening the window.
void tst_InstrumentPages::checkenKeepsTheWindowWidth()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    // The resize is followed by delivering posted events, so that deferred layout requests are
    // handled before anything is measured.
    m_window->resize(900, 725);
    QCoreApplication::sendPostedEvents();
    // Confirms that the window really took the requested size before the width is compared.
    QCOMPARE(m_window->size(), QSize(900, 725));
    OverviewPage *page = m_window->overviewPage();
    page->checkenButton()->click();
    QCoreApplication::sendPostedEvents();
    QVERIFY(page->legend()->isVisible());
    QCOMPARE(m_window->width(), 900);
    // The legend's rectangle in window coordinates must lie fully inside the window.
    const QRect legend(page->legend()->mapTo(m_window.get(), QPoint(0, 0)), page->legend()->size());
    QVERIFY(m_window->rect().contains(legend));
    QVERIFY(page->legend()->width() >= page->legend()->sizeHint().width()); // every caption whole
    page->checkenButton()->click();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_window->width(), 900);
}

// The remark of the current record shows whole at the designed size; a larger window goes to
// the grid, the detail groups keep their width.
void tst_InstrumentPages::remarkWholeAndGridTakesTheRoom()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    // The test screen is narrow: the fonts were made smaller at start. Back to the designed ones.
    const auto start = WindowScaleRule::startScale(m_window->screen()->geometry().width());
    if (start)
        m_window->scaleWindow({start->denominator, start->numerator});
    // After undoing the start scale, the window font must match the application font.
    QCOMPARE(m_window->font().pointSizeF(), QApplication::font().pointSizeF());
    m_window->resize(900, 725);
    m_window->selectPage(PageId::Overview);
    QCoreApplication::sendPostedEvents();
    OverviewPage *page = m_window->overviewPage();
    auto *remark = page->findChild<QLineEdit *>(QStringLiteral("overviewRemarkField"));
    QVERIFY(remark);
    QVERIFY(page->grid()->model()->rowCount() > 0);
    // Selecting row 0 loads that record, and with it its remark.
    page->grid()->setCurrentIndex(page->grid()->model()->index(0, 0));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!remark->text().isEmpty());
    const int needed = remark->fontMetrics().horizontalAdvance(remark->text());
    // The field must be at least 8 pixels wider than the remark's text.
    QVERIFY2(remark->width() - 8 >= needed, qPrintable(QStringLiteral("%1 < %2").arg(remark->width()).arg(needed)));

    QWidget *details = page->findChild<QWidget *>(QStringLiteral("detailsPanel"));
    QVERIFY(details);
    const int gridBefore = page->grid()->width();
    const int detailsBefore = details->width();
    m_window->resize(1920, 1080);
    QCoreApplication::sendPostedEvents();
    // The details panel may grow only up to its maximum width, or not at all.
    QVERIFY(details->width() <= qMax(detailsBefore, details->maximumWidth()));
    // The window grows by 1020 pixels. The grid must take all of it except what the details panel
    // gained, with 20 pixels of slack; with the panel unchanged, the grid grows by at least 1000.
    QVERIFY2(page->grid()->width() - gridBefore >= 1920 - 900 - (details->width() - detailsBefore) - 20,
             qPrintable(QStringLiteral("%1 -> %2").arg(gridBefore).arg(page->grid()->width())));
    if (start)
        m_window->scaleWindow(*start);
    m_window->resize(900, 725);
}

// The scrap panel floats over the page: it opens at its own size, inside the window, and its
// "Verschrotten" can be clicked.
void tst_InstrumentPages::scrapPanelOpensAtItsSizeInsideTheWindow()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    m_window->resize(900, 725);
    QCoreApplication::sendPostedEvents();
    OverviewPage *page = m_window->overviewPage();
    page->scrapButton()->click();
    ScrapPanel *panel = page->scrapPanel();
    QVERIFY(panel->isVisible());
    // The panel must open at no less than its minimum size hint and, in this window, taller than
    // 150 pixels.
    QVERIFY(panel->width() >= panel->minimumSizeHint().width());
    QVERIFY(panel->height() >= panel->minimumSizeHint().height());
    QVERIFY(panel->height() > 150);
    const QRect inWindow(panel->mapTo(m_window.get(), QPoint(0, 0)), panel->size());
    QVERIFY(m_window->rect().contains(inWindow));
    // Each control must have its minimum height and lie wholly inside the panel.
    for (QWidget *control : std::initializer_list<QWidget *>{panel->identifierField(), panel->dateField(), panel->reasonField(),
                                                             panel->actionField(), panel->scrapButton(), panel->cancelButton()}) {
        QVERIFY2(control->height() >= control->minimumSizeHint().height(), qPrintable(control->objectName()));
        QVERIFY(panel->rect().contains(QRect(control->mapTo(panel, QPoint(0, 0)), control->size())));
    }
    QPushButton *scrap = panel->scrapButton();
    // Hit-testing the button's centre must return the button itself, so nothing covers it.
    QCOMPARE(QApplication::widgetAt(scrap->mapToGlobal(scrap->rect().center())), scrap);
    // A reason is entered before scrapping.
    panel->reasonField()->setCurrentText(QStringLiteral("Verbogen"));
    QTest::mouseClick(scrap, Qt::LeftButton);
    // A successful scrap closes the panel and leaves exactly one row in Schrott.
    QVERIFY(!panel->isVisible());
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Schrott")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void tst_InstrumentPages::lockLampOpensTheGroup()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    OverviewPage *page = m_window->overviewPage();
    // Group 0 stays disabled until its lamp is clicked, and the lamp then shows green.
    QVERIFY(!page->group(0)->isEnabled());
    QTest::mouseClick(page->lamp(0), Qt::LeftButton);
    QVERIFY(page->group(0)->isEnabled());
    QCOMPARE(page->lamp(0)->state(), Lamp::Green);
    // The identifier field warns on every click.
    QTest::mouseClick(page->identifierField(), Qt::LeftButton);
    QVERIFY(m_prompter.lastMessage().startsWith(QStringLiteral("Achtung\n\nÄndern Sie die Kennung")));
    // The technical columns are hidden after the login's "Zur Übersicht".
    QTableView *grid = page->grid();
    // column() maps a header name to its model index; the internal key column must be hidden and
    // Kennung shown.
    QVERIFY(grid->isColumnHidden(m_window->app().overviewController().model()->column(QStringLiteral("ID_Verwaltung"))));
    QVERIFY(!grid->isColumnHidden(m_window->app().overviewController().model()->column(QStringLiteral("Kennung"))));
}

void tst_InstrumentPages::createThroughThePage()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    m_window->selectPage(PageId::InstrumentEdit);
    InstrumentEditPage *page = m_window->instrumentEditPage();
    QTableView *grid = page->selectionGrid();
    // Each step button fills the shared selection grid with its own list, and a row click picks
    // the entry for that step.
    page->stepButton(InstrumentEditController::Step::Kind)->click();
    clickRow(grid, QStringLiteral("Typ"), QStringLiteral("MS"));
    QCOMPARE(page->statusLine()->text(), QStringLiteral("Oben im roten Feld die Kennung eintragen"));
    // Clearing first makes the typed 7 the whole number instead of being appended to the old text.
    page->numberField()->clear();
    QTest::keyClicks(page->numberField(), QStringLiteral("7"));
    page->stepButton(InstrumentEditController::Step::Holder)->click();
    clickRow(grid, QStringLiteral("ID_Namen"), QStringLiteral("3"));
    page->stepButton(InstrumentEditController::Step::Place)->click();
    clickRow(grid, QStringLiteral("ID_Lagerort"), QStringLiteral("2"));
    page->stepButton(InstrumentEditController::Step::State)->click();
    clickRow(grid, QStringLiteral("ID_Zustand"), QStringLiteral("1"));
    // The Yes has to be queued before the click that prompts; the test then expects the stored
    // remark "Digital ".
    m_prompter.answer(Prompter::Answer::Yes); // a digital caliper
    page->stepButton(InstrumentEditController::Step::Range)->click();
    clickRow(grid, QStringLiteral("Gruppe"), QStringLiteral("0,02 mm Digital"));
    // All five step lamps must be green before storing.
    for (int step = 0; step < 5; ++step)
        QCOMPARE(page->lamp(step)->state(), Lamp::Green);
    page->storeNewButton()->click();
    // The identifier joins the kind code and the number zero-filled to four digits: MS and 7 give
    // "MS 0007".
    QCOMPARE(page->statusLine()->text(), QStringLiteral("MS 0007 Messschieber ANGELEGT "));
    // After storing, the number field falls back to "0".
    QCOMPARE(page->numberField()->text(), QStringLiteral("0"));
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(q.exec(QStringLiteral("SELECT [Letzte-Prüfung], Bemerkung FROM Verwaltung WHERE Kennung = 'MS 0007'")) && q.next());
    // Dates are stored as text in dd.MM.yyyy form and compared as strings.
    QCOMPARE(q.value(0).toString(), QStringLiteral("09.09.1999"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Digital "));
    // A second one with the same number is refused.
    page->stepButton(InstrumentEditController::Step::Kind)->click();
    clickRow(grid, QStringLiteral("Typ"), QStringLiteral("MS"));
    page->numberField()->clear();
    QTest::keyClicks(page->numberField(), QStringLiteral("7"));
    QTest::keyClick(page->numberField(), Qt::Key_Return); // Enter checks as " ?" does
    QVERIFY(m_prompter.lastMessage().contains(QStringLiteral("Die Kennung ist schon vorhanden")));
}

// The selection list of "Neu anlegen / ändern" shows names, not the internal identifier, and
// gives them their width.
void tst_InstrumentPages::selectionListHidesTheIdentifier_data()
{
    // The step travels as int because the data column needs a registered type; it is converted
    // back to Step before the click.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("kinds") << int(InstrumentEditController::Step::Kind) << "ID_Werkzeug" << "Werkzeugname";
    QTest::newRow("persons") << int(InstrumentEditController::Step::Holder) << "ID_Namen" << "Name 2";
    QTest::newRow("places") << int(InstrumentEditController::Step::Place) << "ID_Lagerort" << "Lagerort";
    QTest::newRow("states") << int(InstrumentEditController::Step::State) << "ID_Zustand" << "Zustand";
    QTest::newRow("ranges") << int(InstrumentEditController::Step::Range) << "ID_Messwerte" << "Messbereich";
}

void tst_InstrumentPages::selectionListHidesTheIdentifier()
{
    QFETCH(int, step);
    QFETCH(QString, key);
    QFETCH(QString, name);
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    m_window->resize(900, 725);
    m_window->selectPage(PageId::InstrumentEdit);
    QCoreApplication::sendPostedEvents();
    InstrumentEditPage *page = m_window->instrumentEditPage();
    page->stepButton(InstrumentEditController::Step(step))->click();
    QCoreApplication::sendPostedEvents();
    QTableView *grid = page->selectionGrid();
    QAbstractItemModel *m = grid->model();
    // One pass finds the key column, the name column and the first visible column by header text.
    int keyColumn = -1, nameColumn = -1, firstShown = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString header = m->headerData(c, Qt::Horizontal).toString();
        keyColumn = header == key ? c : keyColumn;
        nameColumn = header == name ? c : nameColumn;
        if (firstShown < 0 && !grid->isColumnHidden(c))
            firstShown = c;
    }
    QVERIFY(keyColumn >= 0 && nameColumn >= 0);
    QVERIFY(grid->isColumnHidden(keyColumn));
    QVERIFY(!grid->isColumnHidden(nameColumn));
    // The first visible column must not be the key, so clicks and the eye land on names.
    QVERIFY(firstShown != keyColumn);
    QVERIFY(grid->width() >= 340);
    int widest = 0; // the names are shown whole
    // Only the first 20 rows are measured against the name column's width.
    for (int r = 0; r < qMin(m->rowCount(), 20); ++r)
        widest = qMax(widest, grid->fontMetrics().horizontalAdvance(m->data(m->index(r, nameColumn)).toString()));
    QVERIFY2(grid->columnWidth(nameColumn) >= widest, qPrintable(QString::number(grid->columnWidth(nameColumn))));
    // Widening the name column must not widen the window beyond 900.
    QCOMPARE(m_window->width(), 900);
}

void tst_InstrumentPages::changeRecordFromTheOverview()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    OverviewPage *overview = m_window->overviewPage();
    // Selecting DS 0002 and pressing change must switch to the record page with that record
    // loaded.
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0002"));
    overview->changeRecordButton()->click();
    QCOMPARE(m_window->currentPage(), PageId::InstrumentEdit);
    InstrumentEditPage *page = m_window->instrumentEditPage();
    QCOMPARE(page->numberField()->text(), QStringLiteral("0002"));
    // While a record is being changed, only "store change" is enabled; after a confirmed store,
    // "store new" is enabled again.
    QVERIFY(page->storeChangeButton()->isEnabled());
    QVERIFY(!page->storeNewButton()->isEnabled());
    // The change is confirmed through the queued Yes.
    page->intervalField()->setCurrentText(QStringLiteral("6"));
    m_prompter.answer(Prompter::Answer::Yes);
    page->storeChangeButton()->click();
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(q.exec(QStringLiteral("SELECT Intervall FROM Verwaltung WHERE Kennung = 'DS 0002'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 6);
    QVERIFY(page->storeNewButton()->isEnabled());
}

// The overview allows intervals the record page does not offer: the page shows the stored one,
// and choosing the entry that was shown before ("12") stores it.
void tst_InstrumentPages::intervalOutsideTheListIsShown()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    QSqlQuery q(m_window->app().registerData().db());
    // 36 is written straight into the database, bypassing the page lists, before the record is
    // opened.
    QVERIFY(q.exec(QStringLiteral("UPDATE Verwaltung SET Intervall = 36 WHERE Kennung = 'DS 0002'")));
    OverviewPage *overview = m_window->overviewPage();
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0002"));
    overview->changeRecordButton()->click();
    QComboBox *interval = m_window->instrumentEditPage()->intervalField();
    QCOMPARE(interval->currentText(), QStringLiteral("36"));
    // findText picks the listed "12" entry; storing it must replace the 36.
    interval->setCurrentIndex(interval->findText(QStringLiteral("12")));
    m_prompter.answer(Prompter::Answer::Yes);
    m_window->instrumentEditPage()->storeChangeButton()->click();
    QVERIFY(q.exec(QStringLiteral("SELECT Intervall FROM Verwaltung WHERE Kennung = 'DS 0002'")) && q.next());
    QCOMPARE(q.value(0).toInt(), 12);
}

// The overview's "Prüfintervall" shows every stored interval, also those its list lacks (8 from
// the record page); the next record with a listed interval shows the plain list again.
void tst_InstrumentPages::storedIntervalIsShownOnTheOverview_data()
{
    QTest::addColumn<int>("months");
    QTest::newRow("8 from the record page") << 8;
    QTest::newRow("7 from an older file") << 7;
    QTest::newRow("36 of the list") << 36;
}

void tst_InstrumentPages::storedIntervalIsShownOnTheOverview()
{
    QFETCH(int, months);
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(q.prepare(QStringLiteral("UPDATE Verwaltung SET Intervall = ? WHERE Kennung = 'DS 0002'")));
    q.addBindValue(months);
    QVERIFY(q.exec());
    // search() reloads the overview so that the interval written directly is read back.
    m_window->app().overviewController().search();
    OverviewPage *overview = m_window->overviewPage();
    QComboBox *interval = overview->intervalField();
    // Taken before any record is selected, this is the size of the plain list.
    const int listed = interval->count();
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0002"));
    QCOMPARE(interval->currentText(), QString::number(months));
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0001"));
    // After a record with a listed interval, the list returns to its plain size, so any extra
    // entry added for an unlisted value is gone.
    QCOMPARE(interval->count(), listed);
    QVERIFY(!interval->currentText().isEmpty());
}

// A record whose stored date is empty or unreadable shows that date as an empty, marked field
// (not the date of the record loaded before); once the user sets it, the record is stored.
void tst_InstrumentPages::missingDateIsShownEmptyAndCanBeSet_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("last, empty") << "Letzte-Prüfung" << "";
    QTest::newRow("last, unreadable") << "Letzte-Prüfung" << "31.02.20x2";
    QTest::newRow("first, empty") << "Erste-Prüfung" << "";
    QTest::newRow("first, unreadable") << "Erste-Prüfung" << "kaputt";
}

void tst_InstrumentPages::missingDateIsShownEmptyAndCanBeSet()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    QSqlQuery q(m_window->app().registerData().db());
    // The column name is spliced into brackets because it contains a hyphen; the stored value is
    // bound.
    QVERIFY(q.prepare(QStringLiteral("UPDATE Verwaltung SET [%1] = ? WHERE Kennung = 'DS 0002'").arg(column)));
    q.addBindValue(stored);
    QVERIFY(q.exec());
    m_window->app().overviewController().search();
    OverviewPage *overview = m_window->overviewPage();
    InstrumentEditPage *page = m_window->instrumentEditPage();
    // Letzte-Prüfung maps to the inspection date picker, and the other column to the
    // first-inspection picker.
    QDateEdit *picker = column == QStringLiteral("Letzte-Prüfung") ? page->inspectionDate() : page->firstInspectionDate();
    // First a record with both dates, then the one without.
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0001"));
    overview->changeRecordButton()->click();
    QVERIFY(!picker->text().trimmed().isEmpty());
    // No red mark on a record with a valid date.
    QVERIFY(!picker->styleSheet().contains(QStringLiteral("#FF0000")));
    m_window->selectPage(PageId::Overview);
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0002"));
    overview->changeRecordButton()->click();
    QCOMPARE(page->numberField()->text(), QStringLiteral("0002"));
    // The picker must be empty, not showing the date left over from DS 0001, and must carry the
    // red mark plus an accessible description.
    QVERIFY2(picker->text().trimmed().isEmpty(), qPrintable(picker->text()));
    QVERIFY(picker->styleSheet().contains(QStringLiteral("#FF0000")));
    QVERIFY(!picker->accessibleDescription().isEmpty());
    // Stored without a date: refused, nothing written.
    m_prompter.clear();
    m_prompter.answer(Prompter::Answer::Yes);
    page->storeChangeButton()->click();
    // Storing with the missing date gives the invalid-field message instead of writing.
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Ein Datenfeld ist ungültig"));
    // The user sets the date: the mark goes, and the record is stored with it.
    m_window->selectPage(PageId::Overview);
    clickRow(overview->grid(), QStringLiteral("Kennung"), QStringLiteral("DS 0002"));
    overview->changeRecordButton()->click();
    // Reopening the record shows the date empty again, so the refused store changed nothing.
    QVERIFY(picker->text().trimmed().isEmpty());
    picker->setFocus();
    picker->setDate(QDate(2024, 3, 15));
    QCOMPARE(picker->text(), QStringLiteral("15.03.2024"));
    QVERIFY(!picker->styleSheet().contains(QStringLiteral("#FF0000")));
    m_prompter.clear();
    m_prompter.answer(Prompter::Answer::Yes);
    page->storeChangeButton()->click();
    // With the date set, the only message is the change confirmation; the stored text then follows
    // the dd.MM.yyyy form.
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Möchten Sie den Datensatz wirklich ändern")});
    QVERIFY(q.exec(QStringLiteral("SELECT [%1] FROM Verwaltung WHERE Kennung = 'DS 0002'").arg(column)) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("15.03.2024"));
}

void tst_InstrumentPages::groupFilterMenuOnlyForRanges()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    m_window->selectPage(PageId::InstrumentEdit);
    InstrumentEditPage *page = m_window->instrumentEditPage();
    auto *menu = page->findChild<RangeFilterMenu *>();
    QVERIFY(menu);
    using Step = InstrumentEditController::Step;
    const struct { Step step; bool menu; } cases[] = {
        {Step::Kind, false}, {Step::Holder, false}, {Step::Place, false}, {Step::Range, true}};
    for (const auto &c : cases) {
        page->stepButton(c.step)->click();
        // The signal is emitted directly instead of right-clicking; the menu may appear only for
        // the range step.
        emit page->selectionGrid()->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(menu->isVisible(), c.menu);
        // Hiding the menu after each case lets every case start with it closed.
        menu->hide();
    }
}

void tst_InstrumentPages::readOnlyButtonsDoNothing()
{
    // The guest account is read-only: the lamp stays without effect and the date-mode caption is
    // unchanged.
    logIn(QStringLiteral("Gast"), QStringLiteral("gast"));
    OverviewPage *overview = m_window->overviewPage();
    QTest::mouseClick(overview->lamp(0), Qt::LeftButton);
    QVERIFY(!overview->group(0)->isEnabled());
    overview->dateModeButton()->click();
    QCOMPARE(overview->dateModeButton()->text(), QStringLiteral("Datum bearbeiten"));
    m_window->selectPage(PageId::InstrumentEdit);
    InstrumentEditPage *page = m_window->instrumentEditPage();
    page->chooseRecordButton()->click();
    page->storeNewButton()->click();
    // Choosing and storing as a guest must raise no prompt and leave the 8 sample rows as they
    // are.
    QVERIFY(m_prompter.records().isEmpty());
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")) && q.next());
    QCOMPARE(q.value(0).toInt(), 8);
}

// Combo boxes are announced by their label with their text as value; status lines carry their
// text as description.
void tst_InstrumentPages::screenReadersHearLabelsAndStatusText()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    InstrumentEditPage *page = m_window->instrumentEditPage();
    // Each combo box is paired with the label it must be announced by.
    const std::pair<QComboBox *, const char *> boxes[] = {
        {page->intervalField(), "Prüfintervall"},
        {m_window->overviewPage()->intervalField(), "Prüfintervall"},
        {m_window->settingsPage()->loginBox()->nameField(), "Name"},
    };
    for (const auto &[box, label] : boxes) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(box);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::ComboBox);
        QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(label));
        QCOMPARE(a->text(QAccessible::Value), box->currentText());
        // At least one accessible child is required, the combo's list.
        QVERIFY(a->childCount() >= 1);
    }
    m_window->selectPage(PageId::InstrumentEdit);
    // Choosing the place step sets the status line text that is checked as its description.
    page->stepButton(InstrumentEditController::Step::Place)->click();
    QAccessibleInterface *status = QAccessible::queryAccessibleInterface(page->statusLine());
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("Statuszeile"));
    QCOMPARE(status->text(QAccessible::Description), QStringLiteral("Auswahl: - Lagerort Lagerfach - "));
}

// QTEST_MAIN here, unlike the history test, because these tests create and show widgets.
QTEST_MAIN(tst_InstrumentPages)
#include "tst_InstrumentPages.moc"
