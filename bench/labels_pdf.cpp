// Labels (3 × 8 on A4, with QR codes) for the 10,000 instruments "MS 0…" of the big register as
// a PDF file, as "kalidor --labels" writes them. Target: under 10 s.

#include "BenchEnvironment.h"

#include "instruments/LabelCommand.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

BenchEnvironment *environment = nullptr;

void labelsPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList arguments{dir.filePath(QStringLiteral("etiketten.pdf")), QStringLiteral("--format"), QStringLiteral("3x8"),
                                QStringLiteral("--filter"), QStringLiteral("MS 0"), environment->registerPath()};
    QString said;
    for (auto _ : state) {
        said.clear();
        if (LabelCommand::run(arguments, [&said](const QString &line) { said += line + QLatin1Char('\n'); }) != 0) {
            state.SkipWithError(qUtf8Printable(said));
            return;
        }
    }
    state.SetLabel(said.trimmed().toStdString());
}

} // namespace

BENCHMARK(labelsPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char *argv[])
{
    BenchStart start;
    start.prepare = [](BenchEnvironment &env) -> QString {
        environment = &env;
        return {};
    };
    return runBenchmarks(argc, argv, start);
}
