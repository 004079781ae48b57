#pragma once

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

// Runs the program's statements. Every statement goes through here, so a failure is never
// silent: it is logged under "kalidor.db" with the name of the operation and the engine's text,
// and the caller gets false to handle (a message, an empty list it knows to be wrong, a
// rollback). `operation` names what the program was doing in words a maintainer can search for
// ("Übersicht suchen", "Prüfwerte lesen").
namespace Sql {

// Prepares `statement` on the query's connection.
bool prepare(QSqlQuery &query, const QString &statement, const char *operation);
// Executes a prepared query with the values bound so far.
bool exec(QSqlQuery &query, const char *operation);
// Prepares `statement`, binds `values` in order and executes it.
bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values, const char *operation);
// A statement without parameters.
bool exec(QSqlQuery &query, const QString &statement, const char *operation);

// A statement run with every save (the change log's): on a file it is prepared once per
// connection and thread and kept, `query` then shares the kept query; on a server it is prepared
// with each run, as exec() does (a server session ended and opened again would no longer know a
// kept one). Otherwise as exec().
bool execKept(QSqlQuery &query, QSqlDatabase db, const QString &statement, const QVariantList &values, const char *operation);

// A statement written for the engine of the query's connection, run as it stands.
bool execNative(QSqlQuery &query, const QString &statement, const char *operation);

// The engine's reason for a failure in words fit for a message box: SQLite's own text, or the
// server's message without its severity word, context lines and error code.
QString reason(const QSqlError &error);

// A failure said for users: the cause in German on the first line (locked, read-only, disk full,
// damaged file, lost connection …), the engine's own text after it in brackets. For every
// message that reports a failed read or write.
QString germanReason(const QSqlError &error);

// Logs a failure the caller met outside these functions (a model's query, a commit).
void logFailure(const char *operation, const QSqlError &error);

} // namespace Sql
