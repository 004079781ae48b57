#include "db/ConnectionFactory.h"

#include "common/SettingsStore.h"
#include "db/ConnectionWatch.h"
#include "db/PasswordCheck.h"
#include "db/Sql.h"
#include "db/SqlDialect.h"
#include "db/SqlFunctions.h"
#include "db/SqliteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <sqlite3.h>

namespace {

QString nextConnectionName()
{
    // The counter is atomic, so names stay distinct even when connections are opened from several
    // threads; each call takes the next number, so no two Connections share a Qt connection name.
    static std::atomic<int> counter{0};
    return QStringLiteral("kalidor-%1").arg(++counter);
}

} // namespace

bool ConnectionFactory::isServerAddress(const QString &path)
{
    // Only the scheme prefix decides, case-sensitively; anything else is treated as a file path.
    return path.startsWith(QLatin1String("postgresql://")) || path.startsWith(QLatin1String("postgres://"));
}

QString ConnectionFactory::serverFailureReason(const QString &engineText)
{
    struct Cause {
        const char *needle;
        const char *german;
        const char *also = nullptr; // a second word the text must hold
    };
    // The table is searched in order and the first match wins, so where a text holds several
    // needles, the entry listed first decides.
    static const Cause causes[] = {
        {"password authentication failed", "Der Server lehnt die Anmeldung ab: Benutzer oder Kennwort falsch."},
        {"no password supplied", "Der Server verlangt ein Kennwort (PGPASSWORD, ~/.pgpass oder die Servicedatei)."},
        {"permission denied", "Der Benutzer hat keine Berechtigung für diese Datenbank."},
        {"role \"", "Diesen Benutzer kennt der Server nicht.", "does not exist"},
        {"database \"", "Diese Datenbank gibt es auf dem Server nicht.", "does not exist"},
        {"could not translate host name", "Den Servernamen kennt das Netz nicht."},
        {"Name or service not known", "Den Servernamen kennt das Netz nicht."},
        {"timeout expired", "Der Server antwortet nicht (Zeitüberschreitung)."},
        {"Connection refused", "Der Server ist nicht erreichbar: unter dieser Adresse und diesem Port nimmt niemand an."},
        {"No route to host", "Der Server ist nicht erreichbar: keine Verbindung ins Netz des Servers."},
        {"Network is unreachable", "Der Server ist nicht erreichbar: keine Verbindung ins Netz des Servers."},
        {"SSL", "Die verschlüsselte Verbindung kommt nicht zustande (sslmode und Zertifikate prüfen)."},
        {"certificate", "Die verschlüsselte Verbindung kommt nicht zustande (sslmode und Zertifikate prüfen)."},
        {"pg_hba.conf", "Der Server lässt diesen Rechner oder Benutzer nicht zu (pg_hba.conf)."},
        {"too many connections", "Der Server nimmt keine weiteren Verbindungen an."},
        {"the database system is starting up", "Der Server startet gerade; bitte gleich noch einmal versuchen."},
        {"the database system is shutting down", "Der Server wird gerade beendet."},
    };
    QString cause;
    // For example, "FATAL: role "x" does not exist" matches the role entry, because its second
    // word is present too. The result is that entry's German text, a line break, and the trimmed
    // engine text in parentheses.
    for (const Cause &c : causes) {
        if (engineText.contains(QLatin1String(c.needle), Qt::CaseInsensitive)
            && (!c.also || engineText.contains(QLatin1String(c.also), Qt::CaseInsensitive))) {
            cause = QString::fromUtf8(c.german);
            break;
        }
    }
    const QString text = engineText.trimmed();
    // When no cause matches, the general unreachable message is used; an empty engine text is not
    // appended.
    if (cause.isEmpty())
        cause = QStringLiteral("Der Server ist nicht erreichbar.");
    return text.isEmpty() ? cause : cause + QStringLiteral("\n(") + text + QLatin1Char(')');
}

QString ConnectionFactory::displayName(const QString &path)
{
    if (!isServerAddress(path))
        return path;
    QUrl url(path);
    url.setPassword(QString());
    // A password given as a parameter goes too.
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString(QUrl::RemovePassword);
}

bool ConnectionFactory::mayExist(const QString &path)
{
    // A server address cannot be checked without connecting, so it always counts as possibly
    // existing.
    return isServerAddress(path) || QFileInfo(path).isFile();
}

QString ConnectionFactory::displayLocation(const QString &path)
{
    return isServerAddress(path) ? displayName(path) : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString ConnectionFactory::shortName(const QString &path)
{
    if (!isServerAddress(path))
        return QFileInfo(path).fileName();
    const QUrl url(path);
    QString name = url.path();
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name.isEmpty() ? displayName(path) : name;
}

std::unique_ptr<Connection> ConnectionFactory::connectServer(const QString &uri, Connection::Mode mode, QString *error)
{
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // The URI's parts go to libpq one by one; what it leaves out comes from the
        // environment, ~/.pgpass and the service file.
        const QUrl url(uri);
        // An invalid URI is reported with QUrl's error text, and no connection is opened.
        if (!url.isValid()) {
            if (error)
                *error = QStringLiteral("Die Serveradresse ist ungültig: %1").arg(url.errorString());
            return nullptr;
        }
        if (!url.host().isEmpty())
            db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        if (!url.userName().isEmpty())
            db.setUserName(url.userName());
        if (!url.password().isEmpty())
            db.setPassword(url.password());
        QString database = url.path();
        if (database.startsWith(QLatin1Char('/')))
            database.remove(0, 1);
        if (!database.isEmpty())
            db.setDatabaseName(database);
        // The connect timeout goes to libpq directly. The statement and lock timeouts go through
        // libpq's options parameter, so the server applies them to every statement of the session.
        // With values 10, 30000 and 5000 this gives connect_timeout=10 and options='-c
        // statement_timeout=30000 -c lock_timeout=5000'.
        const ServerTimeouts timeouts = serverTimeouts();
        QStringList options{QStringLiteral("connect_timeout=%1").arg(timeouts.connectSeconds),
                            QStringLiteral("options='-c statement_timeout=%1 -c lock_timeout=%2'")
                                .arg(timeouts.statementMilliseconds)
                                .arg(timeouts.lockMilliseconds)};
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            // Parameter names are libpq's (letters and underscores); values are quoted for it.
            bool plain = !key.isEmpty();
            for (const QChar c : key)
                plain = plain && (c.isLetter() || c == QLatin1Char('_'));
            // Keys holding other characters are skipped, as are options and connect_timeout, which
            // were already set above from the installation's timeouts; any other parameter, such
            // as sslmode, is passed on.
            if (!plain || key == QLatin1String("options") || key == QLatin1String("connect_timeout"))
                continue;
            QString quotedValue = value;
            // Backslashes are escaped first and quotes second, so the added backslashes are not
            // doubled again; for example, a'b becomes 'a\'b'.
            quotedValue.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
            options << QStringLiteral("%1='%2'").arg(key, quotedValue);
        }
        // QPSQL takes its connect options separated by semicolons.
        db.setConnectOptions(options.join(QLatin1Char(';')));
    }
    // From here the Connection owns the name, so each early return below closes the connection and
    // removes its name.
    auto connection = std::make_unique<Connection>(name, uri, mode);
    QSqlDatabase db = connection->db();
    if (!db.open()) {
        if (error)
            *error = serverFailureReason(Sql::reason(db.lastError()));
        return nullptr;
    }
    // The session is set to UTF-8, and a read-only request makes the server refuse writes in every
    // transaction of the session.
    QStringList setup{QStringLiteral("SET client_encoding = 'UTF8'")};
    if (mode == Connection::Mode::ReadOnly)
        setup << QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    QSqlQuery q(db);
    for (const QString &statement : setup) {
        if (!Sql::execNative(q, statement, "Verbindung einrichten")) {
            if (error)
                *error = Sql::reason(q.lastError());
            return nullptr;
        }
    }
    // A connection that breaks later is opened again with the same session.
    ConnectionWatch::instance().watch(db, setup);
    return connection;
}

std::unique_ptr<Connection> ConnectionFactory::connect(const QString &path, Connection::Mode mode, QString *error)
{
    if (isServerAddress(path))
        return connectServer(path, mode, error);
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // SQLite waits up to 3000 ms for another program's lock before a statement fails as busy.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000");
        if (mode == Connection::Mode::ReadOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    }
    auto connection = std::make_unique<Connection>(name, path, mode);
    QSqlDatabase db = connection->db();
    if (!db.open()) {
        if (error)
            *error = Sql::germanReason(db.lastError());
        return nullptr;
    }
    // The program's own SQL functions are registered on the raw sqlite3 handle of each new
    // connection; if that fails, the connection is refused.
    if (!SqlFunctions::registerAll(SqliteFile::handle(db))) {
        if (error)
            *error = QStringLiteral("SQL-Funktionen können nicht angemeldet werden");
        return nullptr;
    }
    // Durability is set, not left to the engine's defaults: a rollback journal beside the file
    // and every commit on the disk before it counts.
    QSqlQuery q(db);
    // Foreign-key enforcement is also switched off explicitly for every connection.
    for (const char *statement : {"PRAGMA foreign_keys = OFF", "PRAGMA journal_mode = DELETE", "PRAGMA synchronous = FULL"}) {
        if (!Sql::exec(q, QString::fromLatin1(statement), "Verbindung einrichten")) {
            if (error)
                *error = Sql::germanReason(q.lastError());
            return nullptr;
        }
    }
    q.finish();
    return connection;
}

std::unique_ptr<Connection> ConnectionFactory::openUnchecked(const QString &path, Connection::Mode mode, QString *error)
{
    // This skips the file checks, the read-only fallback and the password check that open()
    // performs.
    return connect(path, mode, error);
}

std::unique_ptr<Connection> ConnectionFactory::open(const QString &path, Connection::Mode requestedMode, const QString &password,
                                                    Failure *failure, QString *error)
{
    // Every failure sets both outputs where they are given and returns no connection; only the
    // success path sets failure to None.
    auto fail = [&](Failure f, const QString &text) -> std::unique_ptr<Connection> {
        if (failure)
            *failure = f;
        if (error)
            *error = text;
        return nullptr;
    };
    // Server addresses skip the file checks here and in the block below.
    if (!isServerAddress(path) && !QFileInfo(path).isFile())
        return fail(Failure::Missing, QStringLiteral("Datei nicht gefunden"));
    Connection::Mode mode = requestedMode;
    QString readOnlyReason;
    if (!isServerAddress(path)) {
        // What the file itself shows is said before the engine tries it.
        const QString problem = SqliteFile::openingProblem(path);
        if (!problem.isEmpty())
            return fail(Failure::CannotOpen, problem);
        const bool writable = SqliteFile::writable(path);
        // A write request on a file that cannot be written is lowered to read-only, and the reason
        // is kept for the caller.
        if (mode == Connection::Mode::ReadWrite && !writable) {
            mode = Connection::Mode::ReadOnly;
            readOnlyReason = QStringLiteral("Die Datei ist schreibgeschützt.");
        }
        // A writer that was stopped mid-write left a journal; a read-only connection cannot roll
        // it back, so a short writing one does that first where the file allows it.
        if (mode == Connection::Mode::ReadOnly && writable && SqliteFile::hasJournal(path)) {
            // Opening for writing and reading the schema lets SQLite roll the journal back. A
            // failure here is ignored and the read-only open below goes ahead; the writer closes
            // at the end of this block, before that open.
            if (auto writer = connect(path, Connection::Mode::ReadWrite, nullptr)) {
                QSqlQuery q(writer->db());
                Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"), "Abgebrochenen Schreibvorgang zurücknehmen");
            }
        }
    }
    QString connectError;
    auto connection = connect(path, mode, &connectError);
    if (!connection)
        return fail(Failure::CannotOpen, connectError);
    QSqlDatabase db = connection->db();
    // A file the engine could open for reading only (a write-protected medium).
    if (!isServerAddress(path) && mode == Connection::Mode::ReadWrite && sqlite3_db_readonly(SqliteFile::handle(db), "main") == 1) {
        // The writing connection is closed before the read-only one opens.
        connection.reset();
        readOnlyReason = QStringLiteral("Die Datei ist schreibgeschützt.");
        connection = connect(path, Connection::Mode::ReadOnly, &connectError);
        if (!connection)
            return fail(Failure::CannotOpen, connectError);
        db = connection->db();
    }
    connection->setReadOnlyReason(readOnlyReason);
    QSqlError checkError;
    // The password is checked only once the final mode is settled, on the very connection that is
    // returned; every outcome other than Fits destroys that connection on return.
    switch (PasswordCheck::check(db, password, &checkError)) {
    case PasswordCheck::Result::Fits: break;
    case PasswordCheck::Result::Mismatch:
        return fail(Failure::CannotOpen, QStringLiteral("Das Datenbankkennwort passt nicht."));
    case PasswordCheck::Result::Missing:
        return fail(Failure::CannotOpen,
                    QStringLiteral("Die Datei ist keine Datenbank dieses Programms (ihr fehlt die Kennwortprüfung)."));
    case PasswordCheck::Result::Unreadable:
        // Server errors keep the engine's own text, while file errors get the German wording.
        return fail(Failure::CannotOpen, isServerAddress(path) ? Sql::reason(checkError) : Sql::germanReason(checkError));
    }
    if (failure)
        *failure = Failure::None;
    return connection;
}

QString ConnectionFactory::engineVersion()
{
    return QStringLiteral("SQLite %1").arg(QLatin1String(sqlite3_libversion()));
}

QString ConnectionFactory::engineVersion(const QSqlDatabase &db)
{
    // Any engine other than PostgreSQL reports the version of the SQLite library this program is
    // linked with.
    if (SqlDialect::engineOf(db) != SqlDialect::Engine::PostgreSQL)
        return engineVersion();
    QSqlQuery q(db);
    if (Sql::execNative(q, QStringLiteral("SHOW server_version"), "Serverversion lesen") && q.next())
        return QStringLiteral("PostgreSQL %1").arg(q.value(0).toString());
    // When the version query fails, only the engine name is returned.
    return QStringLiteral("PostgreSQL");
}

ConnectionFactory::ServerTimeouts ConnectionFactory::serverTimeouts()
{
    ServerTimeouts t;
    // Only a positive integer from the installation settings replaces the default in
    // ServerTimeouts; a missing, non-numeric, zero or negative value keeps the default.
    auto read = [](const char *key, int fallback) {
        bool ok = false;
        const int value = SettingsStore::installationValue(QLatin1String(key)).toInt(&ok);
        return ok && value > 0 ? value : fallback;
    };
    t.connectSeconds = read("ServerConnectTimeout", t.connectSeconds);
    t.statementMilliseconds = read("ServerStatementTimeout", t.statementMilliseconds);
    t.lockMilliseconds = read("ServerLockTimeout", t.lockMilliseconds);
    return t;
}
