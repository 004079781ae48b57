#pragma once

#include <QSqlDatabase>
#include <QString>

// File-level operations on an SQLite database file that the register's backup and compaction
// build on. Each one leaves its source as it was; a target is written completely or reported as
// failed.
class SqliteFile final {
public:
    enum class Backup { Done, NotDatabase, Failed };
    // Copies the database `source` into the new file `target` with SQLite's online backup: the
    // copy is one consistent committed state even while other connections write; a writer in
    // the middle of its commit is waited for (a few seconds) before the copy gives up.
    // NotDatabase: `source` is no SQLite file (nothing was copied).
    static Backup backup(const QString &source, const QString &target, QString *error);

    // Writes a compacted copy of the connection's database into the new file `target`
    // ("VACUUM INTO") and forces it to disk.
    static bool vacuumInto(QSqlDatabase source, const QString &target, QString *error);

    // "PRAGMA quick_check" of the file: true when it answers "ok".
    static bool quickCheck(const QString &path, QString *error);

    // True when some connection (of this or another program) holds the write lock of the file:
    // a write transaction is under way. A file that cannot be opened counts as not locked.
    static bool writeLocked(const QString &path);

    // Forces the file's content to disk.
    static bool sync(const QString &path, QString *error);
};
