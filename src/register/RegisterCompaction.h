#pragma once

#include <QString>
#include <functional>

// Compacts a register file: a compacted copy is written beside it (its path with "X" appended),
// checked (the engine's quick check and this installation's password check), and then takes the
// file's place. The start database is there at every moment: the old file is first kept under a
// second name, the compacted one replaces it in one rename, and only then the kept one goes. A
// failure at any step leaves the old file in place, unchanged. While the compaction runs, it
// holds the file's write lock, so no other program can change the file meanwhile; a file another
// program is writing is refused.
class RegisterCompaction final {
public:
    enum class Step {
        Lock,    // take the file's write lock
        Compact, // write the compacted copy
        Check,   // check the copy
        KeepOld, // keep the old file under a second name
        Replace, // rename the copy over the file
        Tidy,    // remove the kept old file
    };
    // Asked before each step; false makes the step fail as if the system had refused it.
    using StepHook = std::function<bool(Step)>;

    // The compacted copy's path.
    static QString compactedPath(const QString &path) { return path + QLatin1Char('X'); }
    // The name the old file is kept under until the compacted one is in place.
    static QString keptPath(const QString &path) { return path + QStringLiteral(".alt"); }

    static bool run(const QString &path, const QString &password, QString *error, const StepHook &hook = {});
};
