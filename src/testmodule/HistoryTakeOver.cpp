/*
 * Copies the calibration records of a module file into the register's history. `run` checks that
 * the register has a history, opens the module read-only, and reads its records and the register's
 * identifiers. It then writes each matching record and one change-log entry inside a single
 * transaction. Any write error returns before the commit. `report` turns the `Result` into German
 * lines for a message box or the console.
 */
#include "testmodule/HistoryTakeOver.h"

#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "testmodule/BenchStore.h"
#include "instruments/CalibrationHistory.h"
#include "instruments/HistoryStore.h"

#include <QFileInfo>

namespace {

// `taken` goes back to 0 because a failure returns before the commit, so no record counts as
// written. `module` and `records` keep what was already set.
HistoryTakeOver::Result failed(HistoryTakeOver::Result result, const QString &error)
{
    result.ok = false;
    result.error = error;
    result.taken = 0;
    return result;
}

QString quoted(const QString &text)
{
    // German typographic quotes, used around identifiers and dates in the skip lines.
    return QStringLiteral("„") + text + QStringLiteral("“");
}

} // namespace

HistoryTakeOver::Result HistoryTakeOver::run(QSqlDatabase registerDb, const QString &modulePath, const QString &password,
                                             const Progress &progress)
{
    Result result;
    result.module = QFileInfo(modulePath).fileName();
    if (!HistoryStore::available(registerDb))
        return failed(result, QStringLiteral("Das Verzeichnis hat keine Kalibrierhistorie."));
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    QString openError;
    const auto module = ConnectionFactory::open(modulePath, Connection::Mode::ReadOnly, password, &failure, &openError);
    if (!module)
        return failed(result, failure == ConnectionFactory::Failure::Missing
                                  ? QStringLiteral("Das Prüfmodul %1 gibt es nicht.").arg(modulePath)
                                  : QStringLiteral("Das Prüfmodul %1 kann nicht geöffnet werden: %2").arg(modulePath, openError));
    const QSqlDatabase moduleDb = module->db();
    const QList<BenchStore::RecordResult> records = BenchStore::recordResults(moduleDb);
    // An empty record list alone is no error. A module whose Kalibrierliste table is empty runs
    // through and reports zero records. Only a file with neither records nor that table is
    // refused.
    if (records.isEmpty() && !moduleDb.tables().contains(QStringLiteral("Kalibrierliste")))
        return failed(result, QStringLiteral("Die Datei %1 ist kein Prüfmodul.").arg(result.module));
    result.records = int(records.size());
    // Maps an upper-cased identifier to the register's spellings of it. Lookups through it
    // therefore ignore case.
    const auto identifiers = HistoryStore::identifiers(registerDb);
    if (!identifiers)
        return failed(result, QStringLiteral("Die Kennungen des Verzeichnisses können nicht gelesen werden."));
    const QString client = CalibrationHistory::clientOf(moduleDb);

    Transaction transaction(registerDb);
    if (!transaction.active())
        return failed(result, transaction.error());
    for (int i = 0; i < records.size(); ++i) {
        const BenchStore::RecordResult &record = records.at(i);
        // IDKB is the module's record number. It names the record in skip lines and goes with the
        // module file name and client into the source of the history rows.
        const qint64 number = record.columns.value(QStringLiteral("IDKB")).toLongLong();
        const QString identifier = record.identifier.trimmed();
        const QString name = QStringLiteral("Satz %1, Kennung %2: ").arg(number).arg(quoted(identifier));
        // Called before record `i` is handled, so `done` counts finished records. The final
        // `total`/`total` call comes only after the commit.
        if (progress)
            progress(i, int(records.size()));
        // `rowsOf` yields nothing when the record's date cannot be read, and such a record is
        // skipped.
        const auto rows = CalibrationHistory::rowsOf(record.columns, {result.module, client, number});
        if (!rows) {
            result.skipped << name + QStringLiteral("Datum %1 unlesbar").arg(quoted(record.date.toString()));
            continue;
        }
        // An empty identifier counts as unknown without a lookup. Exactly one spelling is needed:
        // none means unknown, and two (e.g. "ab1" and "AB1") mean ambiguous. The write uses the
        // register's own spelling.
        const QStringList spellings = identifier.isEmpty() ? QStringList() : identifiers->value(identifier.toUpper());
        if (spellings.size() != 1) {
            result.skipped << name + (spellings.isEmpty() ? QStringLiteral("im Verzeichnis unbekannt")
                                                          : QStringLiteral("im Verzeichnis nicht eindeutig"));
            continue;
        }
        QString error;
        // `appendNew` gives nothing on an error, which aborts the whole run. It gives false when
        // the record is already there and true when it was written.
        const auto written = HistoryStore::appendNew(registerDb, spellings.first(), *rows, &error);
        if (!written)
            return failed(result, error);
        if (*written)
            ++result.taken;
        else
            ++result.duplicates;
    }
    // One entry in the change log for the run, with its counts.
    QString error;
    // The log entry is part of the same transaction. With 10 records, 7 written, 2 present and 1
    // skipped, it reads "7 Sätze übernommen, 2 schon vorhanden, 1 übersprungen".
    if (!ChangeLog::append(registerDb,
                           ChangeEntry{QStringLiteral("übernommen"), QStringLiteral("Kalibrierhistorie"), {}, result.module, {}, {},
                                       QStringLiteral("%1 Sätze übernommen, %2 schon vorhanden, %3 übersprungen")
                                           .arg(result.taken)
                                           .arg(result.duplicates)
                                           .arg(result.skipped.size()),
                                       {}},
                           &error))
        return failed(result, error);
    if (!transaction.commit())
        return failed(result, transaction.error());
    if (progress)
        progress(int(records.size()), int(records.size()));
    result.ok = true;
    return result;
}

QString HistoryTakeOver::report(const Result &result)
{
    if (!result.ok)
        return QStringLiteral("Die Historie wurde nicht übernommen:\n") + result.error;
    QStringList lines;
    // "Übersprungen" counts duplicates plus named skips. For example, 2 duplicates and 1 unknown
    // identifier give 3, followed by the indented duplicate count and then the one named line.
    lines << QStringLiteral("Prüfmodul %1: %2 Kalibrierungen").arg(result.module).arg(result.records)
          << QStringLiteral("Übernommen: %1").arg(result.taken)
          << QStringLiteral("Übersprungen: %1").arg(result.skippedCount());
    if (result.duplicates > 0)
        lines << QStringLiteral("  schon in der Historie: %1").arg(result.duplicates);
    for (const QString &line : result.skipped)
        lines << QStringLiteral("  ") + line;
    return lines.join(QLatin1Char('\n'));
}
