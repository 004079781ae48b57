/*
 * Holds the register's SQLite schema as one constant list of tables and columns, and derives
 * everything else from it: CREATE TABLE statements, column lists, key and autoincrement lookups,
 * and the declared text widths. kTables is the only source, so a column added or changed there
 * changes both the generated statements and every lookup at once. Index, view and default-row
 * statements are fixed SQL text that refers to those tables and columns by name. all() returns the
 * statements in the order they can run, tables first and then the indexes and the view that need
 * them. germanOrderIndex, fileIndexes and einstellungDefaults are not part of all() and are run by
 * callers separately.
 */
#include "register/template/RegisterSchema.h"

#include <QHash>

namespace {

// One declared column; width repeats the length from the VARCHAR or CHAR type, so width() can
// answer without parsing the type text.
struct Column {
    const char *name;
    const char *type;
    int width; // 0 for columns that are not text
};

// A table as declared. createStatement ignores the key column's own type and writes INTEGER
// PRIMARY KEY for it in its place; only Einstellung and Kalibrierhistorie set autoIncrement.
struct Table {
    const char *name;
    std::initializer_list<Column> columns;
    const char *key; // the identifier column, declared as primary key
    bool autoIncrement = false;
};

// Column order is the order a "SELECT *" shows.
const Table kTables[] = {
    {"Verwaltung",
     {{"Kennung", "VARCHAR(20)", 20}, {"Letzte-Prüfung", "VARCHAR(10)", 10}, {"Bemerkung", "VARCHAR(200)", 200},
      {"Erste-Prüfung", "VARCHAR(10)", 10}, {"Typ", "INTEGER", 0}, {"Anwender", "INTEGER", 0},
      {"Lagerort", "INTEGER", 0}, {"Status", "INTEGER", 0}, {"Prüfschritte", "INTEGER", 0},
      {"Intervall", "SMALLINT", 0}, {"ID_Verwaltung", "INTEGER", 0}, {"Bild", "INTEGER", 0}, {"Text", "INTEGER", 0},
      {"ID_Adresse", "DECIMAL(18,0)", 0}},
     "ID_Verwaltung"},
    {"Werkzeug",
     {{"ID_Werkzeug", "INTEGER", 0}, {"Werkzeugname", "VARCHAR(20)", 20}, {"Typ", "VARCHAR(10)", 10},
      {"Werkzeug", "VARCHAR(20)", 20}},
     "ID_Werkzeug"},
    {"Namen",
     {{"ID_Namen", "INTEGER", 0}, {"Name 1", "VARCHAR(20)", 20}, {"Name 2", "VARCHAR(20)", 20},
      {"Personalnummer", "VARCHAR(15)", 15}},
     "ID_Namen"},
    {"Lagerort", {{"ID_Lagerort", "INTEGER", 0}, {"Lagerort", "VARCHAR(20)", 20}, {"Lagerfach", "VARCHAR(30)", 30}},
     "ID_Lagerort"},
    {"Zustand", {{"ID_Zustand", "INTEGER", 0}, {"Zustand", "VARCHAR(15)", 15}, {"Status", "VARCHAR(10)", 10}},
     "ID_Zustand"},
    {"Prüfwerte",
     {{"ID_Messwerte", "INTEGER", 0}, {"Messbereich", "VARCHAR(20)", 20}, {"Gruppe", "VARCHAR(20)", 20},
      {"Prüfwert 1", "VARCHAR(15)", 15}, {"Prüfwert 2", "VARCHAR(15)", 15}, {"Prüfwert 3", "VARCHAR(15)", 15},
      {"Prüfwert 4", "VARCHAR(15)", 15}, {"Prüfwert 5", "VARCHAR(15)", 15}, {"Prüfwert 6", "VARCHAR(15)", 15},
      {"Prüfwert 7", "VARCHAR(15)", 15}, {"Prüfwert 8", "VARCHAR(15)", 15}, {"Prüfwert 9", "VARCHAR(15)", 15},
      {"Prüfwert 10", "VARCHAR(15)", 15}, {"Toleranz", "VARCHAR(15)", 15}},
     "ID_Messwerte"},
    {"Adressen",
     {{"Adressen_inc", "INTEGER", 0}, {"Anrede", "VARCHAR(25)", 25}, {"Vorname", "VARCHAR(25)", 25},
      {"Name", "VARCHAR(25)", 25}, {"Ort", "VARCHAR(25)", 25}, {"Strasse", "VARCHAR(30)", 30},
      {"Telefon", "VARCHAR(30)", 30}},
     "Adressen_inc"},
    {"Bilder",
     {{"ID_Bilder", "INTEGER", 0}, {"Bild", "BLOB", 0}, {"Bildname", "VARCHAR(25)", 25},
      {"Dateiname", "VARCHAR(50)", 50}},
     "ID_Bilder"},
    {"Dokumente",
     {{"Dokumentname", "VARCHAR(50)", 50}, {"Dokumentdatei", "VARCHAR(50)", 50}, {"Dokumentspeicher", "BLOB", 0},
      {"ID_Dokumente", "INTEGER", 0}},
     "ID_Dokumente"},
    {"Schrott",
     {{"Kennung", "VARCHAR(20)", 20}, {"Erste-Prüfung", "VARCHAR(10)", 10}, {"Verschrottet", "VARCHAR(10)", 10},
      {"Vorgang", "VARCHAR(30)", 30}, {"Begründung", "VARCHAR(50)", 50}, {"Letzter Anwender", "VARCHAR(20)", 20},
      {"Werkzeug", "VARCHAR(20)", 20}, {"ID_Schrott", "INTEGER", 0}, {"Verschrotter", "VARCHAR(20)", 20}},
     "ID_Schrott"},
    {"Kenner",
     {{"Name", "VARCHAR(20)", 20}, {"Nachname", "VARCHAR(20)", 20}, {"Benutzername", "VARCHAR(20)", 20},
      {"Rechte", "VARCHAR(3)", 3}, {"Dat", "VARCHAR(15)", 15}, {"DatLog", "VARCHAR(20)", 20},
      {"ID_User", "INTEGER", 0}, {"Kennwort", "VARCHAR(128)", 128}},
     "ID_User"},
    {"Referenzen",
     {{"Referenz", "VARCHAR(100)", 100}, {"Herkunft", "VARCHAR(30)", 30}, {"Name", "VARCHAR(30)", 30},
      {"ID_Referenz", "INTEGER", 0}},
     "ID_Referenz"},
    {"FILTERTA",
     {{"ID_Filter", "INTEGER", 0}, {"KENNUNG", "VARCHAR(50)", 50}, {"WERKZEUGNAME", "VARCHAR(20)", 20},
      {"TYP KENNUNG", "VARCHAR(10)", 10}, {"NAME 1", "VARCHAR(20)", 20}, {"NAME 2", "VARCHAR(20)", 20},
      {"PERSONAL NR", "VARCHAR(15)", 15}, {"LAGERORT", "VARCHAR(20)", 20}, {"LAGERFACH", "VARCHAR(15)", 15},
      {"MESSBEREICH", "VARCHAR(20)", 20}, {"PRÜFWERT 1", "VARCHAR(15)", 15}, {"PRÜFWERT 2", "VARCHAR(15)", 15},
      {"PRÜFWERT 3", "VARCHAR(15)", 15}, {"PRÜFWERT 4", "VARCHAR(15)", 15}, {"PRÜFWERT 5", "VARCHAR(15)", 15},
      {"PRÜFWERT 6", "VARCHAR(15)", 15}, {"PRÜFWERT 7", "VARCHAR(15)", 15}, {"PRÜFWERT 8", "VARCHAR(15)", 15},
      {"PRÜFWERT 9", "VARCHAR(15)", 15}, {"PRÜFWERT 10", "VARCHAR(15)", 15}, {"TOLERANZ", "VARCHAR(15)", 15},
      {"BEMERKUNG", "VARCHAR(50)", 50}},
     "ID_Filter"},
    {"Inc",
     {{"ID_Tabellen", "INTEGER", 0}, {"VerwaltungInc", "INTEGER", 0}, {"LagerortInc", "INTEGER", 0},
      {"NameInc", "INTEGER", 0}, {"PrüfwerteInc", "INTEGER", 0}, {"WerkzeugeInc", "INTEGER", 0},
      {"AdressenInc", "INTEGER", 0}, {"ZustandInc", "INTEGER", 0}, {"BilderInc", "INTEGER", 0},
      {"SchrottInc", "INTEGER", 0}, {"DokumenteInc", "INTEGER", 0}, {"KennerInc", "INTEGER", 0},
      {"ReferenzenInc", "INTEGER", 0}, {"Druckadresse", "INTEGER", 0}, {"ÄnderungsprotokollInc", "INTEGER", 0}},
     "ID_Tabellen"},
    {"Einstellung",
     {{"Daten_ID", "INTEGER", 0}, {"1u1", "CHAR(10)", 10}, {"1u2", "CHAR(10)", 10}, {"2u1", "CHAR(10)", 10},
      {"2u2", "CHAR(10)", 10}, {"3u1", "CHAR(10)", 10}, {"3u2", "CHAR(10)", 10}, {"1p6", "CHAR(10)", 10},
      {"2p6", "CHAR(10)", 10}, {"3p6", "CHAR(10)", 10}, {"4p6", "CHAR(10)", 10}, {"5p6", "CHAR(10)", 10},
      {"6p6", "CHAR(10)", 10}, {"Innen", "CHAR(10)", 10}, {"Tief", "CHAR(10)", 10}, {"Re1", "CHAR(30)", 30},
      {"Re2", "CHAR(30)", 30}, {"Re3", "CHAR(30)", 30}, {"Re4", "CHAR(30)", 30}},
     "Daten_ID", true},
    // One row per calibration record and test point (a record without readings keeps one row
    // without a point): the instrument's history across the campaigns' module files. Numbers are
    // numbers here; the date and time is ISO text "yyyy-MM-dd HH:mm:ss", so it sorts as it reads.
    {"Kalibrierhistorie",
     {{"ID_Historie", "INTEGER", 0}, {"Kennung", "VARCHAR(20)", 20}, {"Datum", "VARCHAR(19)", 19},
      {"Modul", "VARCHAR(255)", 255}, {"Kunde", "VARCHAR(80)", 80}, {"Satznummer", "INTEGER", 0},
      {"Prüfer", "VARCHAR(30)", 30}, {"PrüfKlasse", "VARCHAR(40)", 40}, {"Zeile", "SMALLINT", 0},
      {"Prüfpunkt", "VARCHAR(10)", 10}, {"Sollwert", "DOUBLE PRECISION", 0}, {"Messwert", "DOUBLE PRECISION", 0},
      {"Referenz", "VARCHAR(12)", 12}, {"Zulässige Abweichung", "DOUBLE PRECISION", 0},
      {"Abweichung", "DOUBLE PRECISION", 0}, {"Prozent", "VARCHAR(40)", 40}, {"Urteil", "VARCHAR(10)", 10},
      {"Ergebnis", "VARCHAR(30)", 30}, {"Befund", "VARCHAR(160)", 160}},
     "ID_Historie", true},
    // The change log: one row per logged change, chained by Hash (see ChangeLog).
    {"Änderungsprotokoll",
     {{"ID_Protokoll", "INTEGER", 0}, {"Zeit", "VARCHAR(24)", 24}, {"ID_User", "INTEGER", 0},
      {"Benutzer", "VARCHAR(20)", 20}, {"Rechner", "VARCHAR(64)", 64}, {"Vorgang", "VARCHAR(20)", 20},
      {"Tabelle", "VARCHAR(30)", 30}, {"Zeile", "INTEGER", 0}, {"Kennung", "VARCHAR(50)", 50},
      {"Feld", "VARCHAR(50)", 50}, {"Alt", "TEXT", 0}, {"Neu", "TEXT", 0}, {"Grund", "TEXT", 0},
      {"Hash", "VARCHAR(64)", 64}},
     "ID_Protokoll"},
};

// Builds one CREATE TABLE statement in declaration order, e.g. Zustand gives "CREATE TABLE
// [Zustand] ([ID_Zustand] INTEGER PRIMARY KEY, [Zustand] VARCHAR(15), [Status] VARCHAR(10))".
QString createStatement(const Table &t, const QStringList &leaveOut = {})
{
    QStringList columns;
    for (const Column &c : t.columns) {
        // leaveOut matches exact, case-sensitive column names; leaving out the key column yields a
        // table without a primary key.
        if (leaveOut.contains(QString::fromUtf8(c.name)))
            continue;
        QString line = QStringLiteral("[%1] %2").arg(QString::fromUtf8(c.name), QLatin1String(c.type));
        // The key keeps its place in the column order, so in Dokumente the primary key is the last
        // column.
        if (qstrcmp(c.name, t.key) == 0)
            line = QStringLiteral("[%1] INTEGER PRIMARY KEY%2").arg(QString::fromUtf8(c.name),
                                                                   t.autoIncrement ? QStringLiteral(" AUTOINCREMENT") : QString());
        columns << line;
    }
    // Square brackets quote names with spaces, hyphens or umlauts such as "Letzte-Prüfung" and
    // "Prüfwert 1".
    return QStringLiteral("CREATE TABLE [%1] (%2)").arg(QString::fromUtf8(t.name), columns.join(QStringLiteral(", ")));
}

// Linear, case-sensitive search over kTables; returns nullptr for an unknown name, which the
// public lookups turn into an empty result.
const Table *findTable(const QString &name)
{
    for (const Table &t : kTables)
        if (QString::fromUtf8(t.name) == name)
            return &t;
    return nullptr;
}

} // namespace

// One statement per table, in kTables order.
QStringList RegisterSchema::tables()
{
    QStringList statements;
    for (const Table &t : kTables)
        statements << createStatement(t);
    return statements;
}

// Empty list for an unknown table.
QStringList RegisterSchema::columns(const QString &table)
{
    QStringList names;
    if (const Table *t = findTable(table))
        for (const Column &c : t->columns)
            names << QString::fromUtf8(c.name);
    return names;
}

// Returns an empty QString for an unknown table, so callers can tell a missing table from a
// statement.
QString RegisterSchema::createTable(const QString &table, const QStringList &leaveOut)
{
    const Table *t = findTable(table);
    return t ? createStatement(*t, leaveOut) : QString();
}

// Einstellung is in kTables, so the lookup here finds it; its key becomes INTEGER PRIMARY KEY
// AUTOINCREMENT.
QString RegisterSchema::einstellungTable()
{
    return createStatement(*findTable(QStringLiteral("Einstellung")));
}

// Two default rows, each setting 11 of the 18 value columns; 1u2, 2u2, 3u2 and Re1 to Re4 stay
// NULL, and Daten_ID is numbered by SQLite. The values are text with decimal commas, and 0, 41,3,
// 131,4 and 481,1 are the same outer caliper points the test-value template uses.
QStringList RegisterSchema::einstellungDefaults()
{
    const QString columns = QStringLiteral(
        "INSERT INTO Einstellung ([1u1], [2u1], [3u1], [1p6], [2p6], [3p6], [4p6], [5p6], [6p6], Tief, Innen) ");
    return {columns + QStringLiteral("VALUES ('0', '41,3', '131,4', '0', '41,3', '131,4', '243,5', '243,5', '481,1', '41,3', '20')"),
            columns + QStringLiteral("VALUES ('40', '120', '200', '20', '40', '80', '120', '160', '200', '0', '0')")};
}

QString RegisterSchema::caseFreeIdentifierIndex()
{
    // Identifiers are compared without regard to case; NOCASE is SQLite's own, so any tool can use it.
    return QStringLiteral("CREATE INDEX Verwaltung_Kennung_nocase ON Verwaltung (Kennung COLLATE NOCASE)");
}

// Same statement tables() produces for Kalibrierhistorie, available on its own.
QString RegisterSchema::historyTable()
{
    return createStatement(*findTable(QStringLiteral("Kalibrierhistorie")));
}

// Kennung first and Datum second serve one instrument's history in time order, which works because
// Datum is ISO text.
QString RegisterSchema::historyIndex()
{
    return QStringLiteral("CREATE INDEX Kalibrierhistorie_Kennung_Datum ON Kalibrierhistorie (Kennung, Datum)");
}

// DE is not a built-in SQLite collation, so it must be registered on the connection before this
// statement runs, or SQLite reports an unknown collation sequence.
QString RegisterSchema::germanOrderIndex()
{
    // Records without an identifier first, as a file lists them.
    return QStringLiteral("CREATE INDEX Verwaltung_Kennung_Deutsch ON Verwaltung (Kennung COLLATE DE NULLS FIRST, ID_Verwaltung)");
}

// Matches identifiers with at least one character outside space, dot, slash, hyphen, digits and
// ASCII letters: "AB-12/3" does not match, "Mü-1" does. A NULL Kennung gives NULL and is not
// matched.
QString RegisterSchema::unusualIdentifiers()
{
    return QStringLiteral("Kennung GLOB '*[^ ./0-9A-Za-z-]*'");
}

// The index name is kept apart so the statement and any code that refers to the index by name use
// the same text.
QString RegisterSchema::unusualIdentifierIndexName()
{
    return QStringLiteral("Verwaltung_Kennung_besonders");
}

// The partial index uses the very condition unusualIdentifiers() returns, so a query whose WHERE
// repeats that text meets SQLite's rule for using a partial index.
QString RegisterSchema::unusualIdentifierIndex()
{
    return QStringLiteral("CREATE INDEX %1 ON Verwaltung (Kennung) WHERE %2")
        .arg(unusualIdentifierIndexName(), unusualIdentifiers());
}

// Currently only the unusual-identifier index, which indexes() does not include.
QStringList RegisterSchema::fileIndexes()
{
    return {unusualIdentifierIndex()};
}

// Looks up the log entries of one row of one table; the index name is spelled in ASCII while the
// table name needs brackets.
QString RegisterSchema::changeLogIndex()
{
    return QStringLiteral("CREATE INDEX Aenderungsprotokoll_Zeile ON [Änderungsprotokoll] (Tabelle, Zeile)");
}

QStringList RegisterSchema::indexes()
{
    // The identifier columns are primary keys already.
    return {
        QStringLiteral("CREATE INDEX Verwaltung_Kennung ON Verwaltung (Kennung)"),
        caseFreeIdentifierIndex(),
        QStringLiteral("CREATE INDEX Werkzeug_Werkzeugname ON Werkzeug (Werkzeugname)"),
        QStringLiteral("CREATE INDEX Werkzeug_Typ ON Werkzeug (Typ)"),
        QStringLiteral("CREATE INDEX Werkzeug_Werkzeug ON Werkzeug (Werkzeug)"),
        QStringLiteral("CREATE INDEX Pruefwerte_Gruppe ON [Prüfwerte] (Gruppe)"),
        QStringLiteral("CREATE INDEX Pruefwerte_Messbereich ON [Prüfwerte] (Messbereich)"),
        QStringLiteral("CREATE INDEX Pruefwerte_Pruefwert1 ON [Prüfwerte] ([Prüfwert 1])"),
        QStringLiteral("CREATE INDEX FILTERTA_LAGERFACH ON FILTERTA (LAGERFACH)"),
        QStringLiteral("CREATE INDEX FILTERTA_NAME1 ON FILTERTA ([NAME 1])"),
        QStringLiteral("CREATE INDEX FILTERTA_KENNUNG ON FILTERTA (KENNUNG)"),
        QStringLiteral("CREATE INDEX FILTERTA_LAGERORT ON FILTERTA (LAGERORT)"),
        QStringLiteral("CREATE INDEX FILTERTA_NAME2 ON FILTERTA ([NAME 2])"),
        QStringLiteral("CREATE INDEX FILTERTA_WERKZEUGNAME ON FILTERTA (WERKZEUGNAME)"),
        historyIndex(),
        changeLogIndex(),
    };
}

// The inner join leaves out every Verwaltung record whose Status is NULL or has no matching
// ID_Zustand.
QString RegisterSchema::pruefdatumView()
{
    return QStringLiteral(
        "CREATE VIEW [Prüfdatum] AS SELECT Verwaltung.Kennung, Verwaltung.[Letzte-Prüfung], Verwaltung.Intervall, "
        "Zustand.Zustand FROM Zustand INNER JOIN Verwaltung ON Zustand.ID_Zustand = Verwaltung.Status "
        "ORDER BY Verwaltung.Kennung");
}

// Tables come first because the indexes and the view that follow refer to them.
QStringList RegisterSchema::all()
{
    return tables() + indexes() + QStringList{pruefdatumView()};
}

// Names in kTables order, matching the statements of tables().
QStringList RegisterSchema::tableNames()
{
    QStringList names;
    for (const Table &t : kTables)
        names << QString::fromUtf8(t.name);
    return names;
}

// Empty QString for an unknown table.
QString RegisterSchema::keyOf(const QString &table)
{
    const Table *t = findTable(table);
    return t ? QString::fromUtf8(t->key) : QString();
}

// False for unknown tables as well as for tables without AUTOINCREMENT.
bool RegisterSchema::autoIncrement(const QString &table)
{
    const Table *t = findTable(table);
    return t && t->autoIncrement;
}

// The map is built once, on the first call, from every column with a width above 0 and keyed as
// "table.column", e.g. "Prüfwerte.Prüfwert 1" gives 15.
int RegisterSchema::width(const QString &table, const QString &column)
{
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> h;
        for (const Table &t : kTables)
            for (const Column &c : t.columns)
                if (c.width > 0)
                    h.insert(QString::fromUtf8(t.name) + QLatin1Char('.') + QString::fromUtf8(c.name), c.width);
        return h;
    }();
    // 0 for unknown names and for columns that are not text, such as INTEGER, BLOB, TEXT or DOUBLE
    // PRECISION.
    return widths.value(table + QLatin1Char('.') + column, 0);
}
