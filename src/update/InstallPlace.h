#pragma once

#include <QString>

// Who replaces the program's files. Below /usr the system's package manager owns them: Kalidor
// installed from its package runs from /usr/bin, and neither the update check nor the nachlader
// may replace anything there (the package manager would no longer know its own files).
namespace InstallPlace {

// True for a path in /usr or below it (after "." and ".." are resolved): a system folder.
// Works on the text alone; callers resolve links first (resolved()).
bool systemOwned(const QString &path);

// The path with links resolved where it (or its folder) exists; otherwise the cleaned absolute path.
QString resolved(const QString &path);

} // namespace InstallPlace
