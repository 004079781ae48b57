/*
 * Runs the bench's SQL through Sql::exec with bound parameters. It counts, appends and reads
 * calibration records and finds a reference in the module, and it reads instrument kinds from the
 * register. updateInstrument reads the old values, writes the new ones, runs the caller's extra
 * write and appends the change log, and it commits only when every step succeeded. A failure
 * inside the transaction returns with the reason in error.
 */
#include "testmodule/BenchStore.h"

#include "instruments/InstrumentLookup.h"

#include "common/DateText.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "testmodule/TestModuleSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

std::optional<int> BenchStore::countRecords(QSqlDatabase module, const QString &identifier)
{
    QSqlQuery q(module);
    // upper() on both sides makes "tm-01" count the records stored as "TM-01".
    if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE upper(Kennung) = upper(?)"), {identifier},
                   "Kalibrierberichte eines Messmittels zählen")
        || !q.next())
        return std::nullopt;
    // A module without matching records gives 0; nullopt comes only from a failed query.
    return q.value(0).toInt();
}

bool BenchStore::appendRecord(QSqlDatabase module, const QVariantMap &values, QString *error, qint64 *number)
{
    const QString table = QStringLiteral("Kalibrierliste");
    const QStringList known = TestModuleSchema::recordColumns();
    QStringList names, marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // IDKB is refused along with unknown names because it is the record number that
        // lastInsertId returns; when any key is refused, nothing is written.
        if (!known.contains(it.key()) || it.key() == QLatin1String("IDKB")) {
            if (error)
                *error = QStringLiteral("Unbekannte Spalte %1").arg(it.key());
            return false;
        }
        // Names are bracketed because column names such as "1B Messwert" contain spaces.
        names << QStringLiteral("[%1]").arg(it.key());
        marks << QStringLiteral("?");
        QVariant v = it.value();
        // A width of 0 or less applies no limit.
        const int width = TestModuleSchema::width(table, it.key());
        if (v.typeId() == QMetaType::QString) {
            // A text is written even when it is empty; only a missing value stays NULL.
            QString text = v.toString();
            if (width > 0)
                text.truncate(width);
            // A null QString would bind as NULL, so it becomes an empty string; non-text values
            // are bound unchanged.
            v = text.isNull() ? QStringLiteral("") : text;
        }
        bound << v;
    }
    QSqlQuery q(module);
    if (!Sql::exec(q,
                   QStringLiteral("INSERT INTO Kalibrierliste (%1) VALUES (%2)")
                       .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   bound, "Kalibrierbericht speichern")) {
        if (error)
            *error = Sql::germanReason(q.lastError());
        return false;
    }
    if (number)
        *number = q.lastInsertId().toLongLong();
    return true;
}

namespace {

// Maps each field name of a row to its value, so callers get every column without naming them.
QVariantMap columnsOf(const QSqlRecord &record)
{
    QVariantMap map;
    for (int i = 0; i < record.count(); ++i)
        map.insert(record.fieldName(i), record.value(i));
    return map;
}

} // namespace

std::optional<QVariantMap> BenchStore::record(QSqlDatabase module, qint64 number)
{
    QSqlQuery q(module);
    if (!Sql::exec(q, QStringLiteral("SELECT * FROM Kalibrierliste WHERE IDKB = ?"), {number}, "Kalibrierbericht lesen")
        || !q.next())
        return std::nullopt;
    return columnsOf(q.record());
}

QList<BenchStore::RecordResult> BenchStore::recordResults(QSqlDatabase module)
{
    QList<RecordResult> results;
    QSqlQuery q(module);
    // Forward-only, because the rows are read once in order.
    q.setForwardOnly(true);
    // A failed query returns the empty list, the same as a module with no records.
    if (!Sql::exec(q, QStringLiteral("SELECT * FROM Kalibrierliste ORDER BY IDKB"), "Ergebnisse der Kalibrierberichte lesen"))
        return results;
    while (q.next()) {
        const QSqlRecord r = q.record();
        results.append({r.value(QStringLiteral("Kennung")).toString(), r.value(QStringLiteral("Datum")),
                        r.value(QStringLiteral("Ergebnis")).toString(), columnsOf(r)});
    }
    return results;
}

std::optional<BenchStore::Reference> BenchStore::referenceFor(QSqlDatabase module, const QString &prefix)
{
    QSqlQuery q(module);
    // instr() finds the prefix anywhere in the identifier list, ignoring case; ORDER BY ReferenzID
    // LIMIT 1 picks the lowest ID when several match.
    if (!Sql::exec(q,
                   QStringLiteral("SELECT ReferenzID, Bezeichnung, [Nenngröße] FROM Referenzliste "
                                  "WHERE instr(upper([Messwerkzeug-Kennungen]), upper(?)) > 0 ORDER BY ReferenzID LIMIT 1"),
                   {prefix}, "Referenz zur Messmittelkennung suchen")
        || !q.next())
        return std::nullopt;
    return Reference{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

std::optional<QStringList> BenchStore::kinds(QSqlDatabase registerDb)
{
    QSqlQuery q(registerDb);
    if (!Sql::exec(q, QStringLiteral("SELECT Werkzeugname FROM Werkzeug ORDER BY ID_Werkzeug"), "Messmittelarten lesen"))
        return std::nullopt;
    QStringList kinds;
    while (q.next())
        kinds << q.value(0).toString();
    return kinds;
}

BenchStore::UpdateResult BenchStore::updateInstrument(QSqlDatabase registerDb, const QString &identifier,
                                                      const QDate &testDate, int status, const AlsoWrite &alsoWrite)
{
    UpdateResult result;
    // Failures before the transaction report ReadFailed; from the transaction on, a failure keeps
    // the default WriteFailed.
    if (!registerDb.isOpen()) {
        result.outcome = Update::ReadFailed;
        result.error = QStringLiteral("Keine Verbindung zur Messmittel-Datenbank");
        return result;
    }
    const auto ids = InstrumentLookup::matching(registerDb, identifier);
    if (!ids) {
        result.outcome = Update::ReadFailed;
        return result;
    }
    result.matches = int(ids->size());
    // Zero matches and two or more matches both give NotFound; matches tells them apart.
    if (ids->size() != 1) {
        result.outcome = Update::NotFound;
        return result;
    }
    Transaction transaction(registerDb);
    if (!transaction.active()) {
        result.error = transaction.error();
        return result;
    }
    QSqlQuery q(registerDb);
    // The values as they were, for the change log.
    if (!Sql::exec(q, QStringLiteral("SELECT Kennung, [Letzte-Prüfung], Status FROM Verwaltung WHERE ID_Verwaltung = ?"), {ids->first()},
                   "Prüfdatum und Status des Messmittels lesen")
        || !q.next()) {
        // When the SELECT ran but found no row there is no SQL error, so a fixed text is given.
        result.error = q.lastError().isValid() ? Sql::germanReason(q.lastError()) : QStringLiteral("Der Datensatz wurde nicht geändert.");
        return result;
    }
    const QSqlRecord before = q.record();
    // Releases the SELECT's result before the same query runs the UPDATE.
    q.finish();
    // The new values in the form they are written, so the change log compares them with the stored
    // ones.
    const QVariantMap after{{QStringLiteral("Letzte-Prüfung"), DateText::format(testDate)}, {QStringLiteral("Status"), status}};
    if (!Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = ?, Status = ? WHERE ID_Verwaltung = ?"),
                   {DateText::format(testDate), status, ids->first()}, "Prüfdatum und Status des Messmittels speichern")) {
        result.error = Sql::germanReason(q.lastError());
        return result;
    }
    // Exactly one row must change; otherwise the update counts as failed.
    if (q.numRowsAffected() != 1) {
        result.error = QStringLiteral("Der Datensatz wurde nicht geändert.");
        return result;
    }
    q.finish();
    // The caller's write runs after the update but before the change log and the commit, so when
    // it fails neither is reached.
    if (alsoWrite && !alsoWrite(ids->first(), &result.error))
        return result;
    QList<ChangeEntry> entries =
        ChangeLog::differences(QStringLiteral("Verwaltung"), ids->first(), before.value(0).toString(), before, after);
    for (ChangeEntry &entry : entries)
        entry.action = QStringLiteral("Prüfung übernommen");
    if (!ChangeLog::append(registerDb, entries, &result.error))
        return result;
    // Updated is set only after the commit succeeds.
    if (!transaction.commit()) {
        result.error = transaction.error();
        return result;
    }
    result.outcome = Update::Updated;
    return result;
}
