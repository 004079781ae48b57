// Writes the template register: the schema and the default rows every new register starts with.
// Run at build time; the same program always writes the same bytes.

#include "register/template/PruefwerteTemplate.h"
#include "register/template/RegisterSchema.h"

#include <QFile>
#include <QString>
#include <QVariant>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// The one connection shared by every helper below. die reads it for the engine's message; it is
// null before the open and after the close.
sqlite3 *g_db = nullptr;

// Prints the failing step and the engine's last message, then exits with 1 and no cleanup: the
// .part file stays behind and the target is left untouched.
[[noreturn]] void die(const QString &what)
{
    std::fprintf(stderr, "kalidor_make_template: %s: %s\n", qUtf8Printable(what), g_db ? sqlite3_errmsg(g_db) : "");
    std::exit(1);
}

void exec(const QString &sql)
{
    char *message = nullptr;
    // The engine allocates the error text, and it is freed before die is called because die never
    // returns.
    if (sqlite3_exec(g_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        die(sql + QStringLiteral(" -> ") + text);
    }
}

// A value of a row: a null QVariant is NULL, QString text, int integer, QByteArray a blob.
void insert(const char *table, std::initializer_list<const char *> columns, const std::vector<QVariant> &values)
{
    // Table and column names are bracketed so names with spaces or umlauts, such as Name 2, work.
    // There is one placeholder per column, and values bind by position.
    QStringList names, marks;
    for (const char *c : columns) {
        names << QStringLiteral("[%1]").arg(QString::fromUtf8(c));
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                               .arg(QString::fromUtf8(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(g_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sql));
    // SQLite parameters are 1-based, hence i + 1. Values beyond the column count make the bind
    // fail, which ends in die.
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        const QVariant &v = values[static_cast<size_t>(i)];
        int rc = SQLITE_OK;
        // Null is tested first, so a null QVariant of any type becomes NULL.
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (v.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int(stmt, i + 1, v.toInt());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed before
            // sqlite3_step runs.
            rc = sqlite3_bind_blob(stmt, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        } else {
            // Every other type, QString included, is bound as UTF-8 text with its exact byte
            // length.
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            die(QStringLiteral("bind"));
    }
    // A single-row insert must end in SQLITE_DONE. Finalize is reached only on success, since die
    // exits.
    if (sqlite3_step(stmt) != SQLITE_DONE)
        die(QString::fromUtf8(sql));
    sqlite3_finalize(stmt);
}

// t gives text, n gives NULL, and i gives an integer.
QVariant t(const char *text) { return QString::fromUtf8(text); }
QVariant n() { return QVariant(); }
QVariant i(int value) { return value; }
// A null QString becomes NULL, while an empty but non-null one stays empty text, so the two stay
// distinct in the file.
QVariant text(const QString &value) { return value.isNull() ? QVariant() : QVariant(value); }

void writeContent()
{
    // Instrument kinds; Typ is the code every identifier of the kind begins with.
    const struct { int id; const char *name, *code, *group; } kinds[] = {
        {0, "Kein Werkzeug", ".", "."},          {1, "Tiefenmaß", "TM", "mm"},
        {2, "Messschieber", "MS", "mm"},         {3, "Mikrometer", "MK", "Mikrometer"},
        {4, "Drehzahlmesser", "DZ", "Drehzahl"}, {5, "Messuhr", "MU", "Messuhr"},
        {6, "Druckmesser", "DM", "Druckmesser"}, {7, "Drehmomentschlüssel", "DS", "Drehmomentschl"},
        {8, "Durchflussanzeiger", "DF", "dm³"},  {101, "Temperaturmesser", "TP", "°C"},
        {102, "Multimeter", "ML", "Multi"},      {103, "Gewindelehre", "GL", "Gewinde"},
        {104, "Dynamometer", "DY", "Newton"},
    };
    // Every key is given explicitly, so each build writes the same ids, including the gaps.
    for (const auto &k : kinds)
        insert("Werkzeug", {"ID_Werkzeug", "Werkzeugname", "Typ", "Werkzeug"}, {i(k.id), t(k.name), t(k.code), t(k.group)});

    const struct { int id; const char *name, *code; } states[] = {
        {0, "Anlegen", "NALG"}, {1, "In Ordnung", "I.O."}, {2, "Defekt", "DEF"},      {3, "Ohne Prüf.", "ONE"},
        {4, "Fehlt", "FHL"},    {5, "Verrostet", "VRT"},   {7, "Zur Reparatur", "REP"}, {9, "Privat", "PRV"},
    };
    for (const auto &s : states)
        insert("Zustand", {"ID_Zustand", "Zustand", "Status"}, {i(s.id), t(s.name), t(s.code)});

    const struct { int id; const char *place, *compartment; } places[] = {
        {0, "Ohne", "Ohne"},
        {1, "Werk. Halle1", "Werkbank"},
        {2, "Werk. Halle1", "Schrank Nr.1/2"},
        {3, "Werk. Halle1", "Schrank Nr.2/oben"},
        {4, "Werk. Halle2", "Schrank Nr.1/1"},
    };
    for (const auto &p : places)
        insert("Lagerort", {"ID_Lagerort", "Lagerort", "Lagerfach"}, {i(p.id), t(p.place), t(p.compartment)});

    const struct { int id; const char *first, *last, *number; } names[] = {
        {0, "Nobody", " nobody", "."},
        {1, "Klaus", "Berger", "."},
        {2, "Monika", "Hofmann", "."},
        {3, "Stefan", "Wagner", "."},
        {4, "Abteilung", " Motorenbau", "2222-007123"},
        {5, "Abteilung", " Prüfstand", "2222-007124"},
    };
    for (const auto &p : names)
        insert("Namen", {"ID_Namen", "Name 1", "Name 2", "Personalnummer"}, {i(p.id), t(p.first), t(p.last), t(p.number)});

    const struct { int id; const char *salutation, *first, *name, *town, *street, *phone; } addresses[] = {
        {0, "-", "-", "-", "-", "-", "-"},
        {2, "Fa.", "Kalibrierdienst", "Messtechnik Nord GmbH", "20095 Hamburg", "Hafenstraße 12", "040 / 555 12-0"},
        {21, "Herr", "Peter", "Lindner", "70173 Stuttgart", "Königstraße 40", "0711 / 555 87-21"},
        {22, "Fa.", "Reparatur", "Werkzeugservice Süd", "80331 München", "Industriestraße 7", "089 / 555 44-0"},
    };
    for (const auto &a : addresses)
        insert("Adressen", {"Adressen_inc", "Anrede", "Vorname", "Name", "Ort", "Strasse", "Telefon"},
               {i(a.id), t(a.salutation), t(a.first), t(a.name), t(a.town), t(a.street), t(a.phone)});

    insert("Referenzen", {"ID_Referenz", "Herkunft", "Name", "Referenz"},
           {i(1), t("Eigen"), t("Herr"),
            t("Drei Referenz-Manometer Fa. Druckwerk, Serien-Nr. 40511, 40512, 40513")});

    insert("Bilder", {"ID_Bilder", "Bild", "Bildname", "Dateiname"}, {i(0), n(), t("Ohne Bild"), t("OHNE BILD")});

    // The CRLF line ends and the UTF-8 bytes are stored exactly; passing a QByteArray binds them
    // as a blob rather than text.
    const QByteArray document = QStringLiteral(
                                    "Messbalken\r\n"
                                    "Vor jeder Messung Messflächen reinigen und auf Beschädigungen prüfen.\r\n"
                                    "Messbalken bei 20 °C lagern und erst nach Temperaturausgleich verwenden.\r\n")
                                    .toUtf8();
    // Id 24 equals DokumenteInc in the Inc row below.
    insert("Dokumente", {"ID_Dokumente", "Dokumentname", "Dokumentdatei", "Dokumentspeicher"},
           {i(24), t("Messbalken"), t("Messbalken.txt"), QVariant(document)});

    // Default accounts. The passwords stand here as plain text, as in older files, so the image
    // is the same on every build; a register written from it holds their hashes instead.
    insert("Kenner", {"ID_User", "Name", "Nachname", "Benutzername", "Rechte", "Dat", "DatLog", "Kennwort"},
           {i(1), t("Admin"), t("Administrator"), t("Admin"), t("rwa"), t("28.08.2006"), t("25.01.2014 21:32:25"),
            t("lumpi")});
    insert("Kenner", {"ID_User", "Name", "Nachname", "Benutzername", "Rechte", "Dat", "DatLog", "Kennwort"},
           {i(2), t("Gast"), t("Gast"), t("Gast"), t("r"), t("28.08.2006"), t("25.01.2014 21:32:25"), t("gast")});

    // Several counters equal the highest key written in this function: VerwaltungInc 8,
    // LagerortInc 4, NameInc 5, WerkzeugeInc 104, AdressenInc 22, DokumenteInc 24.
    insert("Inc",
           {"ID_Tabellen", "VerwaltungInc", "LagerortInc", "NameInc", "PrüfwerteInc", "WerkzeugeInc", "AdressenInc",
            "ZustandInc", "BilderInc", "SchrottInc", "DokumenteInc", "KennerInc", "ReferenzenInc", "Druckadresse",
            "ÄnderungsprotokollInc"},
           {i(1), i(8), i(4), i(5), i(5100), i(104), i(22), i(20), i(0), i(0), i(24), i(21), i(1), i(21), i(0)});

    // These are the same statements the upgrade runs when an older file lacks Einstellung. They
    // run here as plain SQL after main has created the tables.
    for (const QString &statement : RegisterSchema::einstellungDefaults())
        exec(statement);

    // Each row points at keys written above. For example, id 3 uses kind 7, holder 4, place 4,
    // state 2 and address 22, all of which exist. Intervall 12, Bild 0 and Text 0 are the same for
    // every row.
    const struct { int id; const char *code; int kind, holder, place, state, range; const char *first, *last; int address; } instruments[] = {
        {1, "TM 0001", 1, 1, 1, 1, 27, "29.10.2011", "13.11.2012", 0},
        {2, "DM 0001", 6, 4, 3, 1, 2693, "24.10.2012", "10.11.2012", 0},
        {3, "DS 0001", 7, 4, 4, 2, 1562, "27.10.2012", "10.11.2012", 22},
        {4, "DS 0002", 7, 3, 1, 1, 1364, "27.10.2012", "10.11.2012", 0},
        {5, "MS 0002", 2, 2, 2, 1, 57, "27.10.2012", "10.11.2012", 0},
        {6, "MS 0001", 2, 2, 4, 1, 13, "01.11.2012", "10.11.2012", 0},
        {7, "DM 0002", 6, 3, 3, 1, 2807, "01.11.2012", "10.11.2012", 0},
        {8, "DM L 001", 6, 1, 3, 1, 3004, "10.11.2012", "10.11.2012", 0},
    };
    for (const auto &m : instruments)
        insert("Verwaltung",
               {"ID_Verwaltung", "Kennung", "Typ", "Anwender", "Lagerort", "Status", "Prüfschritte", "Erste-Prüfung",
                "Letzte-Prüfung", "Intervall", "Bild", "Text", "Bemerkung", "ID_Adresse"},
               {i(m.id), t(m.code), i(m.kind), i(m.holder), i(m.place), i(m.state), i(m.range), t(m.first), t(m.last),
                i(12), i(0), i(0), t("Musterdatensatz  -  MUSTER LÖSCHEN"), i(m.address)});

    // Binding is positional: Toleranz reaches its own column only when row.werte holds exactly ten
    // values.
    for (const PruefwertRow &row : pruefwerteTemplateRows()) {
        std::vector<QVariant> values{i(row.id), text(row.messbereich), text(row.gruppe)};
        for (const QString &value : row.werte)
            values.push_back(text(value));
        values.push_back(text(row.toleranz));
        insert("Prüfwerte",
               {"ID_Messwerte", "Messbereich", "Gruppe", "Prüfwert 1", "Prüfwert 2", "Prüfwert 3", "Prüfwert 4",
                "Prüfwert 5", "Prüfwert 6", "Prüfwert 7", "Prüfwert 8", "Prüfwert 9", "Prüfwert 10", "Toleranz"},
               values);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A wrong argument count exits with 2, which keeps it apart from die's 1.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: kalidor_make_template ZIELDATEI\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    // Everything is written under .part, after removing any leftover, so the target name only ever
    // receives a finished file.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (sqlite3_open_v2(partial.toUtf8().constData(), &g_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        die(QStringLiteral("open"));
    // page_size must be set before the first table exists to take effect. The DELETE journal mode
    // leaves no side files next to the finished file.
    exec(QStringLiteral("PRAGMA page_size = 4096"));
    exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    exec(QStringLiteral("PRAGMA user_version = 1"));
    // Schema and rows go in as one transaction, so a failure leaves no half-filled .part behind a
    // commit.
    exec(QStringLiteral("BEGIN"));
    for (const QString &statement : RegisterSchema::all() + RegisterSchema::fileIndexes())
        exec(statement);
    writeContent();
    exec(QStringLiteral("COMMIT"));
    // VACUUM rewrites the file compactly; it cannot run inside a transaction, so it comes after
    // COMMIT.
    exec(QStringLiteral("VACUUM"));
    sqlite3_close(g_db);
    g_db = nullptr;
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        die(QStringLiteral("rename"));
    return 0;
}
