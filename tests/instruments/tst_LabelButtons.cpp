/*
 * Drives the main window end to end, the way a user would, with a fresh register and login before
 * each test and a new window torn down after it. For label printing, a dialog hook answers the
 * label dialog and then the output dialog, and the scripted prompter supplies the PDF path. The
 * resulting PDF is rasterized with pdftoppm and its barcodes decoded with zbarimg, so the check
 * covers what was actually printed. The scanner cases type a code and Enter into the overview
 * search field or the bench quick selection. They check what gets selected and which messages the
 * prompter recorded.
 */
#include "app/Application.h"
#include "testmodule/ui/TestModulePage.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "instruments/InstrumentLookup.h"
#include "instruments/OverviewController.h"
#include "instruments/ui/OverviewPage.h"
#include "instruments/CurrentSelection.h"
#include "instruments/LabelController.h"
#include "instruments/PrintController.h"
#include "instruments/ui/LabelDialog.h"
#include "instruments/ui/PrintPage.h"
#include "print/ui/ReportOutputDialog.h"
#include "instruments/ui/SelectionPanel.h"
#include "print/ui/WidgetReportOutput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/ui/BenchPanel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using Answer = Prompter::Answer;

// The label buttons and the scanner path, driven through the window: "Etiketten drucken" on the
// selection panel and "Etikett drucken" on "Übersicht" through the label dialog and the output
// dialog into a PDF file; a code typed with Enter into the overview's search field.
class tst_LabelButtons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectionLabelsToPdf();
    void selectionLabelsNeedAList();
    void overviewLabelToPdf();
    void cancelledLabelDialogPrintsNothing();
    void scanSelectsTheInstrument_data();
    void scanSelectsTheInstrument();
    void unknownScanChangesNothing();
    void benchScanLoadsTheInstrument();

private:
    // Answers the label dialog with `format` and `start`, then the output dialog with a PDF file.
    void answerDialogs(const QString &format, int start);
    QStringList run(const QString &program, const QStringList &arguments) const;
    QStringList codesIn(const QString &pdf) const;

    // Created once for the whole run, so its file directory is shared by every test; the PDFs are
    // removed before each use.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
    // Window titles of every dialog that passes through the output hook, in the order they opened.
    QStringList m_dialogTitles;
};

void tst_LabelButtons::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_LabelButtons::init()
{
    m_session = std::make_unique<Session>();
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
    m_window->show();
    m_dialogTitles.clear();
    m_prompter.clear();
}

void tst_LabelButtons::cleanup()
{
    m_window.reset();
    m_session.reset();
    m_prompter.clear();
}

void tst_LabelButtons::answerDialogs(const QString &format, int start)
{
    // Every dialog the output path opens passes through this hook. singleShot(0) defers the clicks
    // until the dialog's event loop runs, and using the dialog as the context drops the call if
    // the dialog is gone by then.
    m_window->reportOutput().setDialogHook([this, format, start](QDialog *dialog) {
        m_dialogTitles << dialog->windowTitle();
        if (auto *labels = qobject_cast<LabelDialog *>(dialog)) {
            QTimer::singleShot(0, labels, [labels, format, start] {
                // The format is chosen by its item data key, not by its display text.
                labels->formatBox()->setCurrentIndex(labels->formatBox()->findData(format));
                labels->startBox()->setValue(start);
                labels->buttons()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto *output = qobject_cast<ReportOutputDialog *>(dialog)) {
            QTimer::singleShot(0, output, [output] {
                output->pdfButton()->click();
                output->buttons()->button(QDialogButtonBox::Ok)->click();
            });
        }
    });
}

// Waits up to 120 seconds and returns only standard output, split into lines with blank ones
// dropped.
QStringList tst_LabelButtons::run(const QString &program, const QStringList &arguments) const
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList tst_LabelButtons::codesIn(const QString &pdf) const
{
    const QString prefix = m_env->filePath(QStringLiteral("bild"));
    // Renders each page of the PDF as a grayscale PNG at 300 dpi, named with the "bild" prefix in
    // the environment directory.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    QStringList decoded;
    for (const QString &image : QDir(m_env->filePath(QString())).entryList({QStringLiteral("bild*.png")}, QDir::Files)) {
        decoded << run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), m_env->filePath(image)});
        // The images are deleted after decoding so that a later call in the same run does not
        // decode them again.
        QFile::remove(m_env->filePath(image));
    }
    // Sorted so the comparison does not depend on page order or on the order of codes within a
    // page.
    decoded.sort();
    return decoded;
}

void tst_LabelButtons::selectionLabelsToPdf()
{
    m_window->selectPage(PageId::Print);
    SelectionPanel *panel = m_window->printPage()->selectionPanel();
    QCOMPARE(panel->labelsButton()->text(), QStringLiteral("Etiketten drucken"));
    panel->filterField()->setEditText(QStringLiteral("D"));
    // Builds the list for filter "D"; the label button prints from this list, and without one it
    // only shows a message.
    panel->lagerortListe()->click();
    const QString path = m_env->filePath(QStringLiteral("etiketten.pdf"));
    QFile::remove(path);
    // A 4x10 sheet holds 40 labels, so starting at 38 leaves positions 38 to 40 on the first sheet
    // for three instruments and puts the remaining two on a second page.
    answerDialogs(QStringLiteral("4x10"), 38);
    // The queued text answers the file prompt that follows the output dialog; allAnswersUsed then
    // confirms it was asked for.
    m_prompter.answerText(path);
    panel->labelsButton()->click();
    QCOMPARE(m_dialogTitles, (QStringList{QStringLiteral("Etiketten drucken"), QStringLiteral("Etiketten  Drucken - Vorschau  - PDF Datei")}));
    QVERIFY(m_prompter.allAnswersUsed());
    // The controller keeps the format and start position chosen in the dialog.
    QCOMPARE(m_window->app().labelController().formatKey(), QStringLiteral("4x10"));
    QCOMPARE(m_window->app().labelController().start(), 38);
    // Five instruments from position 38: three on the first sheet, two on the second.
    QCOMPARE(m_window->app().printController().runner().lastPageCount(), 2);
    QCOMPARE(codesIn(path), (QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002"}));
}

void tst_LabelButtons::selectionLabelsNeedAList()
{
    m_window->selectPage(PageId::Print);
    m_window->printPage()->selectionPanel()->labelsButton()->click();
    QCOMPARE(m_prompter.messages(), QStringList{LabelController::noSelectionMessage()});
}

void tst_LabelButtons::overviewLabelToPdf()
{
    m_window->selectPage(PageId::Overview);
    OverviewPage *page = m_window->overviewPage();
    QCOMPARE(page->labelButton()->text(), QStringLiteral("Etikett drucken"));
    const int row = m_window->app().overviewController().model()->rowOf(8); // DM L 001
    QVERIFY(row >= 0);
    page->grid()->setCurrentIndex(page->grid()->model()->index(row, 0));
    QCOMPARE(m_window->app().overviewController().details().identifier, QStringLiteral("DM L 001"));
    const QString path = m_env->filePath(QStringLiteral("etikett.pdf"));
    QFile::remove(path);
    answerDialogs(QStringLiteral("62mm"), 1);
    m_prompter.answerText(path);
    page->labelButton()->click();
    QCOMPARE(m_dialogTitles.size(), 2);
    QCOMPARE(m_window->app().printController().runner().lastPageCount(), 1);
    QCOMPARE(codesIn(path), QStringList{QStringLiteral("DM L 001")});
    // pdftotext with "-" writes the PDF's text to standard output, which run collects.
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).join(QLatin1Char(' '));
    QVERIFY2(text.contains(QStringLiteral("Druckmesser")) && text.contains(QStringLiteral("Nächste Prüfung 11/2013")), qPrintable(text));
}

void tst_LabelButtons::cancelledLabelDialogPrintsNothing()
{
    m_window->selectPage(PageId::Overview);
    m_window->reportOutput().setDialogHook([this](QDialog *dialog) {
        m_dialogTitles << dialog->windowTitle();
        // Rejects whichever dialog comes first. A single recorded title and an empty prompter show
        // that neither the output dialog nor the file prompt followed.
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    m_window->overviewPage()->labelButton()->click();
    QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Etiketten drucken")});
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_LabelButtons::scanSelectsTheInstrument_data()
{
    QTest::addColumn<QString>("before");   // text in the field before the scan
    QTest::addColumn<bool>("fromGrid");    // the focus was on the grid: Ctrl+F first
    QTest::addColumn<QString>("code");
    QTest::newRow("empty field") << "" << false << "MS 0002";
    QTest::newRow("other text, from the grid") << "DS" << true << "DM L 001";
    QTest::newRow("prefix of others") << "xyz" << true << "DM 0001";
}

void tst_LabelButtons::scanSelectsTheInstrument()
{
    QFETCH(QString, before);
    QFETCH(bool, fromGrid);
    QFETCH(QString, code);
    m_window->selectPage(PageId::Overview);
    OverviewPage *page = m_window->overviewPage();
    QLineEdit *field = page->searchField()->lineEdit();
    page->searchField()->setEditText(before);
    if (fromGrid) {
        page->grid()->setFocus();
        // The search shortcut from the grid has to move focus to the field and select its old
        // text, so the typed code replaces it rather than being appended.
        QTest::keySequence(page->grid(), OverviewPage::searchShortcut());
        QVERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), before);
    } else {
        field->setFocus();
    }
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_window->app().overviewController().details().identifier, code);
    // The grid's current row must follow the controller, not only the details.
    QCOMPARE(page->grid()->currentIndex().row(), m_window->app().overviewController().currentRow());
    QCOMPARE(field->text(), code);
    // The next scan replaces the code.
    QCOMPARE(field->selectedText(), code);
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_LabelButtons::unknownScanChangesNothing()
{
    m_window->selectPage(PageId::Overview);
    OverviewPage *page = m_window->overviewPage();
    OverviewController &overview = m_window->app().overviewController();
    const int rows = overview.model()->rowCount();
    const QString current = overview.details().identifier;
    const QString count = page->countLabel()->text();
    QLineEdit *field = page->searchField()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("XX 0099"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY2(m_prompter.messages() == QStringList{InstrumentLookup::unknownMessage(QStringLiteral("XX 0099"))},
             qPrintable(m_prompter.messages().join(QLatin1Char('|'))));
    // Pins the exact wording of the message, in addition to comparing it with unknownMessage.
    QCOMPARE(m_prompter.messages().first(), QStringLiteral("Ein Messmittel mit der Kennung „XX 0099“ gibt es in diesem Register nicht."));
    QCOMPARE(overview.model()->rowCount(), rows);
    QCOMPARE(overview.details().identifier, current);
    QCOMPARE(page->countLabel()->text(), count);
    // A prefix is still a search, as "Find" does it.
    m_prompter.clear();
    // Selects all so that "MS" replaces the unknown code; a prefix gives a filtered list of two
    // rows and no message.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("MS"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(m_prompter.records().isEmpty());
    QCOMPARE(overview.model()->rowCount(), 2);
}

// "Messmittel Schnellauswahl" on the bench: a scanned identifier builds its list and loads the
// instrument as a click in the selection does (the visual check is asked); an unknown one is
// said and changes nothing.
void tst_LabelButtons::benchScanLoadsTheInstrument()
{
    const QString module = m_env->filePath(QStringLiteral("Scan.kbb"));
    QFile::remove(module);
    // An empty result from create means the module file was made with the register password.
    QVERIFY(TestModuleFile::create(module, TestRegister::password(), {}).isEmpty());
    // Answers the file prompt that openModule raises.
    m_prompter.answerText(module);
    m_window->app().testModuleController().openModule();
    QVERIFY(m_window->app().testModule().isOpen());
    m_window->selectPage(PageId::Print);
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    selection->filterField()->setEditText(QStringLiteral("M"));
    // Builds a selection with filter "M"; its count is kept to show that an unknown scan does not
    // rebuild it.
    selection->pruefListe()->click();
    const QString count = selection->countLabel()->text();
    m_window->selectPage(PageId::TestModule);
    BenchPanel *bench = m_window->testModulePage()->benchPanel();
    QLineEdit *quick = bench->quickSelection()->lineEdit();

    m_prompter.clear();
    quick->setFocus();
    QTest::keyClicks(quick, QStringLiteral("XX 0099"));
    QTest::keyClick(quick, Qt::Key_Return);
    QCOMPARE(m_prompter.messages(), QStringList{InstrumentLookup::unknownMessage(QStringLiteral("XX 0099"))});
    QCOMPARE(selection->countLabel()->text(), count);
    QVERIFY(bench->identifierField()->text().isEmpty());

    m_prompter.clear();
    // Answers the visual check question that loading an instrument asks.
    m_prompter.answer(Answer::Yes); // the visual check passed
    quick->selectAll();
    QTest::keyClicks(quick, QStringLiteral("DM L 001"));
    QTest::keyClick(quick, Qt::Key_Return);
    QVERIFY(m_prompter.allAnswersUsed());
    QCOMPARE(bench->identifierField()->text(), QStringLiteral("DM L 001"));
    QCOMPARE(selection->filterField()->currentText(), QStringLiteral("DM L 001"));
    QCOMPARE(selection->keyButton(int(CurrentSelection::FilterKey::Kennung))->isChecked(), true);
    const QModelIndex current = bench->selectionGrid()->currentIndex();
    QVERIFY(current.isValid());
    // The current row of the bench grid must be the scanned instrument in the current selection's
    // model.
    QCOMPARE(m_window->app().currentSelection().model()->record(current.row()).value(QStringLiteral("Kennung")).toString(),
             QStringLiteral("DM L 001"));
}

// Uses QTEST_MAIN rather than the GUI-less form because the tests create and show widgets.
QTEST_MAIN(tst_LabelButtons)
#include "tst_LabelButtons.moc"
