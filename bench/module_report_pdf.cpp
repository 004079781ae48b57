// Writes "Prüfprotokoll" of the benchmark's test module (10,000 calibration records, one page
// each) as PDF, as "kalidor --report … --module" does, and reports the time and the peak memory
// of the process. "kalidor_module_report_bench --tempfile" keeps the laid-out pages on disk.

#include "BenchEnvironment.h"

#include "testmodule/ModuleReportCommand.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool tempFile = QGuiApplication::arguments().contains(QStringLiteral("--tempfile"));
    BenchEnvironment env;
    QString error;
    if (!env.ready(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("Prüfprotokoll"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("protokoll.pdf")),
                          QStringLiteral("--module"), env.modulePath()};
    if (tempFile)
        arguments << QStringLiteral("--tempfile");
    QString said;
    QElapsedTimer timer;
    timer.start();
    const int status = ModuleReportCommand::run(arguments, [&said](const QString &line) { said += line + QLatin1Char('\n'); });
    const qint64 ms = timer.elapsed();
    if (status != 0) {
        std::fprintf(stderr, "%s", qUtf8Printable(said));
        return 1;
    }
    std::printf("%s", qUtf8Printable(said));
    std::printf("Prüfprotokoll als PDF (%s): %lld ms, Spitzenspeicher %ld MB\n", tempFile ? "Tempdatei" : "RAM",
                static_cast<long long>(ms), peakMemoryKb() / 1024);
    return 0;
}
