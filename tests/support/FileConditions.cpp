/*
 * Helpers that set up and inspect a file's state from outside the program: raw byte reads, writes
 * and SHA-256 digests, permission changes, a scoped drop of root's effective identity, and a
 * separate SQLite connection that holds a transaction open until it is released or destroyed.
 */
#include "support/FileConditions.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which no SHA-256 result can be, so callers can tell
    // the two cases apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool setFileMode(const QString &path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

AsOrdinaryUser::AsOrdinaryUser()
{
    // The group is set first because setegid is refused once the effective user is no longer root;
    // m_switched stays false unless both calls succeed.
    if (::geteuid() == 0)
        m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (m_switched) {
        // Root is taken back before the group, since only root may set the group back to 0.
        [[maybe_unused]] const int u = ::seteuid(0);
        [[maybe_unused]] const int g = ::setegid(0);
    }
}

ForeignLock::ForeignLock(const QString &path, const char *begin)
{
    // m_held is true only when the connection opened and the begin statement ran.
    m_held = sqlite3_open(QFile::encodeName(path).constData(), &m_db) == SQLITE_OK
             && sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
}

ForeignLock::~ForeignLock()
{
    release();
}

void ForeignLock::release()
{
    if (!m_db)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
    m_held = false;
}
