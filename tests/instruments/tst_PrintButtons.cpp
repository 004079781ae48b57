/*
 * Drives the print buttons of the main window with QTest clicks and key presses, checking button
 * texts, tooltips, the report choice list and the PDF files that result. For each test function,
 * init opens a fresh register window and logs in through the login box. cleanup destroys the
 * window and then the session, and clears the scripted prompter, so queued answers never carry
 * over into the next test. Questions and save-file prompts are answered in advance through
 * ScriptedPrompter. Modal output and preview dialogs are answered by the hook that
 * answerOutputDialog installs on the window's report output, which also records each dialog title.
 * PDF contents are read back by running the external pdftotext tool.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/ui/ReferencePanel.h"
#include "instruments/PrintController.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/PrintPage.h"
#include "instruments/ui/ReportChoiceBox.h"
#include "print/ui/ReportOutputDialog.h"
#include "instruments/ui/SelectionPanel.h"
#include "testmodule/ui/StatisticsTab.h"
#include "print/ui/WidgetReportOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"
#include "testmodule/ui/TestModulePage.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using Answer = Prompter::Answer;

// The print buttons driven through the window: "Liste drucken          " with "Druckauswahl",
// the output dialog (PDF file, preview), "Tempdatei", "Schrottliste drucken" and "Drucken >".
class tst_PrintButtons : public QObject {
    Q_OBJECT
private slots:
    // Creates the environment once for the whole run and shares it with every test function; only
    // the session and the window are rebuilt per test.
    void initTestCase();
    void init();
    void cleanup();
    void reportListToPdf_data();
    void reportListToPdf();
    void previewWindow();
    void cancelledOutputPrintsNothing();
    void scrapButtonAbortLeadsToAddresses();
    void memoButton();

private:
    // Answers the output dialog with `target` as the user would; records its title.
    void answerOutputDialog(ReportOutput::Target target);
    // Returns the PDF's text as pdftotext renders it in layout mode, with every run of whitespace
    // collapsed to one blank, so tests can search for phrases without caring about column spacing.
    QString pdfText(const QString &path) const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    // Lives for the whole run; cleanup clears it instead of recreating it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    // Titles of every dialog the hook saw, in the order they appeared; cleared in init because a
    // hook from a previous test appended to it.
    QStringList m_dialogTitles;
    // Sizes of preview dialogs, captured just before the hook closes them.
    QList<QSize> m_previewSizes;
};

void tst_PrintButtons::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_PrintButtons::init()
{
    m_session = std::make_unique<Session>();
    // A fresh register per test keeps data written by one test away from the next; QVERIFY aborts
    // this test if the window could not be built.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
    m_window->show();
    m_dialogTitles.clear();
    m_previewSizes.clear();
}

void tst_PrintButtons::cleanup()
{
    // The window goes first because it was built on the session; the prompter is only cleared,
    // since it is a plain member reused by every test.
    m_window.reset();
    m_session.reset();
    m_prompter.clear();
}

void tst_PrintButtons::answerOutputDialog(ReportOutput::Target target)
{
    // The hook receives each dialog the report output is about to show and replaces any hook set
    // earlier, so a second call within a test changes how later dialogs are answered.
    m_window->reportOutput().setDialogHook([this, target](QDialog *dialog) {
        m_dialogTitles << dialog->windowTitle();
        if (auto *output = qobject_cast<ReportOutputDialog *>(dialog)) {
            // The clicks are deferred with a zero-delay timer that uses the dialog as its context.
            // They therefore run from the event loop after the hook returns, and are dropped if
            // the dialog is destroyed first.
            QTimer::singleShot(0, output, [output, target] {
                // Any target other than PdfFile or Preview selects the printer button.
                QRadioButton *choice = target == ReportOutput::Target::PdfFile   ? output->pdfButton()
                                       : target == ReportOutput::Target::Preview ? output->previewButton()
                                                                                 : output->printerButton();
                choice->click();
                output->buttons()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog)) {
            // The preview is measured and then closed, so the modal preview returns and the test
            // can go on.
            QTimer::singleShot(0, preview, [this, preview] {
                m_previewSizes << preview->size();
                preview->close();
            });
        }
    });
}

QString tst_PrintButtons::pdfText(const QString &path) const
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout of -1 waits without limit; if pdftotext cannot run, the output is empty and the
    // callers' contains checks fail with the empty text.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

void tst_PrintButtons::reportListToPdf_data()
{
    // Two rows run the same test once with the RAM option (the default) and once with the
    // temporary-file option.
    QTest::addColumn<bool>("tempFile");
    QTest::newRow("RAM") << false;
    QTest::newRow("Tempdatei") << true;
}

void tst_PrintButtons::reportListToPdf()
{
    QFETCH(bool, tempFile);
    m_window->selectPage(PageId::Print);
    PrintPage *page = m_window->printPage();
    // The trailing blanks are part of the expected button text and must stay.
    QCOMPARE(page->printListButton()->text(), QStringLiteral("Liste drucken          "));
    QCOMPARE(page->printListButton()->toolTip(), QStringLiteral("Wird nicht für das Prüfmodul verwendet"));
    QCOMPARE(page->tempFileOption()->toolTip(), QStringLiteral("Report als Tempdatei (Falls Speichermangel)"));
    QCOMPARE(page->ramOption()->toolTip(), QStringLiteral("Report im RAM-Speicher erstellen"));
    QVERIFY(page->ramOption()->isChecked());
    if (tempFile)
        page->tempFileOption()->click();
    // The radio button must reach the print controller's tempFile flag; in the RAM row it stays
    // false because the RAM option starts checked.
    QCOMPARE(m_window->app().printController().tempFile(), tempFile);

    page->selectionPanel()->lagerortListe()->click();
    ReportChoiceBox *box = m_window->printPage()->reportChoiceBox();
    // The list stays empty until "Liste drucken" is clicked.
    QCOMPARE(box->reportList()->count(), 0);
    page->printListButton()->click();
    QVERIFY(m_window->printPage()->referencePanel()->panel()->isVisible());
    QVERIFY(box->isVisible());
    // Eight reports are offered, and row 6 is the one this test prints.
    QCOMPARE(box->reportList()->count(), 8);
    QCOMPARE(box->reportList()->item(6)->text(), QStringLiteral("Lagerorttabelle"));

    const QString path = m_env->filePath(QStringLiteral("lagerorte.pdf"));
    QFile::remove(path);
    answerOutputDialog(ReportOutput::Target::PdfFile);
    // Answers are queued in the order they will be asked: Ok for the reference question, then the
    // path for the save-file prompt.
    m_prompter.answer(Answer::Ok);
    m_prompter.answerText(path);
    QListWidgetItem *item = box->reportList()->item(6);
    // Clicks at the centre of the item's visual rectangle inside the viewport, as a user would,
    // instead of calling the controller directly.
    QTest::mouseClick(box->reportList()->viewport(), Qt::LeftButton, {}, box->reportList()->visualItemRect(item).center());
    // Only the output dialog appears; choosing the PDF target opens no preview.
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Auswahl  Drucken - Vorschau  - PDF Datei ")});
    QVERIFY(m_prompter.allAnswersUsed());
    QCOMPARE(m_prompter.records().last().call, ScriptedPrompter::Call::SaveFile);
    const QString text = pdfText(path);
    // On failure, the whole extracted text is printed so the missing part can be seen.
    QVERIFY2(text.contains(QStringLiteral("Lagerorttabelle")) && text.contains(QStringLiteral("Seite 1 von 1 Seiten")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("DM L 001")));

    // "X" hides the box with the report list.
    m_window->printPage()->referencePanel()->closeButton()->click();
    QVERIFY(!m_window->printPage()->referencePanel()->panel()->isVisible());
}

void tst_PrintButtons::previewWindow()
{
    m_window->selectPage(PageId::Print);
    PrintPage *page = m_window->printPage();
    // Selects the check-list selection before opening the report list.
    page->selectionPanel()->pruefListe()->click();
    page->printListButton()->click();
    answerOutputDialog(ReportOutput::Target::Preview);
    m_prompter.answer(Answer::Ok);
    ReportChoiceBox *box = m_window->printPage()->reportChoiceBox();
    box->reportList()->setCurrentRow(0);
    box->reportList()->setFocus();
    // Return on the current row runs the report, just as a click on it would.
    QTest::keyClick(box->reportList(), Qt::Key_Return);
    // The output dialog comes first, then the preview the hook closes.
    QCOMPARE(m_dialogTitles, QStringList({QStringLiteral("Auswahl  Drucken - Vorschau  - PDF Datei "), QStringLiteral("Report Preview")}));
    QCOMPARE(m_previewSizes.size(), 1);
    // The preview opens 750 pixels high.
    QCOMPARE(m_previewSizes.first().height(), 750);
    QCOMPARE(m_prompter.records().size(), 1); // the question only: no failure
}

void tst_PrintButtons::cancelledOutputPrintsNothing()
{
    m_window->selectPage(PageId::Print);
    PrintPage *page = m_window->printPage();
    page->selectionPanel()->lagerortListe()->click();
    page->printListButton()->click();
    // This hook rejects every dialog, which is the same as pressing Cancel in the output dialog.
    m_window->reportOutput().setDialogHook([this](QDialog *dialog) {
        m_dialogTitles << dialog->windowTitle();
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    m_prompter.answer(Answer::Ok);
    // Calls the controller directly, since the list click has already been covered by
    // reportListToPdf.
    m_window->app().printController().chooseReport(QStringLiteral("Lagerorttabelle"));
    QCOMPARE(m_dialogTitles.size(), 1);
    // Only the question was asked; a cancelled output shows no error.
    QCOMPARE(m_prompter.records().size(), 1);
    // The file chooser cancelled after choosing "PDF-Datei": nothing either.
    answerOutputDialog(ReportOutput::Target::PdfFile);
    m_prompter.answer(Answer::Ok);
    // nullopt stands for a cancelled file chooser.
    m_prompter.answerText(std::nullopt);
    m_window->app().printController().chooseReport(QStringLiteral("Lagerorttabelle"));
    // Three records: the first question, the second question and the save-file call, with no
    // failure message after it.
    QCOMPARE(m_prompter.records().size(), 3);
    QCOMPARE(m_prompter.records().last().call, ScriptedPrompter::Call::SaveFile);
}

void tst_PrintButtons::scrapButtonAbortLeadsToAddresses()
{
    m_window->selectPage(PageId::Info);
    InfoPage *info = m_window->infoPage();
    QCOMPARE(info->scrapBox()->title(), QStringLiteral("Verschrottet "));
    QCOMPARE(info->printScrapButton()->text(), QStringLiteral("Schrottliste drucken"));
    // Abort answers the question about the print address.
    m_prompter.answer(Answer::Abort);
    info->printScrapButton()->click();
    // Abort moves the window to the master-data page with the addresses tab current.
    QCOMPARE(m_window->currentPage(), PageId::MasterData);
    QTabWidget *tabs = m_window->masterDataPage()->tabs();
    QCOMPARE(tabs->currentWidget(), m_window->masterDataPage()->tab(MasterDataTab::Addresses));
    // The question, followed by the hint telling the user how to repeat the scrap list.
    QCOMPARE(m_prompter.messages().size(), 2);
    QVERIFY(m_prompter.messages().last().contains(QStringLiteral("Schrottliste Drucken wiederholen.")));
}

void tst_PrintButtons::memoButton()
{
    m_window->selectPage(PageId::TestModule);
    m_window->testModulePage()->showTab(TestModuleTab::Statistics);
    StatisticsTab *tab = m_window->testModulePage()->statisticsTab();
    QCOMPARE(tab->printButton()->text(), QStringLiteral("Drucken >"));
    const QString path = m_env->filePath(QStringLiteral("memo.pdf"));
    answerOutputDialog(ReportOutput::Target::PdfFile);
    // No Ok answer is queued, because the memo print asks no question; only the save path is
    // queued.
    m_prompter.answerText(path);
    tab->printButton()->click();
    // The memo output uses a dialog with a different title from the register reports.
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Output Options")});
    const QString text = pdfText(path);
    QVERIFY2(text.contains(QStringLiteral("Messmittelüberwachung")) && text.contains(QStringLiteral("Kalidor")), qPrintable(text));
    // "Löschen >" empties the memo; "Drucken >" then does nothing.
    tab->clearButton()->click();
    tab->printButton()->click();
    // No further dialog was shown after the memo was emptied.
    QCOMPARE(m_dialogTitles.size(), 1);
}

// QTEST_MAIN provides the application object that the widgets need.
QTEST_MAIN(tst_PrintButtons)
#include "tst_PrintButtons.moc"
