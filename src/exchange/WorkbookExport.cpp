/*
 * Writes the selection's rows as an .xlsx workbook with libxlsxwriter in constant-memory mode, in
 * which each sheet's rows must be written in increasing order. Writer pulls ExportTable batches
 * from a source. The Excel forms write each batch on arrival, while the Calc forms gather every
 * row first because their first row, written before the data, states the row counts. writeFrom
 * lets Writer fill a hidden file beside the target and renames it onto the target only when the
 * writer and the completeness check both succeeded. The two public write overloads differ only in
 * their source: one table handed over once, or batches taken from a RowFeed that is stopped when
 * writing fails.
 */
#include "exchange/WorkbookExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Sheet names are limited to 31 characters.
constexpr int MaxSheetName = 31;
// A cell holds at most 32767 characters, so longer texts are cut to this length.
constexpr int MaxCellCharacters = 32767;
constexpr int TextFormat = 49; // the built-in number format "@"

int codePoints(const QString &s)
{
    // The count is in code points, so a surrogate pair counts as one character.
    return int(s.toUcs4().size());
}

// The first `n` characters (code points) of s.
QString leftCodePoints(const QString &s, int n)
{
    const QList<uint> ucs4 = s.toUcs4();
    if (ucs4.size() <= n)
        return s;
    // Cutting after n code points never splits a surrogate pair.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs4.constData()), n);
}

// `counter` feeds the kind forms' row targets. Its first increment gives 5, so ExcelKinds (5 - 1)
// starts at row index 4 and CalcKinds at row index 5. `rows` is counted before writing, for the
// Calc info row. `width` holds one widest text measure per column.
struct Sheet {
    lxw_worksheet *sheet = nullptr;
    int counter = 4;          // the per-kind row counter
    int rows = 0;             // rows assigned to the sheet
    std::vector<double> width; // in characters of the default font
};

// The rows come in batches from `next` (nullptr at the end): the Excel forms write each batch
// as it comes; the OpenOffice forms name their row counts above the rows and so gather all rows
// first.
class Writer {
public:
    using Source = std::function<const ExportTable *()>;
    // Writer keeps a reference to `input`, so the input must outlive it. `progress` may be null.
    Writer(const WorkbookExport::Input &input, Source next, std::atomic<int> *progress)
        : m_in(input), m_next(std::move(next)), m_progress(progress)
    {
    }
    bool run(const QString &file, const QString &tmpdir, QString *error);

private:
    // Only the first failure is kept, for the final message. The row loop in run stops as soon as
    // one is recorded.
    bool check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
        return e == LXW_NO_ERROR;
    }
    void makeFormats();
    void writeInfoRow(Sheet &s, int rows, bool perKindCount);
    void writeHeader(Sheet &s, int row);
    bool writeRow(Sheet &s, const ExportTable &t, int sourceRow, int targetRow, int r);
    void fit(Sheet &s, int column, const char *text, double scale);
    void setWidths(Sheet &s);

    const WorkbookExport::Input &m_in;
    Source m_next;
    QStringList m_columns;
    std::atomic<int> *m_progress;
    lxw_workbook *m_book = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
    lxw_format *m_header = nullptr, *m_even = nullptr, *m_odd = nullptr, *m_info = nullptr, *m_band = nullptr,
               *m_column = nullptr;
};

// Every data format, and the column default format, uses the text number format, so cell contents
// stay text. The info and band formats are created only for the Calc forms and stay null
// otherwise. Odd rows get only the text format, and even rows get the shading.
void Writer::makeFormats()
{
    const bool calc = WorkbookExport::calc(m_in.form);
    m_header = workbook_add_format(m_book);
    m_even = workbook_add_format(m_book);
    m_odd = workbook_add_format(m_book);
    m_column = workbook_add_format(m_book);
    for (lxw_format *f : {m_header, m_even, m_odd, m_column})
        format_set_num_format_index(f, TextFormat);
    if (calc) {
        format_set_font_color(m_header, 0x5C5C5C);
        format_set_font_size(m_header, 12);
        format_set_bg_color(m_header, 0xBFBFBF);
        format_set_align(m_header, LXW_ALIGN_CENTER);
        format_set_bg_color(m_even, 0xDCDCDC);
        m_info = workbook_add_format(m_book);
        format_set_font_color(m_info, 0x5C5C5C);
        format_set_font_size(m_info, 8);
        format_set_bg_color(m_info, 0xE8E8E8);
        format_set_align(m_info, LXW_ALIGN_CENTER);
        m_band = workbook_add_format(m_book);
        format_set_font_color(m_band, 0x5C5C5C);
        format_set_bg_color(m_band, 0xE8E8E8);
    } else {
        format_set_bg_color(m_header, 0xC0C0C0);
        format_set_bg_color(m_even, 0xC0C0C0);
    }
}

void Writer::fit(Sheet &s, int column, const char *text, double scale)
{
    // Widths only grow, so each column ends up with its widest text times the scale.
    const double w = ExportTable::characters(text) * scale;
    if (w > s.width[size_t(column)])
        s.width[size_t(column)] = w;
}

// Row 1 of the OpenOffice forms: A1 to C1, and the grey band over every exported column.
void Writer::writeInfoRow(Sheet &s, int rows, bool perKindCount)
{
    // The info row shows the date as day.month.year and the row count given by the caller.
    const QByteArray a = QByteArrayLiteral("Datenexport Info");
    const QByteArray b = (QStringLiteral("Datum ") + m_in.today.toString(QStringLiteral("dd.MM.yyyy"))).toUtf8();
    const QByteArray c = (QStringLiteral("Datensätze ") + QString::number(rows)).toUtf8();
    check(worksheet_write_string(s.sheet, 0, 0, a.constData(), m_info));
    check(worksheet_write_string(s.sheet, 0, 1, b.constData(), m_info));
    check(worksheet_write_string(s.sheet, 0, 2, c.constData(), m_info));
    // Example: CalcKinds with 3 columns and 7 rows on this sheet writes "Anzahl = " in D1 and 7 in
    // E1, because `last` is raised to 5. CalcSheet with 10 columns writes blank band cells from D1
    // to J1.
    const bool count = perKindCount && rows > 0;
    const int last = std::max(int(m_columns.size()), count ? 5 : 0);
    for (int col = 3; col < last; ++col) {
        if (count && col == 3)
            check(worksheet_write_string(s.sheet, 0, 3, "Anzahl = ", m_band));
        else if (count && col == 4)
            check(worksheet_write_number(s.sheet, 0, 4, rows, m_band));
        else
            check(worksheet_write_blank(s.sheet, 0, lxw_col_t(col), m_band));
    }
}

void Writer::writeHeader(Sheet &s, int row)
{
    const bool calc = WorkbookExport::calc(m_in.form);
    // In the Calc forms the header row is 16.5 points high. Its 12-point header font is widened by
    // 12/11 against the default 11-point font when the columns are fitted.
    if (calc)
        check(worksheet_set_row(s.sheet, lxw_row_t(row), 16.5, nullptr));
    for (int c = 0; c < m_columns.size(); ++c) {
        const QByteArray name = m_columns.at(c).toUtf8();
        check(worksheet_write_string(s.sheet, lxw_row_t(row), lxw_col_t(c), name.constData(), m_header));
        fit(s, c, name.constData(), calc ? 12.0 / 11.0 : 1.0);
    }
}

bool Writer::writeRow(Sheet &s, const ExportTable &t, int sourceRow, int targetRow, int r)
{
    // r counts over the whole export, so the shading alternates in export order, not per sheet.
    lxw_format *format = r % 2 == 0 ? m_even : m_odd;
    for (int c = 0; c < t.columnCount(); ++c) {
        const char *text = t.cell(sourceRow, c);
        lxw_error e;
        // An empty cell gets a blank cell only on even rows, to carry the shading. Odd rows have
        // no fill, so nothing is written for them.
        if (!*text) {
            e = r % 2 == 0 ? worksheet_write_blank(s.sheet, lxw_row_t(targetRow), lxw_col_t(c), format) : LXW_NO_ERROR;
        } else if (ExportTable::characters(text) > MaxCellCharacters) {
            const QByteArray cut = leftCodePoints(QString::fromUtf8(text), MaxCellCharacters).toUtf8();
            e = worksheet_write_string(s.sheet, lxw_row_t(targetRow), lxw_col_t(c), cut.constData(), format);
        } else {
            e = worksheet_write_string(s.sheet, lxw_row_t(targetRow), lxw_col_t(c), text, format);
        }
        // Writing stops at the first failing cell. run relies on m_error rather than on this
        // return value.
        if (!check(e))
            return false;
        fit(s, c, text, 1.0);
    }
    return true;
}

void Writer::setWidths(Sheet &s)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        // Room for the widest text and a little margin, as a spreadsheet's own fitting gives.
        const double width = std::min(255.0, std::ceil(s.width[size_t(c)] * 1.1) + 2.0);
        check(worksheet_set_column(s.sheet, lxw_col_t(c), lxw_col_t(c), width, m_column));
    }
}

bool Writer::run(const QString &file, const QString &tmpdir, QString *error)
{
    const WorkbookExport::Form form = m_in.form;
    const bool perKind = WorkbookExport::perKind(form);
    const bool calc = WorkbookExport::calc(form);

    // The first batch names the columns; the OpenOffice forms need every row before the first.
    const ExportTable *batch = m_next();
    // Without a first batch, no workbook is created at all.
    if (!batch) {
        *error = QStringLiteral("Keine Daten zum Exportieren.");
        return false;
    }
    m_columns = batch->columns();
    const int columns = int(m_columns.size());
    ExportTable gathered;
    if (calc) {
        // The first batch is copied and the rest appended, so progress in the Calc forms only
        // moves once every row has been read.
        gathered = *batch;
        while (const ExportTable *more = m_next())
            gathered.append(*more);
        batch = &gathered;
    }

    QByteArray tmp = QFile::encodeName(tmpdir);
    lxw_workbook_options options{};
    // Constant-memory mode flushes each finished row to a temporary file, so rows cannot be
    // revisited. An empty tmpdir leaves the library's default temporary folder.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.isEmpty() ? nullptr : tmp.data();
    const QByteArray name = QFile::encodeName(file);
    m_book = workbook_new_opt(name.constData(), &options);
    if (!m_book) {
        *error = QStringLiteral("Die Arbeitsmappe kann nicht angelegt werden.");
        return false;
    }
    // CalcKinds gets the title without the trailing space, and every other form gets it with one.
    QByteArray title = form == WorkbookExport::Form::CalcKinds ? QByteArrayLiteral(" Kalidor") : QByteArrayLiteral(" Kalidor ");
    lxw_doc_properties properties{};
    properties.title = title.data();
    check(workbook_set_properties(m_book, &properties));
    makeFormats();

    // The sheets, and the sheet a row goes to by its kind.
    std::vector<Sheet> sheets;
    QStringList names{QStringLiteral("Messmittel")};
    QHash<QString, int> firstKind;
    // If there is no Werkzeugname column, the index is -1 and every row goes to the last sheet.
    const int kindColumn = int(m_columns.indexOf(QStringLiteral("Werkzeugname")));
    if (perKind) {
        names = WorkbookExport::sheetNames(m_in.kinds);
        // Each non-empty kind maps to its first position. A repeated kind keeps its own sheet
        // (named with a suffix by sheetNames), but its rows go to the first one.
        for (int k = 0; k < m_in.kinds.size(); ++k)
            if (!m_in.kinds.at(k).isEmpty() && !firstKind.contains(m_in.kinds.at(k)))
                firstKind.insert(m_in.kinds.at(k), k);
    }
    const int own = int(names.size()) - 1;
    // Example: kinds {"A", "B", "A"} give four sheets. Rows of "A" go to 0, rows of "B" go to 1,
    // and rows with an empty or unknown kind go to 3, the own sheet.
    auto sheetOf = [&](const ExportTable &t, int row) {
        if (!perKind)
            return 0;
        return kindColumn < 0 ? own : firstKind.value(t.text(row, kindColumn), own);
    };
    sheets.resize(size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray sheetName = names.at(i).toUtf8();
        sheets[size_t(i)].sheet = workbook_add_worksheet(m_book, sheetName.constData());
        // The workbook is closed even here, so the library releases it. writeFrom then removes the
        // partial file.
        if (!sheets[size_t(i)].sheet) {
            *error = QStringLiteral("Das Tabellenblatt \"%1\" kann nicht angelegt werden.").arg(names.at(i));
            workbook_close(m_book);
            return false;
        }
        sheets[size_t(i)].width.assign(size_t(columns), 0.0);
    }
    int rows = 0;
    if (calc) {
        rows = batch->rowCount();
        // The per-sheet counts must be known now, because the info row above the data cannot be
        // written later in constant-memory mode.
        for (int row = 0; row < rows; ++row)
            ++sheets[size_t(sheetOf(*batch, row))].rows;
    }

    // Heading rows.
    for (Sheet &s : sheets) {
        if (calc)
            writeInfoRow(s, perKind ? s.rows : rows, perKind);
        // ExcelSheet puts its column names in row index 1, and every other form in row index 2.
        writeHeader(s, form == WorkbookExport::Form::ExcelSheet ? 1 : 2);
    }
    if (form == WorkbookExport::Form::ExcelSheet)
        check(worksheet_set_header(sheets[0].sheet, "&CMessmittel   - Seite &P von &N"));

    // The rows, r counted over the whole export.
    int lastSheet = -1;
    int r = 0;
    while (batch && m_error == LXW_NO_ERROR) {
        for (int row = 0; row < batch->rowCount() && m_error == LXW_NO_ERROR; ++row) {
            ++r;
            const int sheet = sheetOf(*batch, row);
            Sheet &s = sheets[size_t(sheet)];
            int target = 0;
            switch (form) {
            // Example for the first row (r = 1): ExcelSheet writes it to row index 3 and CalcSheet
            // to row index 4. The kind forms count per sheet through `counter` instead.
            case WorkbookExport::Form::ExcelSheet: target = r + 2; break;
            case WorkbookExport::Form::CalcSheet: target = r + 3; break;
            case WorkbookExport::Form::ExcelKinds: target = ++s.counter - 1; break;
            case WorkbookExport::Form::CalcKinds: target = ++s.counter; break;
            }
            writeRow(s, *batch, row, target, r);
            lastSheet = sheet;
            if (m_progress)
                m_progress->store(r, std::memory_order_relaxed);
        }
        // The Calc forms have already handed over every row in `gathered`. A failure ends the loop
        // without asking the source for more.
        batch = calc ? nullptr : m_next();
    }
    rows = r;
    for (Sheet &s : sheets)
        setWidths(s);

    // The sheet shown first.
    int active = 0;
    if (form == WorkbookExport::Form::ExcelKinds)
        active = lastSheet >= 0 ? lastSheet : std::max(0, int(sheets.size()) - 2);
    else if (form == WorkbookExport::Form::CalcKinds)
        active = sheets.size() > 1 ? 1 : 0;
    worksheet_activate(sheets[size_t(active)].sheet);
    // For the Excel forms, the two steps past the rows mark the start and the end of closing the
    // workbook.
    if (m_progress && !calc)
        m_progress->store(rows + 1, std::memory_order_relaxed);

    // Closing writes the file, so its error counts like any other.
    const lxw_error closed = workbook_close(m_book);
    m_book = nullptr;
    check(closed);
    if (m_error != LXW_NO_ERROR) {
        *error = QStringLiteral("Die Arbeitsmappe kann nicht geschrieben werden: %1").arg(QString::fromUtf8(lxw_strerror(m_error)));
        return false;
    }
    if (m_progress && !calc)
        m_progress->store(rows + 2, std::memory_order_relaxed);
    return true;
}

} // namespace

// Turns the kinds, plus the own sheet last, into valid unique sheet names in the same order, so
// sheet index k belongs to kind k. Characters a sheet name cannot hold become "_", apostrophes are
// cut from both ends, and an empty result becomes "Werkzeug". Names are compared without case, and
// "History" always counts as taken. Example: {"Lehre", "lehre", ""} gives "Lehre", "lehre (2)" and
// "Werkzeug".
QStringList WorkbookExport::sheetNames(const QStringList &kinds)
{
    QStringList names;
    auto taken = [&names](const QString &name) {
        if (name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0)
            return true;
        return std::any_of(names.cbegin(), names.cend(),
                           [&name](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    };
    auto add = [&](QString name) {
        for (const QChar c : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
            name.replace(c, u'_');
        while (name.startsWith(u'\''))
            name.remove(0, 1);
        while (name.endsWith(u'\''))
            name.chop(1);
        if (name.isEmpty())
            name = QStringLiteral("Werkzeug");
        name = leftCodePoints(name, MaxSheetName);
        QString candidate = name;
        // The base is shortened to make room for the suffix. Example: a taken 31-character name
        // becomes its first 27 characters followed by " (2)".
        for (int n = 2; taken(candidate); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            candidate = leftCodePoints(name, MaxSheetName - codePoints(suffix)) + suffix;
        }
        names << candidate;
    };
    for (const QString &kind : kinds)
        add(kind);
    add(ownSheetName());
    return names;
}

namespace {

// `incomplete` says, once the rows have ended, why they are not all there (empty when they are).
bool writeFrom(const QString &path, const WorkbookExport::Input &input, const Writer::Source &next,
               const std::function<QString()> &incomplete, std::atomic<int> *progress, QString *error,
               const QString &tmpdir)
{
    // The workbook is written beside the target under a name of its own and takes the target's
    // name only when complete, so a failure never leaves half a file or destroys an older one.
    const QFileInfo target(path);
    // The hidden name sits in the target's folder, so the rename below stays on one file system.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.kalidor-XXXXXX.teil"));
    part.setAutoRemove(false);
    if (!part.open()) {
        *error = QStringLiteral("Die Datei kann nicht angelegt werden: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QString partName = part.fileName();
    // The handle is closed, because the library opens the file by name and writes it itself.
    part.close();
    Writer writer(input, next, progress);
    bool ok = writer.run(partName, tmpdir, error);
    // Completeness is asked only after the writer succeeded. Its message, if any, becomes the
    // error.
    if (ok) {
        *error = incomplete();
        ok = error->isEmpty();
    }
    if (ok) {
        std::error_code ec;
        // UTF-16 paths carry non-ASCII file names on every platform.
        std::filesystem::rename(std::filesystem::path(partName.toStdU16String()),
                                std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
        if (ec) {
            *error = QStringLiteral("Die Datei %1 kann nicht ersetzt werden.").arg(QDir::toNativeSeparators(path));
            ok = false;
        }
    }
    // Any failure, whether writing, incompleteness or rename, deletes the hidden file and leaves
    // the target untouched.
    if (!ok)
        QFile::remove(partName);
    return ok;
}

} // namespace

bool WorkbookExport::write(const QString &path, const Input &input, std::atomic<int> *progress, QString *error,
                           const QString &tmpdir)
{
    QString ignored;
    // A null `error` is allowed; the message is then discarded.
    if (!error)
        error = &ignored;
    if (!input.table) {
        *error = QStringLiteral("Keine Daten zum Exportieren.");
        return false;
    }
    bool given = false;
    // The table is handed over exactly once, so the second call ends the rows.
    const Writer::Source once = [&]() -> const ExportTable * {
        if (given)
            return nullptr;
        given = true;
        return input.table;
    };
    return writeFrom(path, input, once, [] { return QString(); }, progress, error, tmpdir);
}

bool WorkbookExport::write(const QString &path, const Input &input, RowFeed &feed, std::atomic<int> *progress,
                           QString *error, const QString &tmpdir)
{
    QString ignored;
    if (!error)
        error = &ignored;
    ExportTable current;
    // take refills one reused buffer, so each batch is valid only until the next call.
    const Writer::Source fromFeed = [&]() -> const ExportTable * { return feed.take(&current) ? &current : nullptr; };
    // A reading that stopped on an error leaves a workbook without its last rows: not kept.
    const auto incomplete = [&feed] {
        return feed.complete() ? QString() : QStringLiteral("Die Auswahl konnte nicht vollständig gelesen werden.");
    };
    const bool ok = writeFrom(path, input, fromFeed, incomplete, progress, error, tmpdir);
    // Example: if reading fails before the first batch, the writer reports no data. This line
    // replaces that message with the read failure.
    if (!ok && feed.readingFailed())
        *error = incomplete();
    if (!ok)
        feed.stop();
    return ok;
}
