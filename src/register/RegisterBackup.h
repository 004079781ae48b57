#pragma once

#include <QDate>
#include <QString>
#include <functional>

// The backup copy of a register into a backup folder. The copy is one consistent state of the
// register: a file through SQLite's online backup, a server register as a new register file
// taken from one snapshot. It is written beside the target under a temporary name, checked,
// and only then renamed over the previous copy, so a failure leaves the previous copy as it was.
class RegisterBackup final {
public:
    // The copy's path: the folder, then (dated) today's date text and "_", then the register's
    // file name (a server register's database name with ".czw").
    static QString targetPath(const QString &source, const QString &folder, bool dated, const QDate &today);

    // Copies the register at `source` (a file path or a server address) to `target`, replacing a
    // file of that name. `password` is the installation's database password (the server's copy
    // is stamped with it). `progress` follows the rows of a server register's copy; a file is
    // copied in one step.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    static bool make(const QString &source, const QString &target, const QString &password, QString *error,
                     const Progress &progress = {});
};
