/*
 * Probes each schema piece on its own and queues statements only for the pieces that are missing,
 * recording a label for each in Result::applied. If nothing is queued, the function returns
 * success without asking mayWrite or writing anything. Otherwise mayWrite may veto, and then every
 * queued statement runs in one Transaction, in queue order. On any failure the result carries ok
 * false, an empty applied list and a German reason, and the transaction rolls back.
 */
#include "register/RegisterUpgrade.h"

#include "db/Sql.h"
#include "db/SqlDialect.h"
#include "db/SqliteFile.h"
#include "db/Transaction.h"
#include "register/template/RegisterSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

bool RegisterUpgrade::hasColumn(QSqlDatabase db, const QString &table, const QString &column)
{
    return SqlDialect::hasColumn(db, table, column);
}

bool RegisterUpgrade::hasTable(QSqlDatabase db, const QString &table)
{
    return SqlDialect::hasTable(db, table);
}

RegisterUpgrade::Result RegisterUpgrade::run(QSqlDatabase db, const std::function<QString()> &mayWrite)
{
    // The defaults are ok true with nothing applied, which is what an up-to-date register returns.
    Result result;
    QStringList statements;
    // Repair addresses: every instrument gets the placeholder address.
    if (!hasColumn(db, QStringLiteral("Verwaltung"), QStringLiteral("ID_Adresse"))) {
        // Existing rows are pointed at address 0, the placeholder row ensured further below.
        statements << QStringLiteral("ALTER TABLE Verwaltung ADD COLUMN ID_Adresse INTEGER")
                   << QStringLiteral("UPDATE Verwaltung SET ID_Adresse = 0");
        result.applied << QStringLiteral("Verwaltung.ID_Adresse");
    }
    // The Adressen 0 insert below names Telefon. Statements run in queue order, so a column queued
    // here exists by the time that insert runs.
    const bool hasPhone = hasColumn(db, QStringLiteral("Adressen"), QStringLiteral("Telefon"));
    if (!hasPhone) {
        statements << QStringLiteral("ALTER TABLE Adressen ADD COLUMN Telefon VARCHAR(25)");
        result.applied << QStringLiteral("Adressen.Telefon");
    }
    {
        QSqlQuery q(db);
        // This count runs at once, outside the later transaction; if it fails, nothing has been
        // written yet.
        if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Adressen WHERE Adressen_inc = 0"), "Datenbank anpassen") || !q.next()) {
            result.ok = false;
            result.error = Sql::germanReason(q.lastError());
            return result;
        }
        // The placeholder row is queued only when key 0 is absent, so running the upgrade again
        // never duplicates it.
        if (q.value(0).toInt() == 0) {
            statements << QStringLiteral("INSERT INTO Adressen (Adressen_inc, Anrede, Vorname, Name, Ort, Strasse, Telefon) "
                                         "VALUES (0, '_', '_', '_ ', '_', '_', ' .')");
            result.applied << QStringLiteral("Adressen 0");
        }
    }
    if (!hasTable(db, QStringLiteral("Einstellung"))) {
        statements << RegisterSchema::einstellungTable() << RegisterSchema::einstellungDefaults();
        result.applied << QStringLiteral("Einstellung");
    }
    if (!hasTable(db, QStringLiteral("Kalibrierhistorie"))) {
        statements << RegisterSchema::historyTable() << RegisterSchema::historyIndex();
        result.applied << QStringLiteral("Kalibrierhistorie");
    }
    if (!SqlDialect::hasIndex(db, QStringLiteral("Verwaltung_Kennung_nocase"))) {
        statements << RegisterSchema::caseFreeIdentifierIndex();
        result.applied << QStringLiteral("Index Kennung");
    }
    // Only for speed: a file that cannot be written opens without it.
    sqlite3 *file = SqlDialect::engineOf(db) == SqlDialect::Engine::SQLite ? SqliteFile::handle(db) : nullptr;
    // sqlite3_db_readonly returns 0 only for a writable main database. A read-only file, or any
    // engine other than SQLite, skips these indexes instead of failing the whole upgrade.
    if (file && sqlite3_db_readonly(file, "main") == 0
        && !SqlDialect::hasIndex(db, RegisterSchema::unusualIdentifierIndexName())) {
        statements << RegisterSchema::fileIndexes();
        result.applied << QStringLiteral("Index besondere Kennungen");
    }
    if (SqlDialect::engineOf(db) == SqlDialect::Engine::PostgreSQL
        && !SqlDialect::hasIndex(db, QStringLiteral("Verwaltung_Kennung_Deutsch"))) {
        // The first form of this index listed records without an identifier last.
        if (SqlDialect::hasIndex(db, QStringLiteral("Verwaltung_Kennung_DE")))
            statements << QStringLiteral("DROP INDEX Verwaltung_Kennung_DE");
        statements << RegisterSchema::germanOrderIndex();
        result.applied << QStringLiteral("Index Kennung DE");
    }
    // The change log and its counter.
    if (!hasTable(db, QStringLiteral("Änderungsprotokoll"))) {
        statements << RegisterSchema::createTable(QStringLiteral("Änderungsprotokoll")) << RegisterSchema::changeLogIndex();
        result.applied << QStringLiteral("Änderungsprotokoll");
    }
    if (!hasColumn(db, QStringLiteral("Inc"), QStringLiteral("ÄnderungsprotokollInc"))) {
        statements << QStringLiteral("ALTER TABLE Inc ADD COLUMN [ÄnderungsprotokollInc] INTEGER")
                   << QStringLiteral("UPDATE Inc SET [ÄnderungsprotokollInc] = 0");
        result.applied << QStringLiteral("Inc.ÄnderungsprotokollInc");
    }
    // Kennwort keeps its declared width: SQLite stores any length, the program allows what the
    // hash form needs.
    if (statements.isEmpty())
        return result;
    if (mayWrite) {
        // An empty string lets the writing go ahead; any text is a refusal and becomes the error,
        // with applied cleared.
        const QString refusal = mayWrite();
        if (!refusal.isEmpty())
            return {false, {}, refusal};
    }

    Transaction transaction(db);
    if (!transaction.active()) {
        result = {false, {}, transaction.error()};
        return result;
    }
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        if (!Sql::exec(q, statement, "Datenbank anpassen")) {
            // applied is cleared on failure so a caller never sees labels for pieces that were
            // rolled back.
            result = {false, {}, Sql::germanReason(q.lastError())};
            return result; // the transaction rolls back
        }
    }
    // A failed commit also reports failure with an empty applied list.
    if (!transaction.commit())
        result = {false, {}, transaction.error()};
    return result;
}
