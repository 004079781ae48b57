/*
 * Judges a path as system-owned by its text alone, and resolves links so that a linked path is
 * judged by its real target.
 */
#include "update/InstallPlace.h"

#include <QDir>
#include <QFileInfo>

namespace InstallPlace {

bool systemOwned(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // "/usr" and "/usr/bin/x" match, but "/usrlocal" does not, because the slash is required.
    return clean == QLatin1String("/usr") || clean.startsWith(QLatin1String("/usr/"));
}

QString resolved(const QString &path)
{
    const QFileInfo info(path);
    if (const QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // A file not there yet: its folder decides.
    if (const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath(); !folder.isEmpty())
        return QDir(folder).filePath(info.fileName());
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace InstallPlace
