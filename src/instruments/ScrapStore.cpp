/*
 * Writes rows to and deletes rows from the Schrott table, each together with a change-log entry.
 * scrap gets the next Schrott number through IdCounter::create, which hands that id to the lambda.
 * The lambda copies the instrument record into one new row and then appends the log entry. remove
 * reads the row's Kennung, deletes the row, logs the deletion and commits, all inside one
 * Transaction.
 */
#include "instruments/ScrapStore.h"

#include "common/DateText.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"

#include <QSqlError>
#include <QSqlQuery>

IdCounter::Result ScrapStore::scrap(const Entry &entry) const
{
    // IdCounter::create takes this local copy, and the lambda captures it by reference; both refer
    // to the same connection as m_db.
    QSqlDatabase db = m_db;
    return IdCounter::create(
        db, IdCounter::Counter::Schrott,
        [&](int id, QString *error) {
            QSqlQuery q(db);
            // The WHERE on ID_Verwaltung means an unknown instrument id inserts no row, which the
            // check below catches. The LEFT JOINs keep the row when the type or the holder is
            // missing, leaving those columns null. Placeholders are bound in order: new id,
            // identifier, date, reason, action, scrapper, instrument id.
            Sql::prepare(q, QStringLiteral(
                "INSERT INTO Schrott (ID_Schrott, Kennung, Verschrottet, [Erste-Prüfung], [Begründung], Vorgang, Werkzeug, "
                "[Letzter Anwender], Verschrotter) "
                "SELECT ?, ?, ?, v.[Erste-Prüfung], ?, ?, substr(w.Werkzeugname, 1, 20), substr(n.[Name 2], 1, 20), ? "
                "FROM Verwaltung v LEFT JOIN Werkzeug w ON w.ID_Werkzeug = v.Typ "
                "LEFT JOIN Namen n ON n.ID_Namen = v.Anwender WHERE v.ID_Verwaltung = ?"), "Verschrotten");
            q.addBindValue(id);
            q.addBindValue(entry.identifier.left(20));
            q.addBindValue(DateText::format(entry.date));
            q.addBindValue(entry.reason.left(50));
            q.addBindValue(entry.action.left(30));
            q.addBindValue(entry.scrapper.left(20));
            q.addBindValue(entry.instrumentId);
            // The error text depends on how the insert failed. A failed statement gives the
            // driver's error in German. A statement that ran but inserted no row gives "Datensatz
            // fehlt".
            if (!Sql::exec(q, "Verschrotten") || q.numRowsAffected() != 1) {
                *error = q.lastError().isValid() ? Sql::germanReason(q.lastError()) : QStringLiteral("Datensatz fehlt");
                return false;
            }
            // The lambda's result is the change log's result. An empty action is logged as a null
            // value, not as an empty string.
            return ChangeLog::append(db,
                                     ChangeEntry{QStringLiteral("verschrottet"), QStringLiteral("Verwaltung"), entry.instrumentId,
                                                 entry.identifier, {}, {},
                                                 entry.action.isEmpty() ? QVariant() : QVariant(entry.action), entry.reason},
                                     error);
        });
}

// The && chain stops at the first failing step, so commit is reached only when every step
// succeeded. If read.next() is false (no row with this id), nothing is deleted and the call
// returns false.
bool ScrapStore::remove(const QVariant &id) const
{
    // The entry and its line in the change log go together; the line names the scrapped
    // instrument's identifier as the row holds it.
    Transaction transaction(m_db);
    QSqlQuery read(m_db);
    read.setForwardOnly(true);
    QSqlQuery q(m_db);
    return transaction.active()
        && Sql::exec(read, QStringLiteral("SELECT Kennung FROM Schrott WHERE ID_Schrott = ?"), {id}, "Schrotteintrag lesen")
        && read.next()
        && Sql::exec(q, QStringLiteral("DELETE FROM Schrott WHERE ID_Schrott = ?"), {id}, "Schrotteintrag löschen")
        && q.numRowsAffected() == 1
        && ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Schrott"), id, read.value(0).toString(),
                                               {}, {}, {}, {}})
        && transaction.commit();
}
