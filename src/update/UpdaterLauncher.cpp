/*
 * Implements the launcher for real runs with QProcess and QDesktopServices.
 */
#include "update/UpdaterLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool ProcessLauncher::launch(const QString &program, const QStringList &arguments)
{
    // The program is started detached, with its own folder as the working directory, so it keeps
    // running after the main program exits.
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

bool ProcessLauncher::openWithDesktop(const QString &file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}
