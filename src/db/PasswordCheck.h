#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Every database file the program writes carries a keyed check of the installation's database
// password in a small table of its own (no page lists it). Opening refuses a file whose check
// is missing or does not fit the password. This is no encryption: the file's contents stay
// readable to any SQLite tool; the check only keeps foreign files and the files of another
// installation out.
class PasswordCheck final {
public:
    static constexpr const char *Table = "KalidorSchutz";

    // Writes (or replaces) the check for `password` into the file. Returns false on a database error.
    static bool stamp(QSqlDatabase &db, const QString &password, QString *error = nullptr);
    enum class Result { Fits, Mismatch, Missing, Unreadable };
    // Whether the file's check fits `password`; Unreadable (with the engine's error) when the
    // check could not be read at all (locked, damaged, not a database).
    static Result check(QSqlDatabase &db, const QString &password, QSqlError *error = nullptr);
    // True when the file holds a check that fits `password`.
    static bool verify(QSqlDatabase &db, const QString &password);
};
