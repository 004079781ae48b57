#pragma once

#include <QStringList>
#include <functional>

// "kalidor --report NAME --pdf OUT.pdf [--selection Prüfliste|Lagerortliste] [--filter PREFIX]
// [--until dd.MM.yyyy] [--tempfile] [FILE.czw]": builds the current selection as page
// "Druck - Prüfvorlage" would and writes a report of the register project as a PDF file,
// without a window. "Schrottliste" prints the scrapped instruments, "MemoReport" the text
// document of the statistics sub-page. The register (by default the start database) is opened
// read-only; "--history KENNUNG" prints an instrument's Verlauf. Needs a QGuiApplication (the
// offscreen platform does).
class ReportCommand final {
public:
    // Runs the command on the arguments after "--report"; messages go to `say`, each a line.
    // Returns the exit status: 0 done, 1 failed, 2 wrong arguments.
    static int run(const QStringList &arguments, const std::function<void(const QString &)> &say);
    static QString usage();
};
