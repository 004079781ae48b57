/*
 * Makes and retires throw-away databases on the test server named by the environment. available()
 * gates the rest. createDatabase() connects to the postgres maintenance database, runs CREATE
 * DATABASE under a name unique to this process and call, and returns the URI that uri() builds
 * from libpq's PG* variables or their defaults. refuseNewConnections() goes the same maintenance
 * route to lock a database made earlier.
 */
#include "support/TestServer.h"

#include "db/ConnectionFactory.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

bool TestServer::available()
{
    // A set variable with the value "0" counts as absent, so KALIDOR_TEST_SERVER=0 turns the
    // server tests off.
    return qEnvironmentVariableIsSet("KALIDOR_TEST_SERVER") && qEnvironmentVariable("KALIDOR_TEST_SERVER") != QLatin1String("0");
}

QString TestServer::uri(const QString &database)
{
    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    const QString user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host, port, database);
}

std::optional<QString> TestServer::createDatabase(QString *error)
{
    if (!available())
        return std::nullopt;
    // The process id and the growing counter keep names apart: the third database of process 4711
    // in an application named "kalidor-tests" is kt_kalidortests_4711_3.
    static int counter = 0;
    const QString name = QStringLiteral("kt_%1_%2_%3")
                             .arg(QCoreApplication::applicationName().toLower().remove(QLatin1Char('-')))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++counter);
    auto maintenance = ConnectionFactory::openUnchecked(uri(QStringLiteral("postgres")), Connection::Mode::ReadWrite, error);
    if (!maintenance)
        return std::nullopt;
    QSqlQuery q(maintenance->db());
    // The name is made here of letters, digits and underscores only.
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'").arg(name))) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    return uri(name);
}

bool TestServer::refuseNewConnections(const QString &uri)
{
    // The database name is the URI's path without its leading slash.
    const QString name = QUrl(uri).path().mid(1);
    auto maintenance = ConnectionFactory::openUnchecked(TestServer::uri(QStringLiteral("postgres")), Connection::Mode::ReadWrite);
    if (!maintenance)
        return false;
    QSqlQuery q(maintenance->db());
    // Names made by createDatabase: letters, digits and underscores.
    return q.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name));
}
