// Measures taking over files of the older format (Jet 4): the whole conversion of the two
// fixtures, and the cost per row of the copy itself (libmdb reading in its child process, the
// rows written into SQLite), which is the part that grows with a file. The rest is fixed: the
// reader's start, the schema, the upgrade and, for a register, hashing each user's password.

#include "common/SettingsStore.h"
#include "exchange/LegacyConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void Convert(benchmark::State &state, const char *fixture)
{
    QTemporaryDir dir;
    const QString source = QStringLiteral(KALIDOR_LEGACY_FIXTURES "/") + QLatin1String(fixture);
    const QString password = QString::fromLatin1(SettingsStore::DefaultDatabasePassword);
    int n = 0;
    qint64 rows = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        const QString target = dir.filePath(QStringLiteral("%1-%2").arg(n++).arg(QLatin1String(fixture)));
        QElapsedTimer clock;
        qint64 first = -1, last = 0;
        clock.start();
        const LegacyConverter::Result result = LegacyConverter::convert(source, target, password, {}, [&](qint64, qint64) {
            const qint64 now = clock.nsecsElapsed();
            if (first < 0)
                first = now;
            last = now;
            return true;
        });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        rows += result.rows;
        copySeconds += double(last - first) / 1e9;
    }
    state.counters["rows"] = double(rows) / double(n);
    state.counters["us_per_row"] = copySeconds * 1e6 / double(rows);
}

} // namespace

BENCHMARK_CAPTURE(Convert, Register, "legacy-register.czw")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(Convert, Module, "legacy-module.kbb")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
