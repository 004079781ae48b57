/*
 * Runs the SQL for one StoredFileKind, building each statement from the kind's table and column
 * names and binding every value. create leaves the identifier and the transaction to
 * IdCounter::create, whose callback inserts the row and its log entry. update and remove open a
 * Transaction and read the row as it stands. They then write with the placeholder guard, require
 * exactly one affected row, append the log entries and commit. Any failure returns before
 * commit(), with the reason in *error when a pointer is given.
 */
#include "masterdata/StoredFileStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Lets callers write return failed(...) in one step: the reason is stored when a pointer was
// given, and the result is always false.
bool failed(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A row as it stands before a change.
struct Before {
    QString name, fileName;
    // Filled only for an update that brings new bytes, since changes() compares bytes only then.
    QByteArray bytes; // read only when asked for
};

std::optional<Before> readBefore(QSqlDatabase db, const StoredFileKind &k, int id, bool withBytes, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString statement = QStringLiteral("SELECT %1, %2").arg(k.name, k.fileName);
    if (withBytes)
        statement += QStringLiteral(", ") + k.bytes;
    statement += QStringLiteral(" FROM %1 WHERE %2 = ?").arg(k.table, k.key);
    if (!Sql::exec(q, statement, {id}, "Datei der Stammdaten lesen")) {
        failed(error, Sql::reason(q.lastError()));
        return std::nullopt;
    }
    // No row means the identifier is unknown; the kind's gone text is reported instead of an
    // engine reason.
    if (!q.next()) {
        failed(error, k.gone);
        return std::nullopt;
    }
    return Before{q.value(0).toString(), q.value(1).toString(), withBytes ? q.value(2).toByteArray() : QByteArray()};
}

// The entries "geändert" for each of name, file name and bytes that differ from the row before
// (other bytes of the same size too, though the entry shows the same size twice).
QList<ChangeEntry> changes(const StoredFileKind &k, const Before &before, int id, const QString &newName,
                           const QString &newFileName, const std::optional<QByteArray> &newBytes)
{
    QList<ChangeEntry> entries;
    const auto changed = [&](const QString &column, const QVariant &oldValue, const QVariant &newValue) {
        entries << ChangeEntry{QStringLiteral("geändert"), k.table, id, newName, column, ChangeLog::text(oldValue),
                               ChangeLog::text(newValue), {}};
    };
    if (before.name != newName)
        changed(k.name, before.name, newName);
    if (before.fileName != newFileName)
        changed(k.fileName, before.fileName, newFileName);
    if (newBytes && before.bytes != *newBytes)
        changed(k.bytes, before.bytes, *newBytes);
    return entries;
}

} // namespace

// The width comes from RegisterSchema for this table and column. A width of 0 or less keeps the
// text whole; a width of 24 cuts a 30-character name to its first 24.
QString StoredFileStore::fitted(const QString &column, const QString &text) const
{
    const int width = RegisterSchema::width(m_kind.table, column);
    return width > 0 ? text.left(width) : text;
}

// The ? of this condition comes last in the statement, so its value must be appended after every
// other value; both callers call it after appending the identifier. The IS NULL test is needed
// because in SQL a NULL name compared with <> is not true, and such rows would otherwise be spared
// too.
QString StoredFileStore::sparingPlaceholder(QVariantList &values) const
{
    if (m_kind.placeholder.isEmpty())
        return {};
    values << m_kind.placeholder;
    return QStringLiteral(" AND (%1 IS NULL OR %1 <> ?)").arg(m_kind.name);
}

// The order text goes in unbound after ORDER BY, so it must be valid SQL, such as "Bildname
// COLLATE DE, ID_Bilder".
QString StoredFileStore::listStatement() const
{
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5").arg(m_kind.key, m_kind.name, m_kind.fileName, m_kind.table, m_kind.order);
}

std::optional<QByteArray> StoredFileStore::bytes(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A failed statement and a missing row both give an empty optional. A NULL column gives an
    // empty array.
    if (!Sql::exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_kind.bytes, m_kind.table, m_kind.key), {id},
                   m_kind.reading)
        || !q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

QString StoredFileStore::fileName(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Here a failure cannot be told apart from a row whose file name is empty.
    if (!Sql::exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_kind.fileName, m_kind.table, m_kind.key), {id},
                   m_kind.reading)
        || !q.next())
        return {};
    return q.value(0).toString();
}

IdCounter::Result StoredFileStore::create(const QString &name, const QString &fileName, const QByteArray &bytes,
                                          Prompter *prompter) const
{
    QSqlDatabase db = m_db;
    // The names are cut before the callback, so the row and its log entry get the same values.
    const QString newName = fitted(m_kind.name, name);
    const QString newFileName = fitted(m_kind.fileName, fileName);
    return IdCounter::create(
        db, m_kind.counter,
        [&](int id, QString *error) {
            QSqlQuery q(db);
            // A false return with *error set tells IdCounter::create that the row step failed.
            if (!Sql::exec(q,
                           QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                               .arg(m_kind.table, m_kind.key, m_kind.name, m_kind.fileName, m_kind.bytes),
                           {id, newName, newFileName, bytes}, m_kind.creating)) {
                *error = Sql::reason(q.lastError());
                return false;
            }
            // The file's bytes appear in the log by their size only.
            return ChangeLog::append(
                db,
                ChangeLog::creation(m_kind.table, id, newName,
                                    {{m_kind.name, newName}, {m_kind.fileName, newFileName}, {m_kind.bytes, bytes}}),
                error);
        },
        prompter);
}

bool StoredFileStore::update(int id, const QString &name, const QString &fileName, const std::optional<QByteArray> &bytes,
                             QString *error) const
{
    // The row and its entries in the change log go together.
    Transaction transaction(m_db);
    if (!transaction.active())
        return failed(error, transaction.error());
    // Bytes are read only when new bytes are given, since only then are they compared for the log.
    const std::optional<Before> before = readBefore(m_db, m_kind, id, bytes.has_value(), error);
    if (!before)
        return false;
    const QString newName = fitted(m_kind.name, name);
    const QString newFileName = fitted(m_kind.fileName, fileName);
    QVariantList values{newName, newFileName};
    // For pictures with new bytes the statement is "UPDATE Bilder SET Bildname = ?, Dateiname = ?,
    // Bild = ? WHERE ID_Bilder = ? AND (Bildname IS NULL OR Bildname <> ?)", with values in that
    // same order.
    QString statement = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?").arg(m_kind.table, m_kind.name, m_kind.fileName);
    if (bytes) {
        statement += QStringLiteral(", %1 = ?").arg(m_kind.bytes);
        values << *bytes;
    }
    statement += QStringLiteral(" WHERE %1 = ?").arg(m_kind.key);
    values << id;
    statement += sparingPlaceholder(values);
    QSqlQuery q(m_db);
    if (!Sql::exec(q, statement, values, m_kind.changing))
        return failed(error, Sql::reason(q.lastError()));
    // Zero rows means the row vanished after it was read or is the placeholder; both are reported
    // with the kind's gone text.
    if (q.numRowsAffected() != 1)
        return failed(error, m_kind.gone);
    // The log gets one entry per differing column, checked against the values as actually written
    // after cutting.
    if (!ChangeLog::append(m_db, changes(m_kind, *before, id, newName, newFileName, bytes), error))
        return false;
    if (!transaction.commit())
        return failed(error, transaction.error());
    return true;
}

bool StoredFileStore::remove(int id, QString *error) const
{
    Transaction transaction(m_db);
    if (!transaction.active())
        return failed(error, transaction.error());
    // The row is read without bytes, only for the name written into the deletion entry.
    const std::optional<Before> before = readBefore(m_db, m_kind, id, false, error);
    if (!before)
        return false;
    QVariantList values{id};
    const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_kind.table, m_kind.key) + sparingPlaceholder(values);
    QSqlQuery q(m_db);
    if (!Sql::exec(q, statement, values, m_kind.deleting))
        return failed(error, Sql::reason(q.lastError()));
    if (q.numRowsAffected() != 1)
        return failed(error, m_kind.gone);
    // The deletion entry carries only the action, table, identifier and former name; the remaining
    // fields stay empty.
    if (!ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), m_kind.table, id, before->name, {}, {}, {}, {}}, error))
        return false;
    if (!transaction.commit())
        return failed(error, transaction.error());
    return true;
}
