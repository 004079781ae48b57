/*
 * write copies the template bytes into a temporary file in the target's folder, then seals that
 * file through stamp, sets its permissions and renames it over the target. The temporary file is
 * deleted by QTemporaryFile on every early return, because auto-removal is turned off only after
 * the rename succeeds. seal stamps the password check first and then replaces plain-text Kennwort
 * values with hashes inside one transaction. isOpenFile compares canonical paths.
 */
#include "register/NewRegister.h"

#include "common/PasswordHash.h"
#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"
#include "db/Sql.h"
#include "db/SqliteFile.h"
#include "db/Transaction.h"
#include "register/template/TemplateImage.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <filesystem>

namespace {

bool stamp(const QString &file, const QString &password, QString *error)
{
    // The connection is local to this function and goes out of scope before write renames the
    // file.
    auto connection = ConnectionFactory::openUnchecked(file, Connection::Mode::ReadWrite, error);
    if (!connection)
        return false;
    return NewRegister::seal(connection->db(), password, error);
}

} // namespace

bool NewRegister::seal(QSqlDatabase db, const QString &password, QString *error)
{
    Transaction transaction(db);
    if (!transaction.active()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    if (!PasswordCheck::stamp(db, password, error))
        return false;
    // The template holds its default passwords as plain text, older files their users'; no
    // written file does.
    QSqlQuery select(db);
    if (!Sql::exec(select, QStringLiteral("SELECT ID_User, Kennwort FROM Kenner"), "Kennwörter der neuen Datenbank sichern")) {
        if (error)
            *error = Sql::germanReason(select.lastError());
        return false;
    }
    // All rows are collected and the SELECT is finished before any UPDATE, so Kenner is not
    // modified while it is still being read.
    QList<QPair<qint64, QString>> users;
    while (select.next())
        users.append({select.value(0).toLongLong(), select.value(1).toString()});
    select.finish();
    for (const auto &[id, stored] : users) {
        // Empty passwords stay empty, and values that are already hashes are skipped, so sealing a
        // file a second time does not hash a hash.
        if (stored.isEmpty() || PasswordHash::isHash(stored))
            continue;
        const QString hashed = PasswordHash::hash(stored);
        QSqlQuery update(db);
        // An empty hash result is treated as a failure, with the same message as a failed prepare.
        if (hashed.isEmpty() || !Sql::prepare(update, QStringLiteral("UPDATE Kenner SET Kennwort = ? WHERE ID_User = ?"), "Kennwörter der neuen Datenbank sichern")) {
            if (error)
                *error = QStringLiteral("Kennwort kann nicht gespeichert werden");
            return false;
        }
        update.addBindValue(hashed);
        update.addBindValue(id);
        if (!Sql::exec(update, "Kennwörter der neuen Datenbank sichern")) {
            if (error)
                *error = Sql::germanReason(update.lastError());
            return false;
        }
    }
    if (!transaction.commit()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    return true;
}

bool NewRegister::isOpenFile(const QString &target, const QStringList &openFiles)
{
    // A path that does not exist has an empty canonical path, so a target that has not been
    // created yet never counts as open; entries in openFiles that do not exist never match either.
    const QString canonical = QFileInfo(target).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (const QString &open : openFiles)
        if (!open.isEmpty() && QFileInfo(open).canonicalFilePath() == canonical)
            return true;
    return false;
}

bool NewRegister::write(const QString &target, const QString &password, QString *error)
{
    const QByteArray image = TemplateImage::bytes();
    if (image.isEmpty()) {
        if (error)
            *error = QStringLiteral("Die Vorlage fehlt im Programm");
        return false;
    }
    const QFileInfo info(target);
    // The engine must be able to open the target's path at all.
    if (const QString longest = SqliteFile::pathTooLong(info.absoluteFilePath()); !longest.isEmpty()) {
        if (error)
            *error = longest;
        return false;
    }
    // A short temporary name in the target's folder: a long file name plus a suffix could pass
    // the file system's limit for one name.
    QTemporaryFile temporary(info.absoluteDir().filePath(QStringLiteral(".kalidor-XXXXXX.neu")));
    if (!temporary.open() || temporary.fileName().isEmpty()) {
        if (error)
            *error = QStringLiteral("Im Ordner kann keine Datei angelegt werden (%1).").arg(temporary.errorString());
        return false;
    }
    // A short write or a failed flush both count as failure, since either leaves the copy
    // incomplete.
    if (temporary.write(image) != image.size() || !temporary.flush()) {
        if (error)
            *error = QStringLiteral("Die Datei kann nicht geschrieben werden; ist der Datenträger voll? (%1)")
                         .arg(temporary.errorString());
        return false;
    }
    // Closed before stamping so that the database engine opens the complete file rather than one
    // still being written through this handle.
    temporary.close();
    if (!stamp(temporary.fileName(), password, error))
        return false;
    // QTemporaryFile creates the file readable only by its owner; this widens read access to group
    // and others before the file takes the target's name.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code ec;
    // std::filesystem::rename replaces an existing target file, and on failure the temporary file
    // is auto-removed while the old target stays as it was.
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        if (error)
            *error = QStringLiteral("Die neue Datei kann nicht an ihren Platz gelegt werden (%1).")
                         .arg(QString::fromStdString(ec.message()));
        return false;
    }
    // Only reached after a successful rename, so every earlier return still removes the temporary
    // file.
    temporary.setAutoRemove(false);
    return true;
}
