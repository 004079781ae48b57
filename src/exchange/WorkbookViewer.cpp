/*
 * Loads a whole .xls workbook through XlsWorkbook and fills WorkbookModel with what the Info grid
 * shows. open fills it with the first sheet, chooseSheet rebuilds it from a named sheet with a
 * column selection and a Kennung prefix filter, and close empties everything. Each step sets the
 * flags the panel reads and then emits changed, so the panel refreshes once per step. Failures are
 * logged in detail under kalidor.workbook, while the user sees only the short "Leider" message.
 */
#include "exchange/WorkbookViewer.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcViewer, "kalidor.workbook")

namespace {

// The column names of a sheet: its first row; an empty name becomes F1, F2, … by its place,
// as spreadsheet drivers name such columns.
QStringList headerOf(const XlsWorkbook::Sheet &sheet)
{
    // The first row is the header. A blank name becomes F plus its place counted from 1, so a
    // blank third column is named F3.
    QStringList names = sheet.rows.isEmpty() ? QStringList() : sheet.rows.first();
    for (int c = 0; c < names.size(); ++c)
        if (names.at(c).trimmed().isEmpty())
            names[c] = QStringLiteral("F%1").arg(c + 1);
    return names;
}

int columnIndex(const QStringList &header, const QString &name)
{
    // Names are compared trimmed and case-insensitively, and the first match wins. With two
    // columns named Kennung, only the left one is used.
    for (int c = 0; c < header.size(); ++c)
        if (header.at(c).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

WorkbookViewer::WorkbookViewer(Prompter &prompter, QObject *parent) : QObject(parent), m_prompter(prompter) {}

QStringList WorkbookViewer::filterChoices()
{
    return {QString(), QStringLiteral("TM"), QStringLiteral("MS"), QStringLiteral("MK"),
            QStringLiteral("MU"), QStringLiteral("DS"), QStringLiteral("DM")};
}

QString WorkbookViewer::fileFilters()
{
    return QStringLiteral("Excel Tabelle (*.xls);;Prüfmittel - Datenbank (*.czw);;Text  (*.txt);;Alles (*)");
}

bool WorkbookViewer::fail(const QString &why)
{
    qCWarning(lcViewer, "%s", qUtf8Printable(why));
    m_prompter.message(Prompter::Kind::Error, QStringLiteral("Leider"));
    return false;
}

bool WorkbookViewer::load()
{
    const std::optional<QString> file = m_prompter.openFile(QStringLiteral("Exceltabelle laden"), fileFilters());
    if (!file || file->isEmpty())
        return false;
    return open(*file);
}

bool WorkbookViewer::open(const QString &path)
{
    // One workbook at a time: the open one is closed first, and the grid shows the workbook view.
    m_book.clear();
    // Everything is reset before loading. On failure the grid therefore shows an empty workbook
    // view, not the previous file.
    m_open = false;
    m_file.clear();
    m_model.clear();
    m_showing = true;
    QString error;
    bool ok = m_book.load(path, &error);
    if (ok) {
        m_open = true;
        m_file = path;
        const XlsWorkbook::Sheet &first = m_book.sheet(0);
        // Row 0 became the header, so only the rows after it are data. A sheet with a single row
        // shows no data rows.
        m_model.setTable(headerOf(first), first.rows.mid(1));
        m_browser = true;
    }
    // The column list offers "*" and the columns shown, and stands on "*".
    m_columnChoices = QStringList{QStringLiteral("*")} + m_model.columns();
    m_columnText = QStringLiteral("*");
    emit changed();
    // changed is emitted before fail, so the panel already shows the emptied view when the failure
    // is reported.
    if (!ok)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), error));
    return true;
}

bool WorkbookViewer::chooseSheet(const QString &sheetName, const QString &filter)
{
    // A blank column list counts as "*".
    if (m_columnText.trimmed().isEmpty())
        m_columnText = QStringLiteral("*");
    // Without an open workbook, choosing a sheet only refreshes the view and counts as success.
    if (!m_open) {
        emit changed();
        return true;
    }
    const int index = m_book.indexOf(sheetName);
    if (index < 0) {
        m_model.clear();
        emit changed();
        return fail(QStringLiteral("Kein Tabellenblatt \"%1\"").arg(sheetName));
    }
    const XlsWorkbook::Sheet &sheet = m_book.sheet(index);
    const QStringList header = headerOf(sheet);
    const int key = columnIndex(header, QStringLiteral("Kennung"));
    QList<int> shown;
    QString missing;
    // Each comma-separated part is either a column name or "*". "*" adds all columns in order and
    // can be combined with names, so "Kennung,*" shows Kennung twice. The first unknown name stops
    // parsing and is the one reported.
    for (const QString &part : m_columnText.split(u',')) {
        const QString name = part.trimmed();
        if (name == QLatin1String("*")) {
            for (int c = 0; c < header.size(); ++c)
                shown << c;
            continue;
        }
        const int c = columnIndex(header, name);
        if (c < 0) {
            missing = name;
            break;
        }
        shown << c;
    }
    // Kennung must exist even when it is not among the shown columns, because the filter reads it.
    if (key < 0 || !missing.isNull()) {
        m_model.clear();
        emit changed();
        return fail(key < 0 ? QStringLiteral("Tabellenblatt \"%1\" ohne Spalte Kennung").arg(sheetName)
                            : QStringLiteral("Tabellenblatt \"%1\" ohne Spalte \"%2\"").arg(sheetName, missing));
    }
    QStringList columns;
    for (int c : shown)
        columns << header.at(c);
    QList<QStringList> rows;
    for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
        const QStringList &row = sheet.rows.at(r);
        // A row too short to reach the Kennung column has an empty Kennung, which passes only an
        // empty filter.
        const QString kennung = key < row.size() ? row.at(key) : QString();
        // The filter is a case-insensitive prefix test, so "ms" keeps a Kennung "MS-0012". An
        // empty filter keeps every row.
        if (!filter.isEmpty() && !kennung.startsWith(filter, Qt::CaseInsensitive))
            continue;
        QStringList texts;
        for (int c : shown)
            texts << (c < row.size() ? row.at(c) : QString());
        rows << texts;
    }
    m_model.setTable(columns, rows);
    emit changed();
    return true;
}

void WorkbookViewer::close()
{
    m_book.clear();
    m_open = false;
    m_file.clear();
    m_model.clear();
    // Clearing m_showing makes the panel put the Info list's model back into the grid.
    m_showing = false;
    m_browser = false;
    emit changed();
}
