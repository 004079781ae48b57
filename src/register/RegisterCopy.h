#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Moves a whole register between a file and a PostgreSQL server, in either direction: the
// tables, every row of them value for value (texts, NULL and empty text, pictures and documents
// byte for byte), the counters, and this installation's password check. The source is read as
// one consistent snapshot and never changed; the target is written completely or not at all (a
// file through a temporary name renamed at the end, a server database in one transaction).
class RegisterCopy final {
public:
    // Rows copied so far and in all; called after every block of rows.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // `source` and `target` are register locations (a file path or a connection URI). A target
    // file must not exist; a target server database must be empty. The target's change log ends
    // with one entry naming the source and the counts.
    static bool convert(const QString &source, const QString &target, const QString &password, QString *error,
                        const Progress &progress = {});

    // Creates the register's tables (and on a server its functions) in an empty database and
    // copies every row of `source` into them (their number in *rows). Runs inside the caller's
    // transactions.
    static bool copy(QSqlDatabase source, QSqlDatabase target, QString *error, const Progress &progress = {},
                     qint64 *rows = nullptr);
};
