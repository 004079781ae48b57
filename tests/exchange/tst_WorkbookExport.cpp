/*
 * Checks WorkbookExport's four workbook forms: a single sheet or one sheet per kind, each in an
 * Excel and a Calc layout. Each case writes a five-row fixture table into a temporary folder and
 * reads the .xlsx back. Readers are the tests' XlsxFile, an openpyxl reader reached through
 * PythonReader, and LibreOffice when it is installed. Layout cases pin rows, fills, fonts, page
 * headers and the active sheet per form, and data-driven cases repeat the value and progress
 * checks over all four forms. Further cases cover sheet names made from kind names, failed writes
 * that must leave nothing behind, and the RowFeed path, where a second thread pushes row batches
 * while write consumes them.
 */
#include "exchange/WorkbookExport.h"
#include "support/PythonReader.h"
#include "support/XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPoint>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <thread>

using Form = WorkbookExport::Form;
// Lets Form be stored in the QVariant-based data columns that QTest::addColumn and QFETCH use.
Q_DECLARE_METATYPE(Form)

// The four workbook forms of the selection export, read back from the written .xlsx by the
// tests' own zip and XML reader.
class tst_WorkbookExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void excelSheetLayout();
    void calcSheetLayout();
    void excelKindsLayout();
    void calcKindsLayout();
    void everyValueIsText_data();
    void everyValueIsText();
    void emptySelectionGivesTheHeadings_data();
    void emptySelectionGivesTheHeadings();
    void columnsFitTheirText();
    void progressCountsRowsAndClosing_data();
    void progressCountsRowsAndClosing();
    void sheetNames_data();
    void sheetNames();
    void unusualKindNamesStillExport();
    void duplicateKindTakesRowsOnItsFirstSheet();
    void failureLeavesNothingBehind();
    void fedRowsKeepOrderAndShading();
    void readingThatFailsLeavesTheOldFile();
    void writerThatFailsStopsTheReader();
    void independentReaderAgrees_data();
    void independentReaderAgrees();
    void libreOfficeReadsTheSameCells_data();
    void libreOfficeReadsTheSameCells();

private:
    // Writes without a progress counter into a newly numbered file and loads it. On either failure
    // it only logs a warning and returns an empty XlsxFile, so the caller's comparisons fail
    // instead.
    XlsxFile write(Form form, const ExportTable &table, const QStringList &kinds);
    // The fixture's table, kinds and date in a form.
    WorkbookExport::Input fixtureInput(Form form) const;
    // Texts of one fixture row across all six columns, in the column order the export writes.
    QStringList tableRow(int row) const;

    // One temporary folder for the whole run. m_files numbers the workbooks written into it so
    // that no case overwrites another's file.
    QTemporaryDir m_dir;
    ExportTable m_table;
    // Three kinds in sheet order. "Leer" has no row in the fixture, so the per-kind forms get an
    // empty sheet for it.
    const QStringList m_kinds{QStringLiteral("Messschieber"), QStringLiteral("Bügelmessschraube"), QStringLiteral("Leer")};
    // The export date, which the Calc forms show in their info band as "Datum 05.03.2024".
    const QDate m_today{2024, 3, 5};
    int m_files = 0;
};

// The six headings. Index 3 is the picture column and index 4 the remark column used by the width
// and text checks.
static const QStringList Columns{QStringLiteral("Kennung"), QStringLiteral("Werkzeugname"), QStringLiteral("Lagerort"),
                                 QStringLiteral("Bild"), QStringLiteral("Bemerkung"), QStringLiteral("Letzte-Prüfung")};

void tst_WorkbookExport::init()
{
    // init runs before every test function, so each starts from the same five rows: three
    // Messschieber (rows 0, 1 and 4), one Bügelmessschraube (row 2) and one without a kind (row
    // 3).
    m_table = ExportTable(Columns);
    // Values a spreadsheet could read as numbers, dates or formulas ("007", "1e5", "0,50", "=1+1",
    // the dates), plus the umlaut row, check that each value arrives as the text it was.
    m_table.addRow({"MS 0001", "Messschieber", "Halle 1", "X", "007", "01.02.2024"});
    m_table.addRow({"MS 0002", "Messschieber", "", "", "ä ö ü € – ß", "02.02.2024"});
    m_table.addRow({"TM 0001", "Bügelmessschraube", "Lager", "", "Eine recht lange Bemerkung mit vierzig Zeichen", ""});
    m_table.addRow({"XX 0001", "", "", "", "ohne Art", "1e5"});
    m_table.addRow({"MS 0003", "Messschieber", "Halle 2", "", "0,50", "=1+1"});
}

WorkbookExport::Input tst_WorkbookExport::fixtureInput(Form form) const
{
    WorkbookExport::Input input;
    input.form = form;
    // Only a pointer to the member table is stored, so the input is usable only while this test
    // object lives.
    input.table = &m_table;
    input.kinds = m_kinds;
    input.today = m_today;
    return input;
}

QStringList tst_WorkbookExport::tableRow(int row) const
{
    QStringList texts;
    for (int c = 0; c < m_table.columnCount(); ++c)
        texts << m_table.text(row, c);
    return texts;
}

XlsxFile tst_WorkbookExport::write(Form form, const ExportTable &table, const QStringList &kinds)
{
    // The counter is raised before use, so the first workbook of a run is Mappe1.xlsx.
    const QString path = m_dir.filePath(QStringLiteral("Mappe%1.xlsx").arg(++m_files));
    WorkbookExport::Input input;
    input.form = form;
    input.table = &table;
    input.kinds = kinds;
    input.today = m_today;
    QString error;
    XlsxFile file;
    if (!WorkbookExport::write(path, input, nullptr, &error)) {
        qWarning("%s", qUtf8Printable(error));
        return file;
    }
    if (!file.load(path, &error))
        qWarning("%s", qUtf8Printable(error));
    return file;
}

void tst_WorkbookExport::excelSheetLayout()
{
    const XlsxFile f = write(Form::ExcelSheet, m_table, m_kinds);
    QCOMPARE(f.sheetNames(), QStringList{QStringLiteral("Messmittel")});
    QCOMPARE(f.activeSheet(), 0);
    QCOMPARE(f.title(), QStringLiteral(" Kalidor "));
    // Row 1 stays empty and the headings sit in row 2 in C0C0C0. Row 3 stays empty too, and the
    // data starts in row 4.
    QVERIFY(!f.cell(0, QStringLiteral("A1")).present);
    QCOMPARE(f.row(0, 2, 6), Columns);
    QCOMPARE(f.cellStyle(0, QStringLiteral("A2")).fill, QStringLiteral("C0C0C0"));
    QCOMPARE(f.cellStyle(0, QStringLiteral("F2")).fill, QStringLiteral("C0C0C0"));
    QVERIFY(!f.cell(0, QStringLiteral("A3")).present);
    // Row r of the selection stands in row r + 3; even r shaded.
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(f.row(0, r + 3, 6), tableRow(r - 1));
    // Five rows from row 4 end in row 8.
    QCOMPARE(f.sheet(0).lastRow, 8);
    // Worked shading: A4 is r = 1, odd and plain; A5 is r = 2 and shaded; E7 is r = 4, shaded; E8
    // is r = 5, plain.
    QCOMPARE(f.cellStyle(0, QStringLiteral("A4")).fill, QString());
    QCOMPARE(f.cellStyle(0, QStringLiteral("A5")).fill, QStringLiteral("C0C0C0"));
    QCOMPARE(f.cellStyle(0, QStringLiteral("C5")).fill, QStringLiteral("C0C0C0")); // an empty value of a shaded row
    QCOMPARE(f.cellStyle(0, QStringLiteral("E7")).fill, QStringLiteral("C0C0C0"));
    QCOMPARE(f.cellStyle(0, QStringLiteral("E8")).fill, QString());
    // Every column is text, also for what is typed into it later.
    QCOMPARE(f.cellStyle(0, QStringLiteral("E4")).numberFormat, 49);
    // Built-in number format 49 is the text format "@". It is checked both on a data cell and on
    // column E's own style.
    QCOMPARE(f.style(f.sheet(0).columnStyles.value(4)).numberFormat, 49);
    // A centred page header (&C) with page number (&P) and page count (&N). This is the only form
    // whose header is not empty in these tests.
    QCOMPARE(f.sheet(0).oddHeader, QStringLiteral("&CMessmittel   - Seite &P von &N"));
}

void tst_WorkbookExport::calcSheetLayout()
{
    const XlsxFile f = write(Form::CalcSheet, m_table, m_kinds);
    QCOMPARE(f.sheetNames(), QStringList{QStringLiteral("Messmittel")});
    QCOMPARE(f.title(), QStringLiteral(" Kalidor "));
    // Row 1 is an info band of label, export date and row count, here 5.
    QCOMPARE(f.row(0, 1, 3), (QStringList{"Datenexport Info", "Datum 05.03.2024", "Datensätze 5"}));
    for (const char *ref : {"A1", "B1", "C1"}) {
        const XlsxFile::Style s = f.cellStyle(0, QLatin1String(ref));
        QCOMPARE(s.fontColour, QStringLiteral("5C5C5C"));
        QCOMPARE(s.fontSize, 8.0);
        QCOMPARE(s.fill, QStringLiteral("E8E8E8"));
        QCOMPARE(s.align, QStringLiteral("center"));
    }
    // The grey band over the rest of the table's width, and no further.
    for (const char *ref : {"D1", "F1"}) {
        QVERIFY(f.cell(0, QLatin1String(ref)).present);
        QCOMPARE(f.cellStyle(0, QLatin1String(ref)).fill, QStringLiteral("E8E8E8"));
        QCOMPARE(f.cellStyle(0, QLatin1String(ref)).fontColour, QStringLiteral("5C5C5C"));
    }
    // G1 is absent: the band stops at F, the table's sixth and last column.
    QVERIFY(!f.cell(0, QStringLiteral("G1")).present);
    QVERIFY(!f.cell(0, QStringLiteral("A2")).present);
    // Headings sit in row 3, at size 12 on BFBFBF. Row 4 stays empty, and data runs from row 5 to
    // row 9.
    QCOMPARE(f.row(0, 3, 6), Columns);
    for (const char *ref : {"A3", "F3"}) {
        const XlsxFile::Style s = f.cellStyle(0, QLatin1String(ref));
        QCOMPARE(s.fontColour, QStringLiteral("5C5C5C"));
        QCOMPARE(s.fontSize, 12.0);
        QCOMPARE(s.fill, QStringLiteral("BFBFBF"));
        QCOMPARE(s.align, QStringLiteral("center"));
    }
    QVERIFY(!f.cell(0, QStringLiteral("A4")).present);
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(f.row(0, r + 4, 6), tableRow(r - 1));
    QCOMPARE(f.sheet(0).lastRow, 9);
    // Shading in this form is DCDCDC. A6 is r = 2 and B8 is r = 4, while A5, r = 1, stays plain.
    QCOMPARE(f.cellStyle(0, QStringLiteral("A5")).fill, QString());
    QCOMPARE(f.cellStyle(0, QStringLiteral("A6")).fill, QStringLiteral("DCDCDC"));
    QCOMPARE(f.cellStyle(0, QStringLiteral("B8")).fill, QStringLiteral("DCDCDC"));
    // No page header in this form.
    QCOMPARE(f.sheet(0).oddHeader, QString());
}

void tst_WorkbookExport::excelKindsLayout()
{
    const XlsxFile f = write(Form::ExcelKinds, m_table, m_kinds);
    // One sheet per kind in the given order, followed by "Ohne Werkzeug" for rows whose kind has
    // no sheet.
    QCOMPARE(f.sheetNames(), (QStringList{"Messschieber", "Bügelmessschraube", "Leer", "Ohne Werkzeug"}));
    for (int s = 0; s < 4; ++s) {
        // Each sheet has its headings in row 3 and nothing in rows 1, 2 and 4.
        QCOMPARE(f.row(s, 3, 6), Columns);
        QCOMPARE(f.cellStyle(s, QStringLiteral("C3")).fill, QStringLiteral("C0C0C0"));
        for (const char *ref : {"A1", "A2", "A4"})
            QVERIFY(!f.cell(s, QLatin1String(ref)).present);
        QCOMPARE(f.sheet(s).oddHeader, QString());
    }
    // Rows from row 5 of their kind's sheet; shading by the row's number r in the whole export.
    QCOMPARE(f.row(0, 5, 6), tableRow(0));
    QCOMPARE(f.row(0, 6, 6), tableRow(1));
    // Table rows 0, 1 and 4 fill rows 5 to 7 of sheet 0. Their numbers in the whole export are 1,
    // 2 and 5, so only sheet row 6 is shaded.
    QCOMPARE(f.row(0, 7, 6), tableRow(4));
    QCOMPARE(f.sheet(0).lastRow, 7);
    QCOMPARE(f.cellStyle(0, QStringLiteral("A5")).fill, QString());
    QCOMPARE(f.cellStyle(0, QStringLiteral("A6")).fill, QStringLiteral("C0C0C0"));
    QCOMPARE(f.cellStyle(0, QStringLiteral("A7")).fill, QString());
    QCOMPARE(f.row(1, 5, 6), tableRow(2));
    QCOMPARE(f.cellStyle(1, QStringLiteral("A5")).fill, QString());
    // Sheet 2, "Leer", ends at its heading row.
    QCOMPARE(f.sheet(2).lastRow, 3);
    // The kindless table row 3 goes to "Ohne Werkzeug". As r = 4 it is shaded, although it is that
    // sheet's first data row.
    QCOMPARE(f.row(3, 5, 6), tableRow(3));
    QCOMPARE(f.cellStyle(3, QStringLiteral("A5")).fill, QStringLiteral("C0C0C0"));
    // The sheet of the last row written stays active.
    QCOMPARE(f.activeSheet(), 0);
    QCOMPARE(f.title(), QStringLiteral(" Kalidor "));
}

void tst_WorkbookExport::calcKindsLayout()
{
    const XlsxFile f = write(Form::CalcKinds, m_table, m_kinds);
    QCOMPARE(f.sheetNames(), (QStringList{"Messschieber", "Bügelmessschraube", "Leer", "Ohne Werkzeug"}));
    // Unlike the other three forms, this title has no trailing space.
    QCOMPARE(f.title(), QStringLiteral(" Kalidor"));
    // Rows per sheet: Messschieber 3, Bügelmessschraube 1, Leer 0, and Ohne Werkzeug 1 for the
    // kindless row. The band's count follows each sheet, not the whole table.
    const int counts[] = {3, 1, 0, 1};
    for (int s = 0; s < 4; ++s) {
        QCOMPARE(f.row(s, 1, 3), (QStringList{"Datenexport Info", "Datum 05.03.2024", QStringLiteral("Datensätze %1").arg(counts[s])}));
        QCOMPARE(f.cellStyle(s, QStringLiteral("C1")).fontSize, 8.0);
        QCOMPARE(f.cellStyle(s, QStringLiteral("C1")).fill, QStringLiteral("E8E8E8"));
        QCOMPARE(f.cellStyle(s, QStringLiteral("F1")).fill, QStringLiteral("E8E8E8"));
        QCOMPARE(f.row(s, 3, 6), Columns);
        QCOMPARE(f.cellStyle(s, QStringLiteral("B3")).fill, QStringLiteral("BFBFBF"));
        // A5 stays empty, and data starts in row 6, one row below the Excel per-kind form.
        QVERIFY(!f.cell(s, QStringLiteral("A5")).present);
        // Only sheets with rows get "Anzahl = " in D1 and the count in E1, still in the band's
        // fill. The empty "Leer" sheet leaves both cells without text.
        if (counts[s] > 0) {
            QCOMPARE(f.cell(s, QStringLiteral("D1")).text, QStringLiteral("Anzahl = "));
            QCOMPARE(f.cell(s, QStringLiteral("E1")).text.toInt(), counts[s]);
            QCOMPARE(f.cellStyle(s, QStringLiteral("E1")).fill, QStringLiteral("E8E8E8"));
        } else {
            QCOMPARE(f.cell(s, QStringLiteral("D1")).text, QString());
            QCOMPARE(f.cell(s, QStringLiteral("E1")).text, QString());
        }
    }
    // Rows from row 6 of their kind's sheet.
    QCOMPARE(f.row(0, 6, 6), tableRow(0));
    QCOMPARE(f.row(0, 7, 6), tableRow(1));
    QCOMPARE(f.row(0, 8, 6), tableRow(4));
    // A7 holds table row 1 (r = 2), shaded DCDCDC. A8 holds table row 4 (r = 5), plain.
    QCOMPARE(f.cellStyle(0, QStringLiteral("A7")).fill, QStringLiteral("DCDCDC"));
    QCOMPARE(f.cellStyle(0, QStringLiteral("A8")).fill, QString());
    QCOMPARE(f.row(1, 6, 6), tableRow(2));
    QCOMPARE(f.sheet(2).lastRow, 3);
    QCOMPARE(f.row(3, 6, 6), tableRow(3));
    QCOMPARE(f.cellStyle(3, QStringLiteral("A6")).fill, QStringLiteral("DCDCDC"));
    // The second sheet is the one shown.
    QCOMPARE(f.activeSheet(), 1);
}

void tst_WorkbookExport::everyValueIsText_data()
{
    QTest::addColumn<Form>("form");
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds;
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet;
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds;
}

void tst_WorkbookExport::everyValueIsText()
{
    QFETCH(Form, form);
    const XlsxFile f = write(form, m_table, m_kinds);
    // The Excel single sheet has its headings in row 2 and every other form in row 3. Counting
    // starts there, so the Calc info band in row 1 is left out.
    const int headerRow = form == Form::ExcelSheet ? 2 : 3;
    int values = 0;
    for (int s = 0; s < f.sheetNames().size(); ++s) {
        for (int row = headerRow; row <= f.sheet(s).lastRow; ++row) {
            for (int c = 0; c < Columns.size(); ++c) {
                const XlsxFile::Cell cell = f.cell(s, XlsxFile::reference(row, c));
                // Empty values are neither counted nor type-checked.
                if (cell.text.isEmpty())
                    continue;
                ++values;
                // "inlineStr" and "s" are the OOXML cell types for inline and shared strings. A
                // value stored as a number, date or formula would carry neither.
                QVERIFY2(cell.type == QLatin1String("inlineStr") || cell.type == QLatin1String("s"),
                         qPrintable(XlsxFile::reference(row, c) + QStringLiteral(" ") + cell.type));
            }
        }
    }
    // The fixture rows hold 6, 4, 4, 3 and 5 non-empty values. One sheet gives 6 + 22 = 28, and
    // four per-kind sheets give 4 × 6 + 22 = 46.
    QCOMPARE(values, 6 * int(f.sheetNames().size()) + 22); // the headings, and the 22 values that are not empty
    // Leading zeros, dates, numbers and formulas arrive as the text they were, in the first
    // data row as in every other.
    const int sheet = 0;
    // First data row of sheet 0 in each form. In every form it holds table row 0, and the row
    // after it table row 1, since both are Messschieber.
    const int first = form == Form::ExcelSheet ? 4 : form == Form::CalcSheet ? 5 : form == Form::ExcelKinds ? 5 : 6;
    QCOMPARE(f.cell(sheet, XlsxFile::reference(first, 4)).text, QStringLiteral("007"));
    QCOMPARE(f.cell(sheet, XlsxFile::reference(first, 5)).text, QStringLiteral("01.02.2024"));
    QCOMPARE(f.cell(sheet, XlsxFile::reference(first, 3)).text, QStringLiteral("X"));
    QCOMPARE(f.cell(sheet, XlsxFile::reference(first + 1, 4)).text, QStringLiteral("ä ö ü € – ß"));
}

void tst_WorkbookExport::emptySelectionGivesTheHeadings_data()
{
    everyValueIsText_data();
}

void tst_WorkbookExport::emptySelectionGivesTheHeadings()
{
    QFETCH(Form, form);
    // Headings but no rows.
    const ExportTable empty(Columns);
    const XlsxFile f = write(form, empty, m_kinds);
    const bool perKind = WorkbookExport::perKind(form);
    // Per-kind forms still make a sheet for every kind plus the own sheet, four here.
    QCOMPARE(f.sheetNames().size(), perKind ? 4 : 1);
    const int headerRow = form == Form::ExcelSheet ? 2 : 3;
    for (int s = 0; s < f.sheetNames().size(); ++s) {
        QCOMPARE(f.row(s, headerRow, 6), Columns);
        // lastRow equals the heading row, so nothing is written below the headings.
        QCOMPARE(f.sheet(s).lastRow, headerRow);
        if (WorkbookExport::calc(form)) {
            // The Calc band counts zero rows and, with no rows, leaves D1 without "Anzahl = ".
            QCOMPARE(f.cell(s, QStringLiteral("C1")).text, QStringLiteral("Datensätze 0"));
            QCOMPARE(f.cell(s, QStringLiteral("D1")).text, QString());
        }
    }
}

void tst_WorkbookExport::columnsFitTheirText()
{
    const XlsxFile f = write(Form::ExcelSheet, m_table, m_kinds);
    const auto &widths = f.sheet(0).widths;
    // "Bemerkung" holds 46 characters, "Bild" only its name.
    QVERIFY2(widths.value(4) >= 46 && widths.value(4) < 60, qPrintable(QString::number(widths.value(4))));
    // Bild holds only "X", so its width comes from its four-letter heading.
    QVERIFY2(widths.value(3) >= 4 && widths.value(3) < 10, qPrintable(QString::number(widths.value(3))));
    // Letzte-Prüfung must be at least as wide as its heading, which is longer than any of its
    // dates.
    QVERIFY(widths.value(5) >= QStringLiteral("Letzte-Prüfung").size());
}

void tst_WorkbookExport::progressCountsRowsAndClosing_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<int>("maximum");
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet << 7;
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds << 7;
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet << 5;
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds << 5;
}

void tst_WorkbookExport::progressCountsRowsAndClosing()
{
    QFETCH(Form, form);
    QFETCH(int, maximum);
    // For five rows the maximum is 7 in the Excel forms and 5 in the Calc forms. The counter must
    // end exactly there, with no step missed or counted twice.
    QCOMPARE(WorkbookExport::progressMaximum(form, m_table.rowCount()), maximum);
    // Atomic because write receives a pointer to it and advances it while writing.
    std::atomic<int> progress{0};
    WorkbookExport::Input input;
    input.form = form;
    input.table = &m_table;
    input.kinds = m_kinds;
    QString error;
    // input.today is left unset here, since only the counts are checked.
    QVERIFY2(WorkbookExport::write(m_dir.filePath(QStringLiteral("Fortschritt.xlsx")), input, &progress, &error), qPrintable(error));
    QCOMPARE(progress.load(), maximum);
}

void tst_WorkbookExport::sheetNames_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("names");
    // The sheet for rows without a sheet of their own, appended after all kinds' sheets.
    const QString own = WorkbookExport::ownSheetName();
    QTest::newRow("plain") << QStringList{"Messschieber"} << QStringList{"Messschieber", own};
    QTest::newRow("no kinds") << QStringList{} << QStringList{own};
    QTest::newRow("forbidden characters") << QStringList{"a[b]c:d*e?f/g\\h"} << QStringList{"a_b_c_d_e_f_g_h", own};
    // Apostrophes are stripped only at the ends of a name; one inside the name stays.
    QTest::newRow("apostrophes at the ends") << QStringList{"'Lehre'", "Kant'stein"} << QStringList{"Lehre", "Kant'stein", own};
    // A name that is empty, or becomes empty once its apostrophes go, becomes "Werkzeug". The
    // second such name is numbered.
    QTest::newRow("empty") << QStringList{"", "'"} << QStringList{"Werkzeug", "Werkzeug (2)", own};
    // Names are cut to 31 characters, the limit the loop in sheetNames asserts for every result.
    QTest::newRow("too long") << QStringList{"Innenmessschraube mit Verlängerung 100"}
                              << QStringList{"Innenmessschraube mit Verlänger", own};
    // Duplicates are found ignoring case, umlauts included, and numbered from (2) in order. Each
    // keeps its own spelling.
    QTest::newRow("duplicates ignore case") << QStringList{"Lehre", "lehre", "Lehre"}
                                            << QStringList{"Lehre", "lehre (2)", "Lehre (3)", own};
    QTest::newRow("umlauts ignore case") << QStringList{"Übung", "ÜBUNG"} << QStringList{"Übung", "ÜBUNG (2)", own};
    // Before a number is added, the name is shortened so that name and suffix stay within 31
    // characters: 27 characters plus " (2)".
    QTest::newRow("long duplicate") << QStringList{"Innenmessschraube mit Verlängerung", "Innenmessschraube mit Verlängerung"}
                                    << QStringList{"Innenmessschraube mit Verlänger", "Innenmessschraube mit Verlä (2)", own};
    // A kind that takes the own sheet's name keeps it, and the own sheet is numbered instead.
    QTest::newRow("own sheet's name taken") << QStringList{"Ohne Werkzeug"} << QStringList{own, own + QStringLiteral(" (2)")};
    // "History" is not used as it stands; even on its own it becomes "History (2)".
    QTest::newRow("reserved History") << QStringList{"History"} << QStringList{"History (2)", own};
}

void tst_WorkbookExport::sheetNames()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, names);
    QCOMPARE(WorkbookExport::sheetNames(kinds), names);
    for (const QString &name : names)
        QVERIFY(name.size() <= 31);
}

void tst_WorkbookExport::unusualKindNamesStillExport()
{
    const QStringList kinds{"a[b]c:d*e?f/g\\h", "'Lehre'", "", "Innenmessschraube mit Verlängerung 100",
                            "Lehre", "LEHRE", "History", "Ohne Werkzeug"};
    ExportTable table(Columns);
    table.addRow({"LE 1", "LEHRE", "", "", "", ""});
    table.addRow({"LE 2", "a[b]c:d*e?f/g\\h", "", "", "", ""});
    // Rows go to sheets by their exact kind text, not by the cleaned name. "LEHRE" lands on sheet
    // 5, named "LEHRE (3)" after "'Lehre'" and "Lehre", and the bracketed kind lands on sheet 0.
    for (const Form form : {Form::ExcelKinds, Form::CalcKinds}) {
        const XlsxFile f = write(form, table, kinds);
        QCOMPARE(f.sheetNames(), WorkbookExport::sheetNames(kinds));
        // Column A of the first data row, which is row 5 in the Excel form and row 6 in the Calc
        // form.
        QCOMPARE(f.cell(5, form == Form::ExcelKinds ? QStringLiteral("A5") : QStringLiteral("A6")).text, QStringLiteral("LE 1"));
        QCOMPARE(f.cell(0, form == Form::ExcelKinds ? QStringLiteral("A5") : QStringLiteral("A6")).text, QStringLiteral("LE 2"));
    }
}

void tst_WorkbookExport::duplicateKindTakesRowsOnItsFirstSheet()
{
    const QStringList kinds{"Messschieber", "Messschieber"};
    const XlsxFile f = write(Form::ExcelKinds, m_table, kinds);
    // The repeated kind's second sheet stays empty (lastRow 3, its heading row), while all three
    // Messschieber rows fill rows 5 to 7 of the first.
    QCOMPARE(f.sheetNames(), (QStringList{"Messschieber", "Messschieber (2)", "Ohne Werkzeug"}));
    QCOMPARE(f.sheet(0).lastRow, 7);
    QCOMPARE(f.sheet(1).lastRow, 3);
    // The rows of kinds without a sheet, and those without a kind, never overwrite another.
    QCOMPARE(f.row(2, 5, 6), tableRow(2));
    // Table row 2, whose kind Bügelmessschraube has no sheet here, and the kindless row 3 follow
    // each other on "Ohne Werkzeug".
    QCOMPARE(f.row(2, 6, 6), tableRow(3));
}

void tst_WorkbookExport::failureLeavesNothingBehind()
{
    WorkbookExport::Input input;
    input.table = &m_table;
    QString error;
    // A folder that does not exist.
    const QString missing = m_dir.filePath(QStringLiteral("fehlt/Mappe.xlsx"));
    // Write fails, fills the error text, and creates nothing at the path in the missing folder.
    QVERIFY(!WorkbookExport::write(missing, input, nullptr, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(missing));
    // A target that cannot be replaced (a folder with a file in it): the written workbook goes,
    // the folder stays as it was.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Mappe.xlsx"));
    // The target path is made a folder holding one file, so the workbook cannot take its place.
    QVERIFY(QDir().mkpath(target));
    QFile keep(target + QStringLiteral("/bleibt.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("alt");
    keep.close();
    error.clear();
    QVERIFY(!WorkbookExport::write(target, input, nullptr, &error));
    QVERIFY(error.contains(QStringLiteral("Mappe.xlsx")));
    // Hidden entries are listed too, so a temporary file left beside the target would fail the
    // check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Mappe.xlsx"});
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{"bleibt.txt"});
}

void tst_WorkbookExport::independentReaderAgrees_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("headerRow");
    QTest::addColumn<QString>("headerFill");
    // Fill of shaded rows. Odd rows have no fill in every form.
    QTest::addColumn<QString>("evenFill");
    // Where the rows land: sheet index and row, per selection row.
    QTest::addColumn<QList<QPoint>>("places");
    const QStringList one{"Messmittel"};
    const QStringList kinds{"Messschieber", "Bügelmessschraube", "Leer", "Ohne Werkzeug"};
    QTest::newRow("MS Excel Tabelle") << Form::ExcelSheet << one << 0 << 2 << "C0C0C0" << "C0C0C0"
                                      << QList<QPoint>{{0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}};
    // Places per table row in the Excel per-kind form: rows 0, 1 and 4 on sheet 0 from row 5, row
    // 2 on sheet 1, and the kindless row 3 on sheet 3. The Calc per-kind form is the same, one row
    // lower.
    QTest::newRow("MS Excel Tabellen") << Form::ExcelKinds << kinds << 0 << 3 << "C0C0C0" << "C0C0C0"
                                       << QList<QPoint>{{0, 5}, {0, 6}, {1, 5}, {3, 5}, {0, 7}};
    QTest::newRow("OpenOffice Tabelle") << Form::CalcSheet << one << 0 << 3 << "BFBFBF" << "DCDCDC"
                                        << QList<QPoint>{{0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}};
    QTest::newRow("OpenOffice Tabellen") << Form::CalcKinds << kinds << 1 << 3 << "BFBFBF" << "DCDCDC"
                                         << QList<QPoint>{{0, 6}, {0, 7}, {1, 6}, {3, 6}, {0, 8}};
}

// openpyxl, a reader that shares nothing with the writer or with the tests' own reader, sees the
// same sheets, texts, colours and header.
void tst_WorkbookExport::independentReaderAgrees()
{
    QFETCH(Form, form);
    QFETCH(QStringList, sheets);
    QFETCH(int, active);
    QFETCH(int, headerRow);
    QFETCH(QString, headerFill);
    QFETCH(QString, evenFill);
    QFETCH(QList<QPoint>, places);
    const QString path = m_dir.filePath(QStringLiteral("Fremd%1.xlsx").arg(++m_files));
    QString error;
    QVERIFY2(WorkbookExport::write(path, fixtureInput(form), nullptr, &error), qPrintable(error));
    // An empty object fails the case with the reader's error text.
    const QJsonObject book = PythonReader::xlsx(path, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    QCOMPARE(book.value(QLatin1String("active")).toInt(), active);
    const QJsonArray read = book.value(QLatin1String("sheets")).toArray();
    QCOMPARE(read.size(), sheets.size());
    // Looks a cell up by sheet index and A1 reference in the reader's JSON. A missing cell yields
    // an empty object, so its value compares as an empty string.
    auto cell = [&](int sheet, int row, int column) {
        return read.at(sheet).toObject().value(QLatin1String("cells")).toObject().value(XlsxFile::reference(row, column)).toObject();
    };
    for (int s = 0; s < sheets.size(); ++s) {
        QCOMPARE(read.at(s).toObject().value(QLatin1String("name")).toString(), sheets.at(s));
        for (int c = 0; c < Columns.size(); ++c) {
            const QJsonObject h = cell(s, headerRow, c);
            QCOMPARE(h.value(QLatin1String("value")).toString(), Columns.at(c));
            QCOMPARE(h.value(QLatin1String("fill")).toString(), headerFill);
            if (WorkbookExport::calc(form)) {
                QCOMPARE(h.value(QLatin1String("font")).toString(), QStringLiteral("5C5C5C"));
                QCOMPARE(h.value(QLatin1String("size")).toDouble(), 12.0);
                QCOMPARE(h.value(QLatin1String("align")).toString(), QStringLiteral("center"));
                // In the Calc forms, each of the six row-1 cells carries the band fill.
                QCOMPARE(cell(s, 1, c).value(QLatin1String("fill")).toString(), QStringLiteral("E8E8E8"));
            }
        }
        if (WorkbookExport::calc(form)) {
            QCOMPARE(cell(s, 1, 0).value(QLatin1String("value")).toString(), QStringLiteral("Datenexport Info"));
            QCOMPARE(cell(s, 1, 1).value(QLatin1String("value")).toString(), QStringLiteral("Datum 05.03.2024"));
            QCOMPARE(cell(s, 1, 2).value(QLatin1String("size")).toDouble(), 8.0);
        }
    }
    for (int r = 0; r < places.size(); ++r) {
        for (int c = 0; c < Columns.size(); ++c) {
            const QJsonObject v = cell(places.at(r).x(), places.at(r).y(), c);
            QCOMPARE(v.value(QLatin1String("value")).toString(), m_table.text(r, c));
            // Only non-empty values must be shared strings.
            if (!m_table.text(r, c).isEmpty())
                QCOMPARE(v.value(QLatin1String("type")).toString(), QStringLiteral("s"));
            // Row r + 1 of the export is shaded when even.
            QCOMPARE(v.value(QLatin1String("fill")).toString(), (r + 1) % 2 == 0 ? evenFill : QString());
        }
    }
    const QString header = read.at(0).toObject().value(QLatin1String("header")).toString();
    // Only the single Excel sheet has a page header. This reader returns it without the &C
    // centring code that XlsxFile's oddHeader keeps.
    QCOMPARE(header, form == Form::ExcelSheet ? QStringLiteral("Messmittel   - Seite &P von &N") : QString());
}


void tst_WorkbookExport::libreOfficeReadsTheSameCells_data()
{
    independentReaderAgrees_data();
}

// Where LibreOffice is installed, it opens the workbook headlessly and saves it again: every
// value it read is still the same text (not a number, date or formula it made of "007",
// "01.02.2024", "1e5" or "=1+1"), on the same sheet and row.
void tst_WorkbookExport::libreOfficeReadsTheSameCells()
{
    // Either executable name is accepted, and the case is skipped only when neither is found.
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    QFETCH(Form, form);
    QFETCH(QStringList, sheets);
    QFETCH(int, headerRow);
    QFETCH(QList<QPoint>, places);
    const QString path = m_dir.filePath(QStringLiteral("Buero%1.xlsx").arg(++m_files));
    QString error;
    QVERIFY2(WorkbookExport::write(path, fixtureInput(form), nullptr, &error), qPrintable(error));

    // A fresh profile folder keeps the conversion away from the user's own LibreOffice profile,
    // and out receives the re-saved file.
    QTemporaryDir profile;
    QTemporaryDir out;
    QProcess process;
    // --convert-to with the Excel 2007 XML filter re-saves the workbook as .xlsx under the same
    // file name in out, which is where it is loaded from below.
    process.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                           QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("--outdir"), out.path(), path});
    // Waits up to 180 s for the conversion to end, then requires exit code 0.
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    XlsxFile saved;
    QVERIFY2(saved.load(QDir(out.path()).filePath(QFileInfo(path).fileName()), &error), qPrintable(error));
    // After the round trip, sheet names and order, headings, and every data value as a shared
    // string must match the original export.
    QCOMPARE(saved.sheetNames(), sheets);
    for (int s = 0; s < sheets.size(); ++s)
        for (int c = 0; c < Columns.size(); ++c)
            QCOMPARE(saved.sheet(s).cells.value(XlsxFile::reference(headerRow, c)).text, Columns.at(c));
    for (int r = 0; r < places.size(); ++r) {
        for (int c = 0; c < Columns.size(); ++c) {
            const XlsxFile::Cell cell = saved.sheet(places.at(r).x()).cells.value(XlsxFile::reference(places.at(r).y(), c));
            QCOMPARE(cell.text, m_table.text(r, c));
            if (!m_table.text(r, c).isEmpty())
                QCOMPARE(cell.type, QStringLiteral("s"));
        }
    }
}

// Batches fed from another thread make the same workbook as the whole table at once.
void tst_WorkbookExport::fedRowsKeepOrderAndShading()
{
    // Each form is written twice, once from the whole table and once through a feed, and the two
    // files are compared cell by cell.
    for (const Form form : {Form::ExcelSheet, Form::ExcelKinds, Form::CalcSheet, Form::CalcKinds}) {
        const XlsxFile whole = write(form, m_table, m_kinds);
        const QString path = m_dir.filePath(QStringLiteral("Zufuhr%1.xlsx").arg(++m_files));
        RowFeed feed(1);
        // The reader thread pushes copies of the fixture rows two at a time. It stops early if
        // push refuses a batch.
        std::thread reader([&] {
            // Batches of two rows, the last one empty.
            for (int first = 0; first <= m_table.rowCount(); first += 2) {
                ExportTable batch(Columns);
                for (int r = first; r < std::min(first + 2, m_table.rowCount()); ++r)
                    batch.addRow(tableRow(r));
                if (!feed.push(std::move(batch)))
                    return;
            }
            // finish(true) tells write that the rows are complete.
            feed.finish(true);
        });
        WorkbookExport::Input input;
        input.form = form;
        input.kinds = m_kinds;
        input.today = m_today;
        QString error;
        // This overload takes its rows from the feed, so input.table stays unset.
        const bool ok = WorkbookExport::write(path, input, feed, nullptr, &error);
        // Joined before any check, so a failing QVERIFY cannot return while the thread object is
        // still joinable.
        reader.join();
        QVERIFY2(ok, qPrintable(error));
        XlsxFile fed;
        QVERIFY(fed.load(path));
        QCOMPARE(fed.sheetNames(), whole.sheetNames());
        QCOMPARE(fed.activeSheet(), whole.activeSheet());
        for (int s = 0; s < whole.sheetNames().size(); ++s) {
            QCOMPARE(fed.sheet(s).lastRow, whole.sheet(s).lastRow);
            // Widths must match too, so they may depend only on the rows, not on how the rows were
            // batched.
            QCOMPARE(fed.sheet(s).widths, whole.sheet(s).widths);
            for (int row = 1; row <= whole.sheet(s).lastRow; ++row) {
                QCOMPARE(fed.row(s, row, int(Columns.size())), whole.row(s, row, int(Columns.size())));
                for (int c = 0; c < Columns.size(); ++c)
                    QCOMPARE(fed.cellStyle(s, XlsxFile::reference(row, c)).fill,
                             whole.cellStyle(s, XlsxFile::reference(row, c)).fill);
            }
        }
    }
}

// The reading stops on an error after some rows were written: no workbook with rows missing
// is kept, and a file of the same name stays as it was.
void tst_WorkbookExport::readingThatFailsLeavesTheOldFile()
{
    for (const Form form : {Form::ExcelSheet, Form::CalcSheet}) {
        const QString path = m_dir.filePath(QStringLiteral("Alt%1.xlsx").arg(++m_files));
        // A file that the failed export must leave unchanged.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
        old.close();
        RowFeed feed;
        std::thread reader([&] {
            // Two full copies of the table are delivered before finish(false) reports a read that
            // did not complete.
            feed.push(ExportTable(m_table));
            feed.push(ExportTable(m_table));
            feed.finish(false);
        });
        WorkbookExport::Input input;
        input.form = form;
        QString error;
        QVERIFY(!WorkbookExport::write(path, input, feed, nullptr, &error));
        reader.join();
        // The exact message for an incomplete read.
        QCOMPARE(error, QStringLiteral("Die Auswahl konnte nicht vollständig gelesen werden."));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alt"));
        old.close();
        // No hidden ".kalidor-*" file may remain in the folder after the failure.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".kalidor-*")}, QDir::Files | QDir::Hidden), QStringList());
    }
}

// A writer that fails lets its reader go instead of leaving it waiting for room.
void tst_WorkbookExport::writerThatFailsStopsTheReader()
{
    RowFeed feed(1);
    std::atomic<int> pushed{0};
    bool refused = false;
    std::thread reader([&] {
        // Up to 100 pushes, each counted only after it has succeeded.
        for (int i = 0; i < 100; ++i) {
            if (!feed.push(ExportTable(m_table))) {
                refused = true;
                break;
            }
            ++pushed;
        }
        feed.finish(true);
    });
    WorkbookExport::Input input;
    QString error;
    // The folder does not exist, so write fails. That failure must make later pushes return false
    // rather than leave the reader waiting.
    QVERIFY(!WorkbookExport::write(m_dir.filePath(QStringLiteral("fehlt/Mappe.xlsx")), input, feed, nullptr, &error));
    reader.join();
    // refused shows that push returned false, and pushed < 100 shows that the reader stopped
    // before its end.
    QVERIFY(refused);
    QVERIFY(pushed < 100);
}

// Runs the cases without a GUI application.
QTEST_GUILESS_MAIN(tst_WorkbookExport)
#include "tst_WorkbookExport.moc"
