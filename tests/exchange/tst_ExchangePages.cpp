/*
 * For each test, opens a main window on a fresh register, logs in through the login box and shows
 * the window. The ScriptedPrompter stands in for dialogs: it gives prepared answers and records
 * every message shown. Tests click the real buttons and type into the real combo boxes, then check
 * the grid's model, which widgets are visible, the prompter's messages and the files written.
 * RecordingLauncher replaces opening a workbook in a desktop program, so the export runs to its
 * end without starting anything.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "exchange/BiffWriter.h"
#include "exchange/SelectionExport.h"
#include "exchange/WorkbookViewer.h"
#include "exchange/XlsWorkbook.h"
#include "exchange/ui/ExportPanel.h"
#include "exchange/ui/WorkbookPanel.h"
#include "instruments/InfoController.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/PrintPage.h"
#include "instruments/ui/SelectionPanel.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"
#include "support/XlsxFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Takes the place of the desktop's programs: records the workbook it is handed.
struct RecordingLauncher final : SpreadsheetLauncher {
    // Paths handed over, in order.
    QStringList opened;
    bool available(Program) override { return true; }
    // Records the file and reports success without starting any program.
    bool open(Program, const QString &file) override
    {
        opened << file;
        return true;
    }
};

} // namespace

// The spreadsheet controls as a user meets them: the workbook viewer and the scrap-list file on
// page "Info", the export panel of page "Druck - Prüfvorlage".
class tst_ExchangePages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void workbookOnTheInfoPage();
    void scrapListThroughTheButton();
    void exportThroughThePanel();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    // Lives for the whole run; init clears it after login, so each test sees only its own
    // messages.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_ExchangePages::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_ExchangePages::init()
{
    m_session = std::make_unique<Session>();
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
    m_window->show();
    // Drops the messages from opening the window and logging in.
    m_prompter.clear();
}

void tst_ExchangePages::cleanup()
{
    // The window goes before the session it was opened with.
    m_window.reset();
    m_session.reset();
}

void tst_ExchangePages::workbookOnTheInfoPage()
{
    QString error;
    // Two sheets with different columns, for switching sheets and columns below.
    const QByteArray bytes = BiffWriter::workbook(
        {{"Prüfungen", {{"Kennung", "Datum", "Ort"}, {"MS 0001", "01.02.2024", "Halle"}, {"TM 0001", "02.02.2024", "Lager"}}},
         {"Zweites", {{"Kennung", "Datum"}, {"MS 0005", "03.03.2024"}, {"DS 0001", "04.03.2024"}}}},
        &error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    const QString path = QDir(m_env->path()).filePath(QStringLiteral("Mappe.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    m_window->selectPage(PageId::Info);
    InfoPage *page = m_window->infoPage();
    WorkbookPanel *panel = m_window->workbookPanel();
    QTableView *grid = page->grid();
    QAbstractItemModel *infoList = grid->model();
    // Before loading, only the load button is visible.
    QCOMPARE(panel->loadButton()->text(), QStringLiteral("Exceltabelle laden"));
    QCOMPARE(panel->closeButton()->text(), QStringLiteral("Excel schließen"));
    QVERIFY(panel->loadButton()->isVisible());
    QVERIFY(!panel->sheetList()->isVisible());
    QVERIFY(!panel->columnList()->isVisible());
    QVERIFY(!panel->filterList()->isVisible());

    // The file question is answered with this path.
    m_prompter.answerText(path);
    panel->loadButton()->click();
    QVERIFY(m_prompter.messages().isEmpty());
    // Loading replaces the Info grid's model with the viewer's; the two data rows do not count the
    // header.
    QCOMPARE(grid->model(), m_window->app().workbookViewer().model());
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Ort"));
    QVERIFY(panel->sheetList()->isVisible());
    QCOMPARE(panel->sheetList()->count(), 2);
    QCOMPARE(panel->sheetList()->itemText(1), QStringLiteral("Zweites"));
    QCOMPARE(panel->columnList()->count(), 4);
    QCOMPARE(panel->columnList()->itemText(0), QStringLiteral("*"));
    QCOMPARE(panel->filterList()->count(), 7);

    // The other sheet, two columns, identifier filter "MS".
    panel->columnList()->lineEdit()->clear();
    // The column list exactly as typed, blanks around the comma included.
    typeKeys(panel->columnList()->lineEdit(), QStringLiteral("Kennung , Datum"));
    typeKeys(panel->filterList()->lineEdit(), QStringLiteral("MS"));
    // Key Down in the sheet list moves to the second sheet, and the change of sheet applies the
    // typed columns and filter.
    panel->sheetList()->setFocus();
    QTest::keyClick(panel->sheetList(), Qt::Key_Down);
    QCOMPARE(panel->sheetList()->currentText(), QStringLiteral("Zweites"));
    QCOMPARE(grid->model()->columnCount(), 2);
    // Of MS 0005 and DS 0001, only MS 0005 passes the filter.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("MS 0005"));
    QVERIFY(m_prompter.messages().isEmpty());

    // A column the sheet lacks: "Leider", the grid empty.
    panel->columnList()->lineEdit()->clear();
    typeKeys(panel->columnList()->lineEdit(), QStringLiteral("Preis"));
    // Key Up goes back to the first sheet, which has no column "Preis".
    QTest::keyClick(panel->sheetList(), Qt::Key_Up);
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Leider")});
    QCOMPARE(grid->model()->rowCount(), 0);

    // The Info list's buttons leave the workbook in the grid.
    page->usersButton()->click();
    QCOMPARE(grid->model(), m_window->app().workbookViewer().model());

    // Closing restores the model the grid had before loading, which now shows users since the
    // users button was clicked.
    panel->closeButton()->click();
    QCOMPARE(grid->model(), infoList);
    QCOMPARE(m_window->app().infoController().shown(), InfoController::Shown::Users);
    QVERIFY(!panel->sheetList()->isVisible());
    QVERIFY(!panel->filterList()->isVisible());
}

void tst_ExchangePages::scrapListThroughTheButton()
{
    m_window->selectPage(PageId::Info);
    WorkbookPanel *panel = m_window->workbookPanel();
    QCOMPARE(panel->scrapExportButton()->text(), QStringLiteral("Schrott> Excelexport"));
    QCOMPARE(panel->scrapExportButton()->toolTip(), QStringLiteral("Schrottliste als Exeltabelle exportieren"));
    QCOMPARE(panel->scrapExportButton()->parentWidget()->objectName(), QStringLiteral("scrapBox"));
    const QString folder = QDir(m_env->path()).filePath(QStringLiteral("Ablage"));
    QVERIFY(QDir().mkpath(folder));
    // The folder question is answered with the folder just made.
    m_prompter.answerText(folder);
    panel->scrapExportButton()->click();
    // The file is named Schrottliste.xls inside the chosen folder and is written with native
    // separators, as the message shows it.
    const QString target = QDir::toNativeSeparators(folder + QStringLiteral("/Schrottliste.xls"));
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Export beendet > \n") + target + QStringLiteral("\n")});
    XlsWorkbook book;
    QString error;
    QVERIFY2(book.load(target, &error), qPrintable(error));
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("Schrottliste")});
    QCOMPARE(book.sheet(0).rows.value(0).value(0), QStringLiteral("Kennung"));
    // After the export the Info list shows the scrap records in the grid.
    QCOMPARE(m_window->app().infoController().shown(), InfoController::Shown::Scrap);
    QCOMPARE(m_window->infoPage()->grid()->model(), m_window->app().infoController().model());
}

void tst_ExchangePages::exportThroughThePanel()
{
    RecordingLauncher launcher;
    // The launcher and the export folder must be set before any export button is clicked.
    m_window->app().selectionExport().setLauncher(&launcher);
    m_window->app().selectionExport().setFolder(QDir(m_env->path()).filePath(QStringLiteral("Export")));
    m_window->selectPage(PageId::Print);
    SelectionPanel *selection = m_window->printPage()->selectionPanel();
    ExportPanel *panel = m_window->exportPanel();
    QVERIFY(!panel->isVisible());
    // Ticking the export box shows the panel.
    selection->exportBox()->click();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->button(SelectionExport::Form::CalcSheet)->toolTip(), QStringLiteral("Export zu OpenOffice  - Tabelle"));
    // Chooses the list to export, then drops the messages this caused.
    selection->pruefListe()->click();
    m_prompter.clear();

    // No: nothing happens.
    m_prompter.answer(Prompter::Answer::No);
    // The one message is the question that was answered No.
    panel->button(SelectionExport::Form::CalcKinds)->click();
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(launcher.opened.isEmpty());

    // Yes: the workbook reaches the program, the completion message follows.
    m_prompter.clear();
    m_prompter.answer(Prompter::Answer::Yes);
    panel->button(SelectionExport::Form::ExcelSheet)->click();
    // The question first, then the completion message.
    QCOMPARE(m_prompter.messages().size(), 2);
    QCOMPARE(m_prompter.messages().at(1), SelectionExport::completion(SelectionExport::Form::ExcelSheet));
    QCOMPARE(launcher.opened.size(), 1);
    // After the export the progress bar is hidden and the button is enabled again.
    QVERIFY(!panel->progressBar()->isVisible());
    QVERIFY(panel->button(SelectionExport::Form::ExcelSheet)->isEnabled());
    XlsxFile f;
    QString error;
    // The file handed to the launcher is the workbook that was written.
    QVERIFY2(f.load(launcher.opened.at(0), &error), qPrintable(error));
    QCOMPARE(f.sheetNames(), QStringList{QStringLiteral("Messmittel")});
    // A2 holds the header "Kennung".
    QCOMPARE(f.cell(0, QStringLiteral("A2")).text, QStringLiteral("Kennung"));
    // Detaches the local launcher before it goes out of scope.
    m_window->app().selectionExport().setLauncher(nullptr);
}

QTEST_MAIN(tst_ExchangePages)
#include "tst_ExchangePages.moc"
