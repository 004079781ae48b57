#pragma once

#include <QStringList>
#include <functional>

// "kalidor --labels OUT.pdf [--format 3x8|4x10|2x7|62mm] [--start N] [--selection
// Prüfliste|Lagerortliste] [--filter PREFIX] [FILE.czw]": builds the current selection as page
// "Druck - Prüfvorlage" would and writes the instruments' labels as a PDF file, without a
// window. The register (by default the start database) is opened read-only. Needs a
// QGuiApplication (the offscreen platform does).
class LabelCommand final {
public:
    // Runs the command on the arguments after "--labels"; messages go to `say`, each a line.
    // Returns the exit status: 0 done, 1 failed, 2 wrong arguments.
    static int run(const QStringList &arguments, const std::function<void(const QString &)> &say);
    static QString usage();
};
