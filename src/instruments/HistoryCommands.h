#pragma once

#include <QStringList>
#include <functional>

// The command-line switches of the calibration history. They need no display: messages go to
// `err` in German, results to `out`, each a line; the return value is the exit status. Without
// FILE the start database of the user's settings is used.
namespace HistoryCommands {

using Line = std::function<void(const QString &)>;

// --interval-advice KENNUNG [FILE.czw]: the advised interval and its reasons.
int intervalAdvice(const QStringList &arguments, const Line &out, const Line &err);

} // namespace HistoryCommands
