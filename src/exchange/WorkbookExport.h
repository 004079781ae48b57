#pragma once

#include "exchange/ExportTable.h"
#include "exchange/RowFeed.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>

// Writes the current selection into a new .xlsx workbook in one of the four forms of the panel
// "Aktuelle Auswahl exportieren". Every value is written as text; the sheets, rows, colours and
// column widths are those the spreadsheet program showed when it was filled cell by cell.
class WorkbookExport final {
public:
    enum class Form { ExcelSheet, ExcelKinds, CalcSheet, CalcKinds };

    struct Input {
        Form form = Form::ExcelSheet;
        const ExportTable *table = nullptr;
        QStringList kinds;        // the kind names (Werkzeugname) in the order of table Werkzeug
        QDate today = QDate::currentDate();
    };

    // The sheet that takes the rows whose kind names no sheet (in the per-kind forms it stands
    // after the kind sheets, where a new workbook's own sheet stands).
    static QString ownSheetName() { return QStringLiteral("Ohne Werkzeug"); }
    static bool perKind(Form form) { return form == Form::ExcelKinds || form == Form::CalcKinds; }
    static bool calc(Form form) { return form == Form::CalcSheet || form == Form::CalcKinds; }

    // Sheet names for the kinds, in their order, followed by the own sheet's name: each made a
    // name a spreadsheet accepts. The characters [ ] : * ? / \ become "_", apostrophes at either
    // end are dropped, an empty name becomes "Werkzeug", a name is cut to 31 characters, and a
    // name already taken (compared without regard to case; "History" counts as taken) gets
    // " (2)", " (3)", … within the 31 characters.
    static QStringList sheetNames(const QStringList &kinds);

    // The progress maximum: the rows plus 2 (Excel forms) or the rows (OpenOffice forms).
    static int progressMaximum(Form form, int rows) { return calc(form) ? rows : rows + 2; }

    // Writes the workbook to `path` (replacing a file there only when the whole workbook was
    // written; a partly written file is removed). `progress` (if given) counts the rows
    // written, then the closing steps. `tmpdir` holds the writer's working files. False on any
    // failure, *error saying why.
    static bool write(const QString &path, const Input &input, std::atomic<int> *progress, QString *error,
                      const QString &tmpdir = {});
    // The same while the rows are still being read: they come in batches through `feed`
    // (input.table is not used), and the Excel forms are written as they come. The workbook is
    // kept only when the feed ended complete; on a failure the feed is stopped, so its reader
    // stops too.
    static bool write(const QString &path, const Input &input, RowFeed &feed, std::atomic<int> *progress,
                      QString *error, const QString &tmpdir = {});
};
