/*
 * Reads an .xls file through freexl into sheets of texts, converting each cell type to the text a
 * German spreadsheet would display. load checks the file, its encryption flag and its sheet count,
 * then walks every sheet cell by cell. Any failure leaves the workbook empty and sets a German
 * error text. The date, date-time and number conversions are static, so they can be used on their
 * own.
 */
#include "exchange/XlsWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <freexl.h>

namespace {

// Cells beyond this many in one sheet are not read: a damaged or hostile file may claim the
// whole grid of the format.
constexpr qint64 MaxCells = 4'000'000;

// Closes the freexl handle on every return from load, including the early error returns, whenever
// freexl_open stored one.
struct Handle {
    const void *h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

} // namespace

QString XlsWorkbook::dateText(const QString &isoDate)
{
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    // A text that is not an ISO date is returned unchanged, so the cell keeps whatever freexl
    // gave.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : isoDate;
}

QString XlsWorkbook::dateTimeText(const QString &iso)
{
    const QDateTime at = QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : iso;
}

QString XlsWorkbook::numberText(double value)
{
    // Infinity and NaN become an empty cell.
    if (!std::isfinite(value))
        return {};
    QLocale german(QLocale::German, QLocale::Germany);
    // Without this option 1234567.5 would read "1.234.567,5"; with it the text is "1234567,5".
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest text that reads back as the same number, in fixed notation.
    return german.toString(value, 'f', QLocale::FloatingPointShortest);
}

bool XlsWorkbook::load(const QString &path, QString *error)
{
    // The error pointer is optional; without one, messages go to a local string.
    QString ignored;
    if (!error)
        error = &ignored;
    // The old sheets are cleared at once, so any failed load leaves the workbook empty.
    m_sheets.clear();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Datei nicht gefunden.");
        return false;
    }
    Handle handle;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &handle.h) != FREEXL_OK) {
        *error = QStringLiteral("Die Datei ist keine lesbare Excel-Arbeitsmappe (Excel 97–2003).");
        return false;
    }
    unsigned int info = 0;
    // If the password query itself fails, reading goes on; only an answer of encrypted stops the
    // load.
    if (freexl_get_info(handle.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("Die Arbeitsmappe ist verschlüsselt.");
        return false;
    }
    unsigned int sheets = 0;
    // Zero sheets counts as failure. After a successful load, sheet(0) therefore always exists,
    // which open in the viewer relies on.
    if (freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        *error = QStringLiteral("Die Arbeitsmappe hat kein Tabellenblatt.");
        return false;
    }
    QList<Sheet> result;
    for (unsigned short s = 0; s < sheets; ++s) {
        Sheet sheet;
        const char *sheetName = nullptr;
        if (freexl_get_worksheet_name(handle.h, s, &sheetName) != FREEXL_OK || !sheetName) {
            *error = QStringLiteral("Ein Tabellenblatt hat keinen lesbaren Namen.");
            return false;
        }
        sheet.name = QString::fromUtf8(sheetName);
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Dimensions and cell reads act on the selected worksheet, so it must be selected first.
        if (freexl_select_active_worksheet(handle.h, s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK) {
            *error = QStringLiteral("Das Tabellenblatt \"%1\" ist nicht lesbar.").arg(sheet.name);
            return false;
        }
        // The product is taken in 64 bits. A sheet claiming 65536 rows × 256 columns (16,777,216
        // cells) is refused, while 10000 × 100 (1,000,000) is read.
        if (qint64(rows) * columns > MaxCells) {
            *error = QStringLiteral("Das Tabellenblatt \"%1\" ist zu groß (%2 × %3 Zellen).").arg(sheet.name).arg(rows).arg(columns);
            return false;
        }
        // Tracks the rightmost non-empty column over the whole sheet, so every row is later cut to
        // the same width.
        int usedColumns = 0;
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList row;
            row.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle.h, r, c, &value) != FREEXL_OK) {
                    *error = QStringLiteral("Eine Zelle des Tabellenblatts \"%1\" ist nicht lesbar.").arg(sheet.name);
                    return false;
                }
                QString text;
                // Integers are written as decimals, doubles go through numberText, texts and times
                // are kept as freexl gives them, and dates are reformatted. Any other type, such
                // as an empty cell, stays empty.
                switch (value.type) {
                case FREEXL_CELL_INT: text = QString::number(value.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(value.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_TIME:
                    text = value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
                    break;
                case FREEXL_CELL_DATE:
                    text = value.value.text_value ? dateText(QString::fromUtf8(value.value.text_value)) : QString();
                    break;
                case FREEXL_CELL_DATETIME:
                    text = value.value.text_value ? dateTimeText(QString::fromUtf8(value.value.text_value)) : QString();
                    break;
                default: break;
                }
                // Only a cell with text widens the sheet; an empty text cell does not count.
                if (!text.isEmpty())
                    usedColumns = std::max(usedColumns, int(c) + 1);
                row << text;
            }
            sheet.rows << row;
        }
        // Empty rows at the end and empty columns at the right are no part of the table.
        while (!sheet.rows.isEmpty()
               && std::all_of(sheet.rows.last().cbegin(), sheet.rows.last().cend(), [](const QString &t) { return t.isEmpty(); }))
            sheet.rows.removeLast();
        // Every row was filled to the claimed width, so after the cut all rows have equal length.
        // If 20 columns are claimed and text reaches column 5, each row keeps 5 texts. A sheet
        // with no text at all has already lost every row.
        for (QStringList &row : sheet.rows)
            row = row.mid(0, usedColumns);
        result << sheet;
    }
    // The sheets are stored only after every sheet was read.
    m_sheets = result;
    return true;
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names << s.name;
    return names;
}

int XlsWorkbook::indexOf(const QString &sheetName) const
{
    // Names must match exactly, including case. -1 means no such sheet, which chooseSheet reports
    // as missing.
    for (int i = 0; i < m_sheets.size(); ++i)
        if (m_sheets.at(i).name == sheetName)
            return i;
    return -1;
}
