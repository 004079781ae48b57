#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Writes a new register file from the template built into the program, stamped with this
// installation's password check and with the default passwords stored as hashes.
// The file is written beside the target under a temporary name and renamed over the target at
// the end, so a failure half-way leaves an existing file untouched.
class NewRegister final {
public:
    static bool write(const QString &target, const QString &password, QString *error = nullptr);

    // Makes a register file one of this installation's: stamps the password check and replaces
    // plain-text user passwords by hashes, in one transaction.
    static bool seal(QSqlDatabase db, const QString &password, QString *error = nullptr);

    // True when `target` names one of `openFiles` (the same file, by canonical path).
    static bool isOpenFile(const QString &target, const QStringList &openFiles);
};
