/*
 * Runs a Python reader script from the test support folder on a spreadsheet and parses its
 * standard output as a JSON object; xlsx and xls differ only in the script they pass.
 */
#include "support/PythonReader.h"

#include <QJsonDocument>
#include <QProcess>

namespace {

QJsonObject run(const char *script, const QString &path, QString *error)
{
    QProcess p;
    // The system's interpreter, where the Debian packages of the readers live.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(KALIDOR_TEST_SUPPORT_DIR "/") + QLatin1String(script), path});
    // error must not be null, since both failure paths write to it; a run longer than two minutes
    // counts as failed.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2 %3").arg(QLatin1String(script), p.errorString(),
                                                         QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    // Valid JSON that is not an object, such as an array, is refused as well.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 printed no JSON: %2").arg(QLatin1String(script), parse.errorString());
        return {};
    }
    return doc.object();
}

} // namespace

QJsonObject PythonReader::xlsx(const QString &path, QString *error)
{
    return run("read_xlsx.py", path, error);
}

QJsonObject PythonReader::xls(const QString &path, QString *error)
{
    return run("read_xls.py", path, error);
}
