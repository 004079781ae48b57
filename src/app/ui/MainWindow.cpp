/*
 * Builds the main window around an Application object. It creates seven tab pages, binds each page
 * to the controllers and settings that the application exposes, and wires the jumps between pages.
 * Tab changes made by the user pass PageGate in onCurrentChanged. Jumps made by the program set
 * m_jumping so the gate is skipped. Both routes end in the pageEntered signal, which the
 * application receives. The constructor works in a set order: it builds the pages, then binds
 * them, then connects jumps and help buttons, and starts the application last. Closing runs the
 * application's shutdown sequence once, and that sequence also closes the help window.
 */
#include "app/ui/MainWindow.h"

#include "app/Application.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/SettingsPage.h"
#include "app/ui/WindowFitting.h"
#include "common/HelpAccess.h"
#include "common/PageGate.h"
#include "common/Prompter.h"
#include "common/Session.h"
#include "common/ui/Accessibility.h"
#include "common/ui/HelpButton.h"
#include "exchange/ui/ExportPanel.h"
#include "exchange/ui/WorkbookPanel.h"
#include "instruments/CurrentSelection.h"
#include "instruments/HistoryController.h"
#include "instruments/InstrumentEditController.h"
#include "instruments/LabelController.h"
#include "instruments/OverviewController.h"
#include "instruments/ui/HistoryDialog.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "instruments/ui/LabelDialog.h"
#include "instruments/ui/OverviewPage.h"
#include "instruments/ui/PrintPage.h"
#include "instruments/ui/SelectionPanel.h"
#include "masterdata/MasterData.h"
#include "masterdata/PicturesController.h"
#include "masterdata/ui/MasterDataPage.h"
#include "print/ui/WidgetReportOutput.h"
#include "register/ChangeLogController.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "register/ui/ChangeLogDialog.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/ui/TestModulePage.h"
#include "update/ui/AboutBox.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTableView>

// m_reportOutput is declared before m_app, so it is already built when Application takes a
// reference to it.
MainWindow::MainWindow(Session &session, Prompter &prompter, std::optional<QString> argument, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_prompter(prompter),
      m_reportOutput(std::make_unique<WidgetReportOutput>(prompter, this)),
      m_app(std::make_unique<Application>(session, prompter, *m_reportOutput))
{
    Accessibility::install();
    buildPages();
    bindPages();
    connectJumps();
    setWindowTitle(defaultCaption());

    // Narrow screens: the controls are made smaller before the window takes its size.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // If there is no primary screen, the start scale is decided for a width of 1920.
    const int screenWidth = screen ? screen->geometry().width() : 1920;
    // startScale gives an empty optional when no scaling is needed, and then the controls keep
    // their built size.
    if (const auto factor = WindowScaleRule::startScale(screenWidth))
        WindowFitting::scaleContents(this, *factor);

    // The help file beside the program, the help panels of every page, the window size buttons.
    installHelp();

    // 900 x 725, centred on the desktop.
    resize(900, 725);
    // rect() is already 900 x 725 here. On an available area of 1920 x 1040 at the origin, the
    // centres are (959, 519) and (449, 362), so the window moves to (510, 157).
    if (screen) {
        const QRect available = screen->availableGeometry();
        move(available.center() - rect().center());
    }
    // The help window exists only after a first help request, so the Help stage checks for null.
    m_app->shutdown().add(ShutdownSequence::Stage::Help, [this] {
        if (m_helpWindow)
            m_helpWindow->close();
    });
    // Start comes last, so anything the application emits while starting (page requests, a login)
    // already finds the pages bound and the jumps connected.
    m_app->start(argument);
}

// Members are destroyed after this body but before the QMainWindow base deletes its children.
// Without the explicit deletion, the pages would outlive m_app. m_app then goes before
// m_reportOutput, the reverse of their declaration.
MainWindow::~MainWindow()
{
    // The pages and dialogs talk to the controllers until they are gone: they go first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void MainWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setAccessibleName(QStringLiteral("Seiten"));
    m_info = new InfoPage(m_pages);
    m_masterData = new MasterDataPage(m_pages);
    m_settings = new SettingsPage(m_pages);
    m_instrumentEdit = new InstrumentEditPage(m_pages);
    m_overview = new OverviewPage(m_pages);
    m_print = new PrintPage(m_pages);
    m_testModule = new TestModulePage(m_pages);
    // The tab order must follow the PageId values, because currentPage, jumpTo, selectPage and
    // onCurrentChanged cast between tab index and PageId.
    m_pages->addTab(m_info, QStringLiteral("Info"));
    m_pages->addTab(m_masterData, QStringLiteral("Datenspeicher"));
    m_pages->addTab(m_settings, QStringLiteral("Einstellungen"));
    m_pages->addTab(m_instrumentEdit, QStringLiteral("Neu anlegen / ändern"));
    m_pages->addTab(m_overview, QStringLiteral("Übersicht"));
    m_pages->addTab(m_print, QStringLiteral("Druck - Prüfvorlage"));
    m_pages->addTab(m_testModule, QStringLiteral("Prüfmodulverwaltung"));
    setCentralWidget(m_pages);
    // "Einstellungen" is the active page.
    m_jumping = true;
    m_pages->setCurrentWidget(m_settings);
    m_jumping = false;
}

void MainWindow::bindPages()
{
    // Every page keeps pointers into m_app, which is why the destructor removes the pages before
    // m_app goes.
    Application &a = *m_app;
    m_settings->bind(&a.registerController(), &a.loginController(), m_session);
    m_settings->bindSettings(a.settings());
    m_settings->bindTakeOver(&a.takeOver());
    m_settings->bindFileServices(&a.backupController(), &a.compactionController(), &a.fileAssociation(),
                                 &a.driverInfoController());
    m_settings->bindHelp(&a.help(), &a.updateController());
    m_overview->bind(&a.overviewController(), &a.rangeList());
    m_overview->bindScrapping(&a.scrapController());
    m_instrumentEdit->bind(&a.instrumentEditController(), &a.rangeList());
    m_instrumentEdit->bindSettings(a.settings());
    m_masterData->bind(a.masterData(), a.rangesController(), a.usersController(), a.registerData(), m_session);
    m_info->bind(&a.infoController());
    m_info->bindPrinting(&a.printController());
    m_info->bindStoredFiles(&a.picturesController(), &a.documentsController());
    m_print->bind(&a.currentSelection(), &a.printController(), &a.masterData().addresses(), &a.masterData().references());
    m_print->bindSettings(a.settings());
    m_testModule->bind(&a.testModuleController());
    m_testModule->bindSettings(a.settings());
    m_testModule->bindBench(&a.benchController(), a.currentSelection().model(), &a.quickSelection(), &a.testModuleController());
    m_testModule->bindRegisterUpdate(&a.registerUpdateController());
    m_testModule->bindHistoryTakeOver(&a.historyTakeOverController());
    m_testModule->bindReports(&a.moduleReports());
    m_testModule->bindStatistics(&a.statisticsController(), &a.moduleStatistics(), &a.printController());

    // The spreadsheet panels: the export of the current selection, the workbook viewer and the
    // scrap-list file beside the Info list.
    m_exportPanel = new ExportPanel(a.selectionExport());
    // The panel is created without a parent. Adding it to the selection panel's export layout
    // gives it one.
    m_exportPanel->addQuietGrid(m_print->selectionPanel()->grid());
    m_print->selectionPanel()->exportPanel()->layout()->addWidget(m_exportPanel);
    m_workbookPanel = new WorkbookPanel(a.workbookViewer(), a.scrapListFile(), m_info->grid(), m_info);
    // This cast relies on the Info page's layout being a box layout.
    static_cast<QBoxLayout *>(m_info->layout())->addWidget(m_workbookPanel);
    // The scrap export button belongs to the workbook panel but is shown in Info's scrap box.
    m_info->scrapBox()->layout()->addWidget(m_workbookPanel->scrapExportButton());

    // The caption names the open register.
    connect(&a.registerController(), &RegisterController::changed, this, [this] {
        const QString caption = m_app->registerController().caption();
        // With no register open the caption is empty, and the year caption comes back.
        setWindowTitle(caption.isEmpty() ? defaultCaption() : caption);
    });
    // The dialogs of "Übersicht": Verlauf, Änderungen, and a label of the current instrument.
    connect(m_overview, &OverviewPage::historyRequested, this, [this] { showHistory(); });
    connect(m_overview, &OverviewPage::changeLogRequested, this, [this] { showChangeLog(); });
    connect(m_overview, &OverviewPage::labelRequested, this, [this] {
        LabelController &labels = m_app->labelController();
        const InstrumentLabel label = labels.currentInstrumentLabel(m_app->overviewController().details());
        // An empty identifier means no instrument is chosen. The controller is still called so
        // that it can tell the user, and the label dialog is skipped.
        if (label.identifier.isEmpty()) {
            labels.printInstrument(label); // says that none is chosen
            return;
        }
        // printLabels calls print before it returns, so capturing labels by reference is enough.
        printLabels(1, [&labels, label] { labels.printInstrument(label); });
    });
    connect(m_print->selectionPanel()->labelsButton(), &QPushButton::clicked, this, [this] {
        LabelController &labels = m_app->labelController();
        const int count = labels.selectionCount();
        // With nothing selected, the dialog is skipped and the controller reports the reason
        // itself.
        if (count == 0) {
            labels.printSelection(); // says why there is nothing to print
            return;
        }
        printLabels(count, [&labels] { labels.printSelection(); });
    });
    connect(m_print, &PrintPage::createModuleRequested, &a.testModuleController(), &TestModuleController::createModule);
    connect(m_settings, &SettingsPage::aboutRequested, this, &MainWindow::showAboutBox);
    // The About box is closed before the window. The window's close then runs the shutdown
    // sequence in closeEvent.
    connect(&a, &Application::quitRequested, this, [this] {
        if (m_aboutBox)
            m_aboutBox->close();
        close();
    });
}

// Page jumps: made by the program, so not subject to the gate.
void MainWindow::connectJumps()
{
    connect(m_app.get(), &Application::pageRequested, this, &MainWindow::jumpToSubPage);
    connect(m_app.get(), &Application::loggedIn, this, &MainWindow::showOverviewFromSettings);
    connect(m_settings->toOverview(), &QPushButton::clicked, this, &MainWindow::showOverviewFromSettings);
    // One lambda serves Info, Print and TestModule, which all lead to the Addresses tab of the
    // master data.
    const auto toAddresses = [this] { jumpToSubPage(PageId::MasterData, int(MasterDataTab::Addresses)); };
    connect(m_info, &InfoPage::toOverviewRequested, this, [this] { jumpTo(PageId::Overview); });
    connect(m_info, &InfoPage::toAddressesRequested, this, toAddresses);
    connect(m_print, &PrintPage::toAddressesRequested, this, toAddresses);
    connect(m_testModule, &TestModulePage::toAddressesRequested, this, toAddresses);
    connect(m_print, &PrintPage::toBenchRequested, this, [this] { jumpToSubPage(PageId::TestModule, int(TestModuleTab::Bench)); });
    connect(m_masterData, &MasterDataPage::toOverviewRequested, this, [this] { jumpTo(PageId::Overview); });
    connect(m_masterData, &MasterDataPage::toPrintRequested, this, [this] { jumpTo(PageId::Print); });
    connect(m_masterData, &MasterDataPage::toTestModuleRequested, this,
            [this] { jumpToSubPage(PageId::TestModule, int(TestModuleTab::Module)); });
    connect(m_masterData, &MasterDataPage::toScrapInfoRequested, this, [this] {
        // The jump comes first, then the pictures panel closes on the page now shown.
        jumpTo(PageId::Info);
        m_app->picturesController().closePanel();
    });
    connect(m_overview, &OverviewPage::changeRecordRequested, this, [this] {
        // The edit page is entered before the current record is loaded into it.
        jumpTo(PageId::InstrumentEdit);
        m_app->instrumentEditController().changeCurrentRecord();
    });
    connect(m_masterData, &MasterDataPage::tabEntered, m_app.get(), &Application::masterDataTabEntered);
    connect(this, &MainWindow::pageEntered, m_app.get(), [this](PageId page) {
        // Only MasterData passes its current sub-tab. Every other page passes -1.
        m_app->pageEntered(page, page == PageId::MasterData ? m_masterData->tabs()->currentIndex() : -1);
    });
    // This is connected last, so tab changes made while building never reach the gate.
    connect(m_pages, &QTabWidget::currentChanged, this, &MainWindow::onCurrentChanged);
}

void MainWindow::jumpToSubPage(PageId page, int subPage)
{
    jumpTo(page);
    // A negative subPage jumps to the page only. Only MasterData and TestModule act on a sub-page,
    // and other pages ignore it.
    if (subPage < 0)
        return;
    if (page == PageId::MasterData)
        m_masterData->showTab(static_cast<MasterDataTab>(subPage));
    else if (page == PageId::TestModule)
        m_testModule->showTab(static_cast<TestModuleTab>(subPage));
}

HistoryDialog *MainWindow::showHistory(bool modal)
{
    // When the history cannot be opened, no dialog appears and the caller gets nullptr.
    if (!m_app->openHistory())
        return nullptr;
    // Each call builds a fresh dialog on the current state. The previous one is deleted first, and
    // deleting null does nothing.
    delete m_historyDialog;
    m_historyDialog = new HistoryDialog(m_app->historyController(), m_prompter, this);
    connect(m_historyDialog, &HistoryDialog::printRequested, m_app.get(), &Application::printHistory);
    // Within the window's designed size, whatever the screen.
    m_historyDialog->resize(std::min(860, width() - 20), std::min(660, height() - 40));
    if (modal)
        m_historyDialog->exec();
    else
        m_historyDialog->show();
    return m_historyDialog;
}

ChangeLogDialog *MainWindow::showChangeLog(bool modal)
{
    if (!m_app->openChangeLog())
        return nullptr;
    delete m_changeLogDialog;
    m_changeLogDialog = new ChangeLogDialog(m_app->changeLogController(), this);
    connect(m_changeLogDialog, &ChangeLogDialog::printRequested, m_app.get(), &Application::printChangeLog);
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
    // If the session does not allow printing, neither the dialog nor print runs.
    if (!m_session.mayPrintOrSay(m_prompter))
        return;
    LabelDialog dialog(m_app->labelController(), count, this);
    // The dialog runs through the report output rather than on its own. print runs only when it is
    // accepted.
    if (m_reportOutput->exec(dialog) != QDialog::Accepted)
        return;
    print();
}

void MainWindow::showAboutBox()
{
    // The About box is created once and reused, and its closed signal restores full opacity.
    if (!m_aboutBox) {
        m_aboutBox = new AboutBox(m_app->updateController(), this);
        connect(m_aboutBox, &AboutBox::closed, this, [this] { setWindowOpacity(1.0); });
    }
    // 210 of 255 is about 0.82 opacity.
    setWindowOpacity(AboutOpacity / 255.0);
    m_aboutBox->show();
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
}

QString MainWindow::defaultCaption()
{
    // The year is read at each call, so the caption follows the date.
    return QStringLiteral("Kalidor %1").arg(QDate::currentDate().year());
}

PageId MainWindow::currentPage() const
{
    return static_cast<PageId>(m_pages->currentIndex());
}

void MainWindow::jumpTo(PageId page)
{
    m_jumping = true;
    // When page is already current, setCurrentIndex emits nothing. enterPage is therefore called
    // directly, so pageEntered still fires.
    m_pages->setCurrentIndex(static_cast<int>(page));
    m_jumping = false;
    enterPage(page);
}

void MainWindow::showOverviewFromSettings()
{
    // With no register open, neither the columns nor the page change.
    if (!m_session.registerOpen())
        return;
    m_overview->hideTechnicalColumns();
    jumpTo(PageId::Overview);
}

void MainWindow::selectPage(PageId page)
{
    // This goes through currentChanged and so through the gate. Selecting the page already current
    // does nothing.
    m_pages->setCurrentIndex(static_cast<int>(page));
}

void MainWindow::onCurrentChanged(int index)
{
    // Jumps set m_jumping and emit pageEntered themselves, so the gate is skipped here.
    if (m_jumping)
        return;
    const auto page = static_cast<PageId>(index);
    switch (PageGate::decide(page, m_session)) {
    case PageGate::Verdict::Enter:
        enterPage(page);
        break;
    case PageGate::Verdict::RefuseNoDatabase:
        // The refusal jumps to Settings while this change is still being handled. m_jumping keeps
        // that jump from re-entering this method.
        jumpTo(PageId::Settings);
        m_prompter.message(Prompter::Kind::Information, PageGate::noDatabaseMessage());
        break;
    case PageGate::Verdict::RefuseNoLogin:
        jumpTo(PageId::Settings);
        break;
    }
}

void MainWindow::enterPage(PageId page)
{
    emit pageEntered(page);
}

void MainWindow::runAutomaticOpening()
{
    m_app->runAutomaticOpening();
}

void MainWindow::installHelp()
{
    HelpAccess &help = m_app->help();
    // Every help panel of the pages asks for its topic.
    for (HelpButton *button : findChildren<HelpButton *>())
        connect(button, &QPushButton::clicked, &help, [&help, button] { help.requestTopic(button->topic(), button->ownText()); });
    connect(&help, &HelpAccess::topicRequested, this, &MainWindow::showHelpTopic);
    // Topic 0 stands for the contents page.
    connect(&help, &HelpAccess::contentsRequested, this, [this] { showHelpTopic(0); });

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
    // The help window is created at the first request as a child of this window, then reused.
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    m_helpWindow->showTopic(topic);
}

bool MainWindow::helpAttached() const
{
    return m_app->help().attached();
}

void MainWindow::scaleWindow(WindowScaleRule::Scale scale)
{
    WindowFitting::scale(this, scale);
}

bool MainWindow::maxFit()
{
    // The window's own screen is used, not the primary one.
    const QScreen *screen = this->screen();
    if (!screen)
        return false;
    const QList<WindowScaleRule::Scale> steps =
        WindowScaleRule::maxFitSteps(screen->geometry().width(), qRound(screen->logicalDotsPerInch()), m_firstFit);
    // When no steps come back, m_firstFit stays set and the fit labels keep their text.
    if (steps.isEmpty())
        return false;
    m_firstFit = false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // repaint draws each step before the next one is applied. The first step needs none.
        if (i > 0)
            repaint(); // the window shows each step
        WindowFitting::scale(this, steps.at(i));
    }
    for (QLabel *label : {m_settings->fitLabel(), m_testModule->fitLabel()})
        label->setText(fittedText());
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // m_closed makes the shutdown sequence run only once, even when close is requested again. The
    // event is always accepted.
    if (!m_closed) {
        m_closed = true;
        m_app->shutdown().run();
    }
    event->accept();
}
