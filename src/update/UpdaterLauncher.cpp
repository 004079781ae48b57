#include "update/UpdaterLauncher.h"

#include <QFileInfo>
#include <QProcess>

bool ProcessLauncher::launch(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}
