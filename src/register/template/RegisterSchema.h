#pragma once

#include <QString>
#include <QStringList>

// The tables, indexes and the saved query of a register database, in SQLite. Widths are the
// declared VARCHAR lengths; SQLite does not enforce them, the program does where data enters.
// Every statement is a single statement (QSQLITE runs one per exec()).
class RegisterSchema final {
public:
    // CREATE TABLE statements of every register table, in a fixed order.
    static QStringList tables();
    // One table's columns in order; empty for a table the schema does not know.
    static QStringList columns(const QString &table);
    // CREATE TABLE of one table without the columns in `leaveOut` (an older layout that an
    // upgrade completes later); empty for a table the schema does not know.
    static QString createTable(const QString &table, const QStringList &leaveOut = {});
    // CREATE INDEX statements.
    static QStringList indexes();
    // The index that finds an identifier without regard to case (added to older files on opening).
    static QString caseFreeIdentifierIndex();
    // The instruments in the program's German order, for a register on a server: the overview
    // then reads its list from the index instead of sorting every instrument. A file has no such
    // index, since another tool could not write to a table indexed by the program's own collation.
    static QString germanOrderIndex();
    // Instruments whose identifier holds a character other than blank, "-", ".", "/", digits and
    // letters: the only ones whose German order the case-free index may not give. A file keeps
    // them in a partial index of its own (plain SQL, so any tool can write the table), usually
    // empty; while it is, the overview finds its first rows at once. A server has no use for it.
    static QString unusualIdentifiers();
    static QString unusualIdentifierIndexName();
    static QString unusualIdentifierIndex();
    // The indexes a register file has beyond indexes().
    static QStringList fileIndexes();
    // The index that finds one row's entries in the change log (added with the table to older files).
    static QString changeLogIndex();
    // The saved query Prüfdatum as a view (plain SQL only: other tools must be able to read it).
    static QString pruefdatumView();
    // Table Einstellung, created on opening an older file that lacks it.
    static QString einstellungTable();
    // Its two default rows.
    static QStringList einstellungDefaults();
    // Table Kalibrierhistorie and its index by identifier and date, created on opening an older
    // file that lacks them.
    static QString historyTable();
    static QString historyIndex();
    // Everything above but fileIndexes(), in order: what a new, empty register consists of on
    // either engine.
    static QStringList all();

    // The names of the register tables in creation order, each table's identifier column, and
    // whether the engine hands out that identifier (AUTOINCREMENT).
    static QStringList tableNames();
    static QString keyOf(const QString &table);
    static bool autoIncrement(const QString &table);

    // Declared widths of text columns, for the program to enforce: table -> column -> width.
    static int width(const QString &table, const QString &column);
};
