#pragma once

#include <QStringList>

// The command-line switches of the spreadsheet exchange. They need no display and no window:
// the register is opened read-only, messages go to stderr in German, each ending with a line
// break, and the result is the program's exit status.
namespace ExchangeCommands {

// --export excel|excel-kinds|calc|calc-kinds OUT.xlsx [--selection pruefliste|lagerortliste]
//          [--filter PREFIX] [FILE.czw]
// Writes the workbook the export panel hands to the spreadsheet program. Without FILE the start
// database of the user's settings is read.
int exportSelection(const QStringList &arguments);

// --scrap-list-xls OUT.xls [FILE.czw]
// Writes the scrap list (table Schrott) as the Info page's "Schrott> Excelexport" does.
int scrapList(const QStringList &arguments);

// The usage lines of the switches, for the program's help.
QString usage();

} // namespace ExchangeCommands
