#include "db/ConnectionFactory.h"

#include "db/PasswordCheck.h"
#include "db/Sql.h"
#include "db/SqlFunctions.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <sqlite3.h>

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kalidor-%1").arg(++counter);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace

std::unique_ptr<Connection> ConnectionFactory::connect(const QString &path, Connection::Mode mode, QString *error)
{
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000");
        if (mode == Connection::Mode::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    }
    auto connection = std::make_unique<Connection>(name, path, mode);
    QSqlDatabase db = connection->db();
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return nullptr;
    }
    if (!SqlFunctions::registerAll(handleOf(db))) {
        if (error)
            *error = QStringLiteral("SQL-Funktionen können nicht angemeldet werden");
        return nullptr;
    }
    QSqlQuery q(db);
    Sql::exec(q, QStringLiteral("PRAGMA foreign_keys = OFF"), "Verbindung einrichten");
    return connection;
}

std::unique_ptr<Connection> ConnectionFactory::openUnchecked(const QString &path, Connection::Mode mode, QString *error)
{
    return connect(path, mode, error);
}

std::unique_ptr<Connection> ConnectionFactory::open(const QString &path, Connection::Mode mode, const QString &password,
                                                    Failure *failure, QString *error)
{
    auto fail = [&](Failure f, const QString &text) -> std::unique_ptr<Connection> {
        if (failure)
            *failure = f;
        if (error)
            *error = text;
        return nullptr;
    };
    if (!QFileInfo(path).isFile())
        return fail(Failure::Missing, QStringLiteral("Datei nicht gefunden"));
    QString connectError;
    auto connection = connect(path, mode, &connectError);
    if (!connection)
        return fail(Failure::CannotOpen, connectError);
    QSqlDatabase db = connection->db();
    if (!PasswordCheck::verify(db, password))
        return fail(Failure::CannotOpen, QStringLiteral("Kennwortprüfung fehlt oder passt nicht"));
    if (failure)
        *failure = Failure::None;
    return connection;
}

QString ConnectionFactory::engineVersion()
{
    return QStringLiteral("SQLite %1").arg(QLatin1String(sqlite3_libversion()));
}
