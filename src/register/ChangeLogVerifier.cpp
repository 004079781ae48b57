/*
 * Checks the change log in three passes inside one read snapshot. First it reads the entry count
 * and the program's own counter of entries written. Then it walks every entry in number order,
 * checking the numbering and the hash chain and remembering the last logged value of each column
 * of each Verwaltung row. Finally it compares those values with the rows of Verwaltung as they
 * stand now. The first fault found ends the check as Broken; a read error ends it as Failed, and a
 * false from the progress callback ends it as Cancelled.
 */
#include "register/ChangeLogVerifier.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Entries between two progress reports.
constexpr qint64 kProgressStep = 4096;

// One logged value and the number of the entry that logged it; that number is reported when the
// current value differs.
struct Logged {
    QVariant value;
    qint64 entry = 0;
};

// entries holds how many entries were checked before the read failed, 0 when the failure came
// before the walk.
ChangeLogVerifier::Result failed(const QSqlQuery &q, qint64 entries = 0)
{
    ChangeLogVerifier::Result r;
    r.outcome = ChangeLogVerifier::Result::Outcome::Failed;
    r.entries = entries;
    r.message = QStringLiteral("Das Änderungsprotokoll kann nicht gelesen werden: %1").arg(Sql::germanReason(q.lastError()));
    return r;
}

ChangeLogVerifier::Result broken(qint64 entry, qint64 entries, const QString &message)
{
    ChangeLogVerifier::Result r;
    r.outcome = ChangeLogVerifier::Result::Outcome::Broken;
    r.entry = entry;
    r.entries = entries;
    r.message = message;
    return r;
}

QString shown(const QVariant &value)
{
    // Null shows as "(leer)" and any other value in quotes, so an empty text and a missing value
    // read differently in the message.
    return value.isNull() ? QStringLiteral("(leer)") : QStringLiteral("„%1“").arg(value.toString());
}

} // namespace

ChangeLogVerifier::Result ChangeLogVerifier::verify(QSqlDatabase db, const Progress &progress)
{
    // All reads share one snapshot, so rows written in the meantime cannot make the count, the
    // entries and the instrument table disagree.
    Transaction snapshot(db, Transaction::Kind::Snapshot);
    if (!snapshot.active()) {
        // A default Result is Failed, with entry and entries both 0.
        Result r;
        r.message = QStringLiteral("Das Änderungsprotokoll kann nicht gelesen werden: %1").arg(snapshot.error());
        return r;
    }
    qint64 total = 0, counter = 0;
    {
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]"), "Änderungsprotokoll prüfen: zählen") || !q.next())
            return failed(q);
        total = q.value(0).toLongLong();
        // The counter holds how many entries the program has written, and a NULL counter counts as
        // 0. Only the first Inc row by ID_Tabellen is read.
        if (!Sql::exec(q, QStringLiteral("SELECT IFNULL([ÄnderungsprotokollInc], 0) FROM Inc ORDER BY ID_Tabellen LIMIT 1"),
                       "Änderungsprotokoll prüfen: Zähler lesen") || !q.next())
            return failed(q);
        counter = q.value(0).toLongLong();
    }
    if (progress && !progress(0, total))
        return Result{Result::Outcome::Cancelled, 0, 0, QStringLiteral("Die Prüfung wurde abgebrochen.")};

    // The values last logged for each instrument, by its ID_Verwaltung and column.
    QHash<qint64, QHash<QString, Logged>> instruments;
    QSet<qint64> removedInstruments;
    const QString instrumentTable = QStringLiteral("Verwaltung");

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!Sql::exec(q, QStringLiteral("SELECT %1 FROM [Änderungsprotokoll] ORDER BY ID_Protokoll").arg(ChangeLog::columnList()),
                   "Änderungsprotokoll prüfen: lesen"))
        return failed(q);
    // Starts empty, so entry 1's hash is computed against an empty predecessor.
    QByteArray previous;
    qint64 expected = 1, done = 0;
    while (q.next()) {
        const ChangeLog::Stored s = ChangeLog::storedFrom(q);
        ++done;
        // An entry numbered above the counter was not written by the program: with counter 10,
        // entry 11 is reported as inserted.
        if (s.number > counter)
            return broken(s.number, done,
                          QStringLiteral("Eintrag %1 wurde eingefügt: das Programm hat nur %2 Einträge geschrieben.")
                              .arg(s.number).arg(counter));
        // Numbers must run 1, 2, 3 without a gap. If 5 is expected but entry 8 is read, entries 5
        // to 7 are missing and 5 is reported. If 5 is expected but entry 3 is read, entry 3 is
        // reported as out of place.
        if (s.number != expected)
            return broken(s.number > expected ? expected : s.number, done,
                          s.number > expected
                              ? QStringLiteral("Vor Eintrag %1 wurden Einträge entfernt (Eintrag %2 bis %3 fehlen).")
                                    .arg(s.number).arg(expected).arg(s.number - 1)
                              : QStringLiteral("Eintrag %1 steht nicht an seiner Stelle.").arg(s.number));
        // Each hash is computed from the entry and its predecessor's hash, so any change to a
        // stored entry shows up as a mismatch here.
        if (ChangeLog::hashOf(s, previous) != s.hash)
            return broken(s.number, done, QStringLiteral("Eintrag %1 wurde außerhalb des Programms verändert.").arg(s.number));
        previous = s.hash;
        ++expected;

        // Only entries about Verwaltung rows are tracked. An entry without a field stands for the
        // whole row, and a deletion drops what was logged for it, so that row is not looked for
        // later. An entry with a field records its new value under the entry's number.
        if (s.table == instrumentTable && !s.row.isNull()) {
            const qint64 id = s.row.toLongLong();
            if (s.field.isNull()) {
                if (s.action == QLatin1String("gelöscht")) {
                    instruments.remove(id);
                    removedInstruments.insert(id);
                }
            } else {
                instruments[id].insert(s.field.toString(), Logged{s.newValue, s.number});
                removedInstruments.remove(id);
            }
        }
        // Progress is reported every 4096 entries (at 4096, 8192, and so on). A false return
        // cancels with the count checked so far.
        if (progress && done % kProgressStep == 0 && !progress(done, total))
            return Result{Result::Outcome::Cancelled, 0, done, QStringLiteral("Die Prüfung wurde abgebrochen.")};
    }
    if (q.lastError().isValid())
        return failed(q, done);
    // Entries removed from the end leave the counter above the last number. With 8 entries read
    // (expected now 9) and counter 10, entries 9 to 10 are reported missing after entry 8.
    if (counter >= expected)
        return broken(expected, done,
                      QStringLiteral("Nach Eintrag %1 wurden Einträge entfernt (Eintrag %2 bis %3 fehlen).")
                          .arg(expected - 1).arg(expected).arg(counter));
    if (progress && !progress(done, total))
        return Result{Result::Outcome::Cancelled, 0, done, QStringLiteral("Die Prüfung wurde abgebrochen.")};

    // The instruments against their last logged values.
    if (!instruments.isEmpty()) {
        QSqlQuery v(db);
        v.setForwardOnly(true);
        if (!Sql::exec(v, QStringLiteral("SELECT * FROM Verwaltung ORDER BY ID_Verwaltung"), "Änderungsprotokoll prüfen: Geräte lesen"))
            return failed(v, done);
        QSet<qint64> seen;
        while (v.next()) {
            const QSqlRecord record = v.record();
            const qint64 id = record.value(QStringLiteral("ID_Verwaltung")).toLongLong();
            const auto found = instruments.constFind(id);
            if (found == instruments.cend())
                continue;
            seen.insert(id);
            const QString identifier = record.value(QStringLiteral("Kennung")).toString();
            for (auto it = found->cbegin(); it != found->cend(); ++it) {
                // A logged column that the table no longer has is not compared.
                if (record.indexOf(it.key()) < 0)
                    continue;
                // The current value goes through ChangeLog::text and is then compared with the
                // logged value by nullness and by text.
                const QVariant now = ChangeLog::text(record.value(it.key()));
                const QVariant logged = it->value;
                if (now.isNull() == logged.isNull() && now.toString() == logged.toString())
                    continue;
                return broken(it->entry, done,
                              QStringLiteral("Gerät %1: %2 ist %3, zuletzt protokolliert %4 (Eintrag %5); die Änderung hat keinen Eintrag.")
                                  .arg(identifier, it.key(), shown(now), shown(logged))
                                  .arg(it->entry));
            }
        }
        if (v.lastError().isValid())
            return failed(v, done);
        // An instrument with logged values but no row left in Verwaltung was removed without a
        // deletion entry. The report names its highest logged entry number.
        for (auto it = instruments.cbegin(); it != instruments.cend(); ++it) {
            if (seen.contains(it.key()))
                continue;
            qint64 last = 0;
            for (const Logged &l : it.value())
                last = std::max(last, l.entry);
            return broken(last, done,
                          QStringLiteral("Das Gerät mit der Nummer %1 wurde ohne Eintrag entfernt (zuletzt Eintrag %2).")
                              .arg(it.key()).arg(last));
        }
    }
    // Reached only after all three passes. The message uses the singular for exactly one entry.
    Result r;
    r.outcome = Result::Outcome::Intact;
    r.entries = done;
    r.message = done == 1 ? QStringLiteral("Das Änderungsprotokoll ist unversehrt: 1 Eintrag geprüft.")
                          : QStringLiteral("Das Änderungsprotokoll ist unversehrt: %1 Einträge geprüft.").arg(done);
    return r;
}
