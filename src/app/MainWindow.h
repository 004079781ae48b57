#pragma once

#include "common/PageId.h"
#include "common/Settings.h"
#include "common/ShutdownSequence.h"
#include "common/WindowScaleRule.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class AboutBox;
class ChangeLogController;
class ChangeLogDialog;
class HistoryController;
class HistoryDialog;
class HelpAccess;
class HelpWindow;
class BackupController;
class CompactionController;
class DriverInfoController;
class FileAssociation;
class AddressesTab;
class UpdateController;
class UpdaterLauncher;
class InfoPage;
class DocumentsController;
class DocumentsPanel;
class PicturesController;
class PicturesPanel;
class BenchController;
class BenchPanel;
class CurrentSelection;
class LabelController;
class PrintController;
class ReportChoiceBox;
class WidgetReportOutput;
class InfoController;
class ScrapController;
class StatisticsController;
class StatisticsTab;
class TestModule;
class TestModuleController;
class ModuleReportController;
class ModuleStatistics;
class LegacyTakeOver;
class ExportPanel;
class SelectionExport;
class SpreadsheetLauncher;
class ScrapListFile;
class WorkbookPanel;
class WorkbookViewer;
class ProgressBox;
class QSqlQueryModel;
class KindsTab;
class MasterData;
class PersonsTab;
class PlacesTab;
class PrintAddressBox;
class ReferencePanel;
class StatesTab;
class InstrumentEditController;
class OverviewController;
class RangeList;
class RangesController;
class RangesTab;
class LoginBox;
class LoginController;
class UsersController;
class UsersTab;
class RegisterController;
class RegisterData;
class InstrumentEditPage;
class MasterDataPage;
class OverviewPage;
class PrintPage;
class Prompter;
class QPushButton;
class QTabWidget;
class QTimer;
class Session;
class SettingsPage;
class TestModulePage;

// The one window of the program: seven pages behind the page gate.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // argumentFile: the first program argument, when it names an existing file.
    MainWindow(Session &session, Prompter &prompter, std::optional<QString> argumentFile = std::nullopt,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    Session &session() const { return m_session; }
    Prompter &prompter() const { return m_prompter; }
    QTabWidget *pages() const { return m_pages; }
    InfoPage *infoPage() const { return m_info; }
    MasterDataPage *masterDataPage() const { return m_masterData; }
    SettingsPage *settingsPage() const { return m_settings; }
    InstrumentEditPage *instrumentEditPage() const { return m_instrumentEdit; }
    OverviewPage *overviewPage() const { return m_overview; }
    PrintPage *printPage() const { return m_print; }
    TestModulePage *testModulePage() const { return m_testModule; }
    LoginBox *loginBox() const { return m_loginBox; }
    RegisterData &registerData() const { return *m_registerData; }
    RegisterController &registerController() const { return *m_registerController; }
    // Taking over files of the older format, for the register and the modules alike.
    LegacyTakeOver &takeOver() const { return *m_takeOver; }
    ProgressBox &takeOverProgress() const { return *m_takeOverProgress; }
    ProgressBox &backupProgress() const { return *m_backupProgress; }
    LoginController &loginController() const { return *m_loginController; }
    UsersController &usersController() const { return *m_usersController; }
    UsersTab *usersTab() const { return m_usersTab; }
    RangeList &rangeList() const { return *m_rangeList; }
    OverviewController &overviewController() const { return *m_overviewController; }
    InstrumentEditController &instrumentEditController() const { return *m_instrumentEditController; }
    // Master data: the controllers (and the after-store hook rowStored()), the tabs, the panels.
    MasterData &masterData() const { return *m_masterDataSets; }
    PersonsTab *personsTab() const { return m_personsTab; }
    PlacesTab *placesTab() const { return m_placesTab; }
    KindsTab *kindsTab() const { return m_kindsTab; }
    StatesTab *statesTab() const { return m_statesTab; }
    AddressesTab *addressesTab() const { return m_addressesTab; }
    ReferencePanel *referencePanel() const { return m_referencePanel; }
    PrintAddressBox *printAddressBox() const { return m_printAddressBox; }
    // Tab "Messgrößen": the measuring ranges over the shared range list.
    RangesController &rangesController() const { return *m_rangesController; }
    RangesTab *rangesTab() const { return m_rangesTab; }

    // Opens the start database when "Nach Programmstart sofort öffnen" is on; run once after the
    // window is created (a file named on the command line opens instead).
    void runAutomaticOpening();

    PageId currentPage() const;
    // A jump made by the program: not subject to the page gate.
    void jumpTo(PageId page);
    // Selecting a tab as the user does: passes the page gate.
    void selectPage(PageId page);

    // Group "Datensicherung", compaction, the file association and the driver information.
    BackupController &backupController() const { return *m_backup; }
    CompactionController &compactionController() const { return *m_compaction; }
    FileAssociation &fileAssociation() const { return *m_association; }
    DriverInfoController &driverInfoController() const { return *m_driverInfo; }

    // Closing steps later subsystems plug in; they run when the window closes.
    ShutdownSequence &shutdown() { return m_shutdown; }

    // What the program remembers between runs, as this run has it now.
    Settings &settings() const { return *m_remembered; }
    QString lastTestModule() const { return m_remembered->lastTestModule(); }
    void setLastTestModule(const QString &path);

    // The About box with the update function ("Sarvik - Info + Update"); the main window is
    // translucent while it shows. The update ends the program through close().
    void showAboutBox();
    AboutBox *aboutBox() const { return m_aboutBox; }
    // "Verlauf" of the overview's current instrument (nullptr when none is chosen or its history
    // cannot be read); `modal` waits until it is closed.
    HistoryDialog *showHistory(bool modal = false);
    // "Änderungen": the change log of the overview's current instrument, or the whole log for a
    // login with "rwa" when none is chosen (nullptr when it cannot be shown).
    ChangeLogDialog *showChangeLog(bool modal = false);
    UpdateController &updateController() const { return *m_updateController; }
    static constexpr int AboutOpacity = 210; // of 255, while the About box shows

    static QString defaultCaption();
    // Help: the help file, the panels' topics and the program's own help window (made by the
    // first request).
    HelpAccess &help() const { return *m_help; }
    bool helpAttached() const;
    HelpWindow *helpWindow() const { return m_helpWindow; }
    void showHelpTopic(int topic);

    // Window size: "< Bild >" and ">Bild<" scale by hand; "Max. Anpassen" (and "<>Bild<>") fits
    // the window to the screen once per run. maxFit() returns whether it scaled.
    void scaleWindow(WindowScaleRule::Scale scale);
    bool maxFit();
    bool firstFitPending() const { return m_firstFit; }
    static QString fittedText() { return QStringLiteral("Programmoberfläche angepasst Darstellungsfehler möglich"); }

signals:
    // A page was entered through the gate or by a jump.
    void pageEntered(PageId page);

protected:
    void closeEvent(QCloseEvent *event) override;

public:
    // The lists (Info page, current selection, statistics, scrapping) and the test module.
    InfoController &infoController() const { return *m_infoController; }
    CurrentSelection &currentSelection() const { return *m_currentSelection; }
    StatisticsController &statisticsController() const { return *m_statisticsController; }
    StatisticsTab *statisticsTab() const { return m_statisticsTab; }
    ScrapController &scrapController() const { return *m_scrapController; }
    // The print buttons and the report runs; the output dialog, print dialog and preview.
    PrintController &printController() const { return *m_printController; }
    WidgetReportOutput &reportOutput() const { return *m_reportOutput; }
    ReportChoiceBox *reportChoiceBox() const { return m_reportChoice; }
    // Instrument labels ("Etiketten drucken", "Etikett drucken").
    LabelController &labelController() const { return *m_labels; }
    TestModule &testModule() const { return *m_moduleConnection; }
    TestModuleController &testModuleController() const { return *m_testModuleController; }
    // The test module's reports and its statistics.
    ModuleReportController &moduleReports() const { return *m_moduleReports; }
    ModuleStatistics &moduleStatistics() const { return *m_moduleStatistics; }
    BenchController &benchController() const { return *m_bench; }
    BenchPanel *benchPanel() const { return m_benchPanel; }
    // Spreadsheets: the export of the current selection and its panel.
    SelectionExport &selectionExport() const { return *m_selectionExport; }
    ExportPanel *exportPanel() const { return m_exportPanel; }
    // Page "Info": the workbook viewer, the scrap-list file and their panel.
    WorkbookViewer &workbookViewer() const { return *m_workbookViewer; }
    ScrapListFile &scrapListFile() const { return *m_scrapListFile; }
    WorkbookPanel *workbookPanel() const { return m_workbookPanel; }
    // Page "Info": the pictures ("Bildinfo") and the documents ("Dokumente/Daten").
    PicturesController &picturesController() const { return *m_pictures; }
    DocumentsController &documentsController() const { return *m_documents; }
    PicturesPanel *picturesPanel() const { return m_picturesPanel; }
    DocumentsPanel *documentsPanel() const { return m_documentsPanel; }
    QPushButton *picturesButton() const { return m_picturesButton; }
    QPushButton *documentsButton() const { return m_documentsButton; }

private:
    void installLists();
    void installExchange();
    std::unique_ptr<SpreadsheetLauncher> m_launcher;
    SelectionExport *m_selectionExport = nullptr;
    ExportPanel *m_exportPanel = nullptr;
    WorkbookViewer *m_workbookViewer = nullptr;
    std::unique_ptr<ScrapListFile> m_scrapListFile;
    WorkbookPanel *m_workbookPanel = nullptr;
    void installTestModule();
    void installBench();
    void installUpdate();
    void installPrinting();
    void installLabels();
    // The label dialog (stock and first position) for `count` labels, then `print`.
    void printLabels(int count, const std::function<void()> &print);
    LabelController *m_labels = nullptr;
    // The bench's quick selection with a scanned identifier: true when it was one (its
    // instrument is loaded) or unknown (said so); false for other text.
    bool quickSelectScanned(const QString &text);
    std::unique_ptr<WidgetReportOutput> m_reportOutput;
    PrintController *m_printController = nullptr;
    ReportChoiceBox *m_reportChoice = nullptr;
    ModuleReportController *m_moduleReports = nullptr;
    ModuleStatistics *m_moduleStatistics = nullptr;
    void installPictures();
    void installFileServices();
    BackupController *m_backup = nullptr;
    CompactionController *m_compaction = nullptr;
    std::unique_ptr<FileAssociation> m_association;
    DriverInfoController *m_driverInfo = nullptr;
    BenchController *m_bench = nullptr;
    PicturesController *m_pictures = nullptr;
    DocumentsController *m_documents = nullptr;
    PicturesPanel *m_picturesPanel = nullptr;
    DocumentsPanel *m_documentsPanel = nullptr;
    QPushButton *m_picturesButton = nullptr;
    QPushButton *m_documentsButton = nullptr;
    BenchPanel *m_benchPanel = nullptr;
    InfoController *m_infoController = nullptr;
    CurrentSelection *m_currentSelection = nullptr;
    StatisticsController *m_statisticsController = nullptr;
    StatisticsTab *m_statisticsTab = nullptr;
    ScrapController *m_scrapController = nullptr;
    TestModule *m_moduleConnection = nullptr;
    TestModuleController *m_testModuleController = nullptr;

    void onCurrentChanged(int index);
    void enterPage(PageId page);
    // "Zur Übersicht" on "Einstellungen", also run after a login: with a register open, the
    // overview hides its technical columns and is shown.
    void showOverviewFromSettings();
    void buildShutdown();
    void installHelp();
    void refreshFromRegister();
    void installMasterData();
    void installRanges();

    Session &m_session;
    Prompter &m_prompter;
    Settings *m_remembered;
    std::unique_ptr<UpdaterLauncher> m_updaterLauncher;
    UpdateController *m_updateController = nullptr;
    AboutBox *m_aboutBox = nullptr;
    QTabWidget *m_pages;
    InfoPage *m_info;
    MasterDataPage *m_masterData;
    SettingsPage *m_settings;
    InstrumentEditPage *m_instrumentEdit;
    OverviewPage *m_overview;
    PrintPage *m_print;
    TestModulePage *m_testModule;
    LoginBox *m_loginBox;
    RegisterData *m_registerData;
    RegisterController *m_registerController;
    LegacyTakeOver *m_takeOver = nullptr;
    ProgressBox *m_takeOverProgress = nullptr;
    ProgressBox *m_backupProgress = nullptr;
    LoginController *m_loginController;
    UsersController *m_usersController;
    UsersTab *m_usersTab;
    RangeList *m_rangeList;
    OverviewController *m_overviewController;
    HistoryController *m_historyController = nullptr;
    HistoryDialog *m_historyDialog = nullptr;
    ChangeLogController *m_changeLogController = nullptr;
    ChangeLogDialog *m_changeLogDialog = nullptr;
    InstrumentEditController *m_instrumentEditController;
    MasterData *m_masterDataSets = nullptr;
    PersonsTab *m_personsTab = nullptr;
    PlacesTab *m_placesTab = nullptr;
    KindsTab *m_kindsTab = nullptr;
    StatesTab *m_statesTab = nullptr;
    AddressesTab *m_addressesTab = nullptr;
    ReferencePanel *m_referencePanel = nullptr;
    PrintAddressBox *m_printAddressBox = nullptr;
    RangesController *m_rangesController = nullptr;
    RangesTab *m_rangesTab = nullptr;
    QTimer *m_argumentTimer = nullptr;
    bool m_argumentGiven = false;
    ShutdownSequence m_shutdown;
    bool m_jumping = false;
    bool m_firstFit = true;
    HelpAccess *m_help = nullptr;
    HelpWindow *m_helpWindow = nullptr;
    bool m_closed = false;
};
