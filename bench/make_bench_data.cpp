// Writes the synthetic register and test module the benchmarks run on.
#include "SyntheticRegister.h"
#include "common/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

// With no folder argument the program prints its usage and exits with status 2, so that 1 stays
// reserved for a failed generation.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "Aufruf: kalidor_make_bench_data ORDNER [ANZAHL]\n");
        return 2;
    }
    SyntheticRegister::Options options;
    // The optional second argument replaces the default instrument count; QString::toInt gives 0
    // for text that is not a number.
    if (args.size() > 2)
        options.instruments = args.at(2).toInt();
    // mkpath creates the folder and any missing parents and also succeeds when it already exists;
    // a folder it could not make shows up later as generate's error.
    QDir().mkpath(args.at(1));
    const QString registerPath = QDir(args.at(1)).filePath(QStringLiteral("Gross.czw"));
    const QString modulePath = QDir(args.at(1)).filePath(QStringLiteral("Gross.kbb"));
    QElapsedTimer timer;
    timer.start();
    // Only the generation itself is timed, so the printed milliseconds leave out argument handling
    // and folder creation.
    const QString error = SyntheticRegister::generate(registerPath, modulePath,
                                                      QLatin1String(SettingsStore::DefaultDatabasePassword), options);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Fehler: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("%d Messmittel und %d Kalibrierdatensätze in %lld ms geschrieben: %s\n", options.instruments,
                options.moduleRecords, static_cast<long long>(timer.elapsed()), qUtf8Printable(registerPath));
    return 0;
}
