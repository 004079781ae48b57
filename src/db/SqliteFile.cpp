#include "db/SqliteFile.h"

#include "db/ConnectionFactory.h"
#include "db/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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

// How long the backup keeps asking for the read lock of a file other connections write to.
// A writer holds its lock through the syncs of each commit and lets go only for a moment
// between two commits; the engine's own busy wait backs off to 100 ms steps and counts its
// time over the whole copy, so a busy writer could keep it out. The copy asks every
// millisecond instead, up to ten seconds in all.
constexpr qint64 kLockWaitMs = 10000;

int askAgainSoon(void *deadline, int)
{
    if (QDateTime::currentMSecsSinceEpoch() >= *static_cast<const qint64 *>(deadline))
        return 0;
    sqlite3_sleep(1);
    return 1;
}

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
    qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kLockWaitMs;
    sqlite3_busy_handler(from.db, askAgainSoon, &deadline);

    Handle to;
    rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return failed(QString::fromUtf8(to.db ? sqlite3_errmsg(to.db) : sqlite3_errstr(rc)));

    sqlite3_backup *copy = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!copy)
        return failed(QString::fromUtf8(sqlite3_errmsg(to.db)));
    // All pages in one step: the source is read under one shared lock, so no commit of
    // another connection can fall into the middle of the copy.
    do {
        rc = sqlite3_backup_step(copy, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(1);
    } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && QDateTime::currentMSecsSinceEpoch() < deadline);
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
        return fail(error, Sql::germanReason(q.lastError()));
    q.finish();
    return sync(target, error);
}

bool SqliteFile::quickCheck(const QString &path, QString *error, const std::atomic<bool> *cancel)
{
    QString openError;
    auto connection = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadOnly, &openError);
    if (!connection)
        return fail(error, openError);
    QSqlDatabase db = connection->db();
    sqlite3 *handle = cancel ? SqliteFile::handle(db) : nullptr;
    if (handle) {
        sqlite3_progress_handler(
            handle, 1000, [](void *flag) -> int { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool> *>(cancel));
    }
    QSqlQuery q(db);
    const bool ran = Sql::exec(q, QStringLiteral("PRAGMA quick_check"), "Datenbankdatei prüfen");
    QStringList findings;
    while (ran && q.next())
        findings << q.value(0).toString();
    const QSqlError failure = q.lastError();
    q.finish();
    if (handle)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    if (cancel && cancel->load())
        return fail(error, QString());
    if (!ran || failure.isValid())
        return fail(error, Sql::germanReason(failure));
    if (findings != QStringList{QStringLiteral("ok")})
        return fail(error, QStringLiteral("Die Datei ist beschädigt: %1").arg(findings.join(QStringLiteral("; "))));
    return true;
}

namespace {

// Access as this process's effective user may do it (a program started with other rights than
// its user's sees what it may really do).
bool mayAccess(const QString &path, bool write)
{
#ifdef Q_OS_UNIX
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), write ? W_OK : R_OK, AT_EACCESS) == 0;
#else
    const QFileInfo info(path);
    return write ? info.isWritable() : info.isReadable();
#endif
}

} // namespace

sqlite3 *SqliteFile::handle(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QString SqliteFile::pathTooLong(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr)) {
        // The journal's name is the file's with "-journal" added.
        const int longest = vfs->mxPathname - 1 - 8;
        if (QFile::encodeName(absolute).size() > longest)
            return QStringLiteral("Der Pfad der Datei ist zu lang (die Datenbank nimmt höchstens %1 Zeichen).").arg(longest);
    }
    return {};
}

QString SqliteFile::openingProblem(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const QString tooLong = pathTooLong(absolute); !tooLong.isEmpty())
        return tooLong;
    if (!mayAccess(absolute, false))
        return QStringLiteral("Keine Leserechte für die Datei.");
    QFile file(absolute);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei kann nicht gelesen werden (%1).").arg(file.errorString());
    const QByteArray head = file.read(100);
    const QString notDatabase = QStringLiteral("Die Datei ist keine Datenbank oder beschädigt.");
    if (head.size() >= 19 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return QStringLiteral("Die Datei hat das ältere Format (Jet 4).");
    if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return notDatabase;
    const QString cut = QStringLiteral("Die Datei ist unvollständig (abgeschnitten) oder beschädigt.");
    if (head.size() < 100)
        return cut;
    // A file left mid-write is set right by its journal; a file in write-ahead mode keeps pages
    // in its log. Only a file standing on its own must hold every page its header counts.
    if (hasJournal(absolute) || QFileInfo::exists(absolute + QStringLiteral("-wal")))
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    qint64 pageSize = qFromBigEndian<quint16>(bytes + 16);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return notDatabase;
    const qint64 size = file.size();
    if (size % pageSize != 0)
        return cut;
    // The page count in the header is valid when written by the same change as the counter.
    if (qFromBigEndian<quint32>(bytes + 92) == qFromBigEndian<quint32>(bytes + 24)) {
        const qint64 pages = qFromBigEndian<quint32>(bytes + 28);
        if (pages * pageSize > size)
            return cut;
    }
    return {};
}

bool SqliteFile::writable(const QString &path)
{
    const QFileInfo info(path);
    return mayAccess(info.absoluteFilePath(), true) && mayAccess(info.absolutePath(), true);
}

bool SqliteFile::hasJournal(const QString &path)
{
    return QFileInfo(path + QStringLiteral("-journal")).size() > 0;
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
