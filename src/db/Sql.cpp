#include "db/Sql.h"

#include "db/ConnectionWatch.h"
#include "db/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcDb, "kalidor.db")

namespace Sql {

void logFailure(const char *operation, const QSqlError &error)
{
    qCWarning(lcDb).noquote() << operation << "fehlgeschlagen:" << error.text();
}

QString reason(const QSqlError &error)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The server's form: "ERROR:  the message\nDETAIL: …\nCONTEXT: …\n(P0001)".
    static const QRegularExpression severity(QStringLiteral("^[A-ZÄÖÜ]+:\\s+"));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (severity.match(text).hasMatch()) {
        text = text.left(lineEnd < 0 ? text.size() : lineEnd);
        text.remove(severity);
    }
    return text.trimmed();
}

namespace {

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

bool execNative(QSqlQuery &query, const QString &statement, const char *operation)
{
    ConnectionWatch::instance().reviveIfLost(query.driver());
    if (query.exec(statement))
        return true;
    return failed(query, operation);
}

} // namespace Sql
