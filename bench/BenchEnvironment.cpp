#include "BenchEnvironment.h"

#include "db/ConnectionFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

BenchEnvironment::BenchEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, m_settings.path());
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
    if ((onServer() || QFileInfo::exists(m_register)) && QFileInfo::exists(m_module))
        return true;
    if (error)
        *error = QStringLiteral("Keine Messdaten in %1 (erst kalidor_make_bench_data laufen lassen)").arg(QFileInfo(m_register).path());
    return false;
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
