/*
 * Keeps the print address in the first row of Inc, ordered by ID_Tabellen. It reads the address as
 * a nullable integer and writes it together with a change-log entry in one transaction.
 */
#include "masterdata/PrintAddressStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<int> PrintAddressStore::id() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A NULL column gives nothing rather than 0.
    if (!Sql::exec(q, QStringLiteral("SELECT Druckadresse FROM Inc ORDER BY ID_Tabellen LIMIT 1"), "Druckadresse lesen") || !q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toInt();
}

// error must point somewhere, because each failure writes through it without a check.
bool PrintAddressStore::store(int id, QString *error) const
{
    Transaction transaction(m_db);
    if (!transaction.active()) {
        *error = transaction.error();
        return false;
    }
    QSqlQuery read(m_db);
    read.setForwardOnly(true);
    if (!Sql::exec(read, QStringLiteral("SELECT ID_Tabellen, Druckadresse FROM Inc ORDER BY ID_Tabellen LIMIT 1"), "Druckadresse lesen")) {
        *error = Sql::germanReason(read.lastError());
        return false;
    }
    if (!read.next()) {
        *error = QStringLiteral("Tabelle Inc ohne Zeile");
        return false;
    }
    const QVariant row = read.value(0);
    // Both values go through ChangeLog::text so the comparison below and the entry use the same
    // text; with 12 stored and id 12, nothing is logged but the update still runs.
    const QVariant oldValue = ChangeLog::text(read.value(1));
    const QVariant newValue = ChangeLog::text(id);
    QSqlQuery q(m_db);
    if (!Sql::exec(q, QStringLiteral("UPDATE Inc SET Druckadresse = ? WHERE ID_Tabellen = ?"), {id, row}, "Druckadresse speichern")) {
        *error = Sql::germanReason(q.lastError());
        return false;
    }
    // Choosing the address that is already the print address stores nothing new.
    if (oldValue != newValue
        && !ChangeLog::append(m_db, ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Inc"), row, {}, QStringLiteral("Druckadresse"),
                                                oldValue, newValue, {}},
                              error))
        return false;
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}
