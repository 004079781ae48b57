#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <QVector>

// The keys of a table's rows in the German order of a text column ("ms 0009" before
// "XMS 0001"), equal texts by key: the list behind a grid sorted by identifier.
//
// A server walks its index in the German collation. A file has no such index (the collation
// exists only in the program's connections), but it has a case-free one, whose order is the
// German order for nearly every identifier: blank, punctuation, digits and letters all rank
// alike there. The file's rows are therefore read in that order and every neighbouring pair is
// checked with the German comparison; only when a pair is out of order (a text with characters
// the two orders rank differently, or two texts differing only in case) is the list sorted by
// the engine. The result is the German order either way.
class GermanOrder final {
public:
    struct Query {
        QString key;   // integer key column
        QString text;  // text column; on a file it has an index with COLLATE NOCASE
        QString from;  // table
        QString where; // condition with ? marks, or empty
        QVariantList values;
        const char *operation = "";
    };
    // False with the engine's error when the statement fails.
    static bool read(const QSqlDatabase &db, const Query &query, QVector<int> *keys, QSqlError *error);

    // How the last read on this thread found a file's case-free order: true when it was the
    // German order, false when the engine sorted. For tests.
    static bool lastReadUsedCaseFreeOrder();

private:
    static bool readSorted(const QSqlDatabase &db, const Query &query, QVector<int> *keys, QSqlError *error);
};
