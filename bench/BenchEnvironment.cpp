/*
 * Sets up what the measuring programs share and starts them. The constructor sends Qt's standard
 * paths into test mode, points native settings for both scopes at a temporary folder, and takes
 * the register and module paths from environment variables or a local data folder. runBenchmarks
 * checks those files with ready, runs the caller's prepare step once, then hands the command line
 * to Google Benchmark. openUpgradedCopy gives a benchmark a writable copy of the register with the
 * current schema, and peakMemoryKb supplies the closing memory report.
 */
#include "BenchEnvironment.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "register/RegisterUpgrade.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>

BenchEnvironment::BenchEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    // Both scopes go to the temporary folder of m_settings, which lives as long as the
    // environment, so nothing a run reads or writes reaches the real settings.
    for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, m_settings.path());
    // A relative folder such as the default resolves against the current working directory through
    // QDir::absoluteFilePath.
    const QString folder = qEnvironmentVariableIsSet("KALIDOR_BENCH_DATA") ? qEnvironmentVariable("KALIDOR_BENCH_DATA")
                                                                          : QStringLiteral("bench-data");
    // A server register (a connection URI) in place of the file, for the measurements on the
    // server; the test module stays a file.
    m_register = qEnvironmentVariableIsSet("KALIDOR_BENCH_SERVER") ? qEnvironmentVariable("KALIDOR_BENCH_SERVER")
                                                                   : QDir(folder).absoluteFilePath(QStringLiteral("Gross.czw"));
    m_module = QDir(folder).absoluteFilePath(QStringLiteral("Gross.kbb"));
}

bool BenchEnvironment::onServer() const
{
    return ConnectionFactory::isServerAddress(m_register);
}

bool BenchEnvironment::ready(QString *error) const
{
    // A server address cannot be checked with QFileInfo, so for it only the module file must
    // exist.
    if ((onServer() || QFileInfo::exists(m_register)) && QFileInfo::exists(m_module))
        return true;
    if (error)
        *error = QStringLiteral("Keine Messdaten in %1 (erst kalidor_make_bench_data laufen lassen)").arg(QFileInfo(m_register).path());
    return false;
}

std::unique_ptr<Connection> BenchEnvironment::openUpgradedCopy(const QString &target, QString *error) const
{
    // QFile::copy does not overwrite an existing target, so an earlier copy is removed first;
    // error must not be null in this method.
    QFile::remove(target);
    if (!QFile::copy(m_register, target)) {
        *error = QStringLiteral("Register kann nicht kopiert werden");
        return nullptr;
    }
    auto connection = ConnectionFactory::open(target, Connection::Mode::ReadWrite,
                                              QString::fromLatin1(SettingsStore::DefaultDatabasePassword), nullptr, error);
    if (!connection)
        return nullptr;
    // As the program's opening does: an older register gets the tables it lacks.
    const RegisterUpgrade::Result upgrade = RegisterUpgrade::run(connection->db());
    if (!upgrade.ok) {
        *error = upgrade.error;
        return nullptr;
    }
    return connection;
}

int runBenchmarks(int argc, char *argv[], const BenchStart &start)
{
    // Set before QGuiApplication is built, because the platform plugin is chosen in its
    // constructor; offscreen lets the runs work without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchEnvironment env;
    QString error;
    if (!env.ready(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    if (start.refuseServer && env.onServer()) {
        std::fprintf(stderr, "%s\n", start.refuseServer);
        return 1;
    }
    if (start.prepare) {
        error = start.prepare(env);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(error));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (start.peakMemory)
        std::printf("Spitzenspeicher dieses Laufs: %ld MB\n", peakMemoryKb() / 1024);
    return 0;
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
