// Several programs storing at once into one register on a server: each program registers a new
// instrument (its identifier from the register's counter) and stores a calibration record for
// it (the record into its own test module, the test date and state into the register), as fast
// as it can, for a fixed time. Afterwards every acknowledged instrument and record is looked for.
//
//   kalidor_server_writers URI MODULE [PROGRAMS] [SECONDS]
//
// URI is the server register, MODULE a test module each program gets a copy of.

#include "BenchEnvironment.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "instruments/InstrumentStore.h"
#include "testmodule/BenchStore.h"
#include "testmodule/TestModule.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString kPassword = QString::fromLatin1(SettingsStore::DefaultDatabasePassword);
// This is the test date every writer stores; the final check looks for it as '16.12.2026' in
// [Letzte-Prüfung].
const QDate kTestDate(2026, 12, 16);

QString identifier(int program, int n)
{
    // The number n is padded to six digits after the program number and a space, e.g. program 3, n
    // 42 gives "SW3 000042", so different programs never produce the same identifier and every one
    // matches the check's LIKE 'SW%'.
    return QStringLiteral("SW%1 %2").arg(program).arg(n, 6, 10, QLatin1Char('0'));
}

// One program: prints "id identifier" for every instrument whose record was acknowledged, and
// "FEHLER text" for every failure.
int writer(const QString &uri, const QString &modulePath, int program, int seconds)
{
    QuietPrompter prompter;
    QString error;
    // A failure is printed as a FEHLER line on stdout because the parent reads only stdout and
    // counts such lines as failures.
    auto registerDb = ConnectionFactory::open(uri, Connection::Mode::ReadWrite, kPassword, nullptr, &error);
    if (!registerDb) {
        std::printf("FEHLER %s\n", qUtf8Printable(error));
        return 1;
    }
    TestModule module;
    if (module.open(modulePath, kPassword, &error) != TestModule::Open::Opened) {
        std::printf("FEHLER %s\n", qUtf8Printable(error));
        return 1;
    }
    InstrumentStore store(registerDb->db());
    // The deadline is checked before each round, so the last round may finish after it has passed.
    const QDeadlineTimer deadline(seconds * 1000);
    for (int n = 1; !deadline.hasExpired(); ++n) {
        const QString kennung = identifier(program, n);
        const auto id = store.create({{QStringLiteral("Kennung"), kennung},
                                      {QStringLiteral("Typ"), 1},
                                      {QStringLiteral("Status"), 3},
                                      {QStringLiteral("Intervall"), 12}},
                                     prompter, &error);
        if (!id) {
            std::printf("FEHLER anlegen %s\n", qUtf8Printable(error));
            // A failed step prints its FEHLER line and moves on to the next n; that identifier is
            // not tried again, so acknowledged identifiers can have gaps.
            continue;
        }
        const QVariantMap record{{QStringLiteral("Kennung"), kennung},
                                 {QStringLiteral("Messmittel"), QStringLiteral("Messschieber")},
                                 {QStringLiteral("1 Messwert"), QStringLiteral("41,31")},
                                 {QStringLiteral("Ergebnis"), QStringLiteral("Freigegeben")},
                                 {QStringLiteral("Datum"), QStringLiteral("2026-12-16 00:00:00")}};
        // Each writer appends to its own copy of the module, so only the register is shared among
        // the programs.
        if (!BenchStore::appendRecord(module.db(), record, &error)) {
            std::printf("FEHLER Protokoll %s\n", qUtf8Printable(error));
            continue;
        }
        // The final check counts only instruments that have the test date and Status 1, so an
        // instrument stops here unless this update reports Updated.
        const auto update = BenchStore::updateInstrument(registerDb->db(), kennung, kTestDate, BenchStore::StateInOrder);
        if (update.outcome != BenchStore::Update::Updated) {
            std::printf("FEHLER Verzeichnis %s\n", qUtf8Printable(update.error));
            continue;
        }
        // The "id identifier" line is printed only after all three steps succeed, and the parent
        // counts exactly these lines as acknowledged.
        std::printf("%d %s\n", *id, qUtf8Printable(kennung));
    }
    // Flushing stdout puts every line in the pipe before the writer returns.
    std::fflush(stdout);
    return 0;
}

qint64 scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    // A failed query or a missing row gives -1, e.g. stored -1 with 500 acknowledged yields 501
    // lost, so a broken check cannot pass as zero.
    return Sql::exec(q, sql, "Messung prüfen") && q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // The program starts copies of itself with "--writer URI MODULE PROGRAM SECONDS", and this
    // branch makes such a copy act as one writer.
    if (args.size() >= 6 && args.at(1) == QLatin1String("--writer"))
        return writer(args.at(2), args.at(3), args.at(4).toInt(), args.at(5).toInt());
    if (args.size() < 3) {
        std::fprintf(stderr, "Aufruf: kalidor_server_writers URI MODUL [PROGRAMME] [SEKUNDEN]\n");
        return 2;
    }
    const QString uri = args.at(1);
    // By default 8 programs run for 30 seconds.
    const int programs = args.size() > 3 ? args.at(3).toInt() : 8;
    const int seconds = args.size() > 4 ? args.at(4).toInt() : 30;
    QTemporaryDir modules;
    QList<QProcess *> running;
    for (int p = 1; p <= programs; ++p) {
        const QString module = modules.filePath(QStringLiteral("Programm%1.kbb").arg(p));
        // Each program gets its module copy "ProgrammN.kbb" in a temporary folder that is removed
        // when main returns.
        if (!QFile::copy(args.at(2), module)) {
            std::fprintf(stderr, "Modul %s lässt sich nicht kopieren\n", qUtf8Printable(args.at(2)));
            return 1;
        }
        auto *process = new QProcess(&app);
        // The writers' stderr goes straight to this console, and only their stdout is collected.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(app.applicationFilePath(),
                       {QStringLiteral("--writer"), uri, module, QString::number(p), QString::number(seconds)});
        running << process;
    }
    QElapsedTimer clock;
    clock.start();
    QSet<int> ids;
    qint64 acknowledged = 0, duplicates = 0, failures = 0;
    QList<qint64> perProgram;
    for (QProcess *process : running) {
        // All writers run at the same time, so waiting for them in start order does not run them
        // one after another; each one's output is read once it has exited.
        process->waitForFinished(-1);
        qint64 mine = 0;
        for (const QByteArray &line : process->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            if (line.startsWith("FEHLER")) {
                ++failures;
                std::fprintf(stderr, "%s\n", line.constData());
                continue;
            }
            // The id is the first space-separated field; one id acknowledged twice, by any of the
            // programs, means the counter gave out the same number twice.
            const int id = line.split(' ').first().toInt();
            if (ids.contains(id))
                ++duplicates;
            ids.insert(id);
            ++acknowledged;
            ++mine;
        }
        perProgram << mine;
    }
    const double elapsed = clock.elapsed() / 1000.0;

    // Everything acknowledged is there: the instruments with their test date, each program's
    // records in its module.
    QString error;
    // The check opens its own read-only connection after every writer has exited.
    auto check = ConnectionFactory::open(uri, Connection::Mode::ReadOnly, kPassword, nullptr, &error);
    if (!check) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    const qint64 stored = scalar(check->db(), QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Kennung LIKE 'SW%' "
                                                             "AND [Letzte-Prüfung] = '16.12.2026' AND Status = 1"));
    const qint64 distinct = scalar(check->db(), QStringLiteral("SELECT COUNT(DISTINCT ID_Verwaltung) FROM Verwaltung "
                                                               "WHERE Kennung LIKE 'SW%'"));
    qint64 records = 0;
    for (int p = 1; p <= programs; ++p) {
        TestModule module;
        // A module copy that does not open adds no records to the total.
        if (module.open(modules.filePath(QStringLiteral("Programm%1.kbb").arg(p)), kPassword, &error) == TestModule::Open::Opened)
            records += scalar(module.db(), QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE Kennung LIKE 'SW%'"));
    }
    // The smaller of the two counts limits what is stored, e.g. 1000 acknowledged, 998 in the
    // register and 1000 records give 2 lost.
    const qint64 lost = acknowledged - std::min(stored, records);
    std::printf("%d Programme, %d s: %lld Kalibrierungen bestätigt (%.1f je Sekunde), je Programm:", programs, seconds,
                acknowledged, acknowledged / elapsed);
    for (qint64 n : perProgram)
        std::printf(" %lld", n);
    std::printf("\nim Verzeichnis: %lld mit Prüfdatum, %lld verschiedene Nummern; in den Modulen: %lld Datensätze\n", stored,
                distinct, records);
    std::printf("verloren: %lld, doppelte Nummern: %lld, Fehler: %lld\n", lost, duplicates, failures);
    // The exit status is 0 only with nothing lost, no duplicate id and no FEHLER line.
    return lost == 0 && duplicates == 0 && failures == 0 ? 0 : 1;
}
