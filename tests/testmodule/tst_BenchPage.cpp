/*
 * Drives the main window through its real widgets against a register file built in a test
 * environment, with a scripted prompter that answers the program's questions in queued order and
 * records its messages and beeps. `initTestCase` creates one window, session and login that every
 * slot reuses, so later slots see the state earlier ones leave behind: the open module, the saved
 * records, the bench contents and the window size. Two helpers do the common steps. One builds the
 * "Prüfliste" on the print page and clicks an instrument on the bench. The other types the
 * reference values wherever the focus goes. Results are then read back with SQL from the module
 * and register databases.
 */
#include "app/Application.h"
#include "app/ui/SettingsPage.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "common/NumberText.h"
#include "common/ui/ListItems.h"
#include "masterdata/ui/LoginBox.h"
#include "register/RegisterData.h"
#include "instruments/ui/PrintPage.h"
#include "instruments/ui/SelectionPanel.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "testmodule/BenchController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/ui/BenchPanel.h"
#include "testmodule/ui/TestModulePage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

// One instrument calibrated end to end through the real page: the test list, a module, the
// instrument, the visual check, the readings with Enter, saving.
class tst_BenchPage : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs these slots in declaration order, and all of them share one window, so a slot
    // may depend on what an earlier one opened, saved or typed.
    void initTestCase();
    void technicalColumnsHidden();
    void calibrateOneInstrument();
    void calibrateThroughThePage_data();
    void calibrateThroughThePage();
    void numberFieldsTakeOnlyNumbers();
    void inspectorTurnsGreenWhenTyped();
    void kindListComesFromTheRegister();
    void quickSelection();
    void noClientUntilChosen();
    void leavingToleranceComputes_data();
    void leavingToleranceComputes();
    void buttonsByName_data();
    void buttonsByName();
    void summaryCancelClosesTheBox();
    void benchValuesAreNeverCut();

private:
    // Picks an instrument of the "Prüfliste" for `filter` with a click, the visual check passed.
    // The question for another record of an instrument saved before is answered with yes; a
    // module is opened first when none is.
    void pickInstrument(const QString &filter, const QString &identifier);
    // Types the reference of each row the cursor stands in and presses Enter, until the cursor
    // leaves the readings; in `wrongRow` the reading is 0,5 too large. Gives the labels of the
    // rows read, joined by "|".
    QString readWhereTheCursorGoes(int wrongRow);

    // The members are destroyed in reverse order, so the window goes first, before the prompter
    // and session it was given by reference, and the environment holding the files goes last.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

// Builds the shared fixture: a fresh register file, a window on it, a login, and an inspector name
// that saved records will carry.
void tst_BenchPage::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    const QString file = m_env->filePath(QStringLiteral("Lager.czw"));
    // `create` writes the register the window opens; a failure here stops the whole test case.
    QVERIFY(TestRegister::create(file));
    m_session = std::make_unique<Session>();
    m_window = std::make_unique<MainWindow>(*m_session, m_prompter, file);
    m_window->resize(1280, 900);
    m_window->show();
    // Polls until the session reports the register open, since it may not be open straight after
    // the window is shown.
    QTRY_VERIFY(m_session->registerOpen());
    // Logs in through the real login box, so the session state comes from the page's own handler.
    m_window->settingsPage()->loginBox()->passwordField()->setText(QStringLiteral("lumpi"));
    m_window->settingsPage()->loginBox()->okButton()->click();
    QVERIFY(m_session->loggedIn());
    // The name set here is the one `calibrateOneInstrument` later expects in the record's "Prüfer"
    // column.
    m_window->testModulePage()->inspectorName()->setEditText(QStringLiteral("Jürgen Müller"));
}

// On a failed check, QVERIFY returns only from this helper; the failure is still recorded, but the
// calling test goes on.
void tst_BenchPage::pickInstrument(const QString &filter, const QString &identifier)
{
    // Later slots may run without the module from `calibrateOneInstrument`, so a fallback module
    // is created and opened only when none is open.
    if (!m_window->app().testModule().isOpen()) {
        const QString module = m_env->filePath(QStringLiteral("Seite.kbb"));
        // An empty result from `create` means the module file was written.
        QVERIFY(TestModuleFile::create(module, TestRegister::password(), {}).isEmpty());
        // Queued before `openModule`, so the controller's request for a file name gets this path.
        m_prompter.answerText(module);
        m_window->app().testModuleController().openModule();
        QVERIFY(m_window->app().testModule().isOpen());
    }
    // The program asks an extra question when the module already has a record for this identifier,
    // so the helper counts them first to know how many answers to queue.
    bool testedBefore = false;
    {
        QSqlQuery q(m_window->app().testModule().db());
        QVERIFY(q.prepare(QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE Kennung = ?")));
        q.addBindValue(identifier);
        QVERIFY(q.exec() && q.next());
        testedBefore = q.value(0).toInt() > 0;
    }
    // The bench's selection grid is filled from the print page's "Prüfliste", so the list is built
    // there with the filter and the bench tab is shown afterwards.
    m_window->selectPage(PageId::Print);
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    selection->filterField()->setEditText(filter);
    selection->pruefListe()->click();
    m_window->selectPage(PageId::TestModule);
    m_window->testModulePage()->showTab(TestModuleTab::Bench);
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    QTableView *grid = bench->selectionGrid();
    // Scans column 0 for the identifier; if it appears more than once, the last match is used.
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->data(grid->model()->index(r, 0)).toString() == identifier)
            row = r;
    QVERIFY(row >= 0);
    // Answers are used in the order asked: first the "another record" question when it comes, then
    // the visual check.
    m_prompter.clear();
    if (testedBefore)
        m_prompter.answer(Prompter::Answer::Yes); // another record of it
    m_prompter.answer(Prompter::Answer::Yes); // the visual check passed
    // Clicks the centre of the identifier cell in the viewport, as a user would, instead of
    // setting the current index.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    QCOMPARE(bench->identifierField()->text(), identifier);
}

// Each step finds which of the six measured fields holds the focus, records that row's label from
// column 0, and types the reference from column 2. Enter then moves the focus on.
QString tst_BenchPage::readWhereTheCursorGoes(int wrongRow)
{
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    QStringList read;
    // Caps the walk at eight steps, so a focus that cycles through the readings cannot loop
    // forever.
    for (int step = 0; step < 8; ++step) {
        int row = -1;
        for (int r = 0; r < 6; ++r)
            if (QApplication::focusWidget() == bench->measuredField(r))
                row = r;
        // Focus outside every measured field means the readings are done, for example when it has
        // reached the visual check or the save button.
        if (row < 0)
            break;
        read << bench->field(row, 0)->text();
        QLineEdit *field = bench->measuredField(row);
        QString reading = bench->field(row, 2)->text().trimmed();
        if (row == wrongRow)
            reading = NumberText::general(NumberText::parse(reading).value_or(0) + 0.5);
        field->clear();
        // Typing with full stops exercises the field's conversion, which
        // `numberFieldsTakeOnlyNumbers` checks directly.
        QTest::keyClicks(field, reading.replace(QLatin1Char(','), QLatin1Char('.'))); // a full stop becomes a comma
        QTest::keyClick(field, Qt::Key_Return);
    }
    return read.join(QLatin1Char('|'));
}

// The numbers of the empty first selection and of the address list are not shown.
void tst_BenchPage::technicalColumnsHidden()
{
    // Finds the column by its header text rather than by position, then checks it is hidden while
    // a neighbouring column stays visible.
    m_window->selectPage(PageId::TestModule);
    QTableView *selection = m_window->testModulePage()->benchPanel()->selectionGrid();
    int column = -1;
    for (int c = 0; c < selection->model()->columnCount(); ++c)
        if (selection->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("ID_Filter"))
            column = c;
    QVERIFY(column >= 0);
    QVERIFY(selection->isColumnHidden(column));
    // Checking a different column proves that not every column was hidden.
    QVERIFY(!selection->isColumnHidden(column == 0 ? 1 : 0));
    QTableView *addresses = m_window->testModulePage()->addressGrid();
    // Takes the column index from the model's record, which assumes the view shows the model's
    // columns in model order.
    const int id = m_window->app().testModuleController().clientAddresses()->record().indexOf(QStringLiteral("Adressen_inc"));
    QVERIFY(id >= 0);
    QVERIFY(addresses->isColumnHidden(id));
}

void tst_BenchPage::calibrateOneInstrument()
{
    // The test list of the calipers.
    m_window->selectPage(PageId::Print);
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    selection->filterField()->setEditText(QStringLiteral("MS"));
    selection->pruefListe()->click();
    // The "MS" filter yields two calipers, which the count label reports.
    QCOMPARE(selection->countLabel()->text(), QStringLiteral("Daten 2"));

    // A module for the campaign, opened through "Prüfmodul laden".
    const QString module = m_env->filePath(QStringLiteral("Kalibrierung 2026.kbb"));
    QVERIFY(TestModuleFile::create(module, TestRegister::password(), {}).isEmpty());
    m_window->selectPage(PageId::TestModule);
    TestModulePage *page = m_window->testModulePage();
    page->showTab(TestModuleTab::Bench);
    // Queues the module path before the click, because the button asks for the file name while it
    // runs.
    m_prompter.answerText(module);
    // Checks the caption as well as clicking, so the test uses the button the user would press.
    QCOMPARE(page->loadModuleButton()->text(), QStringLiteral("Prüfmodul laden"));
    page->loadModuleButton()->click();
    QVERIFY(m_window->app().testModule().isOpen());
    QCOMPARE(page->protocolLabel()->text(), module);

    // Pick MS 0001 and confirm the visual check.
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    QTableView *grid = bench->selectionGrid();
    // The bench grid shows the same two calipers as the list built above.
    QCOMPARE(grid->model()->rowCount(), 2);
    int row = -1;
    for (int r = 0; r < 2; ++r)
        if (grid->model()->data(grid->model()->index(r, 0)).toString() == QLatin1String("MS 0001"))
            row = r;
    QVERIFY(row >= 0);
    m_prompter.clear();
    // The module is new, so no "another record" question comes and a single Yes answers the visual
    // check.
    m_prompter.answer(Prompter::Answer::Yes);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    QCOMPARE(bench->identifierField()->text(), QStringLiteral("MS 0001"));
    // The first message recorded is the visual-check question, headed by the identifier and the
    // kind.
    QVERIFY(m_prompter.messages().first().startsWith(QStringLiteral("MS 0001 Messschieber\n\n Sichtprüfung:  ")));
    QVERIFY(!bench->field(0, 2)->text().isEmpty()); // the references are loaded
    QVERIFY(!bench->field(0, 3)->text().isEmpty()); // and their permitted deviations

    // Type each reading where the cursor stands and press Enter: the caliper's five points in
    // order (row 4 has no reference), then the cursor goes to the visual check.
    QCOMPARE(readWhereTheCursorGoes(-1), QStringLiteral("1|2|3|Innen|Tief"));
    QVERIFY(QApplication::focusWidget() == bench->visualCheckField()
            || QApplication::focusWidget() == bench->visualCheckField()->lineEdit());
    // All readings equal their references, so the release choice is set and column 6 of the first
    // row shows the verdict.
    QVERIFY(bench->releasedChoice()->isChecked());
    QCOMPARE(bench->field(0, 6)->text(), QStringLiteral("in Ordnung"));

    // Save: the summary first, then the record and the register.
    m_prompter.clear();
    bench->buttons().save->click();
    QVERIFY(bench->summaryBox()->isVisible());
    // The expected next test date is tomorrow moved on by twelve months, in the same dd.MM.yyyy
    // form the field shows.
    const QString nextTest = QDate::currentDate().addDays(1).addMonths(12).toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(bench->nextTestDateField()->text(), nextTest);
    // The box can be dragged by its body.
    QGroupBox *summary = bench->summaryBox();
    const QPoint before = summary->pos();
    // Grips at half the width and 6 pixels from the top, inside the box, and the box should follow
    // the mouse by exactly the offset moved.
    const QPoint grip(summary->width() / 2, 6);
    // Only a press and one move with the left button held are sent, with no release, which is
    // enough for the box to move.
    QMouseEvent press(QEvent::MouseButtonPress, grip, summary->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(summary, &press);
    const QPoint to = grip + QPoint(40, 30);
    QMouseEvent move(QEvent::MouseMove, to, summary->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(summary, &move);
    QCOMPARE(summary->pos(), before + QPoint(40, 30));
    bench->buttons().summaryOk->click();
    QVERIFY(!bench->summaryBox()->isVisible());
    // Saving gives exactly one beep.
    QCOMPARE(m_prompter.beeps(), 1);

    QSqlQuery q(m_window->app().testModule().db());
    // Column 3 is selected but not compared.
    QVERIFY(q.exec(QStringLiteral("SELECT Kennung, Ergebnis, Prüfer, [1 Messwert], Colorfeld1, R1 FROM Kalibrierliste")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("MS 0001"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Jürgen Müller"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("in Ordnung"));
    // R1 holds the next test date, the same one the summary showed.
    QCOMPARE(q.value(5).toString(), nextTest);
    // The module holds exactly one record after the first save.
    QVERIFY(!q.next());
    // Finishes the query before the register database is queried.
    q.finish();
    QSqlQuery r(m_window->app().registerData().db());
    QVERIFY(r.exec(QStringLiteral("SELECT [Letzte-Prüfung], Status FROM Verwaltung WHERE Kennung = 'MS 0001'")) && r.next());
    QCOMPARE(r.value(0).toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Status 1 is what a released instrument gets; `calibrateThroughThePage` expects 2 for one not
    // released.
    QCOMPARE(r.value(1).toInt(), 1);
    r.finish();
    // The module page counts the record.
    QCOMPARE(bench->recordCountLabel()->text(), QStringLiteral("1"));
    // The label on the page and the module's own count must agree.
    QCOMPARE(m_window->app().testModule().recordCount(), 1);
}

void tst_BenchPage::calibrateThroughThePage_data()
{
    // `wrongRow` -1 means every reading is typed exactly, and `read` is the expected chain of row
    // labels.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("wrongRow");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("released");
    // MS 0002 walks through six rows, including "4", which MS 0001 skipped. The second row (index
    // 1) is read 0,5 too large, so the verdict is not released.
    QTest::newRow("caliper out of tolerance") << "MS" << "MS 0002" << 1 << "1|2|3|4|Innen|Tief" << false;
    // The torque instrument has only three rows, and its labels contain full stops.
    QTest::newRow("three points") << "TM" << "TM 0001" << -1 << "1.1|2.1|3.1" << true;
}

// Instruments read and saved through the page: the cursor follows the readings, the verdict
// sets the release, saving writes the record and the instrument's state.
void tst_BenchPage::calibrateThroughThePage()
{
    QFETCH(QString, filter);
    QFETCH(QString, identifier);
    QFETCH(int, wrongRow);
    QFETCH(QString, read);
    QFETCH(bool, released);
    // Runs after `calibrateOneInstrument`, so it picks from that module unless none is open.
    pickInstrument(filter, identifier);
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    QCOMPARE(readWhereTheCursorGoes(wrongRow), read);
    // Both radio buttons are checked, so the verdict sets one and clears the other.
    QCOMPARE(bench->releasedChoice()->isChecked(), released);
    QCOMPARE(bench->notReleasedChoice()->isChecked(), !released);
    if (released) {
        // After a released verdict the cursor lands on the save button, ready for Enter.
        QCOMPARE(QApplication::focusWidget(), bench->buttons().save);
    } else {
        // Not released: the status line asks for the caliper to be taken out of use, and the wrong
        // row's verdict field shows the deviation.
        QVERIFY(bench->statusLabel()->text().startsWith(QStringLiteral("Bitte Messschieber stilllegen")));
        QCOMPARE(bench->field(wrongRow, 6)->text(), QStringLiteral("Abweichung"));
    }

    // Counts the records first, because earlier slots may already have saved some.
    const int records = m_window->app().testModule().recordCount();
    m_prompter.clear();
    bench->buttons().save->click();
    QVERIFY(bench->summaryBox()->isVisible());
    bench->buttons().summaryOk->click();
    QCOMPARE(m_window->app().testModule().recordCount(), records + 1);
    QSqlQuery q(m_window->app().testModule().db());
    // The newest record has the largest IDKB.
    QVERIFY(q.exec(QStringLiteral("SELECT Kennung, Ergebnis, R1 FROM Kalibrierliste ORDER BY IDKB DESC LIMIT 1")) && q.next());
    QCOMPARE(q.value(0).toString(), identifier);
    QCOMPARE(q.value(1).toString(), released ? QStringLiteral("Freigegeben") : QStringLiteral("Nicht freigegeben"));
    // A record that is not released has no next test date in R1.
    QCOMPARE(q.value(2).toString().isEmpty(), !released);
    q.finish();
    QSqlQuery r(m_window->app().registerData().db());
    QVERIFY(r.prepare(QStringLiteral("SELECT Status FROM Verwaltung WHERE Kennung = ?")));
    r.addBindValue(identifier);
    QVERIFY(r.exec() && r.next());
    // The register's status is 1 for a released instrument and 2 for one that is not.
    QCOMPARE(r.value(0).toInt(), released ? 1 : 2);
}

void tst_BenchPage::numberFieldsTakeOnlyNumbers()
{
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    QLineEdit *field = bench->measuredField(0);
    field->setFocus();
    field->clear();
    // Letters and the minus sign are dropped and the full stop becomes a comma, so "4a1.3-x" ends
    // up as "41,3".
    QTest::keyClicks(field, QStringLiteral("4a1.3-x"));
    QCOMPARE(field->text(), QStringLiteral("41,3"));
    QLineEdit *interval = bench->intervalField();
    interval->clear();
    // The interval field keeps digits only: "1z2" becomes "12".
    QTest::keyClicks(interval, QStringLiteral("1z2"));
    QCOMPARE(interval->text(), QStringLiteral("12"));
}

void tst_BenchPage::inspectorTurnsGreenWhenTyped()
{
    const QString moneyGreen = BenchColors::moneyGreen().name();
    QComboBox *inspector = m_window->testModulePage()->inspectorName();
    // Filled in by the program: the text reaches the bench, the field keeps its colour.
    inspector->setEditText(QStringLiteral("Anna Berg"));
    QCOMPARE(m_window->app().benchController().inspector().text, QStringLiteral("Anna Berg"));
    QVERIFY(!inspector->styleSheet().contains(moneyGreen));
    // Clears through the line edit so the keystrokes that follow are the only input.
    inspector->lineEdit()->clear();
    // Real key clicks count as typing, so the style sheet gains the money-green colour.
    QTest::keyClicks(inspector->lineEdit(), QStringLiteral("Meier"));
    QVERIFY(inspector->styleSheet().contains(moneyGreen));
    QCOMPARE(m_window->app().benchController().inspector().text, QStringLiteral("Meier"));
}

void tst_BenchPage::kindListComesFromTheRegister()
{
    QComboBox *kind = m_window->testModulePage()->benchPanel()->kindField();
    // A focus-in event is what refreshes the list from the register, so each read sends one before
    // collecting the items.
    const auto enterAndRead = [kind] {
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(kind, &focusIn);
        return itemsOf(kind);
    };
    QStringList shown = enterAndRead();
    // The list starts with an empty entry, so "no kind" can be chosen.
    QCOMPARE(shown.first(), QString());
    QVERIFY(shown.contains(QStringLiteral("Messschieber")));
    // A kind renamed meanwhile: the list has the same length but must show the new name.
    QSqlQuery q(m_window->app().registerData().db());
    // Renaming keeps the number of entries the same, so the list must be reloaded by content and
    // not only when its length changes.
    QVERIFY(q.exec(QStringLiteral("UPDATE Werkzeug SET Werkzeugname = 'Schieblehre' WHERE Werkzeugname = 'Messschieber'")));
    shown = enterAndRead();
    QVERIFY(shown.contains(QStringLiteral("Schieblehre")));
    QVERIFY(!shown.contains(QStringLiteral("Messschieber")));
    // Restores the original name so later slots see the register as it was.
    QVERIFY(q.exec(QStringLiteral("UPDATE Werkzeug SET Werkzeugname = 'Messschieber' WHERE Werkzeugname = 'Schieblehre'")));
}

// The quick selection lists what the filter field of "Druck - Prüfvorlage" lists; a double-click
// or choosing an entry builds the "Prüfliste" for its text.
void tst_BenchPage::quickSelection()
{
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    QComboBox *quick = bench->quickSelection();
    // As with the kind list, the quick selection fills its entries on focus-in.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(quick, &focusIn);
    const QStringList shown = itemsOf(quick);
    // Must match the print page's filter entries one for one, including the leading empty entry.
    QCOMPARE(shown, selection->filterEntries());
    QCOMPARE(shown.first(), QString());
    QVERIFY(shown.contains(QStringLiteral("DS")));

    quick->setEditText(QStringLiteral("DS"));
    // A double-click in the edit line builds the "Prüfliste" for the typed text; "DS" yields two
    // entries.
    QTest::mouseDClick(quick->lineEdit(), Qt::LeftButton);
    QCOMPARE(selection->filterField()->currentText(), QStringLiteral("DS"));
    QCOMPARE(selection->countLabel()->text(), QStringLiteral("Daten 2"));

    const int tm = quick->findText(QStringLiteral("TM"));
    QVERIFY(tm > 0);
    // `setCurrentIndex` alone does not emit `activated`, which Qt sends only on user choice, so
    // the signal is emitted here to imitate one.
    quick->setCurrentIndex(tm);
    emit quick->activated(tm);
    QCOMPARE(selection->filterField()->currentText(), QStringLiteral("TM"));
    QCOMPARE(selection->countLabel()->text(), QStringLiteral("Daten 1"));
    // Choosing from the list also turns the quick selection yellow in the controller.
    QCOMPARE(m_window->app().benchController().quickSelectionColor(), BenchColors::yellow());
}

// No client is chosen until the user picks one; the register's placeholder for "no address"
// is never a client.
void tst_BenchPage::noClientUntilChosen()
{
    TestModulePage *page = m_window->testModulePage();
    TestModuleController &controller = m_window->app().testModuleController();
    QSqlQueryModel *addresses = controller.clientAddresses();
    // More than one address is needed so that both a placeholder row and a real row can be found.
    QVERIFY(addresses->rowCount() > 1);
    QCOMPARE(controller.clientAddressRow(), -1);
    QVERIFY(!page->addressGrid()->currentIndex().isValid());
    int placeholder = -1, real = -1;
    for (int r = 0; r < addresses->rowCount(); ++r) {
        // A row whose "Adressen_inc" is 0 is the register's placeholder; the first row with any
        // other value serves as the real client.
        if (addresses->record(r).value(QStringLiteral("Adressen_inc")).toInt() == 0)
            placeholder = r;
        else if (real < 0)
            real = r;
    }
    QVERIFY(placeholder >= 0 && real >= 0);
    const QString refusal = QStringLiteral("Bitte wählen Sie zuerst in der Adressliste die Adresse des Auftraggebers.");
    // Both no selection (-1) and the placeholder row must give the same single refusal, and no
    // other message, when a module is created.
    for (int chosen : {-1, placeholder}) {
        if (chosen >= 0)
            page->addressGrid()->setCurrentIndex(addresses->index(chosen, 1));
        QCOMPARE(controller.clientAddressRow(), chosen);
        m_prompter.clear();
        page->createModuleButton()->click();
        QCOMPARE(m_prompter.messages(), QStringList{refusal});
    }
    page->addressGrid()->setCurrentIndex(addresses->index(real, 1));
    QCOMPARE(controller.clientAddressRow(), real);
    m_prompter.clear();
    // Answers No to the first question so the creation stops before any folder is asked for or
    // written.
    m_prompter.answer(Prompter::Answer::No); // the question before the folder
    page->createModuleButton()->click();
    QVERIFY(m_prompter.messages().first().startsWith(QStringLiteral(" Diese Funktion erstellt ein Prüfmodul")));
}

void tst_BenchPage::leavingToleranceComputes_data()
{
    // The reason is stored as an int so the data table can carry it; it is cast back to
    // `Qt::FocusReason` when the event is built.
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("computes");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("mouse elsewhere") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("own list opened") << int(Qt::PopupFocusReason) << false;
}

// Leaving "Toleranz" runs the computation; opening its own list is not leaving it.
void tst_BenchPage::leavingToleranceComputes()
{
    QFETCH(int, reason);
    QFETCH(bool, computes);
    // An empty range makes the computation stop with a single message, so any prompt shows that
    // the computation ran.
    m_window->app().benchController().setRange(QString());
    m_prompter.clear();
    // Sends a bare focus-out with the given reason; a popup reason is what the field gets when its
    // own list opens.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::FocusReason(reason));
    QCoreApplication::sendEvent(m_window->testModulePage()->benchPanel()->toleranceField(), &focusOut);
    // No record in the prompter means nothing was computed.
    QCOMPARE(m_prompter.records().isEmpty(), !computes);
    if (computes)
        QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Messbereich fehlt."));
}

void tst_BenchPage::buttonsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The row order must match the `members` array in `buttonsByName`, because `member` indexes
    // into it.
    QTest::addColumn<int>("member"); // index into the panel's buttons, in their order
    const char *const rows[][2] = {{"createSelectionButton", "Prüfliste  erstellen"},
                                   {"chooseReferenceButton", "Referenz auswählen"},
                                   {"computeTolerancesButton", "Toleranz  berechnen"},
                                   {"evaluateButton", "Auswerten"},
                                   {"clearInputsButton", "Del Eingabefelder"},
                                   {"saveButton", "Speichern"},
                                   {"helpButton", "H"},
                                   {"previousNormalsButton", "<"},
                                   {"nextNormalsButton", ">"},
                                   {"newNormalsButton", "+  Neu"},
                                   {"changeNormalsButton", "Ändern"},
                                   {"summaryOkButton", "OK"},
                                   {"summaryCancelButton", "Abbrechen"}};
    int member = 0;
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromUtf8(row[1]) << member++;
}

// Every button the panel wires is its typed member, found by its object name, with its caption.
void tst_BenchPage::buttonsByName()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, member);
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    const BenchPanel::Buttons &b = bench->buttons();
    // Listed in the same order as the rows of `buttonsByName_data`.
    const QPushButton *members[] = {b.createSelection, b.chooseReference, b.computeTolerances, b.evaluate, b.clearInputs,
                                    b.save, b.help, b.previousNormals, b.nextNormals, b.newNormals, b.changeNormals,
                                    b.summaryOk, b.summaryCancel};
    // `findChildren` searches the whole subtree by object name, so exactly one match shows the
    // name is unique inside the panel.
    const QList<QPushButton *> found = bench->findChildren<QPushButton *>(name);
    QCOMPARE(found.size(), 1);
    // Compares pointers, so the widget found by name must be the very member the panel wires up.
    QCOMPARE(found.first(), members[member]);
    QCOMPARE(found.first()->text(), caption);
}

// "Abbrechen" of the summary box closes it without saving.
void tst_BenchPage::summaryCancelClosesTheBox()
{
    m_window->testModulePage()->showTab(TestModuleTab::Bench);
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    BenchController &controller = m_window->app().benchController();
    const int records = m_window->app().testModule().recordCount();
    m_prompter.clear();
    // Save only opens the summary box; nothing is written until OK is pressed.
    bench->buttons().save->click();
    QVERIFY(bench->summaryBox()->isVisible());
    // Its title shows whole.
    QGroupBox *summary = bench->summaryBox();
    // Asks the style where it places the group box label, so the check holds whichever style is
    // active.
    QStyleOptionGroupBox option;
    option.initFrom(summary);
    option.text = summary->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    const QRect title = summary->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, summary);
    // The title's text width must fit the label rectangle, and the rectangle must end inside the
    // box.
    QVERIFY2(summary->fontMetrics().horizontalAdvance(summary->title()) <= title.width() && title.right() < summary->width(),
             qPrintable(QStringLiteral("%1 / %2").arg(title.width()).arg(summary->width())));
    bench->buttons().summaryCancel->click();
    QVERIFY(!bench->summaryBox()->isVisible());
    // The controller's summary state must close along with the widget.
    QVERIFY(!controller.summary().visible);
    // The record count is unchanged, so cancelling saved nothing.
    QCOMPARE(m_window->app().testModule().recordCount(), records);
}

// On the designed window size the whole bench is in view, and each value shows whole: the
// header's range and kind, every field of the grid (a percentage with its label, a verdict), the
// status line's guidance.
void tst_BenchPage::benchValuesAreNeverCut()
{
    // Shrinks the window to the designed size; this stays in effect for any slot that runs later.
    m_window->resize(900, 725);
    m_window->selectPage(PageId::TestModule);
    m_window->testModulePage()->showTab(TestModuleTab::Bench);
    pickInstrument(QStringLiteral("TM"), QStringLiteral("TM 0001"));
    BenchController &controller = m_window->app().benchController();
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    // Sets the header and readings through the controller, so the longest realistic texts are in
    // place before the layout is measured.
    controller.setRange(QStringLiteral("0 - 150 mm    0,05"));
    controller.setKind(QStringLiteral("Drehmomentschlüssel"));
    controller.setNachpruefung(false);
    controller.enterMeasured(0, QStringLiteral("0"));
    controller.enterMeasured(2, QStringLiteral("40,75"));    // -1,33 % of 41,3
    controller.enterMeasured(4, QStringLiteral("131,899"));  // 0,38 % of 131,4
    // The percentage keeps two decimals and the "v.M." suffix, which makes it one of the longest
    // texts in the grid.
    QCOMPARE(controller.row(4).percent, QStringLiteral("0,38 %  v.M."));
    QCOMPARE(controller.row(2).percent, QStringLiteral("-1,33 %  v.M."));
    // The readings set above give a status line that starts with guidance naming the kind that was
    // set.
    QVERIFY(controller.statusLine().startsWith(QStringLiteral("Bitte Drehmomentschlüssel stilllegen")));
    // Lets pending layout and resize events run, so that widths read below are final.
    QTest::qWait(0);
    QApplication::processEvents();

    // The window keeps its size, and the bench fits its room without scrolling sideways.
    QCOMPARE(m_window->size(), QSize(900, 725));
    // The bench lives in a scroll area, so its parent is the viewport whose width is the room
    // available.
    QWidget *room = bench->parentWidget(); // the viewport of the bench's scroll area
    QVERIFY2(bench->width() <= room->width(), qPrintable(QStringLiteral("Bank %1, Platz %2").arg(bench->width()).arg(room->width())));
    // Checks the minimum size hint as well, so the layout can fit the room and does not just
    // happen to fit it now.
    QVERIFY(bench->minimumSizeHint().width() <= room->width());

    // Every line edit shows its whole text.
    for (QLineEdit *edit : bench->findChildren<QLineEdit *>()) {
        // Hidden or empty edits have nothing to cut.
        if (!edit->isVisible() || edit->text().isEmpty())
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        // Builds the frame option as the line edit would, so the style returns the same contents
        // rectangle it draws into.
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        // The text margins are subtracted because they narrow the room the text has.
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit) - edit->textMargins();
        const int room = contents.width() - 2 * 2; // the edit's own margin each side
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        // The message names the field by its accessible name and gives the width needed and the
        // width available.
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1: \"%2\" braucht %3, hat %4")
                                                .arg(edit->accessibleName(), edit->text()).arg(needed).arg(room)));
    }
    // The status line shows every line of its text within its column.
    QLabel *status = bench->statusLabel();
    QVERIFY(status->isVisible());
    // `heightForWidth` gives the height the wrapped text needs at the label's current width, and
    // this must not exceed the height the label has.
    QVERIFY2(status->heightForWidth(status->width()) <= status->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(status->heightForWidth(status->width())).arg(status->height())));
    // The visible region must span the whole label width, so no parent clips its right edge.
    const QRect shown = status->visibleRegion().boundingRect();
    QCOMPARE(shown.width(), status->width());
}

// Creates the QApplication the widgets need and runs the slots in declaration order.
QTEST_MAIN(tst_BenchPage)
#include "tst_BenchPage.moc"
