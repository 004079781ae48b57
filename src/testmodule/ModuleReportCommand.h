#pragma once

#include <QStringList>
#include <functional>

// "kalidor --report NAME --pdf OUT.pdf --module FILE.kbb [--filter PREFIX]
// [--result Freigegeben|"Nicht Freigegeben"] [--tempfile]": a report of the test-module project
// ("Prüfprotokoll", "Referenzliste", "Defektliste", "Defektmeldung", "Kalibrieschein") of a
// module file as a PDF file, without a window. The record list holds what the module page's
// identifier filter (--filter) or result filter (--result) leaves; the reference list is in
// "Satz Nr" order. Needs a QGuiApplication (the offscreen platform does).
class ModuleReportCommand final {
public:
    // Whether the arguments after "--report" ask for a module report.
    static bool wanted(const QStringList &arguments) { return arguments.contains(QStringLiteral("--module")); }
    // Returns the exit status: 0 done, 1 failed, 2 wrong arguments.
    static int run(const QStringList &arguments, const std::function<void(const QString &)> &say);
    static QString usage();
};
