#pragma once

#include <QSqlDatabase>
#include <QString>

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
class SqlDialect final {
public:
    enum class Engine { SQLite, PostgreSQL };

    static Engine engineOf(const QSqlDatabase &db);
    static Engine engineOf(const QSqlDriver *driver);
    static QString render(const QString &statement, Engine engine);

    // A name quoted for the engine ("[Letzte-Prüfung]" or "\"Letzte-Prüfung\"").
    static QString quoted(const QString &name, Engine engine);
    // The server's name of the German collation.
    static constexpr const char *GermanCollation = "de-DE-x-icu";
};
