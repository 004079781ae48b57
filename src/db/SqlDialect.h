#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlDriver;

// The one place that knows how the two engines of a register differ in statement text.
//
// The program's statements are written for SQLite: names with blanks, hyphens or umlauts in
// square brackets, keywords in capitals, the German collation "DE", the program's Unicode
// upper(), LIKE without regard to case. For PostgreSQL they are rendered: every name is quoted
// in its exact spelling (the server keeps names exactly as the register's tables have them),
// upper() becomes the server's kalidor_upper() (which, like the program's, keeps "µ"), LIKE
// becomes ILIKE, COLLATE DE the ICU collation "de-DE-x-icu", "a = b COLLATE NOCASE" a comparison
// of the upper-cased sides, BEGIN IMMEDIATE a plain BEGIN (the counters take a row lock).
// Table definitions get the server's types: BLOB is BYTEA, CHAR(n) is VARCHAR(n) (the server
// would pad), DECIMAL(n,0) is BIGINT, and INTEGER PRIMARY KEY AUTOINCREMENT an identity column.
class SqlDialect final {
public:
    enum class Engine { SQLite, PostgreSQL };

    static Engine engineOf(const QSqlDatabase &db);
    static Engine engineOf(const QSqlDriver *driver);
    static QString render(const QString &statement, Engine engine);

    // Catalog look-ups for upgrades and copies, on either engine.
    static bool hasTable(const QSqlDatabase &db, const QString &table);
    static bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column);
    static bool hasIndex(const QSqlDatabase &db, const QString &index);
    // After rows were stored with their own identifiers: the engine's next identifier of an
    // identity (AUTOINCREMENT) column follows the highest one.
    static bool followIdentity(const QSqlDatabase &db, const QString &table, const QString &column);
    // The columns of a table in table order.
    static QStringList columns(const QSqlDatabase &db, const QString &table);

    // A name quoted for the engine ("[Letzte-Prüfung]" or "\"Letzte-Prüfung\"").
    static QString quoted(const QString &name, Engine engine);
    // The server's name of the German collation.
    static constexpr const char *GermanCollation = "de-DE-x-icu";
};
