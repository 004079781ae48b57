/*
 * Reads and writes rows of table Kenner through one database handle, and reports failures as
 * booleans or result codes. Every lookup goes through readOne, which fills a User from the first
 * matching row in ID_User order. Update and remove run inside a Transaction: the row change, then
 * the ChangeLog entries, then the commit, so the commit is reached only after the log was
 * appended. Create hands identifier allocation to IdCounter, which calls back with the new id to
 * insert the row and its log entries. Names are cut to FieldWidth before storing, and the log
 * holds only the fact that a password was set.
 */
#include "masterdata/UserStore.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/IdCounter.h"

#include <QSqlError>
#include <QSqlQuery>

// Every column, the password included, goes into the model. The query is moved into the model even
// when it failed, so the model is replaced either way; the return value only tells whether the
// query ran.
bool UserStore::list(QSqlQueryModel &model) const
{
    QSqlQuery q(m_db);
    const bool ok = Sql::exec(q, QStringLiteral("SELECT * FROM Kenner"), "Anwender auflisten");
    model.setQuery(std::move(q));
    return ok;
}

// `where` is pasted into the SQL text, so it must be a fixed condition with exactly one "?" that
// `value` is bound to. With ORDER BY and LIMIT 1 the lowest ID_User wins when several rows match.
// A failed prepare or query gives nullopt, the same as no match.
std::optional<UserStore::User> UserStore::readOne(const QString &where, const QVariant &value) const
{
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, QStringLiteral("SELECT ID_User, Name, Nachname, Benutzername, Rechte, Kennwort FROM Kenner WHERE %1 "
                                  "ORDER BY ID_User LIMIT 1").arg(where), "Anwender lesen"))
        return std::nullopt;
    q.addBindValue(value);
    if (!Sql::exec(q, "Anwender lesen") || !q.next())
        return std::nullopt;
    User u;
    u.id = q.value(0).toInt();
    u.firstName = q.value(1).toString();
    u.lastName = q.value(2).toString();
    u.loginName = q.value(3).toString();
    u.rights = q.value(4).toString();
    u.storedPassword = q.value(5).toString();
    return u;
}

// Plain equality on Benutzername, without the upper() that loginNameTaken uses.
std::optional<UserStore::User> UserStore::findExact(const QString &loginName) const
{
    return readOne(QStringLiteral("Benutzername = ?"), loginName);
}

std::optional<UserStore::User> UserStore::byId(int id) const
{
    return readOne(QStringLiteral("ID_User = ?"), id);
}

// upper() on both sides makes "Meier" and "MEIER" collide; `exceptId` leaves out the row being
// renamed. A failed prepare or query returns false, which reports the name as free.
bool UserStore::loginNameTaken(const QString &loginName, int exceptId) const
{
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, QStringLiteral("SELECT COUNT(*) FROM Kenner WHERE upper(Benutzername) = upper(?) AND ID_User <> ?"), "Anmeldename prüfen"))
        return false;
    q.addBindValue(loginName);
    q.addBindValue(exceptId);
    return Sql::exec(q, "Anmeldename prüfen") && q.next() && q.value(0).toInt() > 0;
}

bool UserStore::recordLogin(int id, const QString &datLog, const std::optional<QString> &newHash, QString *error)
{
    QSqlQuery q(m_db);
    // One of two statements is chosen, so the password column is written only when a rehash is
    // supplied.
    const bool ok = newHash ? Sql::exec(q, QStringLiteral("UPDATE Kenner SET DatLog = ?, Kennwort = ? WHERE ID_User = ?"),
                                        {datLog, *newHash, id}, "Anmeldung vermerken")
                            : Sql::exec(q, QStringLiteral("UPDATE Kenner SET DatLog = ? WHERE ID_User = ?"), {datLog, id},
                                        "Anmeldung vermerken");
    if (!ok) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    // A successful statement that touched no row means the id no longer matches a user; it gets
    // its own message instead of a database reason.
    if (q.numRowsAffected() != 1) {
        if (error)
            *error = QStringLiteral("Der Benutzer ist nicht mehr in der Datenbank.");
        return false;
    }
    return true;
}

UserStore::CreateResult UserStore::create(const User &user, const QString &hash, const QString &created,
                                          Prompter &prompter, int *newId)
{
    // A copy of the handle for the callback, which runs with the id that IdCounter allocated.
    QSqlDatabase db = m_db;
    const auto result = IdCounter::create(
        m_db, IdCounter::Counter::Kenner,
        [&](int id, QString *error) {
            QSqlQuery q(db);
            if (!Sql::prepare(q, QStringLiteral("INSERT INTO Kenner (ID_User, Name, Nachname, Benutzername, Kennwort, Dat, Rechte) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)"), "Anwender anlegen")) {
                *error = Sql::germanReason(q.lastError());
                return false;
            }
            q.addBindValue(id);
            q.addBindValue(user.firstName.left(FieldWidth));
            q.addBindValue(user.lastName.left(FieldWidth));
            q.addBindValue(user.loginName.left(FieldWidth));
            q.addBindValue(hash);
            q.addBindValue(created);
            q.addBindValue(user.rights);
            if (!Sql::exec(q, "Anwender anlegen")) {
                *error = Sql::germanReason(q.lastError());
                return false;
            }
            // The password only as the fact that one was set: never its text or hash.
            const QString key = user.loginName.left(FieldWidth);
            // Each entry has action "neu", table Kenner, the new id, the stored login name as key,
            // the field, no old value and the stored new value.
            auto entry = [&](const QString &field, const QVariant &value) {
                return ChangeEntry{QStringLiteral("neu"), QStringLiteral("Kenner"), id, key, field, {}, value, {}};
            };
            return ChangeLog::append(db,
                                     {entry(QStringLiteral("Name"), user.firstName.left(FieldWidth)),
                                      entry(QStringLiteral("Nachname"), user.lastName.left(FieldWidth)),
                                      entry(QStringLiteral("Benutzername"), key), entry(QStringLiteral("Rechte"), user.rights),
                                      entry(QStringLiteral("Kennwort"), QStringLiteral("Kennwort geändert"))},
                                     error);
        },
        &prompter);
    // Written for every outcome, so after a failure it holds whatever id IdCounter put in its
    // result.
    if (newId)
        *newId = result.id;
    switch (result.outcome) {
    case IdCounter::Result::Outcome::Created: return CreateResult::Created;
    case IdCounter::Result::Outcome::CounterFailed: return CreateResult::CounterFailed;
    case IdCounter::Result::Outcome::RowFailed: return CreateResult::RowFailed;
    }
    // Reached only for a value outside the enum's three outcomes; treated as a row failure.
    return CreateResult::RowFailed;
}

bool UserStore::update(const User &user, const std::optional<QString> &newHash)
{
    Transaction transaction(m_db);
    if (!transaction.active())
        return false;
    // The row is read inside the transaction before the change, so the log can compare old and new
    // values; an unknown id fails here before any write.
    const std::optional<User> before = byId(user.id);
    if (!before)
        return false;
    QSqlQuery q(m_db);
    // The password column and its placeholder are added only with a new hash. The bind order below
    // must follow the text: names, rights, the optional hash, then the id.
    const QString passwordPart = newHash ? QStringLiteral(", Kennwort = ?") : QString();
    if (!Sql::prepare(q, QStringLiteral("UPDATE Kenner SET Name = ?, Nachname = ?, Benutzername = ?, Rechte = ?%1 WHERE ID_User = ?")
                       .arg(passwordPart), "Anwender ändern"))
        return false;
    // Cut to FieldWidth exactly as stored, so the comparison below logs the stored values;
    // storedPassword stays empty and is never bound.
    const User after{user.id, user.firstName.left(FieldWidth), user.lastName.left(FieldWidth), user.loginName.left(FieldWidth),
                     user.rights, {}};
    q.addBindValue(after.firstName);
    q.addBindValue(after.lastName);
    q.addBindValue(after.loginName);
    q.addBindValue(after.rights);
    if (newHash)
        q.addBindValue(*newHash);
    q.addBindValue(user.id);
    // No affected row fails before any log entry is written.
    if (!Sql::exec(q, "Anwender ändern") || q.numRowsAffected() != 1)
        return false;
    QList<ChangeEntry> entries;
    // Only changed fields get an entry; for example rights going from "rw" to "rwa" give one entry
    // with old "rw" and new "rwa".
    auto compare = [&](const QString &field, const QString &old, const QString &now) {
        if (old != now)
            entries << ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Kenner"), user.id, after.loginName, field, old, now, {}};
    };
    compare(QStringLiteral("Name"), before->firstName, after.firstName);
    compare(QStringLiteral("Nachname"), before->lastName, after.lastName);
    compare(QStringLiteral("Benutzername"), before->loginName, after.loginName);
    compare(QStringLiteral("Rechte"), before->rights, after.rights);
    // Never the password or its hash: only that it changed.
    if (newHash)
        entries << ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Kenner"), user.id, after.loginName,
                               QStringLiteral("Kennwort"), {}, QStringLiteral("Kennwort geändert"), {}};
    // The commit runs only when the log entries were appended.
    return ChangeLog::append(m_db, entries) && transaction.commit();
}

bool UserStore::remove(int id)
{
    Transaction transaction(m_db);
    if (!transaction.active())
        return false;
    // Read before the delete so the log can name the login; when the read fails, an empty name is
    // logged.
    const std::optional<User> before = byId(id);
    QSqlQuery q(m_db);
    if (!Sql::prepare(q, QStringLiteral("DELETE FROM Kenner WHERE ID_User = ?"), "Anwender löschen"))
        return false;
    q.addBindValue(id);
    // An id that matches no row fails here, with nothing logged.
    if (!Sql::exec(q, "Anwender löschen") || q.numRowsAffected() != 1)
        return false;
    return ChangeLog::append(m_db, ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Kenner"), id,
                                               before ? before->loginName : QString(), {}, {}, {}, {}})
        && transaction.commit();
}
