/*
 * Wraps every QSqlQuery call the program makes. Statements are rewritten for the connection's
 * engine, failures are logged and handed to ConnectionWatch, and engine errors become German text
 * for users. prepare(), the exec() form that takes a statement and execNative() first call
 * ConnectionWatch::reviveIfLost on the query's driver. execKept() keeps prepared SQLite statements
 * in a per-thread cache keyed by connection name and statement text. That cache is dropped
 * whenever the connection's driver or engine handle changes.
 */
#include "db/Sql.h"

#include "db/ConnectionWatch.h"
#include "db/SqlDialect.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcDb, "kalidor.db")

namespace Sql {

void logFailure(const char *operation, const QSqlError &error)
{
    qCWarning(lcDb).noquote() << operation << "fehlgeschlagen:" << error.text();
}

QString reason(const QSqlError &error)
{
    // databaseText is the engine's own message; text() is the fallback when the driver gave none.
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The server's form: "ERROR:  the message\nDETAIL: …\nCONTEXT: …\n(P0001)".
    static const QRegularExpression severity(QStringLiteral("^[A-ZÄÖÜ]+:\\s+"));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    // Only a text that starts with a capitals word, a colon and white space is cut. "ERROR:  value
    // too long\nDETAIL: …" becomes "value too long", while a single-line SQLite text stays whole.
    if (severity.match(text).hasMatch()) {
        text = text.left(lineEnd < 0 ? text.size() : lineEnd);
        text.remove(severity);
    }
    return text.trimmed();
}

namespace {

// The German cause alone, empty when the failure is none the program knows by its code.
QString germanCause(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // With no code there is nothing to map, and germanReason() falls back to its generic line.
    if (code.isEmpty())
        return {};
    // A server's SQLSTATE has five characters; SQLite's result codes are numbers below 10000.
    if (code.size() == 5) {
        struct State {
            const char *prefix;
            const char *german;
        };
        // The first prefix that matches wins, so each full code stands before its class: "53100"
        // must come before "53". For example, "23505" finds no full code and matches "23".
        static const State states[] = {
            {"25006", "Die Verbindung ist schreibgeschützt."},
            {"42501", "Der Benutzer hat dafür keine Berechtigung auf dem Server."},
            {"53100", "Der Datenträger des Servers ist voll."},
            {"53", "Dem Server fehlen Mittel (Speicher oder Verbindungen)."},
            {"55P03", "Der Datensatz wird von einem anderen Programm gesperrt."},
            {"40P01", "Der Datensatz wird von einem anderen Programm gesperrt."},
            {"40001", "Ein anderes Programm hat dieselben Daten gleichzeitig geändert."},
            {"57014", "Die Anfrage hat zu lange gedauert und wurde abgebrochen."},
            {"22001", "Ein Text ist länger als sein Datenfeld."},
            {"23", "Ein Wert verletzt eine Regel der Datenbank."},
            {"08", "Die Verbindung zum Server ist unterbrochen."},
            {"57P", "Die Verbindung zum Server ist unterbrochen."},
            {"XX001", "Die Datenbank auf dem Server ist beschädigt."},
        };
        for (const State &s : states) {
            if (code.startsWith(QLatin1String(s.prefix)))
                return QString::fromUtf8(s.german);
        }
        return {};
    }
    bool ok = false;
    // A code that is neither five characters long nor a number maps to nothing.
    const int extended = code.toInt(&ok);
    if (!ok)
        return {};
    switch (extended) {
    case 776: // SQLITE_READONLY_ROLLBACK
        return QStringLiteral("Ein abgebrochener Schreibvorgang muss zurückgenommen werden, "
                              "die Datei ist aber schreibgeschützt.");
    default: break;
    }
    // The low byte of an extended SQLite code is its primary code: 261 & 0xff = 5, which gives the
    // locked message. Extended codes that need their own text are matched whole before this step.
    switch (extended & 0xff) {
    case 3: return QStringLiteral("Keine Zugriffsrechte für die Datei.");
    case 5:
    case 6: return QStringLiteral("Die Datei wird von einem anderen Programm gesperrt.");
    case 7: return QStringLiteral("Zu wenig Arbeitsspeicher.");
    case 8: return QStringLiteral("Die Datei ist schreibgeschützt.");
    case 10: return QStringLiteral("Lese- oder Schreibfehler auf dem Datenträger.");
    case 11: return QStringLiteral("Die Datei ist beschädigt.");
    case 13: return QStringLiteral("Der Datenträger ist voll.");
    case 14: return QStringLiteral("Die Datei kann nicht geöffnet werden (Pfad, Ordner oder Rechte).");
    case 18: return QStringLiteral("Ein Wert ist zu groß für die Datenbank.");
    case 19: return QStringLiteral("Ein Wert verletzt eine Regel der Datenbank.");
    case 23: return QStringLiteral("Keine Berechtigung für diesen Zugriff.");
    case 26: return QStringLiteral("Die Datei ist keine Datenbank oder beschädigt.");
    default: return {};
    }
}

} // namespace

QString germanReason(const QSqlError &error)
{
    const QString engine = reason(error);
    QString cause = germanCause(error);
    if (cause.isEmpty())
        cause = QStringLiteral("Die Datenbank meldet einen Fehler.");
    // Example: a locked file gives the German locked line, then "\n(database is locked)". An empty
    // engine text leaves the German line on its own.
    return engine.isEmpty() ? cause : cause + QStringLiteral("\n(") + engine + QLatin1Char(')');
}

namespace {

// Shared tail of every failing call. It logs under the operation's name, passes the driver and
// error to ConnectionWatch, and returns false so callers can return its result directly.
bool failed(const QSqlQuery &query, const char *operation)
{
    logFailure(operation, query.lastError());
    ConnectionWatch::instance().noteFailure(query.driver(), query.lastError());
    return false;
}

} // namespace

bool prepare(QSqlQuery &query, const QString &statement, const char *operation)
{
    ConnectionWatch::instance().reviveIfLost(query.driver());
    // The statement is rendered for the engine before preparing; on SQLite render() returns it
    // unchanged.
    if (query.prepare(SqlDialect::render(statement, SqlDialect::engineOf(query.driver()))))
        return true;
    return failed(query, operation);
}

bool exec(QSqlQuery &query, const char *operation)
{
    if (query.exec())
        return true;
    return failed(query, operation);
}

bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values, const char *operation)
{
    // With no values the statement goes through the unprepared form, which server statements such
    // as BEGIN or SET need.
    if (values.isEmpty())
        return exec(query, statement, operation);
    if (!prepare(query, statement, operation))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return exec(query, operation);
}

bool exec(QSqlQuery &query, const QString &statement, const char *operation)
{
    // Without values the statement runs at once: the server prepares only queries and changes
    // of rows, not BEGIN, SET or CREATE.
    ConnectionWatch::instance().reviveIfLost(query.driver());
    if (query.exec(SqlDialect::render(statement, SqlDialect::engineOf(query.driver()))))
        return true;
    return failed(query, operation);
}

// Skips SqlDialect::render, so the text must already be written for the connection's engine.
bool execNative(QSqlQuery &query, const QString &statement, const char *operation)
{
    ConnectionWatch::instance().reviveIfLost(query.driver());
    if (query.exec(statement))
        return true;
    return failed(query, operation);
}

namespace {

// The kept statements of one file connection; a new connection in the place of a closed one
// (the same name, perhaps the same address) has another engine handle or driver.
struct Kept {
    // The driver and engine handle the kept queries were prepared on; a change in either empties
    // the cache.
    const QSqlDriver *driver = nullptr;
    const void *handle = nullptr;
    QHash<QString, QSqlQuery> queries;
};
// Each thread has its own cache, keyed by connection name.
thread_local QHash<QString, Kept> keptStatements;

const void *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle() variant wraps the engine's own pointer, and that pointer is read out,
    // so a reopened connection with a new handle is told apart. Null when the driver offers no
    // handle.
    return handle.isValid() ? *static_cast<void *const *>(handle.constData()) : nullptr;
}

} // namespace

bool execKept(QSqlQuery &query, QSqlDatabase db, const QString &statement, const QVariantList &values, const char *operation)
{
    // On the server nothing is kept: each run uses a fresh query.
    if (SqlDialect::engineOf(db) != SqlDialect::Engine::SQLite) {
        query = QSqlQuery(db);
        return exec(query, statement, values, operation);
    }
    Kept &kept = keptStatements[db.connectionName()];
    const void *handle = handleOf(db);
    if (kept.driver != db.driver() || kept.handle != handle) {
        kept.queries.clear();
        kept.driver = db.driver();
        kept.handle = handle;
    }
    auto it = kept.queries.find(statement);
    // A query whose driver is gone (its connection closed for good) names no driver any more.
    if (it != kept.queries.end() && it->driver() != db.driver()) {
        kept.queries.clear();
        it = kept.queries.end();
    }
    if (it == kept.queries.end()) {
        QSqlQuery fresh(db);
        // A failed prepare hands the failed query back so the caller can read its error; nothing
        // is cached.
        if (!prepare(fresh, statement, operation)) {
            query = fresh;
            return false;
        }
        it = kept.queries.insert(statement, fresh);
    }
    query = *it;
    // finish() ends the previous run's result so the kept statement can be bound and run again.
    query.finish();
    // Values are bound by position into the kept statement, replacing the last run's values.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (exec(query, operation))
        return true;
    // Prepared again next time, whatever the cause was.
    kept.queries.erase(it);
    return false;
}

} // namespace Sql
