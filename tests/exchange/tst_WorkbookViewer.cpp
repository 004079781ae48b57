/*
 * Drives the workbook viewer through a scripted prompter on workbooks that BiffWriter writes into
 * a temporary directory. initTestCase builds one three-sheet book and keeps its bytes; every later
 * test reuses that file, those bytes and a single viewer, so each test opens, loads or closes
 * first to reach a known state. The prompter answers the dialogs, and its records show which
 * dialog was asked and which message was shown. Results are read back through the viewer's model,
 * sheet names and column choices. Damaged copies of the bytes feed the refusal and crash tests,
 * and the cell-text rows call XlsWorkbook's formatting helpers directly.
 */
#include "exchange/BiffWriter.h"
#include "exchange/WorkbookViewer.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <cmath>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The workbook viewer of page "Info": loading, the table browser's sheet, column and identifier
// choices, closing, and damaged files, all on workbooks the program's own writer made.
class tst_WorkbookViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadShowsTheFirstSheetWhole();
    void cancelledDialogChangesNothing();
    void unreadableFileSaysLeider_data();
    void unreadableFileSaysLeider();
    void choosingASheet_data();
    void choosingASheet();
    void choiceTheSheetCannotServeSaysLeider_data();
    void choiceTheSheetCannotServeSaysLeider();
    void closingGivesTheGridBack();
    void anotherWorkbookReplacesTheFirst();
    void firstRowIsReadAsNames();
    void damagedWorkbooksNeverCrash();
    void cellTexts_data();
    void cellTexts();

private:
    // Writes the sheets as a workbook under m_dir and returns its path; a writer or file failure
    // only warns, so the test using the path fails later on its own checks.
    QString writeBook(const QString &name, const QList<BiffWriter::Sheet> &sheets);
    // Texts of column c for every row the viewer's model reports, top to bottom.
    QStringList column(int c) const;

    // Owns the written files and removes them when the test object goes away.
    QTemporaryDir m_dir;
    QString m_book;
    // The valid workbook's bytes, kept for the truncated and mutated copies.
    QByteArray m_bytes;
    ScriptedPrompter m_prompter;
    // Created once and shared by all tests, so state carries over from one test to the next.
    std::unique_ptr<WorkbookViewer> m_viewer;
};

QString tst_WorkbookViewer::writeBook(const QString &name, const QList<BiffWriter::Sheet> &sheets)
{
    QString error;
    const QByteArray bytes = BiffWriter::workbook(sheets, &error);
    // An empty result is taken as the writer's failure, and its error text goes to the warning
    // output.
    if (bytes.isEmpty())
        qWarning("%s", qUtf8Printable(error));
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qUtf8Printable(path));
    return path;
}

QStringList tst_WorkbookViewer::column(int c) const
{
    QStringList texts;
    for (int r = 0; r < m_viewer->model()->rowCount(); ++r)
        texts << m_viewer->model()->text(r, c);
    return texts;
}

void tst_WorkbookViewer::initTestCase()
{
    // The first sheet holds a header row, mixed-case and longer identifiers for the prefix filter,
    // non-ASCII text, empty cells, a row without identifier and a literal percent sign; the second
    // sheet lacks a Kennung column and the third has no header row.
    const QList<BiffWriter::Sheet> sheets{
        {"Messmittel",
         {{"Kennung", "Datum", "Bemerkung"},
          {"MS 0001", "01.02.2024", "Halle 1"},
          {"TM 0001", "02.02.2024", "ä € –"},
          {"ms 0002", "03.02.2024", ""},
          {"MSX 3", "", "%"},
          {"", "04.02.2024", "ohne Kennung"},
          {"%", "05.02.2024", "Prozent"}}},
        {"Ohne Kennung", {{"Nummer", "Datum"}, {"1", "01.01.2024"}}},
        {"Daten zuerst", {{"MS 0009", "07.07.2024"}, {"MS 0010", "08.07.2024"}}},
    };
    m_book = writeBook(QStringLiteral("Mappe.xls"), sheets);
    QFile file(m_book);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_bytes = file.readAll();
    // The "container header only" row keeps the first 512 bytes, so the whole book must be longer
    // for that row to be a damaged copy.
    QVERIFY(m_bytes.size() > 512);
    m_viewer = std::make_unique<WorkbookViewer>(m_prompter);
}

void tst_WorkbookViewer::loadShowsTheFirstSheetWhole()
{
    m_prompter.clear();
    // The scripted answer to the open-file dialog is the book's path.
    m_prompter.answerText(m_book);
    QVERIFY(m_viewer->load());
    QCOMPARE(m_prompter.records().size(), 1);
    QCOMPARE(m_prompter.records().at(0).call, ScriptedPrompter::Call::OpenFile);
    // "Excel Tabelle" first, so it is the preselected filter.
    QCOMPARE(m_prompter.records().at(0).detail,
             QStringLiteral("Excel Tabelle (*.xls);;Prüfmittel - Datenbank (*.czw);;Text  (*.txt);;Alles (*)"));
    QVERIFY(m_viewer->isOpen());
    QVERIFY(m_viewer->showing());
    QVERIFY(m_viewer->browserVisible());
    QCOMPARE(m_viewer->sheetNames(), (QStringList{"Messmittel", "Ohne Kennung", "Daten zuerst"}));
    // The header row supplies the names, so six data rows remain, and the row without identifier
    // is kept while nothing filters.
    QCOMPARE(m_viewer->model()->columns(), (QStringList{"Kennung", "Datum", "Bemerkung"}));
    QCOMPARE(column(0), (QStringList{"MS 0001", "TM 0001", "ms 0002", "MSX 3", "", "%"}));
    QCOMPARE(column(2), (QStringList{"Halle 1", "ä € –", "", "%", "ohne Kennung", "Prozent"}));
    // The leading "*" stands for all columns and is also the preset column text.
    QCOMPARE(m_viewer->columnChoices(), (QStringList{"*", "Kennung", "Datum", "Bemerkung"}));
    QCOMPARE(m_viewer->columnText(), QStringLiteral("*"));
}

void tst_WorkbookViewer::cancelledDialogChangesNothing()
{
    // Closing first makes the cancel start from no workbook, whatever the earlier test left.
    m_viewer->close();
    m_prompter.clear();
    // No answer is a cancelled dialog: load reports false and shows no message.
    m_prompter.answerText(std::nullopt);
    QVERIFY(!m_viewer->load());
    QVERIFY(m_prompter.messages().isEmpty());
    QVERIFY(!m_viewer->showing());
    QVERIFY(!m_viewer->isOpen());
}

void tst_WorkbookViewer::unreadableFileSaysLeider_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("text") << QByteArray("Kennung;Datum\nMS 1;01.01.2024\n");
    // The container header alone, or half the book, must be refused rather than read as far as it
    // goes.
    QTest::newRow("container header only") << m_bytes.left(512);
    QTest::newRow("half a workbook") << m_bytes.left(m_bytes.size() / 2);
    // A zip signature followed by filler, longer than the 512-byte header.
    QTest::newRow("zip file") << QByteArray("PK\x03\x04", 4) + QByteArray(600, 'x');
}

void tst_WorkbookViewer::unreadableFileSaysLeider()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("kaputt.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Opening the good book first shows that a failed load also closes what was open.
    QVERIFY(m_viewer->open(m_book));
    m_prompter.clear();
    m_prompter.answerText(path);
    QVERIFY(!m_viewer->load());
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Leider")});
    QCOMPARE(m_prompter.records().last().kind, Prompter::Kind::Error);
    // The earlier workbook is closed; the grid shows the empty workbook view until
    // "Excel schließen", and the column list offers "*" alone.
    QVERIFY(!m_viewer->isOpen());
    // showing stays true while isOpen is false, so the failure leaves the empty view in place.
    QVERIFY(m_viewer->showing());
    QCOMPARE(m_viewer->model()->rowCount(), 0);
    QCOMPARE(m_viewer->columnChoices(), QStringList{QStringLiteral("*")});
    QVERIFY(m_viewer->sheetNames().isEmpty());
}

void tst_WorkbookViewer::choosingASheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shownColumns");
    QTest::addColumn<QStringList>("firstColumn");
    const QStringList all{"Kennung", "Datum", "Bemerkung"};
    // The filter is a case-insensitive prefix of Kennung: "MS" takes MSX 3 but not TM 0001, "MS "
    // with its blank drops MSX 3, and the row without identifier appears only while the filter is
    // empty.
    QTest::newRow("all, no filter") << "Messmittel" << "*" << "" << all
                                    << QStringList{"MS 0001", "TM 0001", "ms 0002", "MSX 3", "", "%"};
    QTest::newRow("empty column list means all") << "Messmittel" << "" << "TM" << all << QStringList{"TM 0001"};
    QTest::newRow("prefix MS, any case") << "Messmittel" << "*" << "MS" << all
                                         << QStringList{"MS 0001", "ms 0002", "MSX 3"};
    QTest::newRow("prefix with blank") << "Messmittel" << "*" << "MS " << all << QStringList{"MS 0001", "ms 0002"};
    QTest::newRow("two columns, blanks trimmed") << "Messmittel" << "Kennung , Datum" << "TM 0" << QStringList{"Kennung", "Datum"}
                                                 << QStringList{"TM 0001"};
    // The filter still applies to Kennung when Bemerkung is listed first, so the shown first
    // column is TM 0001's remark.
    QTest::newRow("columns in the user's order") << "Messmittel" << "bemerkung,Kennung" << "TM" << QStringList{"Bemerkung", "Kennung"}
                                                 << QStringList{"ä € –"};
    // "%" and the quoted SQL fragment match as plain characters, not as patterns or statement
    // text.
    QTest::newRow("percent is a character") << "Messmittel" << "Kennung" << "%" << QStringList{"Kennung"} << QStringList{"%"};
    QTest::newRow("quote finds nothing") << "Messmittel" << "Kennung" << "' OR 1=1 --" << QStringList{"Kennung"} << QStringList{};
}

void tst_WorkbookViewer::choosingASheet()
{
    QFETCH(QString, sheet);
    QFETCH(QString, columns);
    QFETCH(QString, filter);
    QFETCH(QStringList, shownColumns);
    QFETCH(QStringList, firstColumn);
    // Each row reopens the book, so the column text and the grid start over.
    QVERIFY(m_viewer->open(m_book));
    m_prompter.clear();
    m_viewer->setColumnText(columns);
    QVERIFY(m_viewer->chooseSheet(sheet, filter));
    QVERIFY(m_prompter.messages().isEmpty());
    QCOMPARE(m_viewer->model()->columns(), shownColumns);
    QCOMPARE(column(0), firstColumn);
    // An empty column text is replaced by "*" once the choice is made.
    if (columns.isEmpty())
        QCOMPARE(m_viewer->columnText(), QStringLiteral("*"));
    // The column list keeps what loading offered.
    QCOMPARE(m_viewer->columnChoices(), (QStringList{"*", "Kennung", "Datum", "Bemerkung"}));
}

void tst_WorkbookViewer::choiceTheSheetCannotServeSaysLeider_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("columns");
    // Each row is one way a choice fails: a sheet without Kennung, a name missing from the header,
    // an empty name between two commas, or a sheet the book does not have.
    QTest::newRow("sheet without Kennung") << "Ohne Kennung" << "*";
    QTest::newRow("unknown column") << "Messmittel" << "Kennung, Preis";
    QTest::newRow("empty name between commas") << "Messmittel" << "Kennung,,Datum";
    QTest::newRow("no such sheet") << "Fehlt" << "*";
}

void tst_WorkbookViewer::choiceTheSheetCannotServeSaysLeider()
{
    QFETCH(QString, sheet);
    QFETCH(QString, columns);
    QVERIFY(m_viewer->open(m_book));
    m_prompter.clear();
    m_viewer->setColumnText(columns);
    QVERIFY(!m_viewer->chooseSheet(sheet, QString()));
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Leider")});
    QCOMPARE(m_prompter.records().last().kind, Prompter::Kind::Error);
    // The grid stays empty; the workbook stays open for another choice.
    QCOMPARE(m_viewer->model()->rowCount(), 0);
    QVERIFY(m_viewer->isOpen());
    // A valid choice right after the refusal must work, so the refusal left nothing behind.
    m_viewer->setColumnText(QStringLiteral("*"));
    QVERIFY(m_viewer->chooseSheet(QStringLiteral("Messmittel"), QStringLiteral("TM")));
    QCOMPARE(column(0), QStringList{QStringLiteral("TM 0001")});
}

void tst_WorkbookViewer::closingGivesTheGridBack()
{
    QVERIFY(m_viewer->open(m_book));
    // The spy starts after open, so it counts only what close emits, which is exactly one change.
    QSignalSpy changed(m_viewer.get(), &WorkbookViewer::changed);
    m_viewer->close();
    QCOMPARE(changed.size(), 1);
    QVERIFY(!m_viewer->showing());
    QVERIFY(!m_viewer->isOpen());
    QVERIFY(!m_viewer->browserVisible());
    QCOMPARE(m_viewer->model()->rowCount(), 0);
    // Choosing a sheet without a workbook shows nothing and says nothing.
    m_prompter.clear();
    // With nothing open, the choice is accepted as a no-op, unlike the "Leider" refusal of an
    // unusable choice on an open book.
    QVERIFY(m_viewer->chooseSheet(QStringLiteral("Messmittel"), QString()));
    QVERIFY(m_prompter.records().isEmpty());
    QCOMPARE(m_viewer->model()->rowCount(), 0);
}

void tst_WorkbookViewer::anotherWorkbookReplacesTheFirst()
{
    // A one-sheet book whose columns differ from Mappe.xls, so anything left over from the first
    // book would show.
    const QString other = writeBook(QStringLiteral("Andere.xls"), {{"Liste", {{"Kennung", "Ort"}, {"DS 1", "Lager"}}}});
    QVERIFY(m_viewer->open(m_book));
    QVERIFY(m_viewer->open(other));
    QCOMPARE(m_viewer->fileName(), other);
    QCOMPARE(m_viewer->sheetNames(), QStringList{QStringLiteral("Liste")});
    QCOMPARE(m_viewer->model()->columns(), (QStringList{"Kennung", "Ort"}));
    QCOMPARE(m_viewer->columnChoices(), (QStringList{"*", "Kennung", "Ort"}));
    m_viewer->setColumnText(QStringLiteral("*"));
    m_prompter.clear();
    // Messmittel exists only in the first book, so asking for it now must be refused.
    QVERIFY(!m_viewer->chooseSheet(QStringLiteral("Messmittel"), QString()));
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Leider")});
}

void tst_WorkbookViewer::firstRowIsReadAsNames()
{
    // Neither row is a header, yet the first row is still taken as names.
    const QString path = writeBook(QStringLiteral("OhneKopf.xls"), {{"Daten", {{"MS 0009", "", "07.07.2024"}, {"MS 0010", "x", "08.07.2024"}}}});
    QVERIFY(m_viewer->open(path));
    // An empty name takes the column's place, as F2.
    QCOMPARE(m_viewer->model()->columns(), (QStringList{"MS 0009", "F2", "07.07.2024"}));
    // Only the second row is left as data.
    QCOMPARE(m_viewer->model()->rowCount(), 1);
    QCOMPARE(m_viewer->model()->text(0, 0), QStringLiteral("MS 0010"));
    QCOMPARE(m_viewer->columnChoices(), (QStringList{"*", "MS 0009", "F2", "07.07.2024"}));
}

// Truncated and mutated copies of a valid workbook go through the viewer's loading path; each
// ends in a shown sheet or in "Leider".
void tst_WorkbookViewer::damagedWorkbooksNeverCrash()
{
    const QString path = m_dir.filePath(QStringLiteral("mutiert.xls"));
    // The reasons of the refusals go to the log; here they would only fill the output.
    QLoggingCategory::setFilterRules(QStringLiteral("kalidor.workbook.warning=false"));
    QList<QByteArray> inputs;
    // Prefixes in steps of 61 bytes, from the empty file up to just short of the whole book.
    for (qsizetype n = 0; n < m_bytes.size(); n += 61)
        inputs << m_bytes.left(n);
    // A fixed seed gives the same 3000 mutants on every run, so a failure can be reproduced.
    QRandomGenerator random(20241216);
    for (int i = 0; i < 3000; ++i) {
        QByteArray b = m_bytes;
        // One to eight changes per copy.
        const int changes = 1 + int(random.bounded(8));
        for (int k = 0; k < changes; ++k) {
            const qsizetype at = random.bounded(int(b.size()));
            // Each change is a random byte, a 0xFF byte, one flipped bit, or four bytes set to
            // 0xFF, 0xFF, 0xFF and a random top byte.
            switch (random.bounded(4)) {
            case 0: b[at] = char(random.bounded(256)); break;
            case 1: b[at] = char(0xFF); break;
            case 2: b[at] = char(b[at] ^ (1 << random.bounded(8))); break;
            default: // a whole little-endian word set to a large value (lengths, sector numbers, counts)
                // Too close to the end there is no room for four bytes, and that change is
                // skipped.
                if (at + 4 <= b.size())
                    for (int j = 0; j < 4; ++j)
                        b[at + j] = char(j == 3 ? random.bounded(256) : 0xFF);
            }
        }
        inputs << b;
    }
    int shown = 0, refused = 0;
    for (const QByteArray &bytes : std::as_const(inputs)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        m_prompter.clear();
        // A shown book must have asked nothing of the user; a refusal must say exactly "Leider".
        if (m_viewer->open(path)) {
            QVERIFY(m_prompter.records().isEmpty());
            QVERIFY(m_viewer->isOpen());
            ++shown;
        } else {
            QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Leider")});
            ++refused;
        }
    }
    // Restores the default logging rules.
    QLoggingCategory::setFilterRules(QString());
    qInfo("%d damaged workbooks: %d shown, %d refused", int(inputs.size()), shown, refused);
    // Every input lands in exactly one of the two branches.
    QCOMPARE(shown + refused, int(inputs.size()));
}

// Dates and numbers of a workbook are shown as a spreadsheet user reads them.
void tst_WorkbookViewer::cellTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // ISO dates become day.month.year; a date that does not exist, such as 30 February, comes back
    // unchanged.
    QTest::newRow("date") << "date" << QVariant(QStringLiteral("2024-03-05")) << "05.03.2024";
    QTest::newRow("leap day") << "date" << QVariant(QStringLiteral("2024-02-29")) << "29.02.2024";
    QTest::newRow("not a date stays") << "date" << QVariant(QStringLiteral("2024-02-30")) << "2024-02-30";
    QTest::newRow("date and time") << "datetime" << QVariant(QStringLiteral("2024-03-05 08:30:15")) << "05.03.2024 08:30:15";
    // Numbers get a decimal comma, no grouping, the shortest digits and no ",0" for whole values;
    // 1e15 is written out without an exponent, and NaN gives an empty text.
    QTest::newRow("decimal comma") << "number" << QVariant(1234.5) << "1234,5";
    QTest::newRow("no group separator") << "number" << QVariant(1234567.25) << "1234567,25";
    QTest::newRow("shortest") << "number" << QVariant(0.1) << "0,1";
    QTest::newRow("negative") << "number" << QVariant(-3.0) << "-3";
    QTest::newRow("large, fixed") << "number" << QVariant(1e15) << "1000000000000000";
    QTest::newRow("not a number") << "number" << QVariant(std::nan("")) << "";
}

void tst_WorkbookViewer::cellTexts()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // kind picks which of the three static helpers is checked.
    if (kind == QLatin1String("date"))
        QCOMPARE(XlsWorkbook::dateText(value.toString()), text);
    else if (kind == QLatin1String("datetime"))
        QCOMPARE(XlsWorkbook::dateTimeText(value.toString()), text);
    else
        QCOMPARE(XlsWorkbook::numberText(value.toDouble()), text);
}

// Runs with a core application only, without GUI.
QTEST_GUILESS_MAIN(tst_WorkbookViewer)
#include "tst_WorkbookViewer.moc"
