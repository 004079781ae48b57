/*
 * Builds the main window, its seven pages in a tab widget and every controller over one
 * RegisterData, Session and Prompter, wiring the controllers' signals to the pages and to each
 * other. The install steps run in a fixed order because later ones use members that earlier ones
 * set: installRanges and installTestModule need m_masterDataSets, installLabels needs
 * m_printController, installHelp needs m_updateController. A tab change made by the user passes
 * PageGate in onCurrentChanged, while jumpTo sets m_jumping to skip the gate. Both paths end in
 * the pageEntered signal, which several install steps listen to. Closing the window runs the
 * ShutdownSequence once; its stages are added in installTestModule and buildShutdown.
 */
#include "app/MainWindow.h"

#include "app/HelpWindow.h"
#include "app/SettingsPage.h"
#include "app/WindowFitting.h"
#include "common/HelpAccess.h"
#include "common/ui/Accessibility.h"
#include "common/ui/HelpButton.h"
#include "db/QueryModels.h"
#include "exchange/LegacyTakeOver.h"
#include "exchange/ScrapListFile.h"
#include "exchange/SelectionExport.h"
#include "exchange/WorkbookViewer.h"
#include "exchange/ui/WorkbookPanel.h"
#include "exchange/SpreadsheetLauncher.h"
#include "exchange/ui/ExportPanel.h"
#include "instruments/ScrapController.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InfoController.h"
#include "instruments/LabelController.h"
#include "instruments/PrintController.h"
#include "instruments/ui/LabelDialog.h"
#include "instruments/ui/ReportChoiceBox.h"
#include "print/ui/WidgetReportOutput.h"
#include "instruments/StatisticsController.h"
#include "instruments/ui/SelectionPanel.h"
#include "testmodule/ui/StatisticsTab.h"
#include "instruments/InstrumentLookup.h"
#include "testmodule/BenchController.h"
#include "testmodule/ModuleRecordsModel.h"
#include "instruments/HistoryController.h"
#include "register/ChangeLogController.h"
#include "register/ui/ChangeLogDialog.h"
#include "instruments/HistoryReport.h"
#include "instruments/ui/HistoryDialog.h"
#include "testmodule/HistoryTakeOverController.h"
#include "testmodule/RegisterUpdateController.h"
#include "testmodule/TestModule.h"
#include "testmodule/ui/BenchPanel.h"
#include "testmodule/ModuleReportController.h"
#include "testmodule/ModuleStatistics.h"
#include "testmodule/TestModuleController.h"
#include "common/PageGate.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "common/ui/PathField.h"
#include "instruments/InstrumentEditController.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "instruments/ui/OverviewPage.h"
#include "masterdata/AddressesController.h"
#include "masterdata/DocumentsController.h"
#include "masterdata/PicturesController.h"
#include "masterdata/ui/DocumentsPanel.h"
#include "masterdata/ui/PicturesPanel.h"
#include "masterdata/KindsController.h"
#include "masterdata/LoginController.h"
#include "masterdata/MasterData.h"
#include "masterdata/PersonsController.h"
#include "masterdata/PlacesController.h"
#include "masterdata/RangesController.h"
#include "masterdata/StatesController.h"
#include "masterdata/UsersController.h"
#include "masterdata/ui/AddressesTab.h"
#include "masterdata/ui/KindsTab.h"
#include "masterdata/ui/LoginBox.h"
#include "masterdata/ui/PersonsTab.h"
#include "masterdata/ui/PlacesTab.h"
#include "masterdata/ui/RangesTab.h"
#include "masterdata/ui/PrintAddressBox.h"
#include "masterdata/ui/ReferencePanel.h"
#include "masterdata/ui/StatesTab.h"
#include "masterdata/ui/UsersTab.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/DriverInfoController.h"
#include "register/BackupController.h"
#include "common/ui/ProgressBox.h"
#include "register/CompactionController.h"
#include "register/FileAssociation.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/PrintPage.h"
#include "testmodule/ui/TestModulePage.h"
#include "update/UpdateController.h"
#include "update/UpdaterLauncher.h"
#include "update/ui/AboutBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(Session &session, Prompter &prompter, std::optional<QString> argumentFile, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_prompter(prompter), m_remembered(new Settings(this))
{
    Accessibility::install();
    // Loaded before any page is bound, so the bindSettings calls further down put the stored
    // values into the controls.
    m_remembered->load();
    m_pages = new QTabWidget(this);
    m_pages->setAccessibleName(QStringLiteral("Seiten"));
    m_info = new InfoPage(m_pages);
    m_masterData = new MasterDataPage(m_pages);
    m_settings = new SettingsPage(m_pages);
    m_instrumentEdit = new InstrumentEditPage(m_pages);
    m_overview = new OverviewPage(m_pages);
    m_print = new PrintPage(m_pages);
    m_testModule = new TestModulePage(m_pages);
    // The tabs must be added in the order of PageId's values: currentPage, jumpTo, selectPage and
    // onCurrentChanged cast directly between a tab index and a PageId.
    m_pages->addTab(m_info, QStringLiteral("Info"));
    m_pages->addTab(m_masterData, QStringLiteral("Datenspeicher"));
    m_pages->addTab(m_settings, QStringLiteral("Einstellungen"));
    m_pages->addTab(m_instrumentEdit, QStringLiteral("Neu anlegen / ändern"));
    m_pages->addTab(m_overview, QStringLiteral("Übersicht"));
    m_pages->addTab(m_print, QStringLiteral("Druck - Prüfvorlage"));
    m_pages->addTab(m_testModule, QStringLiteral("Prüfmodulverwaltung"));
    setCentralWidget(m_pages);

    // The register connection, its data sets and the group that opens them.
    m_registerData = new RegisterData(this);
    // The controller that opens and closes the register, with the session and the prompter for its
    // questions and messages.
    m_registerController = new RegisterController(*m_registerData, m_session, m_prompter, this);
    // A register or module of the older format opens as its copy in the current one.
    m_takeOver = new LegacyTakeOver(m_prompter, this);
    // One progress box serves every take-over; it is started, advanced and finished only through
    // the take-over's signals connected below.
    m_takeOverProgress = new ProgressBox(this, QStringLiteral("uebernahmeFortschritt"), QStringLiteral("Datei übernehmen"));
    connect(m_takeOver, &LegacyTakeOver::started, m_takeOverProgress, [this](const QString &file) {
        m_takeOverProgress->start(LegacyTakeOver::progressText(file), true);
    });
    connect(m_takeOver, &LegacyTakeOver::progress, m_takeOverProgress, &ProgressBox::show);
    connect(m_takeOver, &LegacyTakeOver::finished, m_takeOverProgress, &ProgressBox::finish);
    // Cancelling the box stops the running take-over.
    connect(m_takeOverProgress, &ProgressBox::cancelled, m_takeOver, &LegacyTakeOver::cancel);
    // Before opening a file, the register controller hands its path and password to this gate,
    // which asks the take-over's usable check with kind Register; installTestModule gives the
    // module controller the same gate with kind Module.
    m_registerController->setFileGate([this](const QString &path, const QString &password) {
        return m_takeOver->usable(path, LegacyConverter::Kind::Register, password);
    });
    // The login box sits in the login area of "Einstellungen" and stays hidden until a register
    // has opened and present() is called.
    m_loginBox = new LoginBox(m_settings->loginArea());
    m_settings->loginArea()->layout()->addWidget(m_loginBox);
    m_loginBox->hide();
    // changed refreshes the caption and the login box's file name and visibility; opened brings
    // the box up for the login.
    connect(m_registerController, &RegisterController::changed, this, &MainWindow::refreshFromRegister);
    connect(m_registerController, &RegisterController::opened, this, [this] { m_loginBox->present(); });
    // Cancelling the login closes the register again.
    connect(m_loginBox, &LoginBox::cancelRequested, m_registerController, &RegisterController::close);

    // Login, rights and users.
    m_loginController = new LoginController(*m_registerData, *m_registerController, m_session, m_prompter, this);
    // The name and the password are read from the box at the moment of the request.
    connect(m_loginBox, &LoginBox::loginRequested, this, [this] {
        m_loginController->login(m_loginBox->loginName(), m_loginBox->passwordField()->text());
    });
    // On success the password field is emptied first, then the overview is shown;
    // showOverviewFromSettings does nothing while no register is open.
    connect(m_loginController, &LoginController::loggedIn, this, [this] {
        m_loginBox->passwordField()->clear();
        showOverviewFromSettings();
    });
    // Closing the window runs the ordered shutdown in closeEvent.
    connect(m_loginController, &LoginController::quitRequested, this, &QWidget::close);
    connect(&m_session, &Session::rightsChanged, this, [this] {
        const QString name = m_session.rights().loginName;
        // The login box only takes over the session's login name while logged in, when the name is
        // not empty and differs from what the box shows, so an unchanged name leaves the field as
        // it is.
        if (m_session.loggedIn() && !name.isEmpty() && m_loginBox->loginName() != name)
            m_loginBox->setLoginName(name);
    });
    // The instrument register: the shared range list, the overview and the record page.
    m_rangeList = new RangeList(m_prompter, this);
    // The shared range list reads from the register's database once its data sets are open and is
    // emptied before the register closes.
    connect(m_registerData, &RegisterData::dataSetsOpened, m_rangeList, [this] { m_rangeList->setDatabase(m_registerData->db()); });
    connect(m_registerData, &RegisterData::aboutToClose, m_rangeList, &RangeList::clear);
    m_overviewController = new OverviewController(*m_registerData, *m_rangeList, m_session, m_prompter, this);
    m_overview->bind(m_overviewController, m_rangeList);
    m_instrumentEditController =
        new InstrumentEditController(*m_registerData, *m_overviewController, *m_rangeList, m_session, m_prompter, this);
    m_instrumentEdit->bind(m_instrumentEditController, m_rangeList);
    // The jump comes first, so pageEntered for "Neu anlegen / ändern" is emitted before the
    // current record is loaded into the edit page.
    connect(m_overview, &OverviewPage::changeRecordRequested, this, [this] {
        jumpTo(PageId::InstrumentEdit);
        m_instrumentEditController->changeCurrentRecord();
    });

    m_usersController = new UsersController(*m_registerData, m_session, m_prompter, this);
    m_usersTab = new UsersTab(*m_usersController, *m_registerData);
    m_masterData->setTabContent(MasterDataTab::Users, m_usersTab);
    // Only the change to logged in reloads the users list; logging out leaves it as it is.
    connect(&m_session, &Session::loggedInChanged, m_usersTab, [this](bool in) {
        if (in)
            m_usersTab->reload(); // shows the login just stored
    });
    // Entering the users tab lets its controller react, whatever page was shown before.
    connect(m_masterData->tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index == static_cast<int>(MasterDataTab::Users))
            m_usersTab->entered();
    });
    // Order matters: each step below relies on members set by those before it, for example
    // installRanges on m_masterDataSets and installLabels on m_printController.
    installMasterData();
    installRanges();
    installLists();
    installExchange();
    installTestModule();
    installBench();
    installUpdate();
    installPrinting();
    installLabels();
    installPictures();

    // Page jumps: made by the program, so not subject to the gate.
    connect(m_settings->toOverview(), &QPushButton::clicked, this, &MainWindow::showOverviewFromSettings);
    connect(m_info, &InfoPage::toOverviewRequested, this, [this] { jumpTo(PageId::Overview); });
    // A jump to a sub-page first shows the page through jumpTo and then chooses the tab, so
    // pageEntered sees the tab that was current before.
    connect(m_info, &InfoPage::toAddressesRequested, this, [this] {
        jumpTo(PageId::MasterData);
        m_masterData->showTab(MasterDataTab::Addresses);
    });
    connect(m_masterData, &MasterDataPage::toOverviewRequested, this, [this] { jumpTo(PageId::Overview); });
    connect(m_masterData, &MasterDataPage::toPrintRequested, this, [this] { jumpTo(PageId::Print); });
    connect(m_masterData, &MasterDataPage::toTestModuleRequested, this, [this] {
        jumpTo(PageId::TestModule);
        m_testModule->showTab(TestModuleTab::Module);
    });
    connect(m_masterData, &MasterDataPage::toScrapInfoRequested, this, [this] {
        jumpTo(PageId::Info);
        // Going to "Info" from master data also closes the pictures panel.
        m_pictures->closePanel();
    });
    connect(m_print, &PrintPage::toAddressesRequested, this, [this] {
        jumpTo(PageId::MasterData);
        m_masterData->showTab(MasterDataTab::Addresses);
    });
    connect(m_print, &PrintPage::toBenchRequested, this, [this] {
        jumpTo(PageId::TestModule);
        m_testModule->showTab(TestModuleTab::Bench);
    });
    connect(m_testModule, &TestModulePage::toAddressesRequested, this, [this] {
        jumpTo(PageId::MasterData);
        m_masterData->showTab(MasterDataTab::Addresses);
    });
    // The button to the overview is usable only while a login holds.
    connect(&m_session, &Session::loggedInChanged, m_settings->toOverview(), &QWidget::setEnabled);

    // The first-fit flag, the failed logins and the open choice start cleared (members and Session);
    // the stored settings go into the controls.
    m_settings->bindSettings(*m_remembered);
    m_print->bindSettings(*m_remembered);
    m_instrumentEdit->bindSettings(*m_remembered);
    m_testModule->bindSettings(*m_remembered);
    m_settings->bind(m_registerController);
    // Runs after installTestModule, so the open-files source below can read the test module's
    // connection.
    installFileServices();

    // A first argument naming an existing file is opened once the window is up.
    if (argumentFile && QFileInfo(*argumentFile).isFile()) {
        // Passed to automaticOpening by runAutomaticOpening, so the start database is not opened
        // over the file named here.
        m_argumentGiven = true;
        m_settings->directPath()->setText(QDir::toNativeSeparators(*argumentFile));
        m_argumentTimer = new QTimer(this);
        m_argumentTimer->setSingleShot(true);
        // A single-shot timer fires only once the event loop runs, so the file is opened after
        // construction has finished and the window exists.
        m_argumentTimer->setInterval(20);
        connect(m_argumentTimer, &QTimer::timeout, this, [this] {
            m_argumentTimer->stop();
            m_settings->directPath()->setBackground(RegisterController::Green);
            m_registerController->open(RegisterController::Group::Direct); // as "Öffnen" of the direct choice
        });
        m_argumentTimer->start();
    }

    // "Einstellungen" is the active page.
    m_jumping = true;
    m_pages->setCurrentWidget(m_settings);
    m_jumping = false;
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::onCurrentChanged);

    // The date pickers show today.
    const QDate today = QDate::currentDate();
    // All five date pickers of the pages start on the same day, read once here.
    for (QDateEdit *picker : {m_info->markingDate(), m_overview->referenceDate(), m_instrumentEdit->inspectionDate(),
                              m_print->untilDate(), m_testModule->testDate()})
        picker->setDate(today);

    // The default caption.
    setWindowTitle(defaultCaption());

    // Narrow screens: the controls are made smaller before the window takes its size.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the width is taken as 1920 and the window is not centred below.
    const int screenWidth = screen ? screen->geometry().width() : 1920;
    // startScale gives a factor only for narrow screens; otherwise the contents keep their size.
    if (const auto factor = WindowScaleRule::startScale(screenWidth))
        WindowFitting::scaleContents(this, *factor);

    // The help file beside the program, the help panels of every page.
    installHelp();

    // 900 x 725, centred on the desktop.
    resize(900, 725);
    if (screen) {
        const QRect available = screen->availableGeometry();
        // Puts the window's centre on the centre of the usable area: for an area 1920x1040 at 0,0
        // the centre is (959,519), the window's own centre (449,362), so the window moves to
        // (510,157).
        move(available.center() - rect().center());
    }

    // Adds the remaining closing stages; the test module's stage was already added in
    // installTestModule.
    buildShutdown();
}

MainWindow::~MainWindow() = default;

// Tabs "Beigeordnet", "Lagerorte", "Werkzeuge", "Zustand", "Adressen", the reference panel of
// "Druck - Prüfvorlage", and the hooks between them and the instrument pages.
void MainWindow::installMasterData()
{
    // Created here and kept in m_masterDataSets, which installRanges, installTestModule and
    // installPrinting use later.
    m_masterDataSets = new MasterData(*m_registerData, m_session, m_prompter, this);
    MasterData &md = *m_masterDataSets;
    m_personsTab = new PersonsTab(md.persons());
    m_placesTab = new PlacesTab(md.places());
    m_kindsTab = new KindsTab(md.kinds());
    m_statesTab = new StatesTab(md.states());
    m_addressesTab = new AddressesTab(md.addresses());
    m_masterData->setTabContent(MasterDataTab::Persons, m_personsTab);
    m_masterData->setTabContent(MasterDataTab::StoragePlaces, m_placesTab);
    m_masterData->setTabContent(MasterDataTab::Kinds, m_kindsTab);
    m_masterData->setTabContent(MasterDataTab::States, m_statesTab);
    m_masterData->setTabContent(MasterDataTab::Addresses, m_addressesTab);
    // The print address box and the reference panel live on "Druck - Prüfvorlage";
    // installTestModule and installPrinting add further controls to this area and to the panel.
    m_printAddressBox = new PrintAddressBox(md.addresses());
    m_referencePanel = new ReferencePanel(md.references());
    m_print->referenceArea()->layout()->addWidget(m_printAddressBox);
    m_print->referenceArea()->layout()->addWidget(m_referencePanel);

    // A closed panel: the current record shows the changed (or deleted) master data.
    connect(&md, &MasterData::instrumentViewStale, this, [this] {
        const int row = m_overviewController->currentRow();
        if (row >= 0)
            m_overviewController->setCurrentRow(row);
    });
    // The overview's holder and place look-ups put the sort toggles back.
    connect(m_overviewController, &OverviewController::holderLookupEntered, &md.persons(), &PersonsController::resetSort);
    connect(m_overviewController, &OverviewController::placeLookupEntered, &md.places(), &PlacesController::resetSort);
    // A step button of "Neu anlegen / ändern" first cancels an unfinished edit of its table.
    connect(m_instrumentEditController, &InstrumentEditController::stepStarted, this, [this](InstrumentEditController::Step step) {
        MasterDataController *table = nullptr;
        switch (step) {
        case InstrumentEditController::Step::Kind: table = &m_masterDataSets->kinds(); break;
        case InstrumentEditController::Step::Holder: table = &m_masterDataSets->persons(); break;
        case InstrumentEditController::Step::Place: table = &m_masterDataSets->places(); break;
        case InstrumentEditController::Step::State: table = &m_masterDataSets->states(); break;
        case InstrumentEditController::Step::Address: table = &m_masterDataSets->addresses(); break;
        case InstrumentEditController::Step::Range: break;
        }
        if (table && table->panel().visible())
            table->cancel();
    });
    // Entering "Lagerorte" reads its list again.
    connect(m_masterData->tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index == static_cast<int>(MasterDataTab::StoragePlaces))
            m_masterDataSets->places().entered();
    });
    // The page is entered through the gate or a jump; here the current sub-tab is checked because
    // no tab change occurs.
    connect(this, &MainWindow::pageEntered, this, [this](PageId page) {
        if (page == PageId::MasterData && m_masterData->tabs()->currentIndex() == static_cast<int>(MasterDataTab::StoragePlaces))
            m_masterDataSets->places().entered();
        // Entering "Druck - Prüfvorlage": the address list goes to the print address.
        if (page == PageId::Print)
            m_masterDataSets->addresses().moveToPrintAddress();
    });
}

// Tab "Messgrößen": the measuring ranges and their generators, over the shared range list.
void MainWindow::installRanges()
{
    // The ranges controller works on the same range list as the overview and the record page, so a
    // stored range shows in both.
    m_rangesController = new RangesController(*m_registerData, *m_rangeList, m_prompter, this);
    m_rangesTab = new RangesTab(*m_rangesController);
    m_masterData->setTabContent(MasterDataTab::Ranges, m_rangesTab);

    // A stored range row goes through the master-data hook: an open test module shows "UPDATET".
    connect(m_rangesController, &RangesController::rowStored, m_masterDataSets, &MasterData::announceRowStored);
    // A closed panel: the current record shows the test values as they are now.
    connect(m_rangesController, &RangesController::instrumentViewStale, this, [this] {
        // As with master data, the current row is set again to reload the record, and only when a
        // row is current.
        const int row = m_overviewController->currentRow();
        if (row >= 0)
            m_overviewController->setCurrentRow(row);
        m_instrumentEditController->disableFilter();
    });
    // Step "5. MESSBEREICH" first cancels an unfinished edit of a range.
    connect(m_instrumentEditController, &InstrumentEditController::stepStarted, this, [this](InstrumentEditController::Step step) {
        // Only an open range panel is cancelled; other steps are handled by the switch in
        // installMasterData.
        if (step == InstrumentEditController::Step::Range && m_rangesController->panel().visible())
            m_rangesController->cancel();
    });
    // Entering the tab shows all ranges again, whatever filter was chosen elsewhere.
    connect(m_masterData->tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index == static_cast<int>(MasterDataTab::Ranges))
            m_rangesController->entered();
    });
    // Covers entering "Datenspeicher" with the ranges tab already current, where the tab widget
    // emits no change.
    connect(this, &MainWindow::pageEntered, this, [this](PageId page) {
        if (page == PageId::MasterData && m_masterData->tabs()->currentIndex() == static_cast<int>(MasterDataTab::Ranges))
            m_rangesController->entered();
    });
}

QString MainWindow::defaultCaption()
{
    // The caption is the program name followed by the current year, read each time it is called.
    return QStringLiteral("Kalidor %1").arg(QDate::currentDate().year());
}

PageId MainWindow::currentPage() const
{
    // Relies on the tab order matching PageId.
    return static_cast<PageId>(m_pages->currentIndex());
}

void MainWindow::jumpTo(PageId page)
{
    // While m_jumping is set, onCurrentChanged returns at once, so program jumps bypass the page
    // gate.
    m_jumping = true;
    m_pages->setCurrentIndex(static_cast<int>(page));
    m_jumping = false;
    // pageEntered is emitted even when the page was already current and the tab widget emitted
    // nothing.
    enterPage(page);
}

void MainWindow::showOverviewFromSettings()
{
    // Without an open register nothing happens, so the overview is never reached from here without
    // data.
    if (!m_session.registerOpen())
        return;
    m_overview->hideTechnicalColumns();
    jumpTo(PageId::Overview);
}

void MainWindow::selectPage(PageId page)
{
    // Unlike jumpTo, the flag stays clear, so a change of index passes the gate exactly as a
    // user's click would.
    m_pages->setCurrentIndex(static_cast<int>(page));
}

void MainWindow::onCurrentChanged(int index)
{
    // Set only inside jumpTo and during construction; those changes are entered by the caller
    // instead.
    if (m_jumping)
        return;
    const auto page = static_cast<PageId>(index);
    // A refused page has already become current; jumping back to "Einstellungen" undoes that and
    // emits pageEntered for the settings page.
    switch (PageGate::decide(page, m_session)) {
    case PageGate::Verdict::Enter:
        enterPage(page);
        break;
    case PageGate::Verdict::RefuseNoDatabase:
        jumpTo(PageId::Settings);
        // Only the missing register is explained; a missing login just returns to the settings
        // page, where the login box is.
        m_prompter.message(Prompter::Kind::Information, PageGate::noDatabaseMessage());
        break;
    case PageGate::Verdict::RefuseNoLogin:
        jumpTo(PageId::Settings);
        break;
    }
}

void MainWindow::enterPage(PageId page)
{
    // The single place the pageEntered signal is emitted, reached both from the gate and from
    // jumpTo.
    emit pageEntered(page);
}

void MainWindow::runAutomaticOpening()
{
    // The controller decides from both flags; a file named on the command line counts as given
    // even before its timer has fired.
    m_registerController->automaticOpening(m_argumentGiven, m_remembered->openAtStart());
}

void MainWindow::refreshFromRegister()
{
    const QString caption = m_registerController->caption();
    // An empty caption from the controller means no register is open, so the default caption is
    // shown.
    setWindowTitle(caption.isEmpty() ? defaultCaption() : caption);
    m_loginBox->setFileName(m_registerController->loginFileName());
    m_loginBox->setVisible(m_registerController->loginVisible());
}

void MainWindow::installHelp()
{
    // The help is looked up in the program's own folder; the online address comes from the update
    // controller, which installUpdate has created.
    m_help = new HelpAccess(m_prompter, QCoreApplication::applicationDirPath(), m_updateController->onlineHelpUrl(), this);
    const auto showAttached = [this] {
        // The label is blank while the help file is attached and otherwise shows the missing-help
        // text; it is set now and again whenever attachment changes.
        m_settings->helpLabel()->setText(m_help->attached() ? QString() : HelpAccess::missingText());
    };
    showAttached();
    connect(m_help, &HelpAccess::attachedChanged, this, showAttached);
    // Every help panel of the pages asks for its topic.
    for (HelpButton *button : findChildren<HelpButton *>())
        connect(button, &QPushButton::clicked, m_help, [this, button] { m_help->requestTopic(button->topic(), button->ownText()); });
    connect(m_help, &HelpAccess::topicRequested, this, &MainWindow::showHelpTopic);
    // The contents are shown as topic 0 in the help window.
    connect(m_help, &HelpAccess::contentsRequested, this, [this] { showHelpTopic(0); });
    connect(m_settings->wholeHelpButton(), &QPushButton::clicked, m_help, &HelpAccess::openWholeHelp);
    connect(m_settings->onlineHelpButton(), &QPushButton::clicked, m_help, &HelpAccess::openOnlineHelp);

    // Window size by hand, and once per run to the screen.
    for (QPushButton *larger : {m_settings->largerButton(), m_testModule->largerButton()})
        connect(larger, &QPushButton::clicked, this, [this] { scaleWindow(WindowScaleRule::Larger); });
    for (QPushButton *smaller : {m_settings->smallerButton(), m_testModule->smallerButton()})
        connect(smaller, &QPushButton::clicked, this, [this] { scaleWindow(WindowScaleRule::Smaller); });
    for (QPushButton *fit : {m_settings->maxFitButton(), m_testModule->maxFitButton()})
        connect(fit, &QPushButton::clicked, this, &MainWindow::maxFit);
}

void MainWindow::showHelpTopic(int topic)
{
    // The help window is made on first use, kept as the window's child and reused for every later
    // topic.
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    m_helpWindow->showTopic(topic);
}

bool MainWindow::helpAttached() const
{
    // False until installHelp has run, as well as when the help file is not attached.
    return m_help && m_help->attached();
}

void MainWindow::scaleWindow(WindowScaleRule::Scale scale)
{
    WindowFitting::scale(this, scale);
}

bool MainWindow::maxFit()
{
    const QScreen *screen = this->screen();
    // Returns false, changing nothing, when the window has no screen or the rule gives no steps.
    if (!screen)
        return false;
    const QList<WindowScaleRule::Scale> steps =
        WindowScaleRule::maxFitSteps(screen->geometry().width(), qRound(screen->logicalDotsPerInch()), m_firstFit);
    if (steps.isEmpty())
        return false;
    // Cleared only after steps were found, so the first-fit case is passed to maxFitSteps until
    // one fit has been applied.
    m_firstFit = false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Repainting before each later step lets the window show the intermediate sizes.
        if (i > 0)
            repaint(); // the window shows each step
        WindowFitting::scale(this, steps.at(i));
    }
    // Both pages' fit labels report the result.
    for (QLabel *label : {m_settings->fitLabel(), m_testModule->fitLabel()})
        label->setText(fittedText());
    return true;
}

void MainWindow::buildShutdown()
{
    // Closes the register only while connected, so the stage does nothing when no register was
    // open.
    m_shutdown.add(ShutdownSequence::Stage::Register, [this] {
        if (m_registerData->connected())
            m_registerController->close();
    });
    m_shutdown.add(ShutdownSequence::Stage::Connections, [this] { m_registerData->disconnect(); });
    // The copy is made from the closed file.
    m_shutdown.add(ShutdownSequence::Stage::Backup, [this] { m_backup->copyAtShutdown(); });
    // The remembered settings, including the last test module and copy folder kept in step by
    // installTestModule, are written here.
    m_shutdown.add(ShutdownSequence::Stage::Settings, [this] { m_remembered->save(); });
    m_shutdown.add(ShutdownSequence::Stage::Help, [this] {
        // The help window exists only if a topic was shown.
        if (m_helpWindow)
            m_helpWindow->close();
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // m_closed makes the shutdown run once, even when a close is requested again; the event is
    // accepted either way.
    if (!m_closed) {
        m_closed = true;
        m_shutdown.run();
    }
    event->accept();
}

// Backup, compaction, the .czw association and the driver information on "Einstellungen".
void MainWindow::installFileServices()
{
    // The backup reads the register controller, the data, the session and the remembered settings,
    // and reports its copy through the progress box below.
    m_backup = new BackupController(*m_registerController, *m_registerData, m_session, *m_remembered, m_prompter, this);
    m_backupProgress = new ProgressBox(this, QStringLiteral("kopieFortschritt"), QStringLiteral("Datenbank kopieren"));
    connect(m_backup, &BackupController::copyStarted, m_backupProgress, [this](const QString &target) {
        m_backupProgress->start(BackupController::progressText(target), false);
    });
    connect(m_backup, &BackupController::copyProgress, m_backupProgress, &ProgressBox::show);
    connect(m_backup, &BackupController::copyFinished, m_backupProgress, &ProgressBox::finish);
    m_compaction = new CompactionController(*m_registerController, *m_registerData, m_prompter, this);
    // The open test module is a file "Neue Datenbank " and the compaction must leave alone.
    const auto openModule = [this] { return QStringList{m_moduleConnection->path()}; };
    // The compaction and the register controller share this source of open file paths.
    m_compaction->setOpenFilesSource(openModule);
    m_registerController->setOpenFilesSource(openModule);
    m_association = std::make_unique<FileAssociation>(m_prompter);
    m_driverInfo = new DriverInfoController(m_prompter, this);
    // The settings page gets all four file services in one call; the association object is owned
    // here and passed as a plain pointer.
    m_settings->bindFileServices(m_backup, m_compaction, m_association.get(), m_driverInfo);
}

void MainWindow::installLists()
{
    m_infoController = new InfoController(*m_registerData, m_session, m_prompter, this);
    m_info->bind(m_infoController);
    // The current selection is the list behind the selection panel on "Druck - Prüfvorlage";
    // export, bench, printing and labels all build on it.
    m_currentSelection = new CurrentSelection(*m_registerData, m_prompter, this);
    m_print->selectionPanel()->bind(m_currentSelection);
    // The statistics read the Info lists' controller as well as the register data.
    m_statisticsController = new StatisticsController(*m_registerData, *m_infoController, m_prompter, this);
    m_statisticsTab = new StatisticsTab;
    m_testModule->setTabContent(TestModuleTab::Statistics, m_statisticsTab);
    m_statisticsTab->bind(m_statisticsController);
    m_scrapController = new ScrapController(*m_registerData, *m_overviewController, m_session, m_prompter, this);
    // The scrap controller reads and writes the remembered settings.
    m_scrapController->setSettings(m_remembered);
    m_overview->bindScrapping(m_scrapController);
}

// Spreadsheets: the panel "Aktuelle Auswahl exportieren" of the current selection.
void MainWindow::installExchange()
{
    // The launcher is owned here and handed as a plain pointer to the export, which uses it to
    // open the exported workbook.
    m_launcher = std::make_unique<DesktopLauncher>();
    m_selectionExport = new SelectionExport(*m_registerData, *m_currentSelection, m_prompter, m_launcher.get(), this);
    m_exportPanel = new ExportPanel(*m_selectionExport);
    // The selection panel's grid is given to the export panel along with its own controls.
    m_exportPanel->addQuietGrid(m_print->selectionPanel()->grid());
    m_print->selectionPanel()->exportPanel()->layout()->addWidget(m_exportPanel);

    // Page "Info": the workbook viewer and the scrap-list file, beside the Info list.
    m_workbookViewer = new WorkbookViewer(m_prompter, this);
    m_scrapListFile = std::make_unique<ScrapListFile>(*m_registerData, m_prompter);
    // After the scrap-list file has done its work, the Info page shows the scrap list.
    m_scrapListFile->setAfterwards([this] { m_infoController->showScrap(); });
    m_workbookPanel = new WorkbookPanel(*m_workbookViewer, *m_scrapListFile, m_info->grid(), m_info);
    // The cast requires the Info page's layout to be a QBoxLayout.
    static_cast<QBoxLayout *>(m_info->layout())->addWidget(m_workbookPanel);
    // The scrap export button is moved from the workbook panel into the Info page's scrap box.
    m_info->scrapBox()->layout()->addWidget(m_workbookPanel->scrapExportButton());
}

void MainWindow::installTestModule()
{
    // The one test-module connection, shared by the bench, the bulk update, the module reports,
    // the module statistics and the open-files source of installFileServices.
    m_moduleConnection = new TestModule(this);
    m_testModuleController = new TestModuleController(*m_moduleConnection, *m_registerData, m_prompter, this);
    m_testModuleController->setFileGate([this](const QString &path, const QString &password) {
        // Module files pass the same take-over check as registers, with kind Module.
        return m_takeOver->usable(path, LegacyConverter::Kind::Module, password);
    });
    m_testModule->bind(m_testModuleController);
    // The module controller reads the selection panel's filter text whenever it needs it, not
    // once.
    m_testModuleController->setFilterTextSource([this] { return m_print->selectionPanel()->filterField()->currentText(); });
    // The last module and the copy folder are remembered; the controller keeps them in step.
    m_testModuleController->setCurrentPath(m_remembered->lastTestModule());
    m_testModuleController->setCopyFolder(m_remembered->testModuleCopyFolder());
    // A change in the controller is written to the remembered settings: the current module path
    // and the copy folder.
    connect(m_testModuleController, &TestModuleController::changed, m_remembered, [this] {
        m_remembered->setLastTestModule(m_testModuleController->currentPath());
        m_remembered->setTestModuleCopyFolder(m_testModuleController->copyFolder());
    });
    connect(m_remembered, &Settings::changed, m_testModuleController, [this] {
        // The comparison ends the round trip between the two changed signals: once both hold the
        // same folder, neither side sets it again.
        if (m_testModuleController->copyFolder() != m_remembered->testModuleCopyFolder())
            m_testModuleController->setCopyFolder(m_remembered->testModuleCopyFolder());
    });
    // A master-data row stored while a module is open: the quick selection runs again ("UPDATET").
    connect(m_masterDataSets, &MasterData::rowStored, m_testModuleController, &TestModuleController::masterDataStored);
    // A quick selection asked for by the module controller builds the "Prüfliste" kind of the
    // current selection.
    connect(m_testModuleController, &TestModuleController::quickSelectionRequested, this,
            [this] { m_currentSelection->build(CurrentSelection::Kind::Pruefliste); });
    // "Prüfmodulanlegen" on page "Druck - Prüfvorlage".
    auto *create = new QPushButton(QStringLiteral("Prüfmodulanlegen"), m_print);
    create->setObjectName(QStringLiteral("createModuleButton"));
    m_print->referenceArea()->layout()->addWidget(create);
    connect(create, &QPushButton::clicked, m_testModuleController, &TestModuleController::createModule);
    // Registered as the test module's closing stage, so an open module is closed in the ordered
    // shutdown.
    m_shutdown.add(ShutdownSequence::Stage::TestModule, [this] { m_testModuleController->closeModule(); });
}

void MainWindow::setLastTestModule(const QString &path)
{
    // The path is both remembered for the next run and given to the controller now.
    m_remembered->setLastTestModule(path);
    m_testModuleController->setCurrentPath(path);
}

void MainWindow::installBench()
{
    // The bench works on the open module, the register and the current selection's rows.
    m_bench = new BenchController(*m_moduleConnection, *m_registerData, *m_currentSelection, m_prompter, this);
    // The bench is wide: on small screens it scrolls instead of growing the window.
    auto *scroll = new QScrollArea(m_testModule->benchArea());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_benchPanel = new BenchPanel;
    scroll->setWidget(m_benchPanel);
    m_testModule->benchArea()->layout()->addWidget(scroll);
    m_benchPanel->bind(m_bench, m_currentSelection->model());
    // The bench opens a module through the module controller instead of opening it itself, so the
    // controller's path and state stay in step.
    m_bench->setOpenModuleAction([this] { return m_testModuleController->openModule(); });
    // The bulk update of the register lives on the module tab, with its log.
    auto *registerUpdate = new RegisterUpdateController(*m_moduleConnection, *m_registerData, m_prompter, this);
    registerUpdate->setOpenModuleAction([this] { return m_testModuleController->openModule(); });
    registerUpdate->setRecordList(m_testModuleController->records());
    connect(m_testModuleController, &TestModuleController::referenceTaken, m_bench, &BenchController::takeReference);
    connect(m_bench, &BenchController::showTab, this, [this](TestModuleController::Tab tab) { m_testModule->showControllerTab(int(tab)); });
    connect(m_bench, &BenchController::printPageRequested, this, [this] { jumpTo(PageId::Print); });
    connect(m_bench, &BenchController::recordStored, m_testModuleController, &TestModuleController::recordsChanged);
    // After the bench or the bulk update has written to the register, the overview searches again
    // and keeps its current row.
    const auto refreshOverview = [this] { m_overviewController->searchKeepingRow(); };
    connect(m_bench, &BenchController::registerUpdated, this, refreshOverview);
    connect(registerUpdate, &RegisterUpdateController::registerUpdated, this, refreshOverview);
    connect(registerUpdate, &RegisterUpdateController::changed, this, [this, registerUpdate] {
        // The log is shown as one text, an entry per line.
        m_testModule->updateLog()->setPlainText(registerUpdate->updateLog().join(QLatin1Char('\n')));
    });
    connect(m_bench, &BenchController::changed, this, [this] {
        const QColor colour = m_bench->inspector().color;
        // An invalid colour leaves the field's style as it was.
        if (colour.isValid())
            m_testModule->inspectorName()->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    });
    connect(m_testModule->updateRegisterButton(), &QPushButton::clicked, registerUpdate,
            &RegisterUpdateController::updateRegisterFromModule);
    // "Historie übernehmen": a module file's records into the register's history.
    auto *historyTakeOver = new HistoryTakeOverController(*m_registerData, m_prompter, this);
    connect(m_testModule->takeOverHistoryButton(), &QPushButton::clicked, historyTakeOver, &HistoryTakeOverController::takeOver);
    // Shows the bar and sets its range and value for each step, e.g. done 30 of total 120 shows a
    // quarter.
    connect(historyTakeOver, &HistoryTakeOverController::progress, this, [this](int done, int total) {
        QProgressBar *bar = m_testModule->historyProgress();
        bar->setVisible(true);
        bar->setRange(0, total);
        bar->setValue(done);
        // Repaints the bar during the long take-over while still ignoring clicks and key presses.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    connect(historyTakeOver, &HistoryTakeOverController::finished, this, [this] { m_testModule->historyProgress()->setVisible(false); });
    // The test date and the inspector live on the bench tab of the page.
    connect(m_testModule->testDate(), &QDateEdit::dateChanged, m_bench, &BenchController::setTestDate);
    // dateChanged fires only on a change, so the date already shown is passed to the bench once
    // here.
    m_bench->setTestDate(m_testModule->testDate()->date());
    // Any change of the text reaches the bench; only choosing or typing colours the field.
    QComboBox *inspector = m_testModule->inspectorName();
    connect(inspector, &QComboBox::currentTextChanged, m_bench, &BenchController::setInspectorText);
    connect(inspector, &QComboBox::textActivated, m_bench, &BenchController::setInspector);
    connect(inspector->lineEdit(), &QLineEdit::textEdited, m_bench, &BenchController::setInspector);
    // The text already in the field reaches the bench once, as it would on a change.
    m_bench->setInspectorText(inspector->currentText());
    // The client address of the open module in the bench's info box.
    connect(m_testModuleController, &TestModuleController::changed, this, [this] {
        QString telephone;
        const auto address = m_testModuleController->moduleAddress(&telephone);
        // Four lines: salutation, first name and name, street, town, telephone; an empty text when
        // the module has no address.
        m_benchPanel->setInfobox(address ? QStringList{address->salutation + QLatin1Char(' ') + address->firstName + QLatin1Char(' ') + address->name,
                                                       address->street, address->town, telephone}.join(QLatin1Char('\n'))
                                         : QString());
    });
    // The quick selection: its text goes into the selection's filter field and "Prüfliste" runs.
    connect(m_benchPanel, &BenchPanel::quickSelectionEntered, this,
            [this] { m_benchPanel->setQuickSelectionEntries(m_print->selectionPanel()->filterEntries()); });
    connect(m_benchPanel, &BenchPanel::quickSelectionChosen, this, [this](const QString &text) {
        // A scanned identifier is handled in full by quickSelectScanned; otherwise the text
        // becomes the filter and "Prüfliste" is built.
        if (quickSelectScanned(text))
            return;
        m_print->selectionPanel()->filterField()->setEditText(text);
        m_print->selectionPanel()->buildList(CurrentSelection::Kind::Pruefliste);
    });
}

// "Liste drucken          " with its report list in the box "Messreferenz", the output option,
// "Schrottliste drucken" on "Info" and "Drucken >" of the statistics sub-page.
void MainWindow::installPrinting()
{
    // The widget-based report output is owned here and shared by the print controller, the history
    // and change-log prints and the label dialog.
    m_reportOutput = std::make_unique<WidgetReportOutput>(m_prompter, this);
    m_printController = new PrintController(m_session, m_prompter, *m_reportOutput, *m_currentSelection, *m_infoController,
                                            m_masterDataSets->addresses(), m_masterDataSets->references(), *m_remembered,
                                            *m_statisticsController, this);
    m_reportChoice = new ReportChoiceBox;
    m_reportChoice->bind(m_printController, m_currentSelection);
    // The report list goes into the reference panel that installMasterData put on "Druck -
    // Prüfvorlage".
    m_referencePanel->panel()->layout()->addWidget(m_reportChoice);
    connect(m_print->printListButton(), &QPushButton::clicked, m_printController, &PrintController::showReportList);
    // The temp-file radio button sets the output option of the print controller whenever it is
    // toggled.
    connect(m_print->tempFileOption(), &QRadioButton::toggled, m_printController, &PrintController::setTempFile);
    connect(m_info->printScrapButton(), &QPushButton::clicked, m_printController, &PrintController::printScrapList);
    connect(m_statisticsTab->printButton(), &QPushButton::clicked, m_printController, &PrintController::printMemo);
    connect(m_printController, &PrintController::addressesPageRequested, this, [this] {
        jumpTo(PageId::MasterData);
        m_masterData->showTab(MasterDataTab::Addresses);
    });
    // The test module's reports run with the same output option; its statistics fill the grid.
    m_moduleReports = new ModuleReportController(*m_moduleConnection, *m_testModuleController, m_prompter,
                                                 m_printController->runner(), this);
    m_testModule->bindReports(m_moduleReports);
    m_moduleStatistics = new ModuleStatistics(*m_moduleConnection, *m_statisticsController, m_prompter, this);
    // The module statistics open a module through the module controller, like the bench.
    m_moduleStatistics->setOpenModuleAction([this] { return m_testModuleController->openModule(); });
    m_statisticsTab->bindModule(m_moduleStatistics);
}

// Returns true when the text was taken as a scan and dealt with here, false when the caller should
// filter by the text as typed.
bool MainWindow::quickSelectScanned(const QString &text)
{
    // Empty text, or no open data sets, is never treated as a scan.
    if (text.isEmpty() || !m_registerData->dataSetsOpen())
        return false;
    const InstrumentLookup lookup(m_registerData->db());
    int id = -1;
    switch (lookup.find(text, &id)) {
    case InstrumentLookup::Found::Failed:
        return false; // the list's own statement says what fails
    case InstrumentLookup::Found::No:
        // Text with which no identifier begins, while the list filters by identifier, was a scan
        // of an unknown code: said, and the selection stays as it is.
        if (m_print->selectionPanel()->keyButton(int(CurrentSelection::FilterKey::Kennung))->isChecked() && !lookup.anyBeginsWith(text)) {
            m_prompter.message(Prompter::Kind::Information, InstrumentLookup::unknownMessage(text));
            return true;
        }
        return false;
    case InstrumentLookup::Found::Yes:
        break;
    }
    // The list of this identifier (filtered by identifier), and its row chosen as a click would.
    SelectionPanel *panel = m_print->selectionPanel();
    // The identifier key is checked and the text set before building, so the list holds the rows
    // whose identifier matches it.
    panel->keyButton(int(CurrentSelection::FilterKey::Kennung))->setChecked(true);
    panel->filterField()->setEditText(text);
    panel->buildList(CurrentSelection::Kind::Pruefliste);
    QSqlQueryModel *model = m_currentSelection->model();
    // Without a "Kennung" column the index is -1 and the loop does not run.
    const int column = model->record().indexOf(QStringLiteral("Kennung"));
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row) {
        // The first row whose identifier equals the text exactly is chosen; if none does, the list
        // is still built and true is returned.
        if (model->data(model->index(row, column)).toString() == text) {
            m_benchPanel->chooseSelectionRow(row);
            break;
        }
    }
    return true;
}

// "Etiketten drucken" on the selection panel and "Etikett drucken" on "Übersicht".
void MainWindow::installLabels()
{
    // The labels print through the print controller's runner, so installPrinting must have run
    // first.
    m_labels = new LabelController(*m_registerData, m_session, m_prompter, m_printController->runner(), *m_currentSelection, this);
    connect(m_print->selectionPanel()->labelsButton(), &QPushButton::clicked, this, [this] {
        // A selection of kind None counts as empty whatever its row count.
        const int count = m_currentSelection->kind() == CurrentSelection::Kind::None ? 0 : m_currentSelection->rowCount();
        if (count == 0) {
            // With nothing to print the label dialog is skipped and printSelection gives its own
            // explanation.
            m_labels->printSelection(); // says why there is nothing to print
            return;
        }
        printLabels(count, [this] { m_labels->printSelection(); });
    });
    connect(m_overview, &OverviewPage::historyRequested, this, [this] { showHistory(); });
    connect(m_overview, &OverviewPage::changeLogRequested, this, [this] { showChangeLog(); });
    connect(m_overview, &OverviewPage::labelRequested, this, [this] {
        const OverviewController::Details &d = m_overviewController->details();
        // The label is built before the check so that printInstrument can also explain an empty
        // choice.
        const InstrumentLabel label =
            LabelController::label(d.identifier, d.kindName, d.lastInspection, d.interval, d.stateValue, QDate::currentDate());
        if (d.id < 0 || d.identifier.isEmpty()) {
            m_labels->printInstrument(label); // says that none is chosen
            return;
        }
        // One instrument means a label count of 1 for the dialog.
        printLabels(1, [this, label] { m_labels->printInstrument(label); });
    });
}

HistoryDialog *MainWindow::showHistory(bool modal)
{
    const OverviewController::Details &d = m_overviewController->details();
    // An instrument counts as chosen only with an id of 0 or more and a non-empty identifier.
    if (d.id < 0 || d.identifier.isEmpty()) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte wählen Sie zuerst ein Messmittel."));
        return nullptr;
    }
    // Made on first use and kept; a changed interval makes the overview search again, keeping its
    // row.
    if (!m_historyController) {
        m_historyController = new HistoryController(*m_registerData, m_prompter, this);
        connect(m_historyController, &HistoryController::intervalChanged, this,
                [this] { m_overviewController->searchKeepingRow(); });
    }
    // When the history cannot be shown, the controller has already said why and no dialog is made.
    if (!m_historyController->show(d.identifier))
        return nullptr;
    // At most one history dialog exists: the previous one is deleted before a new one is made.
    delete m_historyDialog;
    m_historyDialog = new HistoryDialog(*m_historyController, m_prompter, this);
    connect(m_historyDialog, &HistoryDialog::printRequested, this, [this] {
        // Printing needs the print right; otherwise the refusal text is shown and nothing is
        // printed.
        if (!m_session.rights().mayPrint()) {
            m_prompter.message(Prompter::Kind::Plain, Rights::printRefusal());
            return;
        }
        QString error;
        if (HistoryReport::print(*m_reportOutput, m_historyController->history(), m_historyController->advice(), &error)
            == ReportRunner::Result::Failed)
            m_prompter.message(Prompter::Kind::Error, QStringLiteral("Der Verlauf wurde nicht gedruckt:\n") + error);
    });
    // Within the window's designed size, whatever the screen.
    m_historyDialog->resize(std::min(860, width() - 20), std::min(660, height() - 40));
    // Modal runs block until the dialog closes; the pointer is returned either way.
    if (modal)
        m_historyDialog->exec();
    else
        m_historyDialog->show();
    return m_historyDialog;
}

ChangeLogDialog *MainWindow::showChangeLog(bool modal)
{
    // The change-log controller is made on first use and kept.
    if (!m_changeLogController)
        m_changeLogController = new ChangeLogController(*m_registerData, m_session, m_prompter, this);
    const OverviewController::Details &d = m_overviewController->details();
    bool shown = false;
    // A chosen instrument shows its own log; otherwise a login allowed to browse all sees the
    // whole log when connected; otherwise the user is asked to choose one.
    if (d.id >= 0 && !d.identifier.isEmpty())
        shown = m_changeLogController->showInstrument(d.id, d.identifier);
    else if (m_changeLogController->mayBrowseAll() && m_registerData->connected())
        shown = m_changeLogController->showAll();
    else
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte wählen Sie zuerst ein Messmittel."));
    if (!shown)
        return nullptr;
    // As with the history, one change-log dialog at a time.
    delete m_changeLogDialog;
    m_changeLogDialog = new ChangeLogDialog(*m_changeLogController, this);
    connect(m_changeLogDialog, &ChangeLogDialog::printRequested, this, [this] {
        if (!m_session.rights().mayPrint()) {
            m_prompter.message(Prompter::Kind::Plain, Rights::printRefusal());
            return;
        }
        QString error;
        if (m_changeLogController->print(*m_reportOutput, &error) == ReportRunner::Result::Failed)
            m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Änderungsprotokoll wurde nicht gedruckt:\n") + error);
    });
    // Within the window's designed size, whatever the screen.
    m_changeLogDialog->resize(std::min(1000, width() - 20), std::min(620, height() - 40));
    if (modal)
        m_changeLogDialog->exec();
    else
        m_changeLogDialog->show();
    return m_changeLogDialog;
}

void MainWindow::printLabels(int count, const std::function<void()> &print)
{
    // The print right is checked before the dialog is shown, so a refused user sees no dialog.
    if (!m_session.rights().mayPrint()) {
        m_prompter.message(Prompter::Kind::Plain, Rights::printRefusal());
        return;
    }
    LabelDialog dialog(*m_labels, count, this);
    // The dialog runs through the report output, and printing happens only when it is accepted.
    if (m_reportOutput->exec(dialog) != QDialog::Accepted)
        return;
    print();
}

void MainWindow::installUpdate()
{
    // The process launcher is owned here and passed by reference to the update controller, which
    // starts the updater with it.
    m_updaterLauncher = std::make_unique<ProcessLauncher>();
    // The controller gets the stored update settings, the running version and the program's own
    // file path.
    m_updateController = new UpdateController(m_prompter, *m_updaterLauncher, UpdateSettings::load(),
                                              ProgramVersion::current(), QCoreApplication::applicationFilePath(), this);
    connect(m_settings->aboutButton(), &QPushButton::clicked, this, &MainWindow::showAboutBox);
    connect(m_settings->helpUpdateButton(), &QPushButton::clicked, this, [this] { m_updateController->updateHelp(); });
    // The updater runs: the window closes (its ordered shutdown) so that the file can be replaced.
    connect(m_updateController, &UpdateController::quitRequested, this, [this] {
        // The about box is closed first, then the window, whose closeEvent runs the ordered
        // shutdown.
        if (m_aboutBox)
            m_aboutBox->close();
        close();
    });
}

void MainWindow::showAboutBox()
{
    // The about box is made once and reused; its closed signal makes the window opaque again.
    if (!m_aboutBox) {
        m_aboutBox = new AboutBox(*m_updateController, this);
        connect(m_aboutBox, &AboutBox::closed, this, [this] { setWindowOpacity(1.0); });
    }
    // Window opacity runs from 0 to 1, so AboutOpacity is read on a scale of 0 to 255.
    setWindowOpacity(AboutOpacity / 255.0);
    m_aboutBox->show();
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
}

void MainWindow::installPictures()
{
    m_pictures = new PicturesController(*m_registerData, m_session, m_prompter, this);
    m_documents = new DocumentsController(*m_registerData, m_session, m_prompter, this);
    m_picturesPanel = new PicturesPanel(*m_pictures, m_info);
    m_documentsPanel = new DocumentsPanel(*m_documents, m_info);
    // The two buttons go into the panel button area of "Info", after the panels.
    m_picturesButton = new QPushButton(QStringLiteral("Bilder"), m_info->panelButtonArea());
    m_picturesButton->setObjectName(QStringLiteral("picturesButton"));
    m_documentsButton = new QPushButton(QStringLiteral("Dokumente/Daten"), m_info->panelButtonArea());
    m_documentsButton->setObjectName(QStringLiteral("documentsButton"));
    m_info->panelButtonArea()->layout()->addWidget(m_picturesButton);
    m_info->panelButtonArea()->layout()->addWidget(m_documentsButton);
    // "Bilder": the scrap list's delete command goes out of sight while the pictures show.
    connect(m_picturesButton, &QPushButton::clicked, this, [this] {
        // The Info list's delete action is hidden before the pictures panel opens.
        m_info->deleteAction()->setVisible(false);
        m_pictures->showPanel();
    });
    connect(m_documentsButton, &QPushButton::clicked, this, [this] {
        // The documents panel opens only after the pictures panel is closed, so at most one of the
        // two opens from these buttons.
        m_pictures->closePanel();
        m_documents->showPanel();
    });
    // A stored, replaced or deleted picture: the overview shows the current record's picture anew.
    connect(m_pictures, &PicturesController::picturesChanged, m_overviewController, &OverviewController::picturesChanged);
}
