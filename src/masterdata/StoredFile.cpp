/*
 * Reads one row of a stored-file table described by Columns: its name and file name, and its bytes
 * only on request. It then compares that row with new values to build the change-log entries of an
 * update. Table and column names are put into the statement text, while the identifier is bound as
 * a parameter.
 */
#include "masterdata/StoredFile.h"

#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<StoredFile> StoredFile::read(QSqlDatabase db, const Columns &c, int id, bool withBytes, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString statement = QStringLiteral("SELECT %1, %2").arg(c.name, c.fileName);
    if (withBytes)
        statement += QStringLiteral(", ") + c.bytes;
    statement += QStringLiteral(" FROM %1 WHERE %2 = ?").arg(c.table, c.key);
    // Writes the reason only when the caller passed an error pointer, and gives back an empty
    // optional either way.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (!Sql::exec(q, statement, {id}, "Datei der Stammdaten lesen"))
        return fail(Sql::reason(q.lastError()));
    // A statement that ran but found no row reports the table's own missing text.
    if (!q.next())
        return fail(c.missing);
    return StoredFile{q.value(0).toString(), q.value(1).toString(), withBytes ? q.value(2).toByteArray() : QByteArray()};
}

QList<ChangeEntry> StoredFile::changes(const Columns &c, int id, const QString &newName, const QString &newFileName,
                                       const std::optional<QByteArray> &newBytes) const
{
    QList<ChangeEntry> entries;
    const auto changed = [&](const QString &column, const QVariant &oldValue, const QVariant &newValue) {
        entries << ChangeEntry{QStringLiteral("geändert"), c.table, id, newName, column, ChangeLog::text(oldValue),
                               ChangeLog::text(newValue), {}};
    };
    if (name != newName)
        changed(c.name, name, newName);
    if (fileName != newFileName)
        changed(c.fileName, fileName, newFileName);
    // Without new bytes the stored file is not being replaced, so its bytes are not compared and
    // get no entry.
    if (newBytes && bytes != *newBytes)
        changed(c.bytes, bytes, *newBytes);
    return entries;
}
