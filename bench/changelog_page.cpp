// Page "Änderungsprotokoll" on a log of 1,000,000 entries ("Gross-Protokoll.czw", made by
// kalidor_audit_bench beside the benchmark register): each step a user takes, from the query to
// the page of 200 entries in memory.

#include "BenchEnvironment.h"

#include "db/Connection.h"
#include "db/ConnectionFactory.h"
#include "common/SettingsStore.h"
#include "register/ChangeLogBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// Set by prepare before any benchmark runs and reset explicitly in main rather than at static
// destruction.
std::unique_ptr<Connection> logConnection;

// Filter and order are set once outside the loop, so each iteration times only the query and
// loading of one page.
void readPage(benchmark::State &state, const ChangeLogBrowser::Filter &filter, ChangeLogBrowser::Column column,
              Qt::SortOrder order, int page)
{
    ChangeLogBrowser browser;
    browser.setFilter(filter);
    browser.setOrder(column, order);
    QString error;
    for (auto _ : state) {
        if (!browser.read(logConnection->db(), page, &error)) {
            state.SkipWithError(qUtf8Printable(error));
            return;
        }
    }
    // page() counts from zero, so one is added for the label; total and pageCount show how many
    // entries the filter matched.
    state.SetLabel(QStringLiteral("%1 Einträge, Seite %2 von %3").arg(browser.total()).arg(browser.page() + 1).arg(browser.pageCount()).toStdString());
}

void WholeLogNewestFirst(benchmark::State &state)
{
    readPage(state, {}, ChangeLogBrowser::Number, Qt::DescendingOrder, 0);
}

void WholeLogLastPage(benchmark::State &state)
{
    // Asks for a page far past the end; the label shows which page the browser reports having
    // read.
    readPage(state, {}, ChangeLogBrowser::Number, Qt::DescendingOrder, 1 << 30);
}

void WholeLogByIdentifier(benchmark::State &state)
{
    readPage(state, {}, ChangeLogBrowser::Key, Qt::AscendingOrder, 0);
}

void OneInstrument(benchmark::State &state)
{
    ChangeLogBrowser::Filter filter;
    filter.instrument = 4242;
    readPage(state, filter, ChangeLogBrowser::Number, Qt::DescendingOrder, 0);
}

void IdentifierBeginsWith(benchmark::State &state)
{
    ChangeLogBrowser::Filter filter;
    filter.identifier = QStringLiteral("MS 2");
    readPage(state, filter, ChangeLogBrowser::Number, Qt::DescendingOrder, 0);
}

void TimeSpan(benchmark::State &state)
{
    ChangeLogBrowser::Filter filter;
    // The window is relative to today, so how many entries it matches depends on when the log
    // register was made.
    filter.from = QDate::currentDate().addDays(-7);
    filter.to = QDate::currentDate();
    readPage(state, filter, ChangeLogBrowser::Number, Qt::DescendingOrder, 0);
}

void TableChoice(benchmark::State &state)
{
    QString error;
    QStringList tables;
    // Only the last iteration's tables are kept for the label, and error is checked once after the
    // loop.
    for (auto _ : state)
        tables = ChangeLogBrowser::tables(logConnection->db(), &error);
    if (!error.isEmpty())
        state.SkipWithError(qUtf8Printable(error));
    state.SetLabel(tables.join(QLatin1Char(',')).toStdString());
}

} // namespace

BENCHMARK(WholeLogNewestFirst)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeLogLastPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeLogByIdentifier)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(OneInstrument)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(IdentifierBeginsWith)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TimeSpan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TableChoice)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char *argv[])
{
    BenchStart start;
    start.prepare = [](BenchEnvironment &env) -> QString {
        const QString path = QFileInfo(env.registerPath()).dir().filePath(QStringLiteral("Gross-Protokoll.czw"));
        if (!QFileInfo::exists(path))
            return QStringLiteral("%1 fehlt: kalidor_audit_bench legt es an.").arg(path);
        QString error;
        logConnection = ConnectionFactory::open(path, Connection::Mode::ReadOnly,
                                                QString::fromLatin1(SettingsStore::DefaultDatabasePassword), nullptr, &error);
        return logConnection ? QString() : error;
    };
    // Setting this after prepare has no effect on order: runBenchmarks checks the server first and
    // only then runs prepare.
    start.refuseServer = "Die Seite Änderungsprotokoll wird auf der Registerdatei mit 1.000.000 Einträgen gemessen.";
    const int status = runBenchmarks(argc, argv, start);
    // The connection is closed before main returns, not at static destruction.
    logConnection.reset();
    return status;
}
