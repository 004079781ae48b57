/*
 * Describes the three module tables as lists of columns, each with a name, an optional explicit
 * SQL type and a VARCHAR width. The CREATE TABLE statements, the column-name lists and the width
 * lookup are all derived from these lists. A column without a type becomes VARCHAR(width), and
 * each typed column carries width 0. Every public function rebuilds its list from the same three
 * builders, so the statements, names and widths cannot disagree. width fills a "table.column" map
 * once, on its first call.
 */
#include "testmodule/TestModuleSchema.h"

#include <QHash>

namespace {

// The width of a column that holds a text the program builds (a tolerance with its sign, a
// number with its percent label): wide enough that no such text is ever cut.
constexpr int kComputed = 40;

// An empty type means VARCHAR(width); columns with an explicit type (the keys and Datum) use width
// 0.
struct Column {
    QString name;
    QString type;
    int width;
};

// Kalibrierliste has 65 columns: 6 leading ones, 6 readings, 4 groups of 6, 6 Colorfeld, 6
// Prüfschritt1 to 6, Messbefund, Ergebnis, Datum and Prüfer, 6 address columns, R1 to R6 and
// Anwendername.
QList<Column> recordTable()
{
    QList<Column> c{{QStringLiteral("IDKB"), QStringLiteral("INTEGER CONSTRAINT KeyKB PRIMARY KEY AUTOINCREMENT NOT NULL"), 0},
                    {QStringLiteral("Kennung"), {}, 30},
                    {QStringLiteral("Messmittel"), {}, 40},
                    {QStringLiteral("Messbereich"), {}, 30},
                    {QStringLiteral("PrüfKlasse"), {}, kComputed},
                    {QStringLiteral("RefID"), {}, 12}};
    // These are the six row labels; each per-row column is named with the label first, for example
    // "1B Messwert".
    const QStringList rows{QStringLiteral("1"), QStringLiteral("1B"), QStringLiteral("2"),
                           QStringLiteral("2B"), QStringLiteral("3"), QStringLiteral("3B")};
    // The readings are typed; references, permitted deviations, deviations and percentages are
    // the program's own texts (loaded or computed).
    for (const QString &row : rows)
        c.append({row + QStringLiteral(" Messwert"), {}, 12});
    // The group is the outer loop, so the columns run "1 Prüfschritt", "1B Prüfschritt" and so on
    // to "3B PMessergebnis". fromUtf8 is needed because the literals contain "ü".
    for (const char *group : {"Prüfschritt", "Abweichung", "Messergebnis", "PMessergebnis"})
        for (const QString &row : rows)
            c.append({row + QLatin1Char(' ') + QString::fromUtf8(group), {}, kComputed});
    for (const char *name : {"Colorfeld1", "Colorfeld1A", "Colorfeld2", "Colorfeld2A", "Colorfeld3", "Colorfeld3A"})
        c.append({QString::fromUtf8(name), {}, 10});
    // These are "Prüfschritt1" to "Prüfschritt6", with no blank, so they are different columns
    // from the per-row "1 Prüfschritt".
    for (int i = 1; i <= 6; ++i)
        c.append({QStringLiteral("Prüfschritt%1").arg(i), {}, 10});
    c.append({QStringLiteral("Messbefund"), {}, 160}); // visual check and finding, joined
    c.append({QStringLiteral("Ergebnis"), {}, 30});
    // Datum is typed DATETIME with width 0, so width() reports no limit for it and no text is cut.
    c.append({QStringLiteral("Datum"), QStringLiteral("DATETIME"), 0});
    c.append({QStringLiteral("Prüfer"), {}, 30});
    c.append({QStringLiteral("Anrede"), {}, 25});
    c.append({QStringLiteral("Vorname"), {}, 25});
    c.append({QStringLiteral("Name"), {}, 25});
    c.append({QStringLiteral("Ort"), {}, 25});
    c.append({QStringLiteral("Strasse"), {}, 30});
    c.append({QStringLiteral("Telefon"), {}, 25});
    for (int i = 1; i <= 6; ++i)
        c.append({QStringLiteral("R%1").arg(i), {}, 10});
    c.append({QStringLiteral("Anwendername"), {}, 45}); // "Name 1", a blank, "Name 2"
    return c;
}

QList<Column> addressTable()
{
    // The address columns repeat the names used in Kalibrierliste, but Ort is 30 wide here against
    // 25 there, and the surname column is Nachname, not Name.
    return {{QStringLiteral("Anrede"), {}, 25},  {QStringLiteral("Vorname"), {}, 25}, {QStringLiteral("Nachname"), {}, 25},
            {QStringLiteral("Ort"), {}, 30},     {QStringLiteral("Strasse"), {}, 30}, {QStringLiteral("Telefon"), {}, 25}};
}

QList<Column> referenceTable()
{
    return {{QStringLiteral("ReferenzID"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL"), 0},
            {QStringLiteral("Satz Nr"), {}, 10},
            {QStringLiteral("Normal Nr"), {}, 60},
            {QStringLiteral("Typ"), {}, 30},
            {QStringLiteral("Bezeichnung"), {}, 30},
            {QStringLiteral("Werk-Kalibrier Nr"), {}, 20},
            {QStringLiteral("Nenngröße"), {}, 60},
            {QStringLiteral("KalibrierDatum"), {}, 20},
            {QStringLiteral("Verwaltet"), {}, 30},
            {QStringLiteral("Messwerkzeug-Kennungen"), {}, 30},
            {QStringLiteral("Bemerkung"), {}, 30},
            {QStringLiteral("Zusatz"), {}, 30}};
}

// Table and column names are put in square brackets because many of them contain blanks or "ü".
// For example, the Adresse list gives "CREATE TABLE [Adresse] ([Anrede] VARCHAR(25), …)".
QString create(const QString &table, const QList<Column> &columns)
{
    QStringList parts;
    for (const Column &c : columns)
        parts << QStringLiteral("[%1] %2").arg(c.name, c.type.isEmpty() ? QStringLiteral("VARCHAR(%1)").arg(c.width) : c.type);
    return QStringLiteral("CREATE TABLE [%1] (%2)").arg(table, parts.join(QStringLiteral(", ")));
}

QStringList names(const QList<Column> &columns)
{
    QStringList list;
    for (const Column &c : columns)
        list << c.name;
    return list;
}

} // namespace

// The statements come in creation order; TestModuleFile::create runs them one by one inside its
// transaction.
QStringList TestModuleSchema::tables()
{
    return {create(QStringLiteral("Kalibrierliste"), recordTable()), create(QStringLiteral("Adresse"), addressTable()),
            create(QStringLiteral("Referenzliste"), referenceTable())};
}

QStringList TestModuleSchema::recordColumns()
{
    return names(recordTable());
}

QStringList TestModuleSchema::addressColumns()
{
    return names(addressTable());
}

QStringList TestModuleSchema::referenceColumns()
{
    return names(referenceTable());
}

// The map is built once, on the first call, as a function-local static that C++ initialises
// thread-safely. Keys join the table and column with a dot. For example, width("Adresse", "Ort")
// is 30, width("Kalibrierliste", "Ort") is 25, and any unknown pair gives 0.
int TestModuleSchema::width(const QString &table, const QString &column)
{
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> h;
        for (const Column &c : recordTable())
            h.insert(QStringLiteral("Kalibrierliste.") + c.name, c.width);
        for (const Column &c : addressTable())
            h.insert(QStringLiteral("Adresse.") + c.name, c.width);
        for (const Column &c : referenceTable())
            h.insert(QStringLiteral("Referenzliste.") + c.name, c.width);
        return h;
    }();
    return widths.value(table + QLatin1Char('.') + column, 0);
}
