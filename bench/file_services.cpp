// Backup copy and compaction of the big register beside a plain file copy of the same file
// (what `cp` does), each on a fresh copy in a temporary folder on the same disk.

#include "BenchEnvironment.h"

#include "common/SettingsStore.h"

#include "register/RegisterBackup.h"
#include "register/RegisterCompaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Runs the work once, stores its result in *ok, and returns the elapsed wall-clock milliseconds,
// including when the work fails.
qint64 timed(const std::function<bool()> &work, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work();
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    // Each service is timed once with QElapsedTimer instead of through Google Benchmark.
    QCoreApplication app(argc, argv);
    BenchEnvironment env;
    QString error;
    if (!env.ready(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    const QString source = env.registerPath();
    // The temporary folder is created beside the source so every copy stays on the same disk; it
    // is removed when dir is destroyed.
    QTemporaryDir dir(QFileInfo(source).absolutePath() + QStringLiteral("/bench-XXXXXX"));
    const QString password = QLatin1String(SettingsStore::DefaultDatabasePassword);
    const double megabytes = QFileInfo(source).size() / (1024.0 * 1024.0);
    bool ok = false;

    // The plain copy sets the baseline; the backup then reads the original source, not this copy.
    const qint64 copyMs = timed([&] { return QFile::copy(source, dir.filePath(QStringLiteral("kopie.czw"))); }, &ok);
    if (!ok)
        return 1;
    const qint64 backupMs = timed([&] { return RegisterBackup::make(source, dir.filePath(QStringLiteral("sicherung.czw")), password, &error); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "Sicherung: %s\n", qUtf8Printable(error));
        return 1;
    }
    const QString compacted = dir.filePath(QStringLiteral("kompakt.czw"));
    // Compaction changes the file in place, so it runs on its own copy, and that copy is not
    // timed.
    if (!QFile::copy(source, compacted))
        return 1;
    const qint64 compactMs = timed([&] { return RegisterCompaction::run(compacted, password, &error); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "Kompaktieren: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("Register %.1f MB: Dateikopie %lld ms, Sicherungskopie %lld ms, Kompaktieren %lld ms\n", megabytes,
                static_cast<long long>(copyMs), static_cast<long long>(backupMs), static_cast<long long>(compactMs));
    return 0;
}
