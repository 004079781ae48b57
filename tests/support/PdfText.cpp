#include "support/PdfText.h"

#include <QProcess>

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // A proportional font joins "ff", "fi", "fl", "ffi" and "ffl" into one glyph.
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    const char *const split[] = {"ff", "fi", "fl", "ffi", "ffl"};
    for (int i = 0; i < 5; ++i)
        text.replace(QChar(0xFB00 + i), QLatin1String(split[i]));
    return text;
}
