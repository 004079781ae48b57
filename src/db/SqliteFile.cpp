#include "db/SqliteFile.h"

#include "db/ConnectionFactory.h"
#include "db/Sql.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// How often the backup asks again for a lock a committing writer holds, and how long it waits
// between two tries: a few seconds in all, as the program's connections wait.
constexpr int kLockTries = 60;
constexpr int kLockPauseMs = 50;

struct Handle {
    sqlite3 *db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

} // namespace

SqliteFile::Backup SqliteFile::backup(const QString &source, const QString &target, QString *error)
{
    const auto failed = [error](const QString &text) {
        fail(error, text);
        return Backup::Failed;
    };
    Handle from;
    // Read-write where possible, so that a journal left by a crashed writer is rolled back
    // before the copy; never created.
    const QByteArray sourceName = QFile::encodeName(source);
    int rc = sqlite3_open_v2(sourceName.constData(), &from.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) {
        sqlite3_close_v2(from.db);
        from.db = nullptr;
        rc = sqlite3_open_v2(sourceName.constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK)
        return failed(QString::fromUtf8(from.db ? sqlite3_errmsg(from.db) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(from.db, 3000);

    Handle to;
    rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return failed(QString::fromUtf8(to.db ? sqlite3_errmsg(to.db) : sqlite3_errstr(rc)));

    sqlite3_backup *copy = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!copy)
        return failed(QString::fromUtf8(sqlite3_errmsg(to.db)));
    // All pages in one step: the source is read under one shared lock, so no commit of
    // another connection can fall into the middle of the copy.
    int tries = 0;
    do {
        rc = sqlite3_backup_step(copy, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(kLockPauseMs);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++tries < kLockTries);
    const int finished = sqlite3_backup_finish(copy);
    if (rc == SQLITE_NOTADB)
        return Backup::NotDatabase;
    if (rc != SQLITE_DONE) {
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            return failed(QStringLiteral("Die Datenbank wird gerade von einem anderen Programm beschrieben."));
        return failed(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (finished != SQLITE_OK)
        return failed(QString::fromUtf8(sqlite3_errmsg(to.db)));
    if (sqlite3_close_v2(to.db) != SQLITE_OK)
        return failed(QString::fromUtf8(sqlite3_errmsg(to.db)));
    to.db = nullptr;
    return sync(target, error) ? Backup::Done : Backup::Failed;
}

bool SqliteFile::vacuumInto(QSqlDatabase source, const QString &target, QString *error)
{
    QSqlQuery q(source);
    if (!Sql::exec(q, QStringLiteral("VACUUM INTO ?"), {target}, "Datenbank kompaktieren"))
        return fail(error, q.lastError().text());
    q.finish();
    return sync(target, error);
}

bool SqliteFile::quickCheck(const QString &path, QString *error)
{
    QString openError;
    auto connection = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadOnly, &openError);
    if (!connection)
        return fail(error, openError);
    QSqlQuery q(connection->db());
    if (!Sql::exec(q, QStringLiteral("PRAGMA quick_check"), "Datenbankdatei prüfen"))
        return fail(error, q.lastError().text());
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    if (findings != QStringList{QStringLiteral("ok")})
        return fail(error, QStringLiteral("Die Datei ist beschädigt: %1").arg(findings.join(QStringLiteral("; "))));
    return true;
}

bool SqliteFile::writeLocked(const QString &path)
{
    Handle handle;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(handle.db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    int reserved = 0;
    if (file->pMethods->xCheckReservedLock(file, &reserved) != SQLITE_OK)
        return false;
    return reserved != 0;
}

bool SqliteFile::sync(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return fail(error, file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        return fail(error, QStringLiteral("Die Datei kann nicht auf den Datenträger geschrieben werden."));
#elif defined(Q_OS_WIN)
    if (::_commit(file.handle()) != 0)
        return fail(error, QStringLiteral("Die Datei kann nicht auf den Datenträger geschrieben werden."));
#endif
    return true;
}
