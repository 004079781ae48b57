// The calibration history at scale: the benchmark register (100,000 instruments) with 1,000,000
// history rows (five calibrations of two test points per instrument, made once beside the
// register as "Gross-Historie.czw").
// - "Verlauf" of one instrument: its rows read, the calibrations and the chart series built and
//   the interval advised, as the window does when the Verlauf opens. Target: under 50 ms.
// - "Historie übernehmen" of the benchmark module (10,000 records) into a fresh copy of the
//   register. Target: under 5 s.

#include "BenchEnvironment.h"

#include "db/Connection.h"
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "instruments/InstrumentHistory.h"
#include "instruments/IntervalAdvice.h"
#include "common/SettingsStore.h"
#include "testmodule/HistoryTakeOver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// Set by the prepare hook in main before any benchmark runs; makeHistoryRegister and
// historieUebernehmen dereference it without a check.
BenchEnvironment *environment = nullptr;
// Path of the large history register, in the same directory as the benchmark register; filled in
// by prepare and opened by verlauf.
QString historyRegister;

QString password()
{
    // Both benchmarks open their registers with the default database password, read as Latin-1.
    return QString::fromLatin1(SettingsStore::DefaultDatabasePassword);
}

// Five calibrations a year apart for every instrument, each with two test points whose
// deviations drift a little; one in ten of the later ones out of tolerance.
QString makeHistoryRegister(const QString &target)
{
    // Returns an error text, empty on success; prepare in main relies on that to tell a finished
    // build from a failed one.
    QString error;
    auto connection = environment->openUpgradedCopy(target, &error);
    if (!connection)
        return error;
    QSqlDatabase db = connection->db();
    // Identifier and last test date of every instrument, read completely in their own scope so the
    // reading query is gone before the transaction and the insert statement start.
    std::vector<std::pair<QString, QDate>> instruments;
    {
        QSqlQuery q(db);
        if (!Sql::exec(q, QStringLiteral("SELECT Kennung, [Letzte-Prüfung] FROM Verwaltung"), "Messung: Messmittel lesen"))
            return q.lastError().text();
        while (q.next())
            instruments.emplace_back(q.value(0).toString(), QDate::fromString(q.value(1).toString(), QStringLiteral("dd.MM.yyyy")));
    }
    // A fixed seed, so every build of the file draws the same drifts, outcomes and noise.
    std::mt19937 random(20261216);
    // Both bounds are inclusive: pick(0, 9) yields one of ten values.
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // All rows go in through one transaction and one prepared statement, committed once after the
    // last row.
    Transaction transaction(db);
    QSqlQuery q(db);
    // Five of the eighteen columns are constants in the SQL text, so each row binds thirteen
    // values, in the order of the remaining placeholders.
    if (!Sql::prepare(q, QStringLiteral("INSERT INTO Kalibrierhistorie (Kennung, Datum, Modul, Kunde, Satznummer, [Prüfer], "
                                        "[PrüfKlasse], Zeile, [Prüfpunkt], Sollwert, Messwert, Referenz, "
                                        "[Zulässige Abweichung], Abweichung, Prozent, Urteil, Ergebnis, Befund) "
                                        "VALUES (?, ?, ?, 'Kalibrierdienst', ?, 'Prüfer', '0,05', ?, ?, ?, ?, '1', 0.05, ?, ?, ?, ?, ?)"),
                      "Messung: Historie schreiben"))
        return q.lastError().text();
    // Numbers calibrations, not rows: both test points of one calibration share a record number.
    int record = 0;
    for (const auto &[identifier, last] : instruments) {
        // Instruments without a readable last test date get a fixed newest date.
        const QDate newest = last.isValid() ? last : QDate(2026, 6, 1);
        // Per-instrument drift between -0.001 and +0.001, scaled below by the calibration index
        // and the test point.
        const double drift = pick(-10, 10) / 10000.0;
        for (int c = 0; c < 5; ++c) {
            // c runs 0 to 4, so the dates are newest minus four years up to newest itself, one
            // year apart.
            const QDate date = newest.addYears(c - 4);
            // Only the newest calibration (c == 4) can be withheld, one time in ten; the
            // short-circuit draws a random number only for that one, which keeps the random
            // sequence tied to this order.
            const bool released = c < 4 || pick(0, 9) != 0;
            ++record;
            for (int point = 1; point <= 2; ++point) {
                const double nominal = point == 1 ? 41.3 : 100.0;
                // Example: drift 0.0005, c = 3, point 2 gives 0.003, plus noise of -0.005 to
                // +0.005, so a deviation between -0.002 and 0.008.
                const double deviation = drift * c * point + pick(-5, 5) / 1000.0;
                q.addBindValue(identifier);
                q.addBindValue(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:00:00"));
                q.addBindValue(QStringLiteral("Kampagne %1.kbb").arg(date.year()));
                q.addBindValue(record);
                q.addBindValue(point);
                q.addBindValue(QStringLiteral("1.%1").arg(point));
                q.addBindValue(nominal);
                q.addBindValue(nominal + deviation);
                q.addBindValue(deviation);
                // Share of the allowed 0.05, rounded: a deviation of -0.02 gives 0.02 / 0.05 × 100
                // = "40 %".
                q.addBindValue(QStringLiteral("%1 %").arg(qRound(std::abs(deviation) / 0.05 * 100)));
                // At most 0.001 × 4 × 2 + 0.005 = 0.013 from the formula above, well inside 0.05,
                // so every row is judged "in Ordnung"; only the release status varies.
                q.addBindValue(std::abs(deviation) <= 0.05 ? QStringLiteral("in Ordnung") : QStringLiteral("Abweichung"));
                q.addBindValue(released ? QStringLiteral("Freigegeben") : QStringLiteral("Nicht freigegeben"));
                q.addBindValue(QStringLiteral("Sichtprüfung bestanden."));
                if (!Sql::exec(q, "Messung: Historie schreiben"))
                    return q.lastError().text();
            }
        }
    }
    // Releases the prepared statement before the commit.
    q.finish();
    if (!transaction.commit())
        return transaction.error();
    // Refreshes the planner statistics after the bulk load; its result is not checked.
    QSqlQuery analyse(db);
    Sql::exec(analyse, QStringLiteral("ANALYZE"), "Messung: Statistik");
    return {};
}

void verlauf(benchmark::State &state)
{
    QString error;
    // Opened once outside the timed loop; each iteration then does only the work of opening one
    // Verlauf.
    auto connection = ConnectionFactory::open(historyRegister, Connection::Mode::ReadWrite, password(), nullptr, &error);
    if (!connection) {
        state.SkipWithError(qUtf8Printable(error));
        return;
    }
    const IntervalAdvice::Settings settings;
    // Cycled in turn; each must exist in the register, or the benchmark stops with an error on the
    // first miss.
    const QStringList identifiers{QStringLiteral("MS 00042"), QStringLiteral("MS 01234"), QStringLiteral("DS 00077")};
    int n = 0;
    qsizetype points = 0;
    for (auto _ : state) {
        InstrumentHistory history;
        // n++ % 3 walks the identifiers 0, 1, 2, 0, …
        if (history.load(connection->db(), identifiers.at(n++ % identifiers.size())) != InstrumentHistory::Load::Loaded) {
            state.SkipWithError("Messmittel nicht gefunden");
            return;
        }
        const auto series = history.series();
        const auto advice = history.advice(settings);
        // Keeps the advised date from being optimised away, since nothing else uses it.
        benchmark::DoNotOptimize(history.advisedNextDate(advice));
        // Reset each time, so the label reports the points of the last instrument loaded.
        points = 0;
        for (const auto &s : series)
            points += s.deviations.size();
    }
    state.SetLabel(QStringLiteral("%1 Punkte je Verlauf").arg(points).toStdString());
}

void historieUebernehmen(benchmark::State &state)
{
    // The directory and the copy in it are removed when the function returns.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Register.czw"));
    QString said;
    for (auto _ : state) {
        // Copying and upgrading run outside the measured time, so only HistoryTakeOver::run is
        // timed, each time on a fresh copy.
        state.PauseTiming();
        QString error;
        auto connection = environment->openUpgradedCopy(copy, &error);
        if (!connection) {
            state.SkipWithError(qUtf8Printable(error));
            return;
        }
        state.ResumeTiming();
        const HistoryTakeOver::Result result = HistoryTakeOver::run(connection->db(), environment->modulePath(), password());
        if (!result.ok) {
            state.SkipWithError(qUtf8Printable(result.error));
            return;
        }
        // Only the last iteration's counts reach the label.
        said = QStringLiteral("%1 übernommen, %2 übersprungen").arg(result.taken).arg(result.skippedCount());
    }
    state.SetLabel(said.toStdString());
}

} // namespace

BENCHMARK(verlauf)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(historieUebernehmen)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char *argv[])
{
    BenchStart start;
    start.refuseServer = "Die Messung der Kalibrierhistorie läuft auf einer Registerdatei.";
    start.peakMemory = true;
    // Returns an error text, empty when the history register is ready.
    start.prepare = [](BenchEnvironment &env) -> QString {
        environment = &env;
        historyRegister = QFileInfo(env.registerPath()).dir().filePath(QStringLiteral("Gross-Historie.czw"));
        // Built once and reused on later runs.
        if (QFileInfo::exists(historyRegister))
            return {};
        std::fprintf(stderr, "Register mit 1.000.000 Zeilen Kalibrierhistorie wird angelegt …\n");
        // Written under a temporary name and renamed only after a successful build, so an
        // interrupted build never leaves a file under the final name, which the check above would
        // take as complete.
        const QString partial = QFileInfo(historyRegister).dir().filePath(QStringLiteral("Gross-Historie-entsteht.czw"));
        const QString error = makeHistoryRegister(partial);
        if (!error.isEmpty())
            return error;
        if (!QFile::rename(partial, historyRegister))
            return QStringLiteral("%1 kann nicht umbenannt werden").arg(partial);
        return {};
    };
    return runBenchmarks(argc, argv, start);
}
