#pragma once

#include <QStringList>
#include <functional>

// "kalidor --import-history MODULE.kbb [FILE.czw]": takes every record of the module into the
// register's calibration history, without a display. Messages go to `err` in German, results to
// `out`, each a line; the return value is the exit status. Without FILE the start database of the
// user's settings is used.
namespace HistoryImportCommand {

using Line = std::function<void(const QString &)>;

int run(const QStringList &arguments, const Line &out, const Line &err);

} // namespace HistoryImportCommand
