/*
 * Builds and runs the statements for the rows of one master table: reading a row, inserting it
 * under a counter-issued identifier, updating, deleting, checking for duplicates and filling a
 * list model. Table and column names go into the statement text in square brackets, while every
 * value is bound as a parameter. Update and remove each open a Transaction, read the row first so
 * the change log can record old values or the deleted row's first text, and commit only after both
 * the write and the log entry succeed. Create hands its insert to IdCounter::create as a callback
 * that receives the new identifier.
 */
#include "masterdata/MasterTableStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// Joins column names into a select list, for example {"Name 1", "Name 2"} gives "[Name 1], [Name
// 2]". The brackets let names with blanks stand in a statement. An empty list gives an empty
// string.
QString bracketed(const QStringList &columns)
{
    QStringList list;
    for (const QString &c : columns)
        list << QStringLiteral("[%1]").arg(c);
    return list.join(QStringLiteral(", "));
}

QString engineText(const QSqlQuery &q)
{
    return Sql::reason(q.lastError());
}

// Runs a prepared statement that must touch exactly one row.
bool execOnOneRow(QSqlQuery &q, QString *error)
{
    if (!Sql::exec(q, "Stammdatenzeile schreiben")) {
        if (error)
            *error = engineText(q);
        return false;
    }
    // Zero rows means the row was deleted in the meantime. More than one row fails with the same
    // text.
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("Der Datensatz ist nicht mehr vorhanden.");
        return false;
    }
    return true;
}

} // namespace

QString MasterTableStore::fitted(const QString &column, const QString &text) const
{
    // A width of zero or less means no declared width, and the text passes unchanged. With a width
    // of 20, a 25-character text keeps its first 20.
    const int width = RegisterSchema::width(m_table.name, column);
    return width > 0 ? text.left(width) : text;
}

// Returns nullopt when prepare or exec fails or no row has this identifier. The key column is not
// among the texts.
std::optional<QStringList> MasterTableStore::row(int id) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::prepare(q, QStringLiteral("SELECT %1 FROM [%2] WHERE [%3] = ?").arg(bracketed(m_table.columns), m_table.name, m_table.key), "Stammdatenzeile lesen"))
        return std::nullopt;
    q.addBindValue(id);
    if (!Sql::exec(q, "Stammdatenzeile lesen") || !q.next())
        return std::nullopt;
    QStringList texts;
    for (int i = 0; i < m_table.columns.size(); ++i)
        texts << q.value(i).toString();
    return texts;
}

IdCounter::Result MasterTableStore::create(const QStringList &texts, Prompter *prompter) const
{
    QSqlDatabase db = m_db;
    return IdCounter::create(
        m_db, m_table.counter,
        [&](int id, QString *error) {
            QSqlQuery q(db);
            // One placeholder for the key plus one per text column, so three columns give "?, ?,
            // ?, ?".
            QStringList marks(m_table.columns.size() + 1, QStringLiteral("?"));
            if (!Sql::prepare(q, QStringLiteral("INSERT INTO [%1] ([%2], %3) VALUES (%4)")
                               .arg(m_table.name, m_table.key, bracketed(m_table.columns), marks.join(QStringLiteral(", "))), "Stammdatenzeile anlegen")) {
                *error = engineText(q);
                return false;
            }
            // Binding follows the column list of the INSERT: the identifier first, then each text
            // cut to its width. If texts is shorter than columns, the missing entries are default
            // QStrings.
            q.addBindValue(id);
            for (int i = 0; i < m_table.columns.size(); ++i)
                q.addBindValue(fitted(m_table.columns.at(i), texts.value(i)));
            if (!Sql::exec(q, "Stammdatenzeile anlegen")) {
                *error = engineText(q);
                return false;
            }
            // The log records the same cut values that were inserted, keyed by column, together
            // with the first column's text. A false return passes the error text back to the
            // counter through *error.
            QVariantMap values;
            for (int i = 0; i < m_table.columns.size(); ++i)
                values.insert(m_table.columns.at(i), fitted(m_table.columns.at(i), texts.value(i)));
            return ChangeLog::append(db, ChangeLog::creation(m_table.name, id, fitted(m_table.columns.value(0), texts.value(0)), values),
                                     error);
        },
        prompter);
}

bool MasterTableStore::update(int id, const QStringList &texts, QString *error) const
{
    // If no transaction can be opened, nothing is written and the transaction's own error is
    // reported.
    Transaction transaction(m_db);
    if (!transaction.active()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    // The old texts are read inside the transaction, so they are the values this update
    // overwrites. If the read fails, before is empty, the update still runs and no change entries
    // are built.
    const std::optional<QStringList> before = row(id);
    QStringList assignments;
    for (const QString &c : m_table.columns)
        assignments << QStringLiteral("[%1] = ?").arg(c);
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, QStringLiteral("UPDATE [%1] SET %2 WHERE [%3] = ?")
                       .arg(m_table.name, assignments.join(QStringLiteral(", ")), m_table.key), "Stammdatenzeile ändern")) {
        if (error)
            *error = engineText(q);
        return false;
    }
    // The cut texts serve both for binding and for comparing. A column counts as changed only if
    // its stored value differs, so "Meier" replaced by "Meier" logs nothing.
    QStringList after;
    for (int i = 0; i < m_table.columns.size(); ++i) {
        after << fitted(m_table.columns.at(i), texts.value(i));
        q.addBindValue(after.last());
    }
    // The key is bound last because it fills the WHERE placeholder that follows the SET list.
    q.addBindValue(id);
    if (!execOnOneRow(q, error))
        return false;
    QList<ChangeEntry> entries;
    // Builds one entry per column whose text differs. Each entry names the row by the first
    // column's new text.
    for (int i = 0; before && i < m_table.columns.size(); ++i)
        if (before->value(i) != after.at(i))
            entries << ChangeEntry{QStringLiteral("geändert"), m_table.name, id, after.value(0), m_table.columns.at(i),
                                   before->value(i), after.at(i), {}};
    if (!ChangeLog::append(m_db, entries, error))
        return false;
    // An early return above leaves the transaction uncommitted, so the row and its log entries are
    // stored together or not at all.
    if (!transaction.commit()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    return true;
}

bool MasterTableStore::remove(int id, QString *error) const
{
    Transaction transaction(m_db);
    if (!transaction.active()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    // The row is read before it is deleted so the log entry can name its first text. If it cannot
    // be read, an empty string is used.
    const std::optional<QStringList> before = row(id);
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, QStringLiteral("DELETE FROM [%1] WHERE [%2] = ?").arg(m_table.name, m_table.key), "Stammdatenzeile löschen")) {
        if (error)
            *error = engineText(q);
        return false;
    }
    q.addBindValue(id);
    if (!execOnOneRow(q, error))
        return false;
    if (!ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), m_table.name, id, before ? before->value(0) : QString(), {}, {}, {}, {}},
                           error))
        return false;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    return true;
}

bool MasterTableStore::readList(const QString &statement, QSqlQueryModel &model) const
{
    QSqlQuery query(m_db);
    // On failure the model keeps its previous query.
    if (!Sql::exec(query, statement, "Stammdaten lesen"))
        return false;
    model.setQuery(std::move(query));
    return true;
}

// upper on both sides makes the comparison ignore case. The key condition leaves out the row being
// changed. If prepare or exec fails, the result is false, the same as "no duplicate".
bool MasterTableStore::exists(const QString &column, const QString &text, int exceptId) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!Sql::prepare(q, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE upper([%2]) = upper(?) AND [%3] <> ?")
                       .arg(m_table.name, column, m_table.key), "Stammdaten auf Doppel prüfen"))
        return false;
    q.addBindValue(text);
    q.addBindValue(exceptId);
    return Sql::exec(q, "Stammdaten auf Doppel prüfen") && q.next() && q.value(0).toInt() > 0;
}
