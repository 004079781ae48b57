// Writes "Lagerorttabelle" of the 10,000 instruments "MS 0…" of the big register as PDF, as
// "kalidor --report" does, and reports the time and the peak memory of the process. Run once
// per page store: "kalidor_report_bench" (RAM) and "kalidor_report_bench --tempfile".

#include "BenchEnvironment.h"

#include "instruments/ReportCommand.h"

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
    QStringList arguments{QStringLiteral("Lagerorttabelle"),  QStringLiteral("--pdf"),    dir.filePath(QStringLiteral("liste.pdf")),
                          QStringLiteral("--selection"),      QStringLiteral("Lagerortliste"), QStringLiteral("--filter"),
                          QStringLiteral("MS 0")};
    if (tempFile)
        arguments << QStringLiteral("--tempfile");
    arguments << env.registerPath();
    QString said;
    QElapsedTimer timer;
    timer.start();
    const int status = ReportCommand::run(arguments, [&said](const QString &line) { said += line + QLatin1Char('\n'); });
    const qint64 ms = timer.elapsed();
    if (status != 0) {
        std::fprintf(stderr, "%s", qUtf8Printable(said));
        return 1;
    }
    std::printf("%s", qUtf8Printable(said));
    std::printf("Lagerorttabelle als PDF (%s): %lld ms, Spitzenspeicher %ld MB\n", tempFile ? "Tempdatei" : "RAM",
                static_cast<long long>(ms), peakMemoryKb() / 1024);
    return 0;
}
