// The change log at scale, on copies of the benchmark register (100,000 instruments):
// - saving an instrument's remark through the program, which writes its change-log entry in the
//   same transaction, beside the same program path with the log's writing left out (target:
//   within 1.2 ×), and beside the UPDATE alone without anything of the program;
// - checking a chain of 1,000,000 entries ("Protokoll prüfen"; target: under 10 s). The register
//   with that log is made once beside the benchmark register as "Gross-Protokoll.czw".
// Saving a calibration record with its log entries is measured by kalidor_bench
// (SaveCalibration_program beside SaveCalibration_withoutLog and the bare statements).

#include "BenchEnvironment.h"

#include "common/SettingsStore.h"
#include "db/Connection.h"
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "instruments/InstrumentStore.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogVerifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

BenchEnvironment *environment = nullptr;
QString logRegister;
constexpr int Entries = 1000000;

QString password()
{
    return QString::fromLatin1(SettingsStore::DefaultDatabasePassword);
}

// A million entries, ten per instrument, each naming the remark the instrument holds, so that
// the check of the current values finds every instrument as logged.
QString makeLogRegister(const QString &target)
{
    QString error;
    auto connection = environment->openUpgradedCopy(target, &error);
    if (!connection)
        return error;
    QSqlDatabase db = connection->db();
    struct Instrument {
        int id;
        QString identifier;
        QVariant remark;
    };
    std::vector<Instrument> instruments;
    {
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("SELECT ID_Verwaltung, Kennung, Bemerkung FROM Verwaltung ORDER BY ID_Verwaltung"),
                       "Messung: Messmittel lesen"))
            return q.lastError().text();
        while (q.next())
            instruments.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2)});
    }
    ChangeLog::setActor(1, QStringLiteral("Admin"));
    const int perTransaction = 10000;
    for (int done = 0; done < Entries; done += perTransaction) {
        QList<ChangeEntry> entries;
        for (int n = done; n < done + perTransaction; ++n) {
            const Instrument &i = instruments[std::size_t(n) % instruments.size()];
            entries << ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), i.id, i.identifier,
                                   QStringLiteral("Bemerkung"), QStringLiteral("Stand %1").arg(n), i.remark, {}};
        }
        Transaction transaction(db);
        if (!ChangeLog::append(db, entries, &error))
            return error;
        if (!transaction.commit())
            return transaction.error();
    }
    ChangeLog::clearActor();
    return {};
}

void verifyMillion(benchmark::State &state)
{
    QString error;
    auto connection = ConnectionFactory::open(logRegister, Connection::Mode::ReadOnly, password(), nullptr, &error);
    if (!connection) {
        state.SkipWithError(qUtf8Printable(error));
        return;
    }
    ChangeLogVerifier::Result result;
    qint64 reports = 0;
    for (auto _ : state) {
        reports = 0;
        result = ChangeLogVerifier::verify(connection->db(), [&reports](qint64, qint64) {
            ++reports;
            return true;
        });
        if (!result.intact()) {
            state.SkipWithError(qUtf8Printable(result.message));
            return;
        }
    }
    state.SetLabel(QStringLiteral("%1 Einträge, %2 Fortschrittsmeldungen").arg(result.entries).arg(reports).toStdString());
}

QTemporaryDir *saveFolder = nullptr;

// Saves instrument 42's remark through InstrumentStore, one transaction per save, on a fresh copy
// of the register; with `logged` false the program's path is the same but the log's writing is
// left out (ChangeLog::MeasurementPause).
void saveInstrument(benchmark::State &state, bool logged)
{
    QString error;
    const std::unique_ptr<Connection> connection = environment->openUpgradedCopy(saveFolder->filePath(QStringLiteral("Speichern.czw")), &error);
    if (!connection) {
        state.SkipWithError(qUtf8Printable(error));
        return;
    }
    ChangeLog::setActor(1, QStringLiteral("Admin"));
    std::optional<ChangeLog::MeasurementPause> pause;
    if (!logged)
        pause.emplace();
    InstrumentStore store(connection->db());
    int n = 0;
    for (auto _ : state) {
        if (!store.update(42, {{QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung %1").arg(++n)}}, &error)) {
            state.SkipWithError(qUtf8Printable(error));
            break;
        }
    }
    pause.reset();
    const qint64 entries = ChangeLogVerifier::verify(connection->db()).entries;
    state.SetLabel(QStringLiteral("%1 Einträge im Protokoll").arg(entries).toStdString());
    ChangeLog::clearActor();
}

void SaveInstrument_program(benchmark::State &state)
{
    saveInstrument(state, true);
}

// The same path without the log's entries.
void SaveInstrument_withoutLog(benchmark::State &state)
{
    saveInstrument(state, false);
}

// The same change without a log: the UPDATE alone in its own transaction on the same file, with
// the program's durability settings.
void SaveInstrument_bare(benchmark::State &state)
{
    const QString file = saveFolder->filePath(QStringLiteral("Speichern.czw"));
    // Run on its own (or first, with the repetitions interleaved): the copy is made here.
    if (!QFileInfo::exists(file)) {
        QString error;
        if (!environment->openUpgradedCopy(file, &error)) {
            state.SkipWithError(qUtf8Printable(error));
            return;
        }
    }
    const QByteArray path = file.toUtf8();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("Register lässt sich nicht öffnen");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Verwaltung SET Bemerkung = ? WHERE ID_Verwaltung = 42", -1, &update, nullptr);
    int n = 0;
    for (auto _ : state) {
        const QByteArray text = QStringLiteral("Bemerkung %1").arg(++n).toUtf8();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("COMMIT fehlgeschlagen");
            break;
        }
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(SaveInstrument_program)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SaveInstrument_withoutLog)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(SaveInstrument_bare)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(verifyMillion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    saveFolder = &folder;
    BenchStart start;
    start.refuseServer = "Die Messung des Änderungsprotokolls läuft auf einer Registerdatei.";
    start.peakMemory = true;
    start.prepare = [](BenchEnvironment &env) -> QString {
        environment = &env;
        logRegister = QFileInfo(env.registerPath()).dir().filePath(QStringLiteral("Gross-Protokoll.czw"));
        if (QFileInfo::exists(logRegister))
            return {};
        std::fprintf(stderr, "Register mit 1.000.000 Einträgen im Änderungsprotokoll wird angelegt …\n");
        const QString partial = QFileInfo(logRegister).dir().filePath(QStringLiteral("Gross-Protokoll-entsteht.czw"));
        const QString error = makeLogRegister(partial);
        if (!error.isEmpty())
            return error;
        if (!QFile::rename(partial, logRegister))
            return QStringLiteral("%1 kann nicht umbenannt werden").arg(partial);
        return {};
    };
    return runBenchmarks(argc, argv, start);
}
