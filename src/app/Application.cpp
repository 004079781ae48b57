#include "app/Application.h"

#include "common/HelpAccess.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/ProgramVersion.h"
#include "exchange/LegacyTakeOver.h"
#include "exchange/ScrapListFile.h"
#include "exchange/SelectionExport.h"
#include "exchange/SpreadsheetLauncher.h"
#include "exchange/WorkbookViewer.h"
#include "instruments/CurrentSelection.h"
#include "instruments/HistoryController.h"
#include "instruments/HistoryReport.h"
#include "instruments/InfoController.h"
#include "instruments/InstrumentEditController.h"
#include "instruments/LabelController.h"
#include "instruments/OverviewController.h"
#include "instruments/PrintController.h"
#include "instruments/ScrapController.h"
#include "instruments/StatisticsController.h"
#include "masterdata/AddressesController.h"
#include "masterdata/DocumentsController.h"
#include "masterdata/DriverInfoController.h"
#include "masterdata/KindsController.h"
#include "masterdata/LoginController.h"
#include "masterdata/MasterData.h"
#include "masterdata/PersonsController.h"
#include "masterdata/PicturesController.h"
#include "masterdata/PlacesController.h"
#include "masterdata/RangeList.h"
#include "masterdata/RangesController.h"
#include "masterdata/ReferencesController.h"
#include "masterdata/StatesController.h"
#include "masterdata/UsersController.h"
#include "register/BackupController.h"
#include "register/ChangeLogController.h"
#include "register/CompactionController.h"
#include "register/FileAssociation.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "testmodule/BenchController.h"
#include "testmodule/HistoryTakeOverController.h"
#include "testmodule/ModuleReportController.h"
#include "testmodule/ModuleStatistics.h"
#include "testmodule/QuickSelection.h"
#include "testmodule/RegisterUpdateController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"
#include "update/UpdateController.h"
#include "update/UpdateSettings.h"
#include "update/UpdaterLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

Application::Application(Session &session, Prompter &prompter, ReportOutput &output, QObject *parent)
    : QObject(parent), m_session(session), m_prompter(prompter), m_output(output), m_settings(new Settings(this))
{
    m_settings->load();
    // The order of building is the order in which the parts hear that a register opened.
    buildRegister();
    buildInstruments();
    buildMasterData();
    buildLists();
    buildExchange();
    buildTestModule();
    buildBench();
    buildUpdateAndHelp();
    buildPrinting();
    buildFileServices();
    buildShutdown();
}

Application::~Application() = default;

// The register connection, the group that opens it, files of the older format, login and users.
void Application::buildRegister()
{
    m_registerData = new RegisterData(this);
    m_registerController = new RegisterController(*m_registerData, m_session, m_prompter, this);
    // The start database is a remembered setting; the register's group works with it.
    m_registerController->setStartPath(m_settings->startDatabase());
    connect(m_registerController, &RegisterController::changed, m_settings,
            [this] { m_settings->setStartDatabase(m_registerController->startPath()); });
    connect(m_settings, &Settings::changed, m_registerController,
            [this] { m_registerController->setStartPath(m_settings->startDatabase()); });
    // A register or module of the older format opens as its copy in the current one.
    m_takeOver = new LegacyTakeOver(m_prompter, this);
    m_registerController->setFileGate([this](const QString &path, const QString &password) {
        return m_takeOver->usable(path, LegacyConverter::Kind::Register, password);
    });
    m_loginController = new LoginController(*m_registerData, *m_registerController, m_session, m_prompter, this);
    connect(m_loginController, &LoginController::loggedIn, this, &Application::loggedIn);
    connect(m_loginController, &LoginController::quitRequested, this, &Application::quitRequested);
}

// The shared range list, the overview, the record page, the Verlauf and the change log.
void Application::buildInstruments()
{
    m_rangeList = new RangeList(m_prompter, this);
    m_registerData->follow(
        m_rangeList, [this] { m_rangeList->setDatabase(m_registerData->db()); }, [this] { m_rangeList->clear(); });
    m_overviewController = new OverviewController(*m_registerData, *m_rangeList, m_session, m_prompter, this);
    m_instrumentEditController =
        new InstrumentEditController(*m_registerData, *m_overviewController, *m_rangeList, m_session, m_prompter, this);
    m_usersController = new UsersController(*m_registerData, m_session, m_prompter, this);
    m_historyController = new HistoryController(*m_registerData, m_prompter, this);
    connect(m_historyController, &HistoryController::intervalChanged, m_overviewController,
            [this] { m_overviewController->searchKeepingRow(); });
    m_changeLogController = new ChangeLogController(*m_registerData, m_session, m_prompter, this);
}

void Application::refreshOverviewRow()
{
    const int row = m_overviewController->currentRow();
    if (row >= 0)
        m_overviewController->setCurrentRow(row);
}

// Persons, places, kinds, states, addresses and references; the measuring ranges; and the hooks
// between them and the instrument pages.
void Application::buildMasterData()
{
    m_masterData = new MasterData(*m_registerData, m_session, m_prompter, this);
    MasterData &md = *m_masterData;
    // A closed panel: the current record shows the changed (or deleted) master data.
    connect(&md, &MasterData::instrumentViewStale, this, &Application::refreshOverviewRow);
    // The overview's holder and place look-ups put the sort toggles back.
    connect(m_overviewController, &OverviewController::holderLookupEntered, &md.persons(), &PersonsController::resetSort);
    connect(m_overviewController, &OverviewController::placeLookupEntered, &md.places(), &PlacesController::resetSort);

    m_rangesController = new RangesController(*m_registerData, *m_rangeList, m_session, m_prompter, this);
    // A stored range row goes through the master-data hook: an open test module shows "UPDATET".
    connect(m_rangesController, &RangesController::rowStored, m_masterData, &MasterData::announceRowStored);
    // A closed panel: the current record shows the test values as they are now.
    connect(m_rangesController, &RangesController::instrumentViewStale, this, [this] {
        refreshOverviewRow();
        m_instrumentEditController->disableFilter();
    });
    // A step button of "Neu anlegen / ändern" first cancels an unfinished edit of its table.
    connect(m_instrumentEditController, &InstrumentEditController::stepStarted, this, [this](InstrumentEditController::Step step) {
        MasterDataController *table = nullptr;
        switch (step) {
        case InstrumentEditController::Step::Kind: table = &m_masterData->kinds(); break;
        case InstrumentEditController::Step::Holder: table = &m_masterData->persons(); break;
        case InstrumentEditController::Step::Place: table = &m_masterData->places(); break;
        case InstrumentEditController::Step::State: table = &m_masterData->states(); break;
        case InstrumentEditController::Step::Address: table = &m_masterData->addresses(); break;
        case InstrumentEditController::Step::Range:
            if (m_rangesController->panel().visible())
                m_rangesController->cancel();
            break;
        }
        if (table && table->panel().visible())
            table->cancel();
    });

    m_pictures = new PicturesController(*m_registerData, m_session, m_prompter, this);
    m_documents = new DocumentsController(*m_registerData, m_session, m_prompter, this);
    // A stored, replaced or deleted picture: the overview shows the current record's picture anew.
    connect(m_pictures, &PicturesController::picturesChanged, m_overviewController, &OverviewController::picturesChanged);
}

void Application::pageEntered(PageId page, int subPage)
{
    if (page == PageId::MasterData && subPage >= 0)
        masterDataTabEntered(static_cast<MasterDataTab>(subPage));
    // Entering "Druck - Prüfvorlage": the address list goes to the print address.
    if (page == PageId::Print)
        m_masterData->addresses().moveToPrintAddress();
}

void Application::masterDataTabEntered(MasterDataTab tab)
{
    // Entering "Lagerorte" reads its list again; "Messgrößen" shows all ranges again, whatever
    // filter was chosen elsewhere.
    if (tab == MasterDataTab::StoragePlaces)
        m_masterData->places().entered();
    else if (tab == MasterDataTab::Ranges)
        m_rangesController->entered();
}

// The Info lists, the current selection, the statistics and scrapping.
void Application::buildLists()
{
    m_infoController = new InfoController(*m_registerData, m_session, m_prompter, this);
    m_currentSelection = new CurrentSelection(*m_registerData, m_prompter, this);
    m_statisticsController = new StatisticsController(*m_registerData, *m_infoController, m_prompter, this);
    m_scrapController = new ScrapController(*m_registerData, *m_overviewController, m_session, m_prompter, this);
    m_scrapController->setSettings(m_settings);
}

// Spreadsheets: the export of the current selection, the workbook viewer and the scrap-list file.
void Application::buildExchange()
{
    m_launcher = std::make_unique<DesktopLauncher>();
    m_selectionExport = new SelectionExport(*m_registerData, *m_currentSelection, m_prompter, m_launcher.get(), this);
    m_workbookViewer = new WorkbookViewer(m_prompter, this);
    m_scrapListFile = std::make_unique<ScrapListFile>(*m_registerData, m_prompter);
    m_scrapListFile->setAfterwards([this] { m_infoController->showScrap(); });
}

void Application::buildTestModule()
{
    m_module = new TestModule(this);
    m_testModuleController = new TestModuleController(*m_module, *m_registerData, m_prompter, this);
    m_testModuleController->setFileGate([this](const QString &path, const QString &password) {
        return m_takeOver->usable(path, LegacyConverter::Kind::Module, password);
    });
    // A new module is named after the filter of the current selection.
    m_testModuleController->setFilterTextSource([this] { return m_currentSelection->settings().value; });
    // The last module and the copy folder are remembered; the controller keeps them in step.
    m_testModuleController->setCurrentPath(m_settings->lastTestModule());
    m_testModuleController->setCopyFolder(m_settings->testModuleCopyFolder());
    connect(m_testModuleController, &TestModuleController::changed, m_settings, [this] {
        m_settings->setLastTestModule(m_testModuleController->currentPath());
        m_settings->setTestModuleCopyFolder(m_testModuleController->copyFolder());
    });
    connect(m_settings, &Settings::changed, m_testModuleController, [this] {
        if (m_testModuleController->copyFolder() != m_settings->testModuleCopyFolder())
            m_testModuleController->setCopyFolder(m_settings->testModuleCopyFolder());
    });
    // A master-data row stored while a module is open: the quick selection runs again ("UPDATET").
    connect(m_masterData, &MasterData::rowStored, m_testModuleController, &TestModuleController::masterDataStored);
    connect(m_testModuleController, &TestModuleController::quickSelectionRequested, m_currentSelection,
            [this] { m_currentSelection->build(CurrentSelection::Kind::Pruefliste); });
    m_shutdown.add(ShutdownSequence::Stage::TestModule, [this] { m_testModuleController->closeModule(); });
}

void Application::setLastTestModule(const QString &path)
{
    m_settings->setLastTestModule(path);
    m_testModuleController->setCurrentPath(path);
}

// The calibration bench, the bulk update of the register and "Historie übernehmen".
void Application::buildBench()
{
    m_bench = new BenchController(*m_module, *m_registerData, *m_currentSelection, m_prompter, this);
    m_bench->setOpenModuleAction([this] { return m_testModuleController->openModule(); });
    // The inspector is remembered: the bench works with the name the settings hold.
    m_bench->setInspectorText(m_settings->inspectorField());
    connect(m_settings, &Settings::changed, m_bench, [this] {
        if (m_bench->inspector().text != m_settings->inspectorField())
            m_bench->setInspectorText(m_settings->inspectorField());
    });
    m_registerUpdate = new RegisterUpdateController(*m_module, *m_registerData, m_prompter, this);
    m_registerUpdate->setOpenModuleAction([this] { return m_testModuleController->openModule(); });
    m_registerUpdate->setRecordList(m_testModuleController->records());
    connect(m_testModuleController, &TestModuleController::referenceTaken, m_bench, &BenchController::takeReference);
    connect(m_bench, &BenchController::printPageRequested, this, [this] { emit pageRequested(PageId::Print, -1); });
    connect(m_bench, &BenchController::recordStored, m_testModuleController, &TestModuleController::recordsChanged);
    const auto refreshOverview = [this] { m_overviewController->searchKeepingRow(); };
    connect(m_bench, &BenchController::registerUpdated, m_overviewController, refreshOverview);
    connect(m_registerUpdate, &RegisterUpdateController::registerUpdated, m_overviewController, refreshOverview);
    m_historyTakeOver = new HistoryTakeOverController(*m_registerData, m_prompter, this);
    m_quickSelection = std::make_unique<QuickSelection>(*m_registerData, *m_currentSelection, m_prompter);
}

void Application::buildUpdateAndHelp()
{
    m_updaterLauncher = std::make_unique<ProcessLauncher>();
    m_updateController = new UpdateController(m_prompter, *m_updaterLauncher, UpdateSettings::load(), ProgramVersion::current(),
                                              QCoreApplication::applicationFilePath(), this);
    connect(m_updateController, &UpdateController::quitRequested, this, &Application::quitRequested);
    m_help = new HelpAccess(m_prompter, QCoreApplication::applicationDirPath(), m_updateController->onlineHelpUrl(), this);
}

// The printed lists, the test module's reports and statistics, and the labels.
void Application::buildPrinting()
{
    m_printController = new PrintController(m_session, m_prompter, m_output, *m_currentSelection, *m_infoController,
                                            m_masterData->addresses(), m_masterData->references(), *m_settings,
                                            *m_statisticsController, this);
    connect(m_printController, &PrintController::addressesPageRequested, this,
            [this] { emit pageRequested(PageId::MasterData, int(MasterDataTab::Addresses)); });
    // The test module's reports run with the same output option; its statistics fill the grid.
    m_moduleReports = new ModuleReportController(*m_module, *m_testModuleController, m_prompter, m_printController->runner(), this);
    m_moduleStatistics = new ModuleStatistics(*m_module, *m_statisticsController, m_prompter, this);
    m_moduleStatistics->setOpenModuleAction([this] { return m_testModuleController->openModule(); });
    m_labels = new LabelController(*m_registerData, m_session, m_prompter, m_printController->runner(), *m_currentSelection, this);
}

// Backup, compaction, the .czw association and the driver information.
void Application::buildFileServices()
{
    m_backup = new BackupController(*m_registerController, *m_registerData, m_session, *m_settings, m_prompter, this);
    m_compaction = new CompactionController(*m_registerController, *m_registerData, m_prompter, this);
    // The open test module is a file "Neue Datenbank " and the compaction must leave alone.
    const auto openModule = [this] { return QStringList{m_module->path()}; };
    m_compaction->setOpenFilesSource(openModule);
    m_registerController->setOpenFilesSource(openModule);
    m_association = std::make_unique<FileAssociation>(m_prompter);
    m_driverInfo = new DriverInfoController(m_prompter, this);
}

void Application::buildShutdown()
{
    m_shutdown.add(ShutdownSequence::Stage::Register, [this] {
        if (m_registerData->connected())
            m_registerController->close();
    });
    m_shutdown.add(ShutdownSequence::Stage::Connections, [this] { m_registerData->disconnect(); });
    // The copy is made from the closed file.
    m_shutdown.add(ShutdownSequence::Stage::Backup, [this] { m_backup->copyAtShutdown(); });
    m_shutdown.add(ShutdownSequence::Stage::Settings, [this] { m_settings->save(); });
}

void Application::start(const std::optional<QString> &argument)
{
    // A first argument naming an existing file is opened once the event loop runs, as "Öffnen"
    // of the direct choice.
    if (argument && QFileInfo(*argument).isFile()) {
        m_argumentGiven = true;
        m_registerController->setDirectPath(QDir::toNativeSeparators(*argument));
        QTimer::singleShot(20, m_registerController, [this] { m_registerController->open(RegisterController::Group::Direct); });
    }
}

void Application::runAutomaticOpening()
{
    m_registerController->automaticOpening(m_argumentGiven, m_settings->openAtStart());
}

bool Application::openHistory()
{
    const OverviewController::Details &d = m_overviewController->details();
    if (d.id < 0 || d.identifier.isEmpty()) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte wählen Sie zuerst ein Messmittel."));
        return false;
    }
    return m_historyController->show(d.identifier);
}

bool Application::openChangeLog()
{
    const OverviewController::Details &d = m_overviewController->details();
    if (d.id >= 0 && !d.identifier.isEmpty())
        return m_changeLogController->showInstrument(d.id, d.identifier);
    if (m_changeLogController->mayBrowseAll() && m_registerData->connected())
        return m_changeLogController->showAll();
    m_prompter.message(Prompter::Kind::Information, QStringLiteral("Bitte wählen Sie zuerst ein Messmittel."));
    return false;
}

void Application::printHistory()
{
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    QString error;
    if (HistoryReport::print(m_output, m_historyController->history(), m_historyController->advice(), &error)
        == ReportRunner::Result::Failed)
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Der Verlauf wurde nicht gedruckt:\n") + error);
}

void Application::printChangeLog()
{
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    QString error;
    if (m_changeLogController->print(m_output, &error) == ReportRunner::Result::Failed)
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Das Änderungsprotokoll wurde nicht gedruckt:\n") + error);
}
