/*
 * Finds and starts the spreadsheet program for a written workbook. For Calc, the program is
 * searched on PATH first and then in fixed per-platform install places, and it is started as a
 * detached process with the file as the template of a new document. For Excel, the file URL goes
 * to the desktop's default handler. available checks what open will need, before any workbook is
 * written.
 */
#include "exchange/SpreadsheetLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// The order of the places is the search order. On Windows, each set program-files variable adds
// two candidates, and unset ones are skipped. In /opt, the names are sorted in reverse, so for
// example libreoffice7.6 is tried before libreoffice7.4.
QStringList DesktopLauncher::knownCalcPlaces()
{
    QStringList places;
#if defined(Q_OS_WIN)
    for (const char *variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        const QString root = qEnvironmentVariable(variable);
        if (root.isEmpty())
            continue;
        places << root + QStringLiteral("/LibreOffice/program/soffice.exe")
               << root + QStringLiteral("/OpenOffice 4/program/soffice.exe");
    }
#elif defined(Q_OS_MACOS)
    places << QStringLiteral("/Applications/LibreOffice.app/Contents/MacOS/soffice")
           << QStringLiteral("/Applications/OpenOffice.app/Contents/MacOS/soffice");
#else
    places << QStringLiteral("/usr/lib/libreoffice/program/soffice") << QStringLiteral("/usr/lib64/libreoffice/program/soffice")
           << QStringLiteral("/usr/local/lib/libreoffice/program/soffice") << QStringLiteral("/snap/bin/libreoffice");
    // Packages from the office project itself: /opt/libreoffice7.6, /opt/openoffice4.
    const QDir opt(QStringLiteral("/opt"));
    for (const QString &dir : opt.entryList({QStringLiteral("libreoffice*"), QStringLiteral("openoffice*")}, QDir::Dirs,
                                            QDir::Name | QDir::Reversed))
        places << opt.filePath(dir + QStringLiteral("/program/soffice"));
#endif
    return places;
}

// soffice is tried before libreoffice on PATH. After that, the first place that is an executable
// file wins. open searches again, so a program that vanished after available makes open fail.
QString DesktopLauncher::findCalc()
{
    for (const QString &name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    for (const QString &place : knownCalcPlaces()) {
        const QFileInfo info(place);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

QStringList DesktopLauncher::calcArguments(const QString &file)
{
    // "-n": the file is the template of a new document, so the user gets an untitled workbook
    // and saves it where he likes.
    return {QStringLiteral("--calc"), QStringLiteral("-n"), QDir::toNativeSeparators(file)};
}

bool DesktopLauncher::available(Program program)
{
    // For Excel, Windows and macOS always count as available. Elsewhere, xdg-open must be found on
    // PATH.
    if (program == Program::Calc)
        return !findCalc().isEmpty();
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#endif
}

bool DesktopLauncher::open(Program program, const QString &file)
{
    if (program == Program::Calc) {
        const QString calc = findCalc();
        // startDetached lets the program outlive the export. The result says only whether the
        // process started, not whether it loaded the file.
        return !calc.isEmpty() && QProcess::startDetached(calc, calcArguments(file));
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
