#pragma once

#include <QString>
#include <QStringList>

// Hands a written workbook to the desktop's spreadsheet program. The exports call it through
// this interface, so tests put a recording one in its place.
class SpreadsheetLauncher {
public:
    enum class Program { Excel, Calc };
    virtual ~SpreadsheetLauncher() = default;
    // Whether the program can be started at all (asked before the workbook is written).
    virtual bool available(Program program) = 0;
    // Opens the workbook in the program; false when the program does not start.
    virtual bool open(Program program, const QString &file) = 0;
};

// The real one: "Calc" is LibreOffice (or OpenOffice) Calc, started with the file as the
// template of a new, untitled document; "Excel" is whatever the desktop opens .xlsx files with
// (on Windows, Excel).
class DesktopLauncher final : public SpreadsheetLauncher {
public:
    bool available(Program program) override;
    bool open(Program program, const QString &file) override;

    // The office program: soffice or libreoffice on PATH, else the usual install places.
    // Empty when none is found.
    static QString findCalc();
    // The places looked at after PATH, in order.
    static QStringList knownCalcPlaces();
    // The arguments Calc is started with for `file`.
    static QStringList calcArguments(const QString &file);
};
