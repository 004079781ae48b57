/*
 * Builds workbooks with BiffWriter::workbook and saves each one as a numbered .xls file in a
 * temporary folder. Each file is then loaded with XlsWorkbook and with PythonReader::xls, and
 * sheet names, rows and cell types are compared with what was written. Before the comparison the
 * expected rows go through squared, since both readers report a rectangle with no trailing empty
 * rows. A second table holds inputs the format has no room for; for each of them the writer must
 * return no bytes and give a message.
 */
#include "exchange/BiffWriter.h"
#include "exchange/XlsWorkbook.h"
#include "support/PythonReader.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using Sheets = QList<BiffWriter::Sheet>;
// Lets QList<BiffWriter::Sheet> serve as the type of a QTest data column.
Q_DECLARE_METATYPE(BiffWriter::Sheet)

// Workbooks of the program's own BIFF8 writer, read back by freexl (the program's reader) and by
// xlrd (an independent one): names, rows, cells and characters must come back as written.
class tst_BiffWriter : public QObject {
    Q_OBJECT
private slots:
    void readersSeeWhatWasWritten_data();
    void readersSeeWhatWasWritten();
    void refusesWhatTheFormatCannotHold_data();
    void refusesWhatTheFormatCannotHold();

private:
    QTemporaryDir m_dir;
    // Gives each data row its own file: Mappe1.xls, Mappe2.xls and so on.
    int m_files = 0;
};

namespace {

// The rows as a reader returns them: every row as long as the widest, trailing empty rows dropped.
QList<QStringList> squared(QList<QStringList> rows)
{
    // A row counts as empty when its texts join to nothing; only such rows at the end are dropped.
    while (!rows.isEmpty() && rows.last().join(QString()).isEmpty())
        rows.removeLast();
    // The width is the last non-empty column over all rows: {"A","","C"} and {"","b",""} give 3.
    qsizetype width = 0;
    for (const QStringList &row : rows)
        for (qsizetype c = row.size(); c > 0; --c)
            if (!row.at(c - 1).isEmpty()) {
                width = std::max(width, c);
                break;
            }
    // Every row is cut or padded to that width, so in "gaps" the empty row {} becomes three empty
    // texts.
    for (QStringList &row : rows) {
        row = row.mid(0, width);
        while (row.size() < width)
            row << QString();
    }
    return rows;
}

// Turns the reader's JSON array of arrays into lists of texts; a value that is not a string
// becomes an empty text.
QList<QStringList> jsonRows(const QJsonArray &rows)
{
    QList<QStringList> out;
    for (const QJsonValue &row : rows) {
        QStringList texts;
        for (const QJsonValue &v : row.toArray())
            texts << v.toString();
        out << texts;
    }
    return out;
}

} // namespace

void tst_BiffWriter::readersSeeWhatWasWritten_data()
{
    QTest::addColumn<Sheets>("sheets");
    const QStringList header{"Kennung", "Erste-Prüfung", "Begründung"};
    QTest::newRow("plain") << Sheets{{"Schrottliste", {header, {"MS 0001", "01.02.2024", "defekt"}, {"MS 0002", "", "verloren"}}}};
    QTest::newRow("header only") << Sheets{{"Schrottliste", {header}}};
    // Includes characters outside Latin-1, and an emoji that takes two UTF-16 code units.
    QTest::newRow("umlauts and symbols") << Sheets{{"Übersicht", {header, {"ÄÖÜ äöü ß", "€ 12,50", "– „x“ µm ±0,1 ° Ω 漢字 😀"}}}};
    // Texts that look like numbers, dates, formulas or booleans must come back unchanged and typed
    // as text.
    QTest::newRow("numbers and dates stay text")
        << Sheets{{"Werte", {{"Kennung", "Wert"}, {"007", "1e5"}, {"01.02.2024", "=1+1"}, {"0,50", "TRUE"}}}};
    // Blank cells and an empty third row exercise the squaring of the expectation.
    QTest::newRow("gaps") << Sheets{{"Lücken", {{"A", "", "C"}, {"", "b", ""}, {}, {"", "", "z"}}}};
    QTest::newRow("two sheets")
        << Sheets{{"Erstes", {{"Kennung"}, {"MS 1"}}}, {"Zweites", {{"Kennung", "Datum"}, {"TM 1", "05.03.2024"}}}};
    // Texts that span the shared-string table's continuation records, in UTF-16 and Latin letters.
    QStringList longTexts{"Kennung"};
    // Forty texts of 300 to 339 repeated letters, each ending in "ä€", far more than one BIFF
    // record holds.
    for (int i = 0; i < 40; ++i)
        longTexts << QString(300 + i, QChar(u'a' + i % 26)) + QStringLiteral("ä€");
    QTest::newRow("long texts across records") << Sheets{{"Lang", {longTexts, {QString(4000, u'ü')}}}};
    QList<QStringList> many{{"Kennung", "Begründung"}};
    // 3000 identifiers from "MS 00000" to "MS 02999"; the reason text repeats after 700 values, so
    // shared strings are reused.
    for (int i = 0; i < 3000; ++i)
        many << QStringList{QStringLiteral("MS %1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("Grund Nr. %1 – ä").arg(i % 700)};
    QTest::newRow("thousands of rows, repeated strings") << Sheets{{"Schrottliste", many}};
    // A stream of some megabytes: the container needs more FAT sectors than its header lists.
    QList<QStringList> big{{"Text"}};
    // 40000 rows of 107 characters each: six digits, a blank and 100 letters x.
    for (int i = 0; i < 40000; ++i)
        big << QStringList{QStringLiteral("%1 ").arg(i, 6, 10, QChar(u'0')) + QString(100, u'x')};
    QTest::newRow("large container") << Sheets{{"Groß", big}};
}

void tst_BiffWriter::readersSeeWhatWasWritten()
{
    QFETCH(Sheets, sheets);
    QString error;
    // Empty bytes signal failure, and error tells why.
    const QByteArray bytes = BiffWriter::workbook(sheets, &error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    const QString path = m_dir.filePath(QStringLiteral("Mappe%1.xls").arg(++m_files));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The whole buffer must reach the file.
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    XlsWorkbook book;
    QVERIFY2(book.load(path, &error), qPrintable(error));
    const QJsonObject other = PythonReader::xls(path, &error);
    QVERIFY2(!other.isEmpty(), qPrintable(error));
    const QJsonArray otherSheets = other.value(QLatin1String("sheets")).toArray();
    // Both readers must see exactly as many sheets as were written.
    QCOMPARE(book.sheetCount(), int(sheets.size()));
    QCOMPARE(otherSheets.size(), sheets.size());
    for (int s = 0; s < sheets.size(); ++s) {
        // The expectation is squared to the readers' rectangle.
        const QList<QStringList> expected = squared(sheets.at(s).rows);
        const QJsonObject o = otherSheets.at(s).toObject();
        QCOMPARE(o.value(QLatin1String("name")).toString(), sheets.at(s).name);
        QCOMPARE(jsonRows(o.value(QLatin1String("rows")).toArray()), expected);
        QCOMPARE(book.sheet(s).name, sheets.at(s).name);
        QCOMPARE(book.sheet(s).rows, expected);
        // Every written cell is text (xlrd type 1), every other one empty (0).
        const QJsonArray types = o.value(QLatin1String("types")).toArray();
        // Types are indexed by the row and column of the squared expectation.
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < expected.at(r).size(); ++c)
                QCOMPARE(types.at(r).toArray().at(c).toInt(), expected.at(r).at(c).isEmpty() ? 0 : 1);
    }
}

void tst_BiffWriter::refusesWhatTheFormatCannotHold_data()
{
    QTest::addColumn<Sheets>("sheets");
    QTest::newRow("no sheet") << Sheets{};
    QTest::newRow("empty name") << Sheets{{"", {{"a"}}}};
    // 32 characters, one more than a sheet name may have.
    QTest::newRow("name too long") << Sheets{{QString(32, u'x'), {{"a"}}}};
    QTest::newRow("name with colon") << Sheets{{"a:b", {{"a"}}}};
    QTest::newRow("name with slash") << Sheets{{"a/b", {{"a"}}}};
    QTest::newRow("name in apostrophes") << Sheets{{"'a'", {{"a"}}}};
    // Names that are equal without case count as the same name.
    QTest::newRow("same name twice") << Sheets{{"Liste", {}}, {"LISTE", {}}};
    // 257 columns, one more than the format holds; below, 32768 characters and 65537 rows, each
    // one over its limit.
    QTest::newRow("too many columns") << Sheets{{"Liste", {QStringList(257, QStringLiteral("x"))}}};
    QTest::newRow("text too long") << Sheets{{"Liste", {{QString(32768, u'x')}}}};
    QList<QStringList> rows(65537, QStringList{QStringLiteral("x")});
    QTest::newRow("too many rows") << Sheets{{"Liste", rows}};
}

void tst_BiffWriter::refusesWhatTheFormatCannotHold()
{
    QFETCH(Sheets, sheets);
    QString error;
    QVERIFY(BiffWriter::workbook(sheets, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_BiffWriter)
#include "tst_BiffWriter.moc"
