#pragma once

#include "common/PageId.h"
#include "common/WindowScaleRule.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class AboutBox;
class Application;
class ChangeLogDialog;
class ExportPanel;
class HelpWindow;
class HistoryDialog;
class InfoPage;
class InstrumentEditPage;
class MasterDataPage;
class OverviewPage;
class PrintPage;
class Prompter;
class QTabWidget;
class Session;
class SettingsPage;
class TestModulePage;
class WidgetReportOutput;
class WorkbookPanel;

// The one window of the program: seven pages behind the page gate. It builds the pages, hands
// them the controllers of the application object and makes the page jumps; the rules live in
// the controllers and their wiring in Application.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // argument: the first program argument, opened as the direct choice when it names a register.
    MainWindow(Session &session, Prompter &prompter, std::optional<QString> argument = std::nullopt,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The program behind the window: its controllers and settings.
    Application &app() const { return *m_app; }
    // The reports' output: the output dialog, print dialog and preview.
    WidgetReportOutput &reportOutput() const { return *m_reportOutput; }

    QTabWidget *pages() const { return m_pages; }
    InfoPage *infoPage() const { return m_info; }
    MasterDataPage *masterDataPage() const { return m_masterData; }
    SettingsPage *settingsPage() const { return m_settings; }
    InstrumentEditPage *instrumentEditPage() const { return m_instrumentEdit; }
    OverviewPage *overviewPage() const { return m_overview; }
    PrintPage *printPage() const { return m_print; }
    TestModulePage *testModulePage() const { return m_testModule; }
    // The spreadsheet panels on "Druck - Prüfvorlage" and "Info".
    ExportPanel *exportPanel() const { return m_exportPanel; }
    WorkbookPanel *workbookPanel() const { return m_workbookPanel; }

    // Opens the start database when "Nach Programmstart sofort öffnen" is on; run once after the
    // window is created (a register named on the command line opens instead).
    void runAutomaticOpening();

    PageId currentPage() const;
    // A jump made by the program: not subject to the page gate.
    void jumpTo(PageId page);
    // Selecting a tab as the user does: passes the page gate.
    void selectPage(PageId page);

    // The About box with the update function ("Sarvik - Info + Update"); the main window is
    // translucent while it shows. The update ends the program through close().
    void showAboutBox();
    AboutBox *aboutBox() const { return m_aboutBox; }
    static constexpr int AboutOpacity = 210; // of 255, while the About box shows
    // "Verlauf" of the overview's current instrument (nullptr when none is chosen or its history
    // cannot be read); `modal` waits until it is closed.
    HistoryDialog *showHistory(bool modal = false);
    // "Änderungen": the change log of the overview's current instrument, or the whole log for a
    // login with "rwa" when none is chosen (nullptr when it cannot be shown).
    ChangeLogDialog *showChangeLog(bool modal = false);

    static QString defaultCaption();
    // The program's own help window (made by the first request).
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

private:
    void buildPages();
    void bindPages();
    void connectJumps();
    void installHelp();
    void onCurrentChanged(int index);
    void enterPage(PageId page);
    void jumpToSubPage(PageId page, int subPage);
    // "Zur Übersicht" on "Einstellungen", also run after a login: with a register open, the
    // overview hides its technical columns and is shown.
    void showOverviewFromSettings();
    // The label dialog (stock and first position) for `count` labels, then `print`.
    void printLabels(int count, const std::function<void()> &print);

    Session &m_session;
    Prompter &m_prompter;
    std::unique_ptr<WidgetReportOutput> m_reportOutput;
    // After the output it prints through; the pages go before it (see the destructor).
    std::unique_ptr<Application> m_app;
    QTabWidget *m_pages = nullptr;
    InfoPage *m_info = nullptr;
    MasterDataPage *m_masterData = nullptr;
    SettingsPage *m_settings = nullptr;
    InstrumentEditPage *m_instrumentEdit = nullptr;
    OverviewPage *m_overview = nullptr;
    PrintPage *m_print = nullptr;
    TestModulePage *m_testModule = nullptr;
    ExportPanel *m_exportPanel = nullptr;
    WorkbookPanel *m_workbookPanel = nullptr;
    AboutBox *m_aboutBox = nullptr;
    HistoryDialog *m_historyDialog = nullptr;
    ChangeLogDialog *m_changeLogDialog = nullptr;
    HelpWindow *m_helpWindow = nullptr;
    bool m_jumping = false;
    bool m_firstFit = true;
    bool m_closed = false;
};
