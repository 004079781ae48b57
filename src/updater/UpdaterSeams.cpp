/*
 * Supplies the real file operations, restarter and rights check that the updater's run relies on.
 * Renaming and removing go straight to QFile. Reopening starts an executable file as a detached
 * process, and hands any other path to the desktop.
 */
#include "updater/UpdaterSeams.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool FileOperations::rename(const QString &from, const QString &to)
{
    return QFile::rename(from, to);
}

bool FileOperations::remove(const QString &path)
{
    return QFile::remove(path);
}

bool DesktopRestarter::open(const QString &path)
{
    const QFileInfo info(path);
    // Only a regular, executable file is started, with its own folder as the working directory;
    // anything else, such as a document, goes to the desktop's default handler.
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool mayReplace(const QString &target)
{
#ifdef Q_OS_WIN
    Q_UNUSED(target);
    // On Windows the target is ignored and the token of the calling thread is checked for the
    // built-in Administrators group; a failed check counts as not a member.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
        return false;
    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators, &member))
        member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
#else
    // Elsewhere, write access to the folder that holds the target decides.
    if (target.isEmpty())
        return false;
    return QFileInfo(QFileInfo(target).absolutePath()).isWritable();
#endif
}
