#pragma once

#include "common/PageId.h"
#include "common/ShutdownSequence.h"

#include <QObject>
#include <memory>
#include <optional>

class BackupController;
class BenchController;
class ChangeLogController;
class CompactionController;
class CurrentSelection;
class DocumentsController;
class DriverInfoController;
class FileAssociation;
class HelpAccess;
class HistoryController;
class HistoryTakeOverController;
class InfoController;
class InstrumentEditController;
class LabelController;
class LegacyTakeOver;
class LoginController;
class MasterData;
class ModuleReportController;
class ModuleStatistics;
class OverviewController;
class PicturesController;
class PrintController;
class QuickSelection;
class Prompter;
class RangeList;
class RangesController;
class RegisterController;
class RegisterData;
class RegisterUpdateController;
class ReportOutput;
class ScrapController;
class ScrapListFile;
class SelectionExport;
class Session;
class Settings;
class SpreadsheetLauncher;
class StatisticsController;
class TestModule;
class TestModuleController;
class UpdateController;
class UpdaterLauncher;
class UsersController;
class WorkbookViewer;

// The program without its window: it owns every controller and wires them to each other (what
// opens after what, who listens to whom), remembers the settings, opens the register named on
// the command line and closes everything in order. The main window only builds the pages and
// hands them these controllers; tests drive this object headless.
class Application final : public QObject {
    Q_OBJECT
public:
    // `output` prints the reports (the window's dialogs, or a PDF file in tests).
    Application(Session &session, Prompter &prompter, ReportOutput &output, QObject *parent = nullptr);
    ~Application() override;

    Session &session() const { return m_session; }
    Prompter &prompter() const { return m_prompter; }
    ReportOutput &reportOutput() const { return m_output; }
    // What the program remembers between runs, as this run has it now.
    Settings &settings() const { return *m_settings; }

    // Starts the run: a first argument naming a register (a file or a server address) is opened
    // as the direct choice once the event loop runs; otherwise the start database opens when
    // "Nach Programmstart sofort öffnen" is on.
    void start(const std::optional<QString> &argument = std::nullopt);
    // Opens the start database when "Nach Programmstart sofort öffnen" is on and no argument
    // was given.
    void runAutomaticOpening();

    // The register, its login and users.
    RegisterData &registerData() const { return *m_registerData; }
    RegisterController &registerController() const { return *m_registerController; }
    LegacyTakeOver &takeOver() const { return *m_takeOver; }
    LoginController &loginController() const { return *m_loginController; }
    UsersController &usersController() const { return *m_usersController; }
    // The instruments.
    RangeList &rangeList() const { return *m_rangeList; }
    OverviewController &overviewController() const { return *m_overviewController; }
    InstrumentEditController &instrumentEditController() const { return *m_instrumentEditController; }
    ScrapController &scrapController() const { return *m_scrapController; }
    HistoryController &historyController() const { return *m_historyController; }
    ChangeLogController &changeLogController() const { return *m_changeLogController; }
    // Master data and the measuring ranges.
    MasterData &masterData() const { return *m_masterData; }
    RangesController &rangesController() const { return *m_rangesController; }
    PicturesController &picturesController() const { return *m_pictures; }
    DocumentsController &documentsController() const { return *m_documents; }
    // The lists, the current selection, printing and labels.
    InfoController &infoController() const { return *m_infoController; }
    CurrentSelection &currentSelection() const { return *m_currentSelection; }
    StatisticsController &statisticsController() const { return *m_statisticsController; }
    PrintController &printController() const { return *m_printController; }
    LabelController &labelController() const { return *m_labels; }
    // The test module, the bench and the module's reports.
    TestModule &testModule() const { return *m_module; }
    TestModuleController &testModuleController() const { return *m_testModuleController; }
    BenchController &benchController() const { return *m_bench; }
    QuickSelection &quickSelection() const { return *m_quickSelection; }
    RegisterUpdateController &registerUpdateController() const { return *m_registerUpdate; }
    HistoryTakeOverController &historyTakeOverController() const { return *m_historyTakeOver; }
    ModuleReportController &moduleReports() const { return *m_moduleReports; }
    ModuleStatistics &moduleStatistics() const { return *m_moduleStatistics; }
    // Spreadsheets.
    SelectionExport &selectionExport() const { return *m_selectionExport; }
    WorkbookViewer &workbookViewer() const { return *m_workbookViewer; }
    ScrapListFile &scrapListFile() const { return *m_scrapListFile; }
    // File services on "Einstellungen".
    BackupController &backupController() const { return *m_backup; }
    CompactionController &compactionController() const { return *m_compaction; }
    FileAssociation &fileAssociation() const { return *m_association; }
    DriverInfoController &driverInfoController() const { return *m_driverInfo; }
    // Updates and help.
    UpdateController &updateController() const { return *m_updateController; }
    HelpAccess &help() const { return *m_help; }

    // A page or a sub-page came on screen (through the page gate or by a jump).
    void pageEntered(PageId page, int subPage);
    // A sub-page of "Datenspeicher" was chosen while the page shows.
    void masterDataTabEntered(MasterDataTab tab);

    // "Verlauf" of the overview's current instrument: true when its history is ready in
    // historyController() (said why not otherwise).
    bool openHistory();
    // "Änderungen": the change log of the overview's current instrument, or the whole log for a
    // login with "rwa" when none is chosen; true when changeLogController() holds it.
    bool openChangeLog();
    // "Drucken" of the Verlauf and of the change log, through the report output.
    void printHistory();
    void printChangeLog();

    // The last test module (remembered and shown by the module tab).
    void setLastTestModule(const QString &path);

    // Closing steps; the window adds its own (the help viewer) and runs them when it closes.
    ShutdownSequence &shutdown() { return m_shutdown; }

signals:
    // A controller asks for a page (and a sub-page of it, or -1) to be shown.
    void pageRequested(PageId page, int subPage);
    // The updater runs: the program must end so that its file can be replaced.
    void quitRequested();
    // A login succeeded: the overview follows.
    void loggedIn();

private:
    void buildRegister();
    void buildInstruments();
    void buildMasterData();
    void buildLists();
    void buildExchange();
    void buildTestModule();
    void buildBench();
    void buildPrinting();
    void buildFileServices();
    void buildUpdateAndHelp();
    void buildShutdown();
    void refreshOverviewRow();

    Session &m_session;
    Prompter &m_prompter;
    ReportOutput &m_output;
    Settings *m_settings;
    RegisterData *m_registerData = nullptr;
    RegisterController *m_registerController = nullptr;
    LegacyTakeOver *m_takeOver = nullptr;
    LoginController *m_loginController = nullptr;
    UsersController *m_usersController = nullptr;
    RangeList *m_rangeList = nullptr;
    OverviewController *m_overviewController = nullptr;
    InstrumentEditController *m_instrumentEditController = nullptr;
    ScrapController *m_scrapController = nullptr;
    HistoryController *m_historyController = nullptr;
    ChangeLogController *m_changeLogController = nullptr;
    MasterData *m_masterData = nullptr;
    RangesController *m_rangesController = nullptr;
    PicturesController *m_pictures = nullptr;
    DocumentsController *m_documents = nullptr;
    InfoController *m_infoController = nullptr;
    CurrentSelection *m_currentSelection = nullptr;
    StatisticsController *m_statisticsController = nullptr;
    PrintController *m_printController = nullptr;
    LabelController *m_labels = nullptr;
    TestModule *m_module = nullptr;
    TestModuleController *m_testModuleController = nullptr;
    BenchController *m_bench = nullptr;
    std::unique_ptr<QuickSelection> m_quickSelection;
    RegisterUpdateController *m_registerUpdate = nullptr;
    HistoryTakeOverController *m_historyTakeOver = nullptr;
    ModuleReportController *m_moduleReports = nullptr;
    ModuleStatistics *m_moduleStatistics = nullptr;
    std::unique_ptr<SpreadsheetLauncher> m_launcher;
    SelectionExport *m_selectionExport = nullptr;
    WorkbookViewer *m_workbookViewer = nullptr;
    std::unique_ptr<ScrapListFile> m_scrapListFile;
    BackupController *m_backup = nullptr;
    CompactionController *m_compaction = nullptr;
    std::unique_ptr<FileAssociation> m_association;
    DriverInfoController *m_driverInfo = nullptr;
    std::unique_ptr<UpdaterLauncher> m_updaterLauncher;
    UpdateController *m_updateController = nullptr;
    HelpAccess *m_help = nullptr;
    ShutdownSequence m_shutdown;
    bool m_argumentGiven = false;
};
