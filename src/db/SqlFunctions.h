#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

struct sqlite3;

// The functions every connection of the program has, registered right after it opens:
// Unicode-aware upper(), lower() and like() (two and three arguments, the latter for ESCAPE),
// todate() turning a date text into an ISO date ("yyyy-MM-dd", NULL when it is no date), and the
// German collation DE for ORDER BY and GROUP BY over names and places.
// They exist only in the program's own connections: never use them in a view, index, trigger,
// CHECK or default.
class SqlFunctions final {
public:
    // The order of collation "DE" as a file register reckons it (negative, 0, positive).
    static int compareGerman(const QString &left, const QString &right);
    // The same for texts in UTF-8.
    static int compareGermanUtf8(const char *left, int leftBytes, const char *right, int rightBytes);
    static bool registerAll(sqlite3 *handle);
    // The same functions for a register on a PostgreSQL server, created with its tables:
    // kalidor_upper() (upper case keeping "µ") and todate(). The server's own lower(), ILIKE and
    // the ICU collation "de-DE-x-icu" serve for the rest. Statements written for the server.
    static QStringList serverDefinitions();
    // Compares as the LIKE operator of the program does: case-insensitive for every letter.
    static bool like(const QString &pattern, const QString &value, QChar escape = QChar());
};
