/*
 * Drives the report and statistics buttons of the module page through a real MainWindow opened on
 * a fresh register for each test. ScriptedPrompter supplies queued answers to message boxes and
 * file choosers and keeps a record of each prompt. answerOutputDialog installs a hook that records
 * each dialog's title and clicks through it. pdfText reads back the PDF that a report wrote.
 * openModule creates and opens a module with three known records, so the filters can be checked by
 * which identifiers reach the printed text.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "instruments/StatisticsController.h"
#include "print/ui/ReportOutputDialog.h"
#include "testmodule/ui/StatisticsTab.h"
#include "print/ui/WidgetReportOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"
#include "testmodule/ModuleReportController.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/ui/TestModulePage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using Answer = Prompter::Answer;
using Call = ScriptedPrompter::Call;

// The report buttons of page "Prüfmodulverwaltung" and the module statistics, driven through
// the window: captions, the warning without a module, the output dialog "Output Options", the
// preview's place, the addressee field and the filters reaching the printed report.
class tst_ModuleReportButtons : public QObject {
    Q_OBJECT
private slots:
    // The environment is created once and shared by all tests; window and session are rebuilt in
    // init.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }
    void init();
    void cleanup();
    void captions();
    void withoutModule_data();
    void withoutModule();
    void protocolWithFilterToPdf();
    void defectListTakesTheAddressee();
    void previewPlace();
    void statisticsButtons();

private:
    void answerOutputDialog(ReportOutput::Target target);
    QString openModule();
    QString pdfText(const QString &path) const;
    QPushButton *button(int which) const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_dialogTitles;
    QList<QRect> m_previewGeometry;
};

void tst_ModuleReportButtons::init()
{
    // Each test gets a new session and window, is logged in and starts on the module page with
    // empty title and geometry lists.
    m_session = std::make_unique<Session>();
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
    m_window->show();
    m_window->selectPage(PageId::TestModule);
    m_dialogTitles.clear();
    m_previewGeometry.clear();
}

void tst_ModuleReportButtons::cleanup()
{
    // The window is destroyed before the session it was opened with.
    m_window.reset();
    m_session.reset();
    // Fails the test if an answer queued for the prompter was never asked for.
    QVERIFY(m_prompter.allAnswersUsed());
    m_prompter.clear();
}

void tst_ModuleReportButtons::answerOutputDialog(ReportOutput::Target target)
{
    // The hook gets each dialog the report output shows. The clicks are posted with a zero timer,
    // so they run once the dialog's own event loop is running. With the dialog as context, they
    // are dropped if it is gone first.
    m_window->reportOutput().setDialogHook([this, target](QDialog *dialog) {
        m_dialogTitles << dialog->windowTitle();
        if (auto *output = qobject_cast<ReportOutputDialog *>(dialog)) {
            QTimer::singleShot(0, output, [output, target] {
                (target == ReportOutput::Target::PdfFile ? output->pdfButton() : output->previewButton())->click();
                // Picks PDF or preview by the target given, then confirms with OK.
                output->buttons()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog)) {
            QTimer::singleShot(0, preview, [this, preview] {
                // The preview's place is recorded before it is closed, for previewPlace to
                // compare.
                m_previewGeometry << preview->geometry();
                preview->close();
            });
        }
    });
}

// A module with a client and three records (two MS, one released; one TM not released).
QString tst_ModuleReportButtons::openModule()
{
    // The same file name serves every test, so an earlier copy is removed before creating it.
    const QString path = m_env->filePath(QStringLiteral("Kampagne.kbb"));
    QFile::remove(path);
    // The five strings are the module's client data; "Herr Jan Kunde" is later looked for in the
    // PDF. An empty error string means success.
    const QString error = TestModuleFile::create(path, TestRegister::password(),
                                                 {QStringLiteral("Herr"), QStringLiteral("Jan"), QStringLiteral("Kunde"),
                                                  QStringLiteral("Ulm"), QStringLiteral("Gasse 1")});
    if (!error.isEmpty())
        return {};
    // Answers the file chooser that opening the module asks.
    m_prompter.answerText(path);
    if (!m_window->app().testModuleController().openModule())
        return {};
    QSqlQuery q(m_window->app().testModule().db());
    // Two Messschieber rows, one released, and one Tiefenmaß row, all dated the same day; the
    // filter tests count on this mix.
    for (const char *row : {"'MS 0007', 'Messschieber', 'Freigegeben'", "'MS 0008', 'Messschieber', 'Nicht freigegeben'",
                            "'TM 0009', 'Tiefenmaß', 'Nicht freigegeben'"})
        if (!q.exec(QStringLiteral("INSERT INTO Kalibrierliste (Kennung, Messmittel, Ergebnis, Datum) VALUES (%1, '2024-05-02 00:00:00')")
                        .arg(QString::fromUtf8(row))))
            return {};
    // Tells the controller the records changed behind it, so its list and filters see the three
    // rows.
    m_window->app().testModuleController().recordsChanged();
    // Clears the prompts from opening, so a test sees only those its own clicks cause.
    m_prompter.clear();
    return path;
}

QString tst_ModuleReportButtons::pdfText(const QString &path) const
{
    QProcess process;
    // Runs pdftotext with "-" as the output, so the text arrives on standard output; it waits
    // without a time limit.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(-1);
    // simplified joins the layout's runs of spaces, so a phrase split by column spacing still
    // matches.
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

QPushButton *tst_ModuleReportButtons::button(int which) const
{
    TestModulePage *page = m_window->testModulePage();
    // The order matches the rows of withoutModule_data, so which must be 0..5.
    QPushButton *buttons[] = {page->printProtocolButton(), page->printReferencesButton(), page->defectListButton(),
                              page->defectNoticeButton(), page->certificateButton(), page->formPrintButton()};
    return buttons[which];
}

void tst_ModuleReportButtons::captions()
{
    TestModulePage *page = m_window->testModulePage();
    QCOMPARE(page->moduleTabs()->tabText(1), QStringLiteral("Prüfprotokoll und Formulare "));
    QCOMPARE(page->printProtocolButton()->text(), QStringLiteral("Prüfprotokoll drucken"));
    QCOMPARE(page->certificateButton()->text(), QStringLiteral("TEST"));
    QCOMPARE(page->formPrintButton()->text(), QStringLiteral("Drucken"));
    QCOMPARE(page->formPrintButton()->toolTip(), QStringLiteral("Achtung vor dem Drucken die Liste im Feld  Filter Kennung Aktuallisieren"));
    QCOMPARE(page->defectListButton()->text(), QStringLiteral("Defektliste"));
    QCOMPARE(page->defectNoticeButton()->text(), QStringLiteral("Meldeschein"));
    QCOMPARE(page->printReferencesButton()->text(), QStringLiteral("Referenzliste - drucken"));
    // The addressee field shows "Herr" before any module is opened.
    QCOMPARE(page->addresseeField()->text(), QStringLiteral("Herr"));
    QCOMPARE(page->addresseeField()->accessibleName(), QStringLiteral("Defektliste Medeschein übergeben an"));
    StatisticsTab *tab = m_window->testModulePage()->statisticsTab();
    QCOMPARE(tab->moduleKindsButton()->text(), QStringLiteral("Kalibrierte Messmittel"));
    QCOMPARE(tab->moduleResultsButton()->text(), QStringLiteral("Messmittel Status"));
    // This button has no caption, only an accessible name.
    QVERIFY(tab->moduleResultsAgainButton()->text().isEmpty());
    QVERIFY(!tab->moduleResultsAgainButton()->accessibleName().isEmpty());
}

void tst_ModuleReportButtons::withoutModule_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("Prüfprotokoll drucken") << 0;
    QTest::newRow("Referenzliste - drucken") << 1;
    QTest::newRow("Defektliste") << 2;
    QTest::newRow("Meldeschein") << 3;
    QTest::newRow("TEST") << 4;
    QTest::newRow("Drucken") << 5;
}

// Without a module, each button warns and then offers a file chooser. The chooser is cancelled, so
// no output dialog is ever shown.
void tst_ModuleReportButtons::withoutModule()
{
    QFETCH(int, which);
    answerOutputDialog(ReportOutput::Target::PdfFile);
    m_prompter.answerText(std::nullopt);
    button(which)->click();
    QCOMPARE(m_prompter.records().size(), 2);
    QCOMPARE(m_prompter.records()[0].kind, Prompter::Kind::Warning);
    QCOMPARE(m_prompter.records()[0].text, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
    QCOMPARE(m_prompter.records()[1].call, Call::OpenFile);
    QVERIFY(m_dialogTitles.isEmpty());
}

// The identifier filter typed on the page reaches the printed protocol.
void tst_ModuleReportButtons::protocolWithFilterToPdf()
{
    QVERIFY(!openModule().isEmpty());
    TestModulePage *page = m_window->testModulePage();
    page->showControllerTab(int(TestModuleController::Tab::ModuleForms));
    // Return applies the typed filter; "MS" leaves MS 0007 and MS 0008.
    page->identifierFilter()->setEditText(QStringLiteral("MS"));
    QTest::keyClick(page->identifierFilter()->lineEdit(), Qt::Key_Return);
    QCOMPARE(m_window->app().testModuleController().records()->rowCount(), 2);
    const QString pdf = m_env->filePath(QStringLiteral("protokoll.pdf"));
    answerOutputDialog(ReportOutput::Target::PdfFile);
    // Queued as the file name the PDF output asks for.
    m_prompter.answerText(pdf);
    page->printProtocolButton()->click();
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Output Options")});
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("MS 0007")) && text.contains(QStringLiteral("MS 0008")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("TM 0009")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Herr Jan Kunde")), qPrintable(text));
}

void tst_ModuleReportButtons::defectListTakesTheAddressee()
{
    QVERIFY(!openModule().isEmpty());
    TestModulePage *page = m_window->testModulePage();
    page->showControllerTab(int(TestModuleController::Tab::ModuleForms));
    // With no entry selected, the first Down selects index 0 and the second selects index 1.
    page->resultFilter()->setCurrentIndex(-1);
    // Chosen by keyboard as a user does: the list's second entry.
    page->resultFilter()->setFocus();
    QTest::keyClick(page->resultFilter(), Qt::Key_Down);
    QTest::keyClick(page->resultFilter(), Qt::Key_Down);
    QCOMPARE(page->resultFilter()->currentText(), QStringLiteral("Nicht Freigegeben"));
    // "Nicht Freigegeben" leaves MS 0008 and TM 0009.
    QCOMPARE(m_window->app().testModuleController().records()->rowCount(), 2);
    page->addresseeField()->clear();
    QTest::keyClicks(page->addresseeField(), QStringLiteral("Frau Berg"));
    // Typing into the field reaches the report controller's addressee with no further step.
    QCOMPARE(m_window->app().moduleReports().addressee(), QStringLiteral("Frau Berg"));
    const QString pdf = m_env->filePath(QStringLiteral("defekte.pdf"));
    answerOutputDialog(ReportOutput::Target::PdfFile);
    m_prompter.answerText(pdf);
    page->defectListButton()->click();
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Übergeben an: Frau Berg")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("MS 0008")) && text.contains(QStringLiteral("TM 0009")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("MS 0007")), qPrintable(text));
}

// The preview "Report Voransicht" stands at 10, 10, 740 wide, the screen's height less 100.
void tst_ModuleReportButtons::previewPlace()
{
    QVERIFY(!openModule().isEmpty());
    // Choosing preview adds the preview as a second dialog after "Output Options".
    answerOutputDialog(ReportOutput::Target::Preview);
    // The certificate print asks one question of the prompter before output, answered with Ok.
    m_prompter.answer(Answer::Ok);
    m_window->testModulePage()->certificateButton()->click();
    QCOMPARE(m_dialogTitles, (QStringList{QStringLiteral("Output Options"), QStringLiteral("Report Voransicht")}));
    QCOMPARE(m_previewGeometry.size(), 1);
    const QRect available = m_window->screen()->availableGeometry();
    QCOMPARE(m_previewGeometry.first().width(), 740);
    // The height follows the screen's available height, so only the 100 taken from it is fixed.
    QCOMPARE(m_previewGeometry.first().height(), available.height() - 100);
}

void tst_ModuleReportButtons::statisticsButtons()
{
    StatisticsTab *tab = m_window->testModulePage()->statisticsTab();
    m_window->testModulePage()->showTab(TestModuleTab::Statistics);
    // Without a module the statistics button shows a message instead of a chooser; the cancel
    // answer queued here must still be used for cleanup to pass.
    m_prompter.answerText(std::nullopt);
    tab->moduleKindsButton()->click();
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)")});
    m_prompter.clear();
    QVERIFY(!openModule().isEmpty());
    m_window->testModulePage()->showTab(TestModuleTab::Statistics);
    tab->moduleKindsButton()->click();
    // Counts by kind: 2 Messschieber in row 0, with the count in column 0 and the kind in column
    // 1.
    QCOMPARE(tab->grid()->model()->rowCount(), 2);
    QCOMPARE(tab->grid()->model()->data(tab->grid()->model()->index(0, 1)).toString(), QStringLiteral("Messschieber"));
    QCOMPARE(tab->grid()->model()->data(tab->grid()->model()->index(0, 0)).toInt(), 2);
    tab->moduleResultsButton()->click();
    QCOMPARE(tab->grid()->model()->rowCount(), 2);
    // Counts by result; row 1 holds the two not-released records.
    QCOMPARE(tab->grid()->model()->data(tab->grid()->model()->index(1, 0)).toInt(), 2);
    tab->moduleResultsAgainButton()->click();
    QCOMPARE(tab->grid()->model()->rowCount(), 2);
    QVERIFY(tab->grid()->styleSheet().contains(QStringLiteral("#C0DCC0")));
    QVERIFY(m_prompter.records().isEmpty());
}

// QTEST_MAIN creates the full application object that the window's widgets need.
QTEST_MAIN(tst_ModuleReportButtons)
#include "tst_ModuleReportButtons.moc"
