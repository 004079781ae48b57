/*
 * Exercises the main window as the user meets it. The checks cover tab and button captions, which
 * pages may be entered for each session state, jumps between pages and sub-tabs, settings written
 * at close and read back, the stages of shutdown, opening a register at start or from a file
 * argument, the automatic copy at close, the settings page's service buttons, and the refusal to
 * create a database over an open test module. Each test builds its own shown window through
 * makeWindow() and passes it the shared Session and ScriptedPrompter. Tests drive the session's
 * open and logged-in flags directly, and the prompter both records messages and supplies scripted
 * answers. init() clears the stored user settings, marks the register closed and empties the
 * prompter, so no test sees another's state.
 */
#include "app/Application.h"
#include "common/Settings.h"
#include "common/ShutdownSequence.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/ui/PathField.h"
#include "common/Session.h"
#include "common/SettingsStore.h"
#include "common/ui/ListItems.h"
#include "support/WindowFixture.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "masterdata/ui/MasterDataPage.h"
#include "instruments/InfoController.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/PrintPage.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "masterdata/ui/LoginBox.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "db/ConnectionFactory.h"
#include "db/SqliteFile.h"
#include "masterdata/DriverInfoController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/ui/TestModulePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QAction>
#include <QListWidget>
#include <QFileInfo>
#include <QTableView>
#include <QGroupBox>
#include <QTemporaryDir>
#include "common/ui/ProgressBox.h"
#include "register/BackupController.h"

#include <QProgressDialog>
#include <QTest>
#include <memory>

class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pagesInTabOrder();
    void testModuleButtons_data();
    void testModuleButtons();
    void creationState();
    void gate_data();
    void gate();
    void tabClickWithoutDatabaseReturnsWithMessage();
    void pageJumps_data();
    void pageJumps();
    void toOverviewOnlyAfterLogin();
    void missingArgumentFileIsIgnored();
    void existingArgumentFileOpensAfterWindowIsUp();
    void settingsWrittenAtCloseAreReadBack();
    void fieldsFollowTheSettingsObject();
    void typedInspectorIsSavedAsLastInspectorOnly();
    void shutdownRunsInStageOrder();
    void automaticOpeningAtStart();
    void argumentWinsOverLoad();
    void loginCancelClosesTheRegister();
    void infoListIsReadWhenItsPageShows();
    void automaticCopyAtClose_data();
    void automaticCopyAtClose();
    void setupGroupSwitch();
    void compactionNotOfferedForServerRegister();
    void fileServiceButtonsWork();
    void newDatabaseRefusesTheOpenTestModule_data();
    void newDatabaseRefusesTheOpenTestModule();

private:
    // The optional argument is handed to the window as the file to open after start. Without it,
    // the window starts with no file named.
    std::unique_ptr<MainWindow> makeWindow(std::optional<QString> argument = std::nullopt);
    // Created once in initTestCase; it provides the temporary files and the user-settings store
    // that init() clears.
    std::unique_ptr<TestEnvironment> m_env;
    Session m_session;
    ScriptedPrompter m_prompter;
};

void tst_MainWindow::initTestCase()
{
    // Only the environment is shared across tests; every test builds its own window.
    m_env = std::make_unique<TestEnvironment>();
}

void tst_MainWindow::init()
{
    // Settings written when an earlier test's window closed would otherwise change the defaults
    // checked later, for example in creationState.
    m_env->clearUserSettings();
    m_session.setRegisterOpen(false);
    m_prompter.clear();
}

std::unique_ptr<MainWindow> tst_MainWindow::makeWindow(std::optional<QString> argument)
{
    // The window is shown before it is returned, because several checks depend on visibility, such
    // as isVisible() and tab rectangles.
    auto w = std::make_unique<MainWindow>(m_session, m_prompter, argument);
    w->show();
    return w;
}

void tst_MainWindow::pagesInTabOrder()
{
    auto w = makeWindow();
    const QStringList expected{"Info", "Datenspeicher", "Einstellungen", "Neu anlegen / ändern", "Übersicht",
                               "Druck - Prüfvorlage", "Prüfmodulverwaltung"};
    QStringList captions;
    // The tab index is also the PageId value: pageJumps uses a PageId's int both as the id and as
    // the tab widget's index.
    for (int i = 0; i < w->pages()->count(); ++i)
        captions << w->pages()->tabText(i);
    QCOMPARE(captions, expected);

    QStringList master;
    for (int i = 0; i < w->masterDataPage()->tabs()->count(); ++i)
        master << w->masterDataPage()->tabs()->tabText(i);
    QCOMPARE(master, (QStringList{"Beigeordnet", "Lagerorte", "Werkzeuge", "Zustand", "Messgrößen", "Adressen",
                                  "Benutzerverwaltung"}));
    QStringList module;
    for (int i = 0; i < w->testModulePage()->tabs()->count(); ++i)
        module << w->testModulePage()->tabs()->tabText(i);
    // The captions are compared exactly, padding spaces and dashes included.
    QCOMPARE(module, (QStringList{"-     MESSMITTEL -  PRÜFMODUL        - ", "-  REFERENZ - VERWALTUNG -",
                                  " - PRÜFMODUL - VERWALTUNG  -", "- Statistik -"}));
    QStringList tools;
    for (int i = 0; i < w->testModulePage()->moduleTabs()->count(); ++i)
        tools << w->testModulePage()->moduleTabs()->tabText(i);
    QCOMPARE(tools, (QStringList{"Prüfmodul einrichten ", "Prüfprotokoll und Formulare ", "Prüfmodul Tools   "}));
}

void tst_MainWindow::testModuleButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // For navigation buttons whose caption is a symbol such as "|<", the accessible name carries
    // the readable description.
    QTest::addColumn<QString>("accessibleName"); // empty: the caption names the button
    const struct {
        const char *name;
        const char *caption;
        const char *accessibleName;
    } rows[] = {
        {"loadModuleButton", "Prüfmodul laden", ""},
        {"firstReferenceButton", "|<", "Erster Satz"},
        {"previousReferenceButton", "<", "Voriger Satz"},
        {"nextReferenceButton", ">", "Nächster Satz"},
        {"lastReferenceButton", ">|", "Letzter Satz"},
        {"insertReferenceButton", "+", "Satz einfügen"},
        {"removeReferenceButton", "-", "Satz löschen"},
        {"editReferenceButton", "Bearbeiten", "Bearbeiten"},
        {"saveReferenceButton", "Speichern", "Speichern"},
        {"discardReferenceButton", "Verwerfen", "Verwerfen"},
        {"takeReferenceButton", "ID übernehmen Prüfmodul", ""},
        {"importReferencesButton", "Referenzliste aus einem Prüfmodul kopieren.", ""},
        {"orderButton", "Satz Nr Ordnen", ""},
        {"openModuleButton", "      Prüfmodul öffnen", ""},
        {"closeModuleButton", "     Modul schließen", ""},
        {"deleteRecordButton", "Datensatz löschen", ""},
        {"createModuleButton", "Prüfmodul anlegen", ""},
        {"createModuleLowerButton", "    Prüfmodul anlegen", ""},
        {"newAddressButton", "Neue Adresse anlegen", ""},
        {"changeAddressButton", "Adresse ändern", ""},
        {"chooseCopyFolderButton", "...", "Ordner für Kopien wählen"},
        {"copyModuleButton", "Prüfmodulkopie  start > ", ""},
        {"importRecordsButton", "Kalibrierdaten aus einem anderen Prüfmodul hinzufügen.", ""},
        {"updateRegisterButton", "Messmitteldatenbank  mit Prüfmodul aktualisieren", ""},
    };
    // Each row is named after the button's objectName, so a failure names the button.
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.name) << QString::fromUtf8(r.caption) << QString::fromUtf8(r.accessibleName);
}

// The page's buttons keep their captions, whatever the page connects them to.
void tst_MainWindow::testModuleButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, accessibleName);
    auto w = makeWindow();
    // Exactly one button with that objectName must exist on the test-module page.
    const QList<QPushButton *> found = w->testModulePage()->findChildren<QPushButton *>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->text(), caption);
    // Rows with an empty accessible name only check the caption.
    if (!accessibleName.isEmpty())
        QCOMPARE(found.first()->accessibleName(), accessibleName);
}

void tst_MainWindow::creationState()
{
    auto w = makeWindow();
    // A new window always starts on the settings page.
    QCOMPARE(w->currentPage(), PageId::Settings);
    // The title includes the current year, so it is built from QDate at run time rather than
    // fixed.
    QCOMPARE(w->windowTitle(), QStringLiteral("Kalidor %1").arg(QDate::currentDate().year()));
    const QDate today = QDate::currentDate();
    QCOMPARE(w->infoPage()->markingDate()->date(), today);
    QCOMPARE(w->printPage()->untilDate()->date(), today);
    QCOMPARE(w->testModulePage()->testDate()->date(), today);
    QCOMPARE(w->instrumentEditPage()->inspectionDate()->date(), today);
    // No help file beside the test program.
    QVERIFY(!w->helpAttached());
    QCOMPARE(w->settingsPage()->helpLabel()->text(), QStringLiteral("Die Datei KalidorHelp fehlt"));
    // First start: every control shows its default.
    QCOMPARE(w->settingsPage()->startPath()->text(), QStringLiteral("ZirezIvaz"));
    QCOMPARE(w->printPage()->caliperInside()->text(), QStringLiteral("20"));
    QCOMPARE(w->printPage()->caliperDepth()->text(), QStringLiteral("41,3"));
    QVERIFY(!w->settingsPage()->loadOnStart()->isChecked());
    QVERIFY(w->settingsPage()->directPath()->text().isEmpty());
    QVERIFY(w->testModulePage()->inspectorName()->currentText().isEmpty());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_MainWindow::gate_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("landsOn");
    QTest::addColumn<QString>("message");
    const int settings = static_cast<int>(PageId::Settings);
    // The values are tab indices. Index 2 is "Einstellungen" in pagesInTabOrder, so it is left out
    // here and checked by the last row instead.
    for (int page : {0, 1, 3, 4, 5, 6}) {
        const QString name = QString::number(page);
        // Each page gets three rows: with no register open, the window stays on settings and shows
        // the message; with a register open but no login, it stays there silently; after login, it
        // reaches the page. That gives 6 × 3 + 1 = 19 rows.
        QTest::newRow(qPrintable("closed " + name)) << false << false << page << settings
                                                    << QStringLiteral("Bitte öffnen Sie eine Datenbank !");
        QTest::newRow(qPrintable("login pending " + name)) << true << false << page << settings << QString();
        QTest::newRow(qPrintable("logged in " + name)) << true << true << page << page << QString();
    }
    // Settings can be entered even with no register open and no login.
    QTest::newRow("settings always") << false << false << settings << settings << QString();
}

void tst_MainWindow::gate()
{
    QFETCH(bool, open);
    QFETCH(bool, loggedIn);
    QFETCH(int, page);
    QFETCH(int, landsOn);
    QFETCH(QString, message);
    auto w = makeWindow();
    // The session flags are set after construction, so the window must react to changes in the
    // shared session.
    m_session.setRegisterOpen(open);
    m_session.setLoggedIn(loggedIn);
    // The spy is created before the selection, so it records the pageEntered signal the selection
    // emits.
    QSignalSpy entered(w.get(), &MainWindow::pageEntered);
    w->selectPage(static_cast<PageId>(page));
    QCOMPARE(static_cast<int>(w->currentPage()), landsOn);
    if (message.isEmpty()) {
        QVERIFY(m_prompter.records().isEmpty());
    } else {
        // A refused page gives exactly one information prompt with a single OK button and the
        // fixed text.
        QCOMPARE(m_prompter.records().size(), 1);
        QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Information);
        QCOMPARE(m_prompter.records().first().buttons, Prompter::Buttons::Ok);
        QCOMPARE(m_prompter.lastMessage(), message);
    }
    // pageEntered is checked only when the window actually left the settings page. In that case it
    // fires once and carries the selected PageId.
    if (landsOn == page && page != static_cast<int>(PageId::Settings)) {
        QCOMPARE(entered.count(), 1);
        QCOMPARE(entered.first().first().value<PageId>(), static_cast<PageId>(page));
    }
}

void tst_MainWindow::tabClickWithoutDatabaseReturnsWithMessage()
{
    auto w = makeWindow();
    QTabBar *bar = w->pages()->tabBar();
    // Tab rectangles are only meaningful once the window is exposed, so the test waits before
    // clicking.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The click goes to the middle of the Overview tab, testing the real tab bar path rather than
    // selectPage().
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(static_cast<int>(PageId::Overview)).center());
    QCOMPARE(w->currentPage(), PageId::Settings);
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Bitte öffnen Sie eine Datenbank !")});
}

void tst_MainWindow::pageJumps_data()
{
    QTest::addColumn<int>("from");
    // The button is looked up by objectName on the starting page only, so buttons with the same
    // name on other pages do not count.
    QTest::addColumn<QString>("button");  // object name
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("subPage"); // -1: no sub-page checked
    // These are the PageId values as tab indices, matching the order in pagesInTabOrder.
    const int info = 0, master = 1, overview = 4, print = 5, module = 6;
    QTest::newRow("Info to overview") << info << "toOverviewButton" << "Zur Übersicht" << overview << -1;
    QTest::newRow("Info to addresses") << info << "toAddressesButton" << "Formularkopfadr." << master
                                       << int(MasterDataTab::Addresses);
    QTest::newRow("master to overview") << master << "toOverviewButton" << "Zur Übersicht" << overview << -1;
    QTest::newRow("master to print") << master << "toPrintButton" << "Zur Druckvorlage" << print << -1;
    QTest::newRow("master to module") << master << "toTestModuleButton" << "Prüfmodul - Verwaltung" << module
                                      << int(TestModuleTab::Module);
    QTest::newRow("master to scrap info") << master << "toScrapInfoButton" << "Zur Info (Schrott)" << info << -1;
    QTest::newRow("print to addresses") << print << "toAddressesButton" << "Kopfzeile >" << master
                                        << int(MasterDataTab::Addresses);
    QTest::newRow("print to bench") << print << "toBenchButton" << "Zum Prüfmodul" << module << int(TestModuleTab::Bench);
    QTest::newRow("module to addresses") << module << "newAddressButton" << "Neue Adresse anlegen" << master
                                         << int(MasterDataTab::Addresses);
}

void tst_MainWindow::pageJumps()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, to);
    QFETCH(int, subPage);
    auto w = makeWindow();
    m_session.setRegisterOpen(true);
    m_session.setLoggedIn(true);
    // The sub-tabs are set to other tabs first, so a jump that did not switch the sub-page would
    // fail the check below.
    w->masterDataPage()->showTab(MasterDataTab::Persons);
    w->testModulePage()->showTab(TestModuleTab::Statistics);
    w->selectPage(static_cast<PageId>(from));
    QWidget *page = w->pages()->widget(from);
    const QList<QPushButton *> found = page->findChildren<QPushButton *>(button);
    QCOMPARE(found.size(), 1);
    QPushButton *target = found.first();
    QCOMPARE(target->text(), caption);
    target->click();
    QCOMPARE(static_cast<int>(w->currentPage()), to);
    if (subPage >= 0) {
        // Target 1 is the master-data page; every other row with a sub-page targets the
        // test-module page.
        QTabWidget *sub = to == 1 ? w->masterDataPage()->tabs() : w->testModulePage()->tabs();
        QCOMPARE(sub->currentIndex(), subPage);
    }
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_MainWindow::toOverviewOnlyAfterLogin()
{
    auto w = makeWindow();
    QPushButton *toOverview = w->settingsPage()->toOverview();
    // The button needs both an open register and a login: it stays off after opening and turns on
    // only with the login.
    QVERIFY(!toOverview->isEnabled());
    m_session.setRegisterOpen(true);
    QVERIFY(!toOverview->isEnabled());
    m_session.setLoggedIn(true);
    QVERIFY(toOverview->isEnabled());
    toOverview->click();
    QCOMPARE(w->currentPage(), PageId::Overview);
    m_session.setRegisterOpen(false); // closing the register ends the login
    QVERIFY(!toOverview->isEnabled());
}

void tst_MainWindow::missingArgumentFileIsIgnored()
{
    // A nonexistent file given as the argument must not start an opening attempt.
    auto w = makeWindow(m_env->filePath(QStringLiteral("gibt-es-nicht.czw")));
    // Any opening attempt, even of an empty path, shows its outcome through changed().
    QSignalSpy attempts(&w->app().registerController(), &RegisterController::changed);
    // The wait gives a deferred opening time to run. None may follow: no changed() signal, no path
    // in the field and no message.
    QTest::qWait(60);
    QVERIFY(w->settingsPage()->directPath()->text().isEmpty());
    QCOMPARE(attempts.count(), 0);
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_MainWindow::existingArgumentFileOpensAfterWindowIsUp()
{
    const QString file = m_env->filePath(QStringLiteral("Lager.czw"));
    // An empty file is created, so it exists but cannot be opened as a register.
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    auto w = makeWindow(file);
    // The empty file cannot be used: each opening attempt ends with one message.
    QSignalSpy attempts(&w->app().registerController(), &RegisterController::changed);
    // The path appears in the field right away. The opening itself is deferred, which is why
    // changed() has not fired yet.
    QCOMPARE(w->settingsPage()->directPath()->text(), QDir::toNativeSeparators(file));
    QCOMPARE(attempts.count(), 0); // deferred: the window appears first
    QVERIFY(m_prompter.records().isEmpty());
    // QTRY_COMPARE waits until the deferred attempt produces its single message.
    QTRY_COMPARE(m_prompter.records().size(), 1);
    QVERIFY(attempts.count() > 0);
    // The field's background is pure green (0x00FF00) after the attempt.
    QCOMPARE(w->settingsPage()->directPath()->palette().color(QPalette::Base), QColor(0x00, 0xFF, 0x00));
    const qsizetype afterOpening = attempts.count();
    // After a further wait, neither messages nor changed() signals have grown, so the opening runs
    // only once.
    QTest::qWait(60);
    QCOMPARE(m_prompter.records().size(), 1); // one shot
    QCOMPARE(attempts.count(), afterOpening);
}

void tst_MainWindow::settingsWrittenAtCloseAreReadBack()
{
    {
        // The first window lives only in this block, so it is closed and destroyed before the
        // second one reads the settings.
        auto w = makeWindow();
        w->settingsPage()->startPath()->setText(QStringLiteral("/daten/Prüfmittel.czw"));
        w->settingsPage()->loadOnStart()->setChecked(true);
        w->settingsPage()->backupFolder()->setText(QStringLiteral("/sicherung/"));
        w->settingsPage()->autoBackup()->setChecked(true);
        w->settingsPage()->dateInName()->setChecked(true);
        w->printPage()->caliperInside()->setText(QStringLiteral("25"));
        w->printPage()->caliperDepth()->setText(QStringLiteral("50"));
        w->instrumentEditPage()->autoFilter()->setChecked(true);
        w->testModulePage()->backupFolder()->setText(QStringLiteral("/module/"));
        w->testModulePage()->inspectorName()->setEditText(QStringLiteral("Jürgen Müller"));
        // The last test module is set on the application itself, not through a widget, and is
        // checked later through settings().
        w->app().setLastTestModule(QStringLiteral("/module/Prüfbericht.kbb"));
        w->close();
    }
    // A fresh window reads what the first one wrote at close, and each control must show it again.
    auto w = makeWindow();
    QCOMPARE(w->settingsPage()->startPath()->text(), QStringLiteral("/daten/Prüfmittel.czw"));
    QVERIFY(w->settingsPage()->loadOnStart()->isChecked());
    QCOMPARE(w->settingsPage()->backupFolder()->text(), QStringLiteral("/sicherung/"));
    QVERIFY(w->settingsPage()->autoBackup()->isChecked());
    QVERIFY(w->settingsPage()->dateInName()->isChecked());
    QCOMPARE(w->printPage()->caliperInside()->text(), QStringLiteral("25"));
    QCOMPARE(w->printPage()->caliperDepth()->text(), QStringLiteral("50"));
    QVERIFY(w->instrumentEditPage()->autoFilter()->isChecked());
    QCOMPARE(w->testModulePage()->backupFolder()->text(), QStringLiteral("/module/"));
    QCOMPARE(w->app().settings().lastTestModule(), QStringLiteral("/module/Prüfbericht.kbb"));
    // The inspector name comes back as the list's entry; the field itself starts empty.
    QComboBox *inspectors = w->testModulePage()->inspectorName();
    QCOMPARE(inspectors->count(), 1);
    QCOMPARE(inspectors->itemText(0), QStringLiteral("Jürgen Müller"));
    QVERIFY(inspectors->currentText().isEmpty());
}

// The pages show the live settings and give what is typed back to them, in both directions.
void tst_MainWindow::fieldsFollowTheSettingsObject()
{
    auto w = makeWindow();
    // This is the live settings object the pages are bound to; changes to it must appear in the
    // widgets at once, with no reopening.
    Settings &settings = w->app().settings();
    settings.setAutomaticBackup(true);
    settings.setCaliperDepth(QStringLiteral("60,5"));
    settings.setInspectors({QStringLiteral("Meier"), QStringLiteral("Schulz")});
    QVERIFY(w->settingsPage()->autoBackup()->isChecked());
    QCOMPARE(w->printPage()->caliperDepth()->text(), QStringLiteral("60,5"));
    QCOMPARE(w->testModulePage()->inspectorName()->count(), 2);

    // Typing in the backup-folder field writes straight through to the setting.
    QTest::keyClicks(w->settingsPage()->backupFolder(), QStringLiteral("/sich"));
    QCOMPARE(settings.backupFolder(), QStringLiteral("/sich"));
    w->instrumentEditPage()->autoFilter()->click();
    QVERIFY(settings.automaticRanges());
    // A typed name confirmed with Enter stays in the field; the list keeps the remembered names.
    QComboBox *inspector = w->testModulePage()->inspectorName();
    // The field is cleared first, because it may already show text, and the typed name must be
    // exactly "Neu".
    inspector->lineEdit()->clear();
    QTest::keyClicks(inspector->lineEdit(), QStringLiteral("Neu"));
    QTest::keyClick(inspector->lineEdit(), Qt::Key_Return);
    // The remembered list stays at its two names, while inspectorField holds the confirmed text.
    QCOMPARE(settings.inspectors(), (QStringList{"Meier", "Schulz"}));
    QCOMPARE(inspector->count(), 2);
    QCOMPARE(settings.inspectorField(), QStringLiteral("Neu"));
    // Setting the edit text directly also updates inspectorField, not only confirming with Enter.
    w->testModulePage()->inspectorName()->setEditText(QStringLiteral("Schulz"));
    QCOMPARE(settings.inspectorField(), QStringLiteral("Schulz"));
}

// A name typed into "Prüfer Name" and confirmed with Enter is saved as the last inspector
// (PrüferA); the numbered names come only from what was stored.
void tst_MainWindow::typedInspectorIsSavedAsLastInspectorOnly()
{
    {
        // The names are written straight into the store under the organisation and application
        // names SettingsStore uses. The block ends before any window reads them.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsStore::Organisation),
                        QLatin1String(SettingsStore::Application));
        store.setValue(QStringLiteral("Prüfer1"), QStringLiteral("Meier"));
        store.setValue(QStringLiteral("Prüfer2"), QStringLiteral("Schulz"));
    }
    {
        auto w = makeWindow();
        QComboBox *inspector = w->testModulePage()->inspectorName();
        // The stored numbered names fill the combo box's list.
        QCOMPARE(itemsOf(inspector), (QStringList{"Meier", "Schulz"}));
        typeKeys(inspector->lineEdit(), QStringLiteral("Jürgen Müller"));
        QTest::keyClick(inspector->lineEdit(), Qt::Key_Return);
        QCOMPARE(inspector->currentText(), QStringLiteral("Jürgen Müller"));
        // Confirming the typed name does not add it to the list.
        QCOMPARE(itemsOf(inspector), (QStringList{"Meier", "Schulz"}));
        w->close();
    }
    // After close, the store is read again directly to see exactly which keys the window wrote.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsStore::Organisation),
                    QLatin1String(SettingsStore::Application));
    QCOMPARE(store.value(QStringLiteral("PrüferA")).toString(), QStringLiteral("Jürgen Müller"));
    // No new numbered entry appears, and the first two numbered entries keep their values.
    QVERIFY(!store.contains(QStringLiteral("Prüfer3")));
    QCOMPARE(store.value(QStringLiteral("Prüfer1")).toString(), QStringLiteral("Meier"));
    QCOMPARE(store.value(QStringLiteral("Prüfer2")).toString(), QStringLiteral("Schulz"));
}

void tst_MainWindow::shutdownRunsInStageOrder()
{
    QStringList order;
    {
        auto w = makeWindow();
        using Stage = ShutdownSequence::Stage;
        // The stages are registered out of order on purpose. The expected result shows that the
        // sequence orders them by stage, not by when they were added.
        w->app().shutdown().add(Stage::Backup, [&] { order << "backup"; });
        w->app().shutdown().add(Stage::Register, [&] { order << "register"; });
        w->app().shutdown().add(Stage::TestModule, [&] { order << "module"; });
        w->app().shutdown().add(Stage::Help, [&] { order << "help"; });
        w->app().shutdown().add(Stage::SpreadsheetConnection, [&] { order << "spreadsheet"; });
        w->close();
        // Each callback may run only once; a second run would add entries to the list.
        w->close(); // a second close runs nothing again
    }
    // The window is destroyed at the end of the block above, so the lambdas that capture order by
    // reference cannot run after this comparison.
    QCOMPARE(order, (QStringList{"spreadsheet", "module", "register", "backup", "help"}));
}

void tst_MainWindow::automaticOpeningAtStart()
{
    const QString start = m_env->filePath(QStringLiteral("Stamm.czw"));
    // Creates a real register file for the start setting to point at.
    QVERIFY(TestRegister::create(start));
    StoredSettings settings;
    // link names the start database and load asks for it to be opened automatically; the saved
    // settings are what the new window reads.
    settings.link = start;
    settings.load = true;
    SettingsStore::save(settings);
    auto w = makeWindow();
    QVERIFY(!m_session.registerOpen()); // not while the window is being made
    // Automatic opening is a separate, explicit step. It opens the stored start file and records
    // the choice as Start.
    w->runAutomaticOpening();
    QVERIFY(m_session.registerOpen());
    QCOMPARE(m_session.openChoice(), Session::OpenChoice::Start);
    QVERIFY(w->settingsPage()->loginBox()->isVisible());
    QCOMPARE(w->settingsPage()->loginBox()->fileLabel()->text(), QStringLiteral("Stamm.czw"));
    // The title becomes "MESSMITTEL", two spaces, and the register's native path.
    QCOMPARE(w->windowTitle(), QStringLiteral("MESSMITTEL  ") + QDir::toNativeSeparators(start));
    QCOMPARE(w->settingsPage()->stateLabel()->text(), QStringLiteral("Datenbank geöffnet"));
    // Pages stay closed, silently, until a user logs in.
    w->selectPage(PageId::Overview);
    QCOMPARE(w->currentPage(), PageId::Settings);
    QVERIFY(m_prompter.records().isEmpty());
    // Closing the window also closes the register in the session.
    w->close();
    QVERIFY(!m_session.registerOpen());
}

void tst_MainWindow::argumentWinsOverLoad()
{
    const QString start = m_env->filePath(QStringLiteral("Stamm.czw"));
    const QString argument = m_env->filePath(QStringLiteral("Argument.czw"));
    // Both files are real registers, so only precedence decides which one is opened.
    QVERIFY(TestRegister::create(start) && TestRegister::create(argument));
    StoredSettings settings;
    settings.link = start;
    settings.load = true;
    SettingsStore::save(settings);
    auto w = makeWindow(argument);
    // Even with load set, automatic opening does not open the start file when an argument was
    // given. The register stays closed until the deferred opening of the argument file.
    w->runAutomaticOpening();
    QVERIFY(!m_session.registerOpen()); // the argument's file opens after the window is up
    QTRY_VERIFY(m_session.registerOpen());
    QCOMPARE(w->app().registerData().path(), argument);
    QCOMPARE(m_session.openChoice(), Session::OpenChoice::Direct);
    // The file chosen through the argument is recorded as Direct, and the direct-path field turns
    // green.
    QCOMPARE(w->settingsPage()->directPath()->background(), RegisterController::Green);
    w->close();
}

void tst_MainWindow::loginCancelClosesTheRegister()
{
    const QString file = m_env->filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(file));
    auto w = makeWindow(file);
    // Waits for the deferred opening of the argument file, which then shows the login box.
    QTRY_VERIFY(m_session.registerOpen());
    QVERIFY(w->settingsPage()->loginBox()->isVisible());
    // Cancelling the login undoes the opening: the session and data connection close, the box
    // hides, and the title and state label return to their closed state.
    w->settingsPage()->loginBox()->cancelButton()->click();
    QVERIFY(!m_session.registerOpen());
    QVERIFY(!w->app().registerData().connected());
    QVERIFY(!w->settingsPage()->loginBox()->isVisible());
    QCOMPARE(w->windowTitle(), MainWindow::defaultCaption());
    QCOMPARE(w->settingsPage()->stateLabel()->text(), QStringLiteral("Datenbank geschlossen"));
}

void tst_MainWindow::infoListIsReadWhenItsPageShows()
{
    const QString file = m_env->filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(file));
    auto w = makeWindow(file);
    w->show();
    QTRY_VERIFY(m_session.registerOpen());
    // Logs in as the test register's administrator through the box.
    QVERIFY(logInThroughBox(*w, QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // Opened with another page on screen, the Info list waits; its page reads it.
    QVERIFY(w->app().infoController().waitingToBeRead());
    QCOMPARE(w->infoPage()->grid()->model()->rowCount(), 0);
    // Entering the Info page reads the list: the flag clears and the grid shows the eight rows
    // expected from the test register.
    w->selectPage(PageId::Info);
    QCOMPARE(w->currentPage(), PageId::Info);
    QVERIFY(!w->app().infoController().waitingToBeRead());
    QCOMPARE(w->infoPage()->grid()->model()->rowCount(), 8);
    w->close();
}

void tst_MainWindow::automaticCopyAtClose_data()
{
    // asStart opens the register through the start setting; otherwise it is given as the argument.
    // A copy is expected only when both asStart and automatic are true.
    QTest::addColumn<bool>("asStart");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("copied");
    QTest::newRow("start database, automatic copy") << true << true << true;
    QTest::newRow("start database, switched off") << true << false << false;
    QTest::newRow("directly chosen, automatic copy") << false << true << false;
}

void tst_MainWindow::automaticCopyAtClose()
{
    QFETCH(bool, asStart);
    QFETCH(bool, automatic);
    QFETCH(bool, copied);
    const QString start = m_env->filePath(QStringLiteral("Gesichert.czw"));
    QVERIFY(TestRegister::create(start));
    QTemporaryDir folder;
    StoredSettings settings;
    settings.link = start;
    settings.load = asStart;
    settings.autoBac = automatic;
    // The backup folder is stored as a native path ending in a separator, the same form the folder
    // button writes in fileServiceButtonsWork.
    settings.bacLink = QDir::toNativeSeparators(folder.path()) + QDir::separator();
    SettingsStore::save(settings);
    {
        // The start row opens through automatic opening, and the direct row through the argument,
        // which gives Session's Direct choice.
        auto w = asStart ? makeWindow() : makeWindow(start);
        if (asStart)
            w->runAutomaticOpening();
        QTRY_VERIFY(m_session.registerOpen());
        // The window's own closing steps: the register closes, then the copy is made.
        w->close();
        QVERIFY(!m_session.registerOpen());
    }
    const QString copy = folder.filePath(QStringLiteral("Gesichert.czw"));
    // The copy takes the register's file name inside the backup folder, and it exists exactly when
    // the row expects one.
    QCOMPARE(QFileInfo::exists(copy), copied);
    if (copied) {
        QString error;
        // The copy must pass SQLite's quick check and open read-only with the test register's
        // password.
        QVERIFY2(SqliteFile::quickCheck(copy, &error), qPrintable(error));
        QVERIFY(ConnectionFactory::open(copy, Connection::Mode::ReadOnly, TestRegister::password()));
    }
    // The copy at close runs without any prompt.
    QVERIFY(m_prompter.messages().isEmpty());
}

void tst_MainWindow::setupGroupSwitch()
{
    auto w = makeWindow();
    SettingsPage *p = w->settingsPage();
    // The backup group's position is saved, so the setup group can be checked to appear in the
    // same place.
    const QPoint topLeft = p->backupGroup()->pos();
    QVERIFY(p->backupGroup()->isVisible());
    QVERIFY(!p->setupGroup()->isVisible());
    QCOMPARE(p->setupToggle()->text(), QStringLiteral("Zusatz   +"));
    p->setupToggle()->click();
    QVERIFY(p->setupGroup()->isVisible());
    QVERIFY(!p->backupGroup()->isVisible());
    QCOMPARE(p->setupToggle()->text(), QStringLiteral("Zusatz -"));
    // QTRY_COMPARE is used because the setup group's position settles only after the layout runs.
    QTRY_COMPARE(p->setupGroup()->pos(), topLeft);
    // The context menu's "TEST " switches back.
    QCOMPARE(p->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(p->actions().contains(p->testAction()));
    QCOMPARE(p->testAction()->text(), QStringLiteral("TEST "));
    // Triggering the context-menu action undoes the switch: the groups swap back and the toggle
    // caption changes.
    p->testAction()->trigger();
    QVERIFY(!p->setupGroup()->isVisible());
    QVERIFY(p->backupGroup()->isVisible());
    QCOMPARE(p->setupToggle()->text(), QStringLiteral("Zusatz +"));
    // The corner's fixed parts.
    QVERIFY(!p->bdeButton()->isEnabled());
    QVERIFY(!p->bdeButton()->toolTip().isEmpty());
    // Before the driver-info button is used, the source list holds two fixed lines.
    QCOMPARE(p->driverSources()->count(), 2);
    QCOMPARE(p->driverParameters()->item(0)->text(), QStringLiteral("Ohne Funktionen für diese Datenbank"));
}

void tst_MainWindow::compactionNotOfferedForServerRegister()
{
    auto w = makeWindow();
    SettingsPage *p = w->settingsPage();
    // A database-server address as the start path turns compaction off and gives a tooltip naming
    // the server.
    w->app().registerController().setStartPath(QStringLiteral("postgresql://pruef/lager"));
    QVERIFY(!p->compactButton()->isEnabled());
    QVERIFY(p->compactButton()->toolTip().contains(QStringLiteral("Datenbankserver")));
    // A server register's copy is a register file: those controls stay.
    QVERIFY(p->copyButton()->isEnabled());
    QVERIFY(p->autoBackup()->isEnabled());
    // A file path as the start path turns compaction back on and restores its usual tooltip.
    w->app().registerController().setStartPath(m_env->filePath(QStringLiteral("Lager.czw")));
    QVERIFY(p->compactButton()->isEnabled());
    QCOMPARE(p->compactButton()->toolTip(),
             QStringLiteral("Kompaktieren Sie die Datenbank nach längeren gebrauch oder falls Fehler auftreten."));
}

void tst_MainWindow::fileServiceButtonsWork()
{
    const QString start = m_env->filePath(QStringLiteral("Knopf.czw"));
    QVERIFY(TestRegister::create(start));
    QTemporaryDir folder;
    QTemporaryDir desktop;
    // The XDG variables point at a temporary directory, so the file association below writes there
    // instead of to the real user profile; both are unset at the end.
    qputenv("XDG_DATA_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("config"))));
    auto w = makeWindow();
    SettingsPage *p = w->settingsPage();
    w->app().registerController().setStartPath(start);

    // The folder button chooses the folder; it shows in the field.
    m_prompter.answerText(folder.path());
    p->backupFolderButton()->click();
    QCOMPARE(m_prompter.records().last().text, QStringLiteral("Bitte wählen Sie den Ordner für die Datenbankkopie "));
    // The field shows the folder as a native path with a trailing separator.
    QCOMPARE(p->backupFolder()->text(), QDir::toNativeSeparators(folder.path()) + QDir::separator());
    // "Kopieren" writes the copy, with the window's progress box while it runs.
    QString boxWhileCopying;
    // The progress box exists only during the copy, so its object name, window modality (1 for
    // true) and label are captured when copyStarted fires.
    connect(&w->app().backupController(), &BackupController::copyStarted, this, [&] {
        if (QProgressDialog *box = w->settingsPage()->backupProgress()->dialog())
            boxWhileCopying = QStringLiteral("%1 %2 %3").arg(box->objectName()).arg(box->windowModality() == Qt::WindowModal).arg(box->labelText());
    });
    p->copyButton()->click();
    QCOMPARE(boxWhileCopying, QStringLiteral("kopieFortschritt 1 Die Datenbank wird nach %1 kopiert …")
                                  .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("Knopf.czw")))));
    // After the copy returns, the progress box has been removed.
    QVERIFY(!w->settingsPage()->backupProgress()->dialog()); // gone when done
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("Knopf.czw"))));

    // "Datenbank kompaktieren", with the status label at the end.
    p->setupToggle()->click();
    m_prompter.answer(Prompter::Answer::Ok);
    p->compactButton()->click();
    QCOMPARE(p->statusLabel()->text(), QStringLiteral("DER VORGANG IST ABGESCHLOSSEN"));
    // After compaction, the register still opens with the test password.
    QVERIFY(ConnectionFactory::open(start, Connection::Mode::ReadOnly, TestRegister::password()));

    // "Datenbanktreiber Info" replaces the initial lines with what the driver manager knows.
    p->driverInfoButton()->click();
    QStringList shown;
    for (int i = 0; i < p->driverSources()->count(); ++i)
        shown << p->driverSources()->item(i)->text();
    // The list now shows exactly the sources the driver-info controller reports, no longer the two
    // fixed starting lines.
    QCOMPARE(shown, w->app().driverInfoController().sources());
    QVERIFY(shown != (QStringList{QStringLiteral("Ohne Funktionen"), QStringLiteral("für diese Datenbank")}));

    // The association is written for the current user.
    p->associateButton()->click();
    // Registering the czw file type reports success and writes a desktop entry under the
    // redirected data directory.
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Dateiendung czw konnte erfolgreich registriert werden."));
    QVERIFY(QFileInfo::exists(desktop.filePath(QStringLiteral("data/applications/kalidor.desktop"))));
    // Every scripted answer queued in this test must have been used.
    QVERIFY(m_prompter.allAnswersUsed());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

// "Neue Datenbank " never writes over the test module the program has open, whatever name leads
// to it: the module file itself, or a link in the folder under the name the user types.
void tst_MainWindow::newDatabaseRefusesTheOpenTestModule_data()
{
    QTest::addColumn<QString>("moduleName");
    QTest::addColumn<QString>("linkName"); // empty: none
    // In the first row the module has its own name and a link named Neu.czw points to it. In the
    // second row the module file is itself named Neu.czw. Either way, the name typed below reaches
    // the module.
    QTest::newRow("link to the .kbb") << "Prüfmodul.kbb" << "Neu.czw";
    QTest::newRow("module under a .czw name") << "Neu.czw" << "";
}

void tst_MainWindow::newDatabaseRefusesTheOpenTestModule()
{
    QFETCH(QString, moduleName);
    QFETCH(QString, linkName);
    QTemporaryDir dir;
    const QString module = dir.filePath(moduleName);
    // An empty string from create() means the module file was written. The link is made only for
    // rows that name one.
    QCOMPARE(TestModuleFile::create(module, TestRegister::password(), {}), QString());
    if (!linkName.isEmpty())
        QVERIFY(QFile::link(module, dir.filePath(linkName)));
    QFile original(module);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The module's bytes are saved, so any overwrite can be detected later.
    const QByteArray before = original.readAll();
    original.close();

    auto w = makeWindow();
    // The scripted path answers the open-module dialog, and the module must then be open.
    m_prompter.answerText(module);
    w->testModulePage()->openModuleButton()->click();
    QVERIFY(w->app().testModule().isOpen());
    // The prompter is cleared before the new-database run, so the answers queue in the order that
    // run asks for them: folder, name, then Yes to overwrite the existing file.
    m_prompter.clear();
    m_prompter.answerText(dir.path());
    m_prompter.answerText(QStringLiteral("Neu"));
    m_prompter.answer(Prompter::Answer::Yes); // "Der gewählte  Dateiname wird schon verwendet." – overwrite
    w->settingsPage()->newDatabaseButton()->click();
    // The creation is refused with a message, the module's bytes are unchanged and the module
    // stays open.
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Datenbank kann nicht erstellt werden"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    QVERIFY(w->app().testModule().isOpen());
    // Once the module is closed, the same name gives a new register.
    w->app().testModule().close();
    m_prompter.clear();
    m_prompter.answerText(dir.path());
    m_prompter.answerText(QStringLiteral("Neu"));
    m_prompter.answer(Prompter::Answer::Yes);
    w->settingsPage()->newDatabaseButton()->click();
    QVERIFY(m_prompter.lastMessage().startsWith(QStringLiteral("Datenbank angelegt")));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
