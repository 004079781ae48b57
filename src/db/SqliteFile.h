#pragma once

#include <QSqlDatabase>
#include <QString>
#include <atomic>

// File-level operations on an SQLite database file that the register's backup and compaction
// build on. Each one leaves its source as it was; a target is written completely or reported as
// failed.
struct sqlite3;

class SqliteFile final {
public:
    // The engine's handle behind a file connection; nullptr for any other connection.
    static sqlite3 *handle(const QSqlDatabase &db);

    enum class Backup { Done, NotDatabase, Failed };
    // Copies the database `source` into the new file `target` with SQLite's online backup: the
    // copy is one consistent committed state even while other connections write; a writer in
    // the middle of its commit is waited for (a few seconds) before the copy gives up.
    // NotDatabase: `source` is no SQLite file (nothing was copied).
    static Backup backup(const QString &source, const QString &target, QString *error);

    // Writes a compacted copy of the connection's database into the new file `target`
    // ("VACUUM INTO") and forces it to disk.
    static bool vacuumInto(QSqlDatabase source, const QString &target, QString *error);

    // Why the file at `path` cannot be a database the program opens, said in German, found from
    // the file itself before the engine opens it: a path too long for the engine, no read
    // permission, a file of the older Jet format, a file that is no SQLite database, a file cut
    // short. Empty when none of these holds.
    static QString openingProblem(const QString &path);
    // The reason when `path` is longer than the engine opens; empty when it is not.
    static QString pathTooLong(const QString &path);

    // True when the program may write the file: the file and its folder (the rollback journal
    // is made there) are writable for this process.
    static bool writable(const QString &path);

    // True when the file has a rollback journal left by a writer that did not finish: the next
    // connection must roll it back before reading.
    static bool hasJournal(const QString &path);

    // "PRAGMA quick_check" of the file: true when it answers "ok".
    // `cancel`, when given and set meanwhile, ends the check early (as failed, without error).
    static bool quickCheck(const QString &path, QString *error, const std::atomic<bool> *cancel = nullptr);

    // True when some connection (of this or another program) holds the write lock of the file:
    // a write transaction is under way. A file that cannot be opened counts as not locked.
    static bool writeLocked(const QString &path);

    // Forces the file's content to disk.
    static bool sync(const QString &path, QString *error);
};
