/*
 * Checks SelectionExport's four Forms on a CurrentSelection built from an opened test register.
 * init wires the export to the register's data, the selection, the scripted prompter and a
 * RecordingLauncher, and gives it a folder under the register directory. Each test builds a
 * selection, queues the answer to the confirmation question and calls run(form). It then compares
 * the prompter's messages and dialog kinds, the programs the launcher was asked about or told to
 * open, and the files left in the folder. Through XlsxFile it also compares the rows, fills and
 * counts of the written .xlsx with the selection model as read by selectionRows.
 */
#include "exchange/SelectionExport.h"
#include "db/Sql.h"
#include "instruments/CurrentSelection.h"
#include "support/OpenRegister.h"
#include "support/XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Form = SelectionExport::Form;
using Program = SpreadsheetLauncher::Program;
// Registering these enums lets QTest::addColumn and QFETCH carry them as data columns.
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(Program)
Q_DECLARE_METATYPE(Prompter::Kind)

namespace {

// Stands in for the desktop: records what it is asked to open and answers as told.
struct RecordingLauncher final : SpreadsheetLauncher {
    // The answer available() gives; tests set it to false to report the program as absent.
    bool present = true;
    // The answer open() gives; false makes the launch fail after the workbook has been written.
    bool starts = true;
    // Each program asked about, in call order.
    QList<Program> asked;
    // Each program and file path passed to open(), in call order.
    QList<std::pair<Program, QString>> opened;
    bool available(Program program) override
    {
        asked << program;
        return present;
    }
    bool open(Program program, const QString &file) override
    {
        opened.append({program, file});
        return starts;
    }
};

} // namespace

// The frame of the four exports on the register's current selection: the question, the program,
// the progress, the messages, and the workbook that reaches the program.
class tst_SelectionExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answeringNoChangesNothing_data();
    void answeringNoChangesNothing();
    void missingProgramStopsBeforeWriting_data();
    void missingProgramStopsBeforeWriting();
    void programThatDoesNotStart();
    void exportsTheSelection_data();
    void exportsTheSelection();
    void pictureColumnShowsX();
    void largeSelectionArrivesWhole_data();
    void largeSelectionArrivesWhole();
    void progressFollowsTheRows_data();
    void progressFollowsTheRows();
    void failureShowsTheExportsMessage_data();
    void failureShowsTheExportsMessage();

private:
    QStringList folderFiles() const;
    QList<QStringList> selectionRows();

    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<CurrentSelection> m_selection;
    std::unique_ptr<SelectionExport> m_export;
    // A plain member, so it lives across all test functions of the object; init assigns a fresh
    // one.
    RecordingLauncher m_launcher;
    QString m_folder;
};

void tst_SelectionExport::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_selection = std::make_unique<CurrentSelection>(m_reg->data, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // Clears present, starts and the recorded calls left over from the previous test.
    m_launcher = RecordingLauncher();
    // The export gets the launcher by address, so changes that tests make to m_launcher after init
    // reach it.
    m_export = std::make_unique<SelectionExport>(m_reg->data, *m_selection, m_reg->prompter, &m_launcher);
    m_folder = m_reg->dir.filePath(QStringLiteral("Export"));
    m_export->setFolder(m_folder);
    // Values a spreadsheet would take for numbers and dates.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Bemerkung = '0070' WHERE Kennung = 'MS 0002'")));
}

void tst_SelectionExport::cleanup()
{
    m_export.reset();
    m_selection.reset();
    m_reg.reset();
}

QStringList tst_SelectionExport::folderFiles() const
{
    // Includes hidden files, so any leftover file counts.
    return QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
}

QList<QStringList> tst_SelectionExport::selectionRows()
{
    // QSqlQueryModel loads rows lazily and rowCount counts only the rows fetched so far; fetching
    // everything makes the comparison cover the whole selection.
    QSqlQueryModel *m = m_selection->model();
    while (m->canFetchMore())
        m->fetchMore();
    QList<QStringList> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList texts;
        // Each value becomes text through ExportTable::cellText, decoded as UTF-8, to match the
        // cell texts XlsxFile reads.
        const QSqlRecord record = m->record(r);
        for (int c = 0; c < record.count(); ++c)
            texts << QString::fromUtf8(ExportTable::cellText(record.value(c)));
        rows << texts;
    }
    return rows;
}

void tst_SelectionExport::answeringNoChangesNothing_data()
{
    QTest::addColumn<Form>("form");
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds;
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet;
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds;
}

void tst_SelectionExport::answeringNoChangesNothing()
{
    QFETCH(Form, form);
    // The selection is built, but after No the export must not ask for a program, open one or
    // write a file.
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    m_reg->prompter.answer(Prompter::Answer::No);
    QVERIFY(!m_export->run(form));
    // The only message is the form's confirmation, shown as an Information dialog with Yes and No.
    QCOMPARE(m_reg->prompter.messages(), QStringList{SelectionExport::confirmation(form)});
    QCOMPARE(m_reg->prompter.records().at(0).kind, Prompter::Kind::Information);
    QCOMPARE(m_reg->prompter.records().at(0).buttons, Prompter::Buttons::YesNo);
    QVERIFY(m_launcher.asked.isEmpty());
    QVERIFY(m_launcher.opened.isEmpty());
    QVERIFY(folderFiles().isEmpty());
}

void tst_SelectionExport::missingProgramStopsBeforeWriting_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("message");
    const QString excel = QStringLiteral("Kann Exel nicht starten.");
    const QString calc = QStringLiteral("Die Funktion ist nicht ausgeführt worden.\n\n"
                                        "Vermutlich haben Sie kein OpenOffice auf Ihrem Computer installiert.\n\n"
                                        "OpenOffice, die kostenlose Office-Konkurrenz\n"
                                        " bietet auch weiterhin von Schreibprogramm, über Tabellenkalkulation\n"
                                        " bis zur Präsentation alles,\n"
                                        "was Sie für die alltägliche Office-Arbeit benötigen.");
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet << Program::Excel << excel;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds << Program::Excel << excel;
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet << Program::Calc << calc;
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds << Program::Calc << calc;
}

void tst_SelectionExport::missingProgramStopsBeforeWriting()
{
    QFETCH(Form, form);
    QFETCH(Program, program);
    QFETCH(QString, message);
    // Every program is reported missing, and the queued Yes passes the confirmation.
    m_launcher.present = false;
    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(!m_export->run(form));
    QCOMPARE(m_reg->prompter.messages(), (QStringList{SelectionExport::confirmation(form), message}));
    QCOMPARE(m_reg->prompter.records().at(1).kind, Prompter::Kind::Error);
    // Exactly one availability check, for the form's program: Excel forms ask for Excel,
    // OpenOffice forms for Calc.
    QCOMPARE(m_launcher.asked, QList<Program>{program});
    QVERIFY(m_launcher.opened.isEmpty());
    QVERIFY(folderFiles().isEmpty());
}

void tst_SelectionExport::programThatDoesNotStart()
{
    // available() stays true, so a workbook is written and handed to open(), which then fails.
    m_launcher.starts = false;
    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(!m_export->run(Form::CalcSheet));
    QCOMPARE(m_reg->prompter.messages(),
             (QStringList{SelectionExport::confirmation(Form::CalcSheet), SelectionExport::launchFailure(Form::CalcSheet)}));
    // open() was called once, and the file it received no longer exists afterwards.
    QCOMPARE(m_launcher.opened.size(), 1);
    // The workbook nobody can open is not left lying about.
    QVERIFY(!QFile::exists(m_launcher.opened.at(0).second));
    QVERIFY(folderFiles().isEmpty());
}

void tst_SelectionExport::exportsTheSelection_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<int>("list");
    // Eight data rows: both lists under each of the four forms, named by list and form.
    for (const int list : {int(CurrentSelection::Kind::Pruefliste), int(CurrentSelection::Kind::Lagerortliste)}) {
        const char *name = list == int(CurrentSelection::Kind::Pruefliste) ? "Prüfliste" : "Lagerortliste";
        QTest::addRow("%s, MS Excel Tabelle", name) << Form::ExcelSheet << list;
        QTest::addRow("%s, MS Excel Tabellen", name) << Form::ExcelKinds << list;
        QTest::addRow("%s, OpenOffice Tabelle", name) << Form::CalcSheet << list;
        QTest::addRow("%s, OpenOffice Tabellen", name) << Form::CalcKinds << list;
    }
}

void tst_SelectionExport::exportsTheSelection()
{
    QFETCH(Form, form);
    QFETCH(int, list);
    // An instrument without a kind goes to the sheet of rows without one.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Typ = 999 WHERE Kennung = 'DS 0002'")));
    // Sorting by Kennung fixes the exported order compared below.
    m_selection->settings().sortKennung = true;
    QVERIFY(m_selection->build(CurrentSelection::Kind(list)));
    const QList<QStringList> rows = selectionRows();
    QCOMPARE(rows.size(), 8);
    const QSqlRecord record = m_selection->model()->record();
    QStringList columns;
    for (int c = 0; c < record.count(); ++c)
        columns << record.fieldName(c);
    // The Prüfliste has 27 columns and the Lagerortliste 10.
    QCOMPARE(columns.size(), list == int(CurrentSelection::Kind::Pruefliste) ? 27 : 10);

    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(m_export->run(form));
    QCOMPARE(m_reg->prompter.messages(), (QStringList{SelectionExport::confirmation(form), SelectionExport::completion(form)}));
    QCOMPARE(m_reg->prompter.records().at(1).kind, Prompter::Kind::Information);
    QCOMPARE(m_launcher.opened.size(), 1);
    // The program opened is the one SelectionExport::program names for the form.
    QCOMPARE(m_launcher.opened.at(0).first, SelectionExport::program(form));
    const QString file = m_launcher.opened.at(0).second;
    QCOMPARE(m_export->lastFile(), file);
    QVERIFY(file.startsWith(m_folder));
    QVERIFY(file.endsWith(QStringLiteral(".xlsx")));
    // Only the opened workbook remains in the folder.
    QCOMPARE(folderFiles(), QStringList{QFileInfo(file).fileName()});

    XlsxFile f;
    QString error;
    QVERIFY2(f.load(file, &error), qPrintable(error));
    // Row numbers are sheet row numbers, as in "H2": the header sits on row 2 for ExcelSheet and
    // on row 3 for the other forms.
    const int headerRow = form == Form::ExcelSheet ? 2 : 3;
    if (!WorkbookExport::perKind(form)) {
        QCOMPARE(f.sheetNames(), QStringList{QStringLiteral("Messmittel")});
        QCOMPARE(f.row(0, headerRow, int(columns.size())), columns);
        // On a single sheet the data starts at row 4 for ExcelSheet and at row 5 for CalcSheet.
        const int first = form == Form::ExcelSheet ? 4 : 5;
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(f.row(0, first + r, int(columns.size())), rows.at(r));
        // lastRow must be the last data row, so nothing follows it: 8 rows from row 4 end at row
        // 11.
        QCOMPARE(f.sheet(0).lastRow, first + int(rows.size()) - 1);
        return;
    }
    // Per kind: a sheet for every kind of table Werkzeug in its order, the rows on their kind's.
    QStringList kinds;
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Werkzeugname FROM Werkzeug ORDER BY ID_Werkzeug"), "Test"));
    while (q.next())
        kinds << q.value(0).toString();
    QCOMPARE(kinds.size(), 13);
    // The sheet names come from WorkbookExport::sheetNames over the 13 kind names.
    QCOMPARE(f.sheetNames(), WorkbookExport::sheetNames(kinds));
    // One list per kind plus a final one for rows whose kind column (index 1) matches no kind
    // name.
    QList<QList<QStringList>> expected(kinds.size() + 1);
    for (const QStringList &row : rows) {
        const int k = int(kinds.indexOf(row.at(1)));
        expected[k < 0 ? kinds.size() : k] << row;
    }
    QCOMPARE(expected.last().size(), 1); // DS 0002
    // Per-kind data starts at row 5 for ExcelKinds and at row 6 for CalcKinds, below the header on
    // row 3.
    const int first = form == Form::ExcelKinds ? 5 : 6;
    for (int s = 0; s < expected.size(); ++s) {
        QCOMPARE(f.row(s, headerRow, int(columns.size())), columns);
        for (int r = 0; r < expected.at(s).size(); ++r)
            QCOMPARE(f.row(s, first + r, int(columns.size())), expected.at(s).at(r));
        // A sheet without rows ends at its header row.
        QCOMPARE(f.sheet(s).lastRow, expected.at(s).isEmpty() ? headerRow : first + int(expected.at(s).size()) - 1);
    }
}

void tst_SelectionExport::pictureColumnShowsX()
{
    QSqlQuery q(m_reg->data.db());
    // Stores a picture record with ID 5, which the next line links to MS 0002.
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (5, ?, 'Foto', 'foto.jpg')"),
                      {QByteArray("\xFF\xD8\xFF\xE0 JPEG", 9)}, "Test"));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Bild = 5 WHERE Kennung = 'MS 0002'")));
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(m_export->run(Form::ExcelSheet));
    XlsxFile f;
    QVERIFY(f.load(m_export->lastFile()));
    // The Bild header sits in H2; the loop below reads that column through index 7.
    QCOMPARE(f.cell(0, QStringLiteral("H2")).text, QStringLiteral("Bild"));
    int pictures = 0;
    for (int row = 4; row <= f.sheet(0).lastRow; ++row) {
        const bool shows = f.cell(0, XlsxFile::reference(row, 0)).text == QLatin1String("MS 0002");
        // Only the row of MS 0002 shows "X"; every other row leaves the cell empty.
        QCOMPARE(f.cell(0, XlsxFile::reference(row, 7)).text, shows ? QStringLiteral("X") : QString());
        pictures += shows;
    }
    QCOMPARE(pictures, 1);
    // The Bemerkung with its leading zero stays text.
    for (int row = 4; row <= f.sheet(0).lastRow; ++row)
        if (f.cell(0, XlsxFile::reference(row, 0)).text == QLatin1String("MS 0002")) {
            // Index 8 holds the Bemerkung "0070", and the cell type "inlineStr" shows it was
            // stored as text rather than as a number.
            QCOMPARE(f.cell(0, XlsxFile::reference(row, 8)).text, QStringLiteral("0070"));
            QCOMPARE(f.cell(0, XlsxFile::reference(row, 8)).type, QStringLiteral("inlineStr"));
        }
}

void tst_SelectionExport::largeSelectionArrivesWhole_data()
{
    QTest::addColumn<Form>("form");
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds;
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet;
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds;
}

// A selection of several thousand rows is read in batches while the workbook is written: every
// row arrives once, in order, on its kind's sheet, shaded by its number over the whole export,
// and the OpenOffice forms count them all above the rows.
void tst_SelectionExport::largeSelectionArrivesWhole()
{
    QFETCH(Form, form);
    // Adds 4500 instruments: IDs 1001 to 5500, Kennungen "ZZ 10001" to "ZZ 14500", Typ alternating
    // 2 and 1 (i = 1 gives 2, i = 2 gives 1), and Bemerkung "0" followed by i, e.g. "07".
    QVERIFY(m_reg->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4500) "
                                       "INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Typ, Anwender, Lagerort, Status, "
                                       "[Prüfschritte], Intervall, [Letzte-Prüfung], [Erste-Prüfung], ID_Adresse, Bemerkung) "
                                       "SELECT 1000 + i, 'ZZ ' || (10000 + i), 1 + i % 2, 1, 1, 1, 13, 12, "
                                       "'01.01.2026', '01.01.2020', 0, '0' || i FROM n")));
    m_selection->settings().sortKennung = true;
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    const QList<QStringList> rows = selectionRows();
    // More than 4500 rows, because the register's own instruments are included too.
    QVERIFY(rows.size() > 4500);
    const int columns = int(rows.first().size());
    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(m_export->run(form));
    XlsxFile f;
    QVERIFY(f.load(m_export->lastFile()));
    const bool calc = WorkbookExport::calc(form);
    const int headerRow = form == Form::ExcelSheet ? 2 : 3;
    // The first data row is 4 for ExcelSheet, 5 for ExcelKinds and CalcSheet, and 6 for CalcKinds.
    const int first = form == Form::ExcelSheet ? 4 : form == Form::CalcKinds ? 6 : 5;
    // The rows in order per sheet, each with its overall number.
    QList<QList<std::pair<int, QStringList>>> expected(WorkbookExport::perKind(form) ? f.sheetNames().size() : 1);
    QStringList kinds;
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Werkzeugname FROM Werkzeug ORDER BY ID_Werkzeug"), "Test"));
    while (q.next())
        kinds << q.value(0).toString();
    // Each row keeps its 1-based number r + 1 over the whole selection; per-kind forms file it
    // under its kind's sheet, and unknown kinds under the last sheet.
    for (int r = 0; r < rows.size(); ++r) {
        int sheet = 0;
        if (WorkbookExport::perKind(form)) {
            const int k = int(kinds.indexOf(rows.at(r).at(1)));
            sheet = k < 0 ? int(kinds.size()) : k;
        }
        expected[sheet].append({r + 1, rows.at(r)});
    }
    // Shaded rows carry DCDCDC in the OpenOffice forms and C0C0C0 in the Excel forms; unshaded
    // rows have no fill.
    const QString evenFill = calc ? QStringLiteral("DCDCDC") : QStringLiteral("C0C0C0");
    for (int s = 0; s < expected.size(); ++s) {
        for (int i = 0; i < expected.at(s).size(); ++i) {
            const int row = first + i;
            // QFAIL names the sheet, the row and the cells found, joined by "|", so a single
            // mismatch among thousands of rows is located.
            if (f.row(s, row, columns) != expected.at(s).at(i).second)
                QFAIL(qPrintable(QStringLiteral("Blatt %1, Zeile %2: %3").arg(s).arg(row).arg(f.row(s, row, columns).join(u'|'))));
            // Shading follows the overall number, not the sheet row; because neighbouring ZZ rows
            // alternate Typ, a per-kind sheet can show several shaded rows in succession.
            const bool even = expected.at(s).at(i).first % 2 == 0;
            QCOMPARE(f.cellStyle(s, XlsxFile::reference(row, 0)).fill, even ? evenFill : QString());
        }
        QCOMPARE(f.sheet(s).lastRow, expected.at(s).isEmpty() ? headerRow : first + int(expected.at(s).size()) - 1);
        // The Calc forms put "Datensätze" and a count in C1: the sheet's own row count per kind,
        // or the whole selection on a single sheet.
        if (calc)
            QCOMPARE(f.cell(s, QStringLiteral("C1")).text,
                     QStringLiteral("Datensätze %1").arg(WorkbookExport::perKind(form) ? expected.at(s).size() : rows.size()));
    }
}

void tst_SelectionExport::progressFollowsTheRows_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<int>("maximum");
    // The maximum of the progress range is 10 for the Excel forms and 8 for the OpenOffice forms
    // on this Prüfliste.
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet << 10;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds << 10;
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet << 8;
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds << 8;
}

void tst_SelectionExport::progressFollowsTheRows()
{
    QFETCH(Form, form);
    QFETCH(int, maximum);
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    // busyChanged must fire exactly twice, true at the start and false at the end.
    QSignalSpy busy(m_export.get(), &SelectionExport::busyChanged);
    QList<std::pair<int, int>> steps;
    bool visibleMeanwhile = true;
    // Records every progress step, each of which must arrive while the progress is visible and the
    // export is busy.
    connect(m_export.get(), &SelectionExport::progressChanged, this, [&](int value, int max) {
        steps.append({value, max});
        visibleMeanwhile = visibleMeanwhile && m_export->progressVisible() && m_export->busy();
    });
    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(m_export->run(form));
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
    QVERIFY(visibleMeanwhile);
    QVERIFY(!m_export->progressVisible());
    QVERIFY(!steps.isEmpty());
    // Progress starts at 0 of the maximum, ends at the maximum and never goes back in between.
    QCOMPARE(steps.first(), std::make_pair(0, maximum));
    QCOMPARE(steps.last(), std::make_pair(maximum, maximum));
    for (int i = 1; i < steps.size(); ++i)
        QVERIFY(steps.at(i).first >= steps.at(i - 1).first);
}

void tst_SelectionExport::failureShowsTheExportsMessage_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<Prompter::Kind>("kind");
    QTest::addColumn<QString>("message");
    const QString ash = QStringLiteral("Ein Fehler   oh  Asche auf mein Haupt  ");
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet << Prompter::Kind::Error << ash;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds << Prompter::Kind::Error << ash;
    // CalcSheet alone shows a Warning with its own text; the other forms show an Error with the
    // shared text.
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet << Prompter::Kind::Warning << QStringLiteral("Etwas ist schief gelaufen.");
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds << Prompter::Kind::Error << ash;
}

void tst_SelectionExport::failureShowsTheExportsMessage()
{
    QFETCH(Form, form);
    QFETCH(Prompter::Kind, kind);
    QFETCH(QString, message);
    // The export folder cannot be made: a file stands in its way.
    QFile blocker(m_folder);
    // A plain file at m_folder makes the subfolder impossible to create.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_export->setFolder(m_folder + QStringLiteral("/Unterordner"));
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    m_reg->prompter.answer(Prompter::Answer::Yes);
    QVERIFY(!m_export->run(form));
    QCOMPARE(m_reg->prompter.messages(), (QStringList{SelectionExport::confirmation(form), message}));
    QCOMPARE(m_reg->prompter.records().at(1).kind, kind);
    QVERIFY(m_launcher.opened.isEmpty());
    // busy is cleared again after the failure.
    QVERIFY(!m_export->busy());
}

QTEST_GUILESS_MAIN(tst_SelectionExport)
#include "tst_SelectionExport.moc"
