#pragma once

#include "common/Prompter.h"
#include "exchange/BiffWriter.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class RegisterData;

// "Schrott> Excelexport" of page "Info": all scrapped instruments (table Schrott) into the
// workbook Schrottliste.xls of a folder the user chooses. The new file is written beside an
// existing one under a name of its own and replaces it only when complete, so a failed write
// leaves the older list as it was.
class ScrapListFile final {
public:
    ScrapListFile(RegisterData &data, Prompter &prompter);

    static QString fileName() { return QStringLiteral("Schrottliste.xls"); }
    static QString sheetName() { return QStringLiteral("Schrottliste"); }
    static QStringList columns();

    // Shown after a written list (the Info list's scrap list).
    void setAfterwards(std::function<void()> show) { m_afterwards = std::move(show); }

    // The whole action, from the folder choice to the scrap list shown. True when the file
    // was written.
    bool run();

    // The sheet of the list: the column names, then the rows ordered by Kennung, as texts.
    static bool readSheet(QSqlDatabase db, BiffWriter::Sheet *sheet, QString *error);
    // Writes the list to `path`, replacing a file there only when complete.
    static bool write(QSqlDatabase db, const QString &path, QString *error);

private:
    RegisterData &m_data;
    Prompter &m_prompter;
    std::function<void()> m_afterwards;
};
