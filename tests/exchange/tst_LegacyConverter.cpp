/*
 * Tests the conversion of older Jet 4 register and module files into this program's database
 * files. initTestCase converts one copy of each fixture and opens both results read-only. Most
 * data tests then query those shared connections through rows and scalar, which use the module
 * connection when the path equals m_module and the register connection for any other path. The
 * remaining tests build their own altered copies in temporary folders (changed header bytes,
 * truncated, zeroed or overwritten pages, a masked password laid into the header) and call
 * LegacyConverter::convert directly. They check the result's flag, message and row count, and that
 * the folder holds no leftover file. initTestCase must run first, because every test that reads
 * m_registerDb, m_moduleDb or the stored results depends on it.
 */
#include "common/PasswordHash.h"
#include "common/Session.h"
#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"
#include "exchange/JetFile.h"
#include "exchange/LegacyConverter.h"
#include "masterdata/LoginController.h"
#include "register/IdCounter.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "instruments/InfoController.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/TestModuleSchema.h"
#include "support/ScriptedPrompter.h"
#include "support/SqlCheck.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using Kind = LegacyConverter::Kind;

namespace {

// The fixture folder comes from the KALIDOR_LEGACY_FIXTURES macro, joined to the file name by
// string literal concatenation at compile time.
const QString RegisterFixture = QStringLiteral(KALIDOR_LEGACY_FIXTURES "/legacy-register.czw");
const QString ModuleFixture = QStringLiteral(KALIDOR_LEGACY_FIXTURES "/legacy-module.kbb");

// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written; an empty array writes zero bytes and
// still returns true (0 == 0), which the "empty" header case relies on.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The CSV that mdb-export writes: fields quoted with ", a doubled " inside, rows ending in \n.
QList<QStringList> parseCsv(const QString &text)
{
    // A small state machine: inQuotes decides whether commas and newlines split or belong to the
    // field. For example, "a""b",c followed by a newline gives one row {a"b, c}: the opening quote
    // enters quotes, a doubled quote adds one " and skips its partner, the closing quote leaves,
    // the comma ends the first field, and the newline ends the second field and the row.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // Adds a last row that has no trailing newline; output that ends in a newline leaves field and
    // row empty here, so no blank row is added.
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

// A page of nonsense in a fixed pattern.
QByteArray overwritten()
{
    // Every byte whose index is divisible by 3 gets 0x17 and all others get 0xa5, so a page starts
    // 17 a5 a5 17 a5 a5. The same page comes back on each call, which makes the damage tests
    // repeatable.
    QByteArray page(JetFile::PageSize, '\0');
    for (int i = 0; i < page.size(); ++i)
        page[i] = char(i % 3 ? 0xa5 : 0x17);
    return page;
}

// Puts a converted value into the form mdb-export prints with -b hex. NULL becomes the empty
// string, so NULL and empty text compare equal here. Bytes become uppercase hex, e.g. 0xff 0xd8
// becomes "FFD8". Everything else goes through toString.
QString asExported(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    return value.toString();
}

} // namespace

// Registers and modules of the older Jet 4 format, taken over into new files: every row and
// value (checked against the fixtures' description and against mdbtools' own export), the
// upgrade, the counters and the passwords, the new files in use, and every refusal leaving
// nothing behind.
class tst_LegacyConverter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recognisesTheFormatByItsHeader_data();
    void recognisesTheFormatByItsHeader();
    void everyTableWithItsRows_data();
    void everyTableWithItsRows();
    void rowsMatchMdbExport_data();
    void rowsMatchMdbExport();
    void instrumentTraps();
    void masterTableTexts();
    void testValueTraps();
    void picturesAndDocumentsByteForByte();
    void scrapAddressesAndUsers();
    void upgradedAndSealed();
    void countersFollowTheHighestIdentifiers();
    void moduleRecords();
    void moduleAddressAndReferences();
    void sourceIsOnlyRead();
    void convertedRegisterOpensAndLogsIn_data();
    void convertedRegisterOpensAndLogsIn();
    void convertedModuleImports();
    void damagedFileLeavesNothing_data();
    void damagedFileLeavesNothing();
    void everySeventhPageOverwritten();
    void refusedFiles_data();
    void refusedFiles();
    void passwordOfTheInstallationIsAccepted();
    void progressAndCancel();
    void copyPathNeverOverwrites();

private:
    // Copies a fixture into m_dir under the given name and returns the new path.
    QString copyOf(const QString &fixture, const QString &name);
    // First column of the first row, or an invalid QVariant when the query gives no row or fails.
    QVariant scalar(const QString &file, const QString &sql, const QVariantList &values = {});
    // Runs sql with positional bind values on the connection chosen by file and returns every row
    // as a list of values.
    QList<QVariantList> rows(const QString &file, const QString &sql, const QVariantList &values = {});
    // Sorted names of plain and hidden files in a folder, used to prove that a refused conversion
    // left nothing behind.
    QStringList filesIn(const QString &folder) const;

    TestEnvironment m_environment;
    // Holds the converted files and the source copies for the whole run, so the connections below
    // stay valid until the object is destroyed.
    QTemporaryDir m_dir;
    QString m_register; // the converted register
    QString m_module;   // the converted module
    // Kept so that later tests can check the row counts and notes of the first conversion.
    LegacyConverter::Result m_registerResult;
    LegacyConverter::Result m_moduleResult;
    // Read-only connections opened once in initTestCase; rows and scalar run every query on them.
    std::unique_ptr<Connection> m_registerDb;
    std::unique_ptr<Connection> m_moduleDb;
};

void tst_LegacyConverter::initTestCase()
{
    // The password is set before any conversion or open, since both the conversions and the
    // connections below use it.
    m_environment.setDatabasePassword(TestRegister::password());
    m_register = m_dir.filePath(QStringLiteral("Register.czw"));
    m_module = m_dir.filePath(QStringLiteral("Modul.kbb"));
    // Converts a copy rather than the fixture itself, and passes no expected kind, so the kind
    // checked next is the one the converter detected.
    m_registerResult = LegacyConverter::convert(copyOf(RegisterFixture, QStringLiteral("alt.czw")), m_register, TestRegister::password());
    QVERIFY2(m_registerResult.ok, qPrintable(m_registerResult.error));
    QCOMPARE(m_registerResult.kind, Kind::Register);
    m_moduleResult = LegacyConverter::convert(copyOf(ModuleFixture, QStringLiteral("alt.kbb")), m_module, TestRegister::password());
    QVERIFY2(m_moduleResult.ok, qPrintable(m_moduleResult.error));
    QCOMPARE(m_moduleResult.kind, Kind::Module);
    // Both open as files of this installation.
    m_registerDb = ConnectionFactory::open(m_register, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(m_registerDb);
    m_moduleDb = ConnectionFactory::open(m_module, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(m_moduleDb);
}

// Removes any earlier copy first, because QFile::copy refuses to overwrite an existing file. A
// failed copy aborts the whole run, because every later check depends on the fixture.
QString tst_LegacyConverter::copyOf(const QString &fixture, const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    if (!QFile::copy(fixture, path))
        qFatal("cannot copy %s", qPrintable(fixture));
    // The copy is made owner read/write whatever permissions the fixture carries, so later steps
    // can change or replace it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QList<QVariantList> tst_LegacyConverter::rows(const QString &file, const QString &sql, const QVariantList &values)
{
    // Any path other than m_module, including unrelated copies, goes to the register connection.
    QSqlDatabase db = file == m_module ? m_moduleDb->db() : m_registerDb->db();
    QSqlQuery q(db);
    QList<QVariantList> result;
    q.prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    // A failed query only warns and yields no rows, so callers then see an empty list; through
    // scalar that becomes 0 from toInt and an empty string from toString.
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return result;
    }
    // The column count is taken once from the result's record, so every row list has the same
    // length.
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        result << row;
    }
    return result;
}

QVariant tst_LegacyConverter::scalar(const QString &file, const QString &sql, const QVariantList &values)
{
    const QList<QVariantList> r = rows(file, sql, values);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

QStringList tst_LegacyConverter::filesIn(const QString &folder) const
{
    // Hidden files are listed too, so hidden leftovers also count. Sorting by name keeps the
    // before-and-after comparisons independent of directory order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void tst_LegacyConverter::recognisesTheFormatByItsHeader_data()
{
    // Each value of make selects one way of building the test file from a fixture's bytes.
    QTest::addColumn<QString>("make"); // how the file is made
    QTest::addColumn<int>("format");
    QTest::newRow("register") << "register" << int(JetFile::Format::Jet4);
    QTest::newRow("module") << "module" << int(JetFile::Format::Jet4);
    QTest::newRow("Access 97") << "jet3" << int(JetFile::Format::Jet3);
    QTest::newRow("Access 2007") << "ace" << int(JetFile::Format::Ace);
    QTest::newRow("current register") << "sqlite" << int(JetFile::Format::NotJet);
    QTest::newRow("text named .czw") << "text" << int(JetFile::Format::NotJet);
    QTest::newRow("empty") << "empty" << int(JetFile::Format::NotJet);
}

void tst_LegacyConverter::recognisesTheFormatByItsHeader()
{
    QFETCH(QString, make);
    QFETCH(int, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Datei.czw"));
    // The module row reads the module fixture. All other rows start from the register fixture, and
    // the sqlite, text and empty rows replace its bytes completely.
    QByteArray bytes = readAll(make == QLatin1String("module") ? ModuleFixture : RegisterFixture);
    if (make == QLatin1String("jet3")) {
        // The test expects that clearing the single byte at offset 0x14 makes the header read as
        // Jet 3.
        bytes[0x14] = 0;
    } else if (make == QLatin1String("ace")) {
        // Overwrites the 15 bytes from offset 4 with the ACE signature text, and expects the
        // format to be reported as Ace.
        bytes.replace(4, 15, "Standard ACE DB");
    } else if (make == QLatin1String("sqlite")) {
        // Creates a current-format register at the same path and reads its bytes back, so the
        // writeAll below rewrites the same contents.
        QVERIFY(TestRegister::create(path));
        bytes = readAll(path);
    } else if (make == QLatin1String("text")) {
        // The text contains the Jet signature words, but not at the header position, and the
        // expected result is NotJet, so a match elsewhere in the file must not count.
        bytes = "Kennung;Bemerkung\r\nMS 0001;Standard Jet DB\r\n";
    } else if (make == QLatin1String("empty")) {
        bytes.clear();
    }
    QVERIFY(writeAll(path, bytes));
    QCOMPARE(int(JetFile::format(path)), format);
    // isJet is expected to be true for Jet3 and Ace as well; only NotJet gives false.
    QCOMPARE(JetFile::isJet(path), format != int(JetFile::Format::NotJet));
    if (format == int(JetFile::Format::Jet4))
        QCOMPARE(JetFile::password(path), std::optional<QString>(QString())); // the fixtures have none
}

void tst_LegacyConverter::everyTableWithItsRows_data()
{
    QTest::addColumn<bool>("module");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    // The register's source rows add up to 104 (25+5+8+5+5+41+3+3+1+2+3+2+0+1), not counting the
    // placeholder address and the two Einstellung rows. The module's rows are 12+1+3 = 16. Both
    // totals are checked against the conversion results in the test.
    const QList<QPair<QString, int>> registerTables{
        {QStringLiteral("Verwaltung"), 25}, {QStringLiteral("Werkzeug"), 5},  {QStringLiteral("Namen"), 8},
        {QStringLiteral("Lagerort"), 5},    {QStringLiteral("Zustand"), 5},   {QStringLiteral("Prüfwerte"), 41},
        {QStringLiteral("Adressen"), 3 + 1 /* the upgrade's placeholder */},  {QStringLiteral("Bilder"), 3},
        {QStringLiteral("Dokumente"), 1},   {QStringLiteral("Schrott"), 2},   {QStringLiteral("Kenner"), 3},
        {QStringLiteral("Referenzen"), 2},  {QStringLiteral("FILTERTA"), 0},  {QStringLiteral("Inc"), 1},
        {QStringLiteral("Einstellung"), 2 /* made by the upgrade */}};
    for (const auto &[table, rows] : registerTables)
        QTest::addRow("register %s", qPrintable(table)) << false << table << rows;
    QTest::newRow("module Kalibrierliste") << true << QStringLiteral("Kalibrierliste") << 12;
    QTest::newRow("module Adresse") << true << QStringLiteral("Adresse") << 1;
    QTest::newRow("module Referenzliste") << true << QStringLiteral("Referenzliste") << 3;
}

void tst_LegacyConverter::everyTableWithItsRows()
{
    QFETCH(bool, module);
    QFETCH(QString, table);
    QFETCH(int, rows);
    // Table names are bracket-quoted, so names like Prüfwerte are used exactly as written.
    QCOMPARE(scalar(module ? m_module : m_register, QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt(), rows);
    // Every source row was copied: 104 register rows, 16 module rows.
    QCOMPARE(m_registerResult.rows, 104);
    QCOMPARE(m_moduleResult.rows, 16);
    // The conversions raised no notes for these clean fixtures.
    QVERIFY(m_registerResult.notes.isEmpty());
    QVERIFY(m_moduleResult.notes.isEmpty());
}

void tst_LegacyConverter::rowsMatchMdbExport_data()
{
    QTest::addColumn<bool>("module");
    QTest::addColumn<QString>("table");
    // The same register tables as the row counts, without Einstellung: the upgrade created that
    // table, so the source has nothing to export for it.
    for (const char *table : {"Verwaltung", "Werkzeug", "Namen", "Lagerort", "Zustand", "Prüfwerte", "Adressen", "Bilder",
                              "Dokumente", "Schrott", "Kenner", "Referenzen", "FILTERTA", "Inc"})
        QTest::addRow("register %s", table) << false << QString::fromUtf8(table);
    for (const char *table : {"Kalibrierliste", "Adresse", "Referenzliste"})
        QTest::addRow("module %s", table) << true << QString::fromUtf8(table);
}

// mdbtools' own export of the source, row by row and value by value (it shows NULL and empty
// text alike; the trap tests tell them apart).
void tst_LegacyConverter::rowsMatchMdbExport()
{
    QFETCH(bool, module);
    QFETCH(QString, table);
    // mdb-export is looked up on PATH; without it the row is skipped rather than failed.
    const QString exporter = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (exporter.isEmpty())
        QSKIP("mdb-export (package mdbtools) is not installed");
    QProcess process;
    // Dates are exported as day.month.year and date-times as year-month-day with time, and binary
    // values as hex, so that the export compares with the converted values through asExported. The
    // original fixture is read, not a copy.
    process.start(exporter, {QStringLiteral("-D"), QStringLiteral("%d.%m.%Y"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                             QStringLiteral("-b"), QStringLiteral("hex"), module ? ModuleFixture : RegisterFixture, table});
    // Waits up to 60 seconds for the export to finish.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QList<QStringList> exported = parseCsv(QString::fromUtf8(process.readAllStandardOutput()));
    QVERIFY(!exported.isEmpty());
    // The export's header names the source columns, and the SELECT below asks for exactly those
    // columns in that order, so columns added by the upgrade stay out of the comparison.
    const QStringList header = exported.first();
    QStringList columns;
    for (const QString &c : header)
        columns << QStringLiteral("[%1]").arg(c);
    QStringList expected, actual;
    for (qsizetype i = 1; i < exported.size(); ++i)
        expected << exported.at(i).join(QChar(0x1f));
    for (const QVariantList &row : rows(module ? m_module : m_register,
                                        QStringLiteral("SELECT %1 FROM [%2]").arg(columns.join(QStringLiteral(", ")), table))) {
        QStringList texts;
        for (int i = 0; i < row.size(); ++i)
            // Passwords are hashes now (checked by the login test).
            texts << (table == QLatin1String("Kenner") && header.at(i) == QLatin1String("Kennwort") ? QString() : asExported(row.at(i)));
        actual << texts.join(QChar(0x1f));
    }
    // The Kennwort field is blanked on the expected side as well, matching the blank put in its
    // place on the converted side.
    if (table == QLatin1String("Kenner"))
        for (QString &line : expected) {
            QStringList fields = line.split(QChar(0x1f));
            fields[header.indexOf(QStringLiteral("Kennwort"))].clear();
            line = fields.join(QChar(0x1f));
        }
    if (table == QLatin1String("Adressen")) // the upgrade's placeholder row is new
        actual.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("0\x1f")); });
    // Both lists are sorted because neither the export nor the SELECT without ORDER BY promises an
    // order.
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

void tst_LegacyConverter::instrumentTraps()
{
    const QString r = m_register;
    // The identifiers 1 to 27 without 5 and 14 make 25 rows: the gaps are kept, not renumbered.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(ID_Verwaltung) FROM (SELECT ID_Verwaltung FROM Verwaltung ORDER BY 1)")).toString(),
             QStringLiteral("1,2,3,4,6,7,8,9,10,11,12,13,15,16,17,18,19,20,21,22,23,24,25,26,27"));
    // An impossible date stays the text it was.
    QCOMPARE(scalar(r, QStringLiteral("SELECT [Letzte-Prüfung] FROM Verwaltung WHERE Kennung = 'MS 0006'")).toString(), QStringLiteral("31.02.2020"));
    // Status 7 is carried over as it was; Zustand has an entry with ID 7.
    QCOMPARE(scalar(r, QStringLiteral("SELECT Status FROM Verwaltung WHERE Kennung = 'MK 0004'")).toInt(), 7);
    // Empty dates stay empty texts, not NULL.
    const QVariantList ms12 = rows(r, QStringLiteral("SELECT Status, [Letzte-Prüfung], [Erste-Prüfung], typeof([Letzte-Prüfung]), "
                                                     "typeof([Erste-Prüfung]) FROM Verwaltung WHERE Kennung = 'MS 0012'")).value(0);
    // Status 0, with both dates stored as empty text whose SQLite type is text.
    QCOMPARE(ms12, (QVariantList{0, QString(""), QString(""), QStringLiteral("text"), QStringLiteral("text")}));
    // Only two instruments carry a picture, with picture identifiers 1 and 2; the remaining 23 of
    // the 25 have 0.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(Kennung || '=' || Bild, ';') FROM Verwaltung WHERE Bild <> 0")).toString(),
             QStringLiteral("MS 0001=1;DS 0001=2"));
    QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Bild = 0")).toInt(), 23);
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(Kennung) FROM Verwaltung WHERE Text = 1")).toString(), QStringLiteral("MS 0001"));
    // A 200-character remark arrives at its full length.
    QCOMPARE(scalar(r, QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE Kennung = 'DS 0001'")).toString().size(), 200);
    // NULL and the empty remark stay apart.
    QCOMPARE(scalar(r, QStringLiteral("SELECT typeof(Bemerkung) FROM Verwaltung WHERE Kennung = 'MS 0011'")).toString(), QStringLiteral("text"));
    QCOMPARE(scalar(r, QStringLiteral("SELECT length(Bemerkung) FROM Verwaltung WHERE Kennung = 'MS 0011'")).toInt(), 0);
    // At least one remark is NULL, so the empty remark checked above is not simply how every
    // missing value ends up.
    QVERIFY(scalar(r, QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE Bemerkung IS NULL")).toInt() > 0);
    QCOMPARE(scalar(r, QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE Kennung = 'MS 0004'")).toString(),
             QStringLiteral("Prüfung überfällig – Anwender informiert"));
    // The euro sign and the dash lie outside Latin-1, and the double quote matters to the CSV
    // quoting, so each must still be found in some remark.
    for (const QString &character : {QStringLiteral("€"), QStringLiteral("–"), QStringLiteral("\"")})
        QVERIFY2(scalar(r, QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE instr(Bemerkung, ?) > 0"), {character}).toInt() > 0,
                 qPrintable(character));
    // The inner ORDER BY sorts numerically and gives 6,12,24; text values would sort as 12,24,6,
    // so this also checks that the intervals are stored as numbers.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(DISTINCT Intervall) FROM (SELECT Intervall FROM Verwaltung ORDER BY 1)")).toString(),
             QStringLiteral("6,12,24"));
}

void tst_LegacyConverter::masterTableTexts()
{
    const QString r = m_register;
    // The identifiers 0, 1, 2, 3 and 7 keep their gaps, and the shortened text "Drehmomentschl" is
    // kept as it was stored.
    QCOMPARE(rows(r, QStringLiteral("SELECT ID_Werkzeug, Werkzeugname, Typ, Werkzeug FROM Werkzeug ORDER BY 1")),
             (QList<QVariantList>{{0, QStringLiteral("Kein Werkzeug"), QStringLiteral("."), QStringLiteral(".")},
                                  {1, QStringLiteral("Tiefenmaß"), QStringLiteral("TM"), QStringLiteral("mm")},
                                  {2, QStringLiteral("Messschieber"), QStringLiteral("MS"), QStringLiteral("mm")},
                                  {3, QStringLiteral("Mikrometer"), QStringLiteral("MK"), QStringLiteral("Mikrometer")},
                                  {7, QStringLiteral("Drehmomentschlüssel"), QStringLiteral("DS"), QStringLiteral("Drehmomentschl")}}));
    // The leading space in " nobody" survives, so no text is trimmed.
    QCOMPARE(rows(r, QStringLiteral("SELECT [Name 1], [Name 2], Personalnummer FROM Namen WHERE ID_Namen = 0")).value(0),
             (QVariantList{QStringLiteral("Nobody"), QStringLiteral(" nobody"), QStringLiteral(".")}));
    // Names with umlauts and ß across identifiers 1 to 6, with 5 missing.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(ID_Namen || ':' || [Name 1] || ' ' || [Name 2], '|') FROM "
                                      "(SELECT * FROM Namen WHERE ID_Namen BETWEEN 1 AND 6 ORDER BY 1)")).toString(),
             QStringLiteral("1:Jürgen Müller|2:Sabine Weiß|3:Thomas Schäfer|4:Özlem Bäumer|6:Hans-Peter Groß"));
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat([Name 1] || '/' || [Name 2], '|') FROM (SELECT * FROM Namen WHERE ID_Namen IN (7, 8) ORDER BY 1)")).toString(),
             QStringLiteral("Abteilung/ Qualitätssicherung|Abteilung/ Werkzeugbau"));
    QCOMPARE(rows(r, QStringLiteral("SELECT Lagerort, Lagerfach FROM Lagerort WHERE ID_Lagerort = 0")).value(0),
             (QVariantList{QStringLiteral("Ohne"), QStringLiteral("Ohne")}));
    // "? IN (Lagerort, Lagerfach)" matches the place in either column; each place must occur in
    // exactly one row.
    for (const QString &place : {QStringLiteral("Außenlager Süd"), QStringLiteral("Klimaschrank 20 °C")})
        QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) FROM Lagerort WHERE ? IN (Lagerort, Lagerfach)"), {place}).toInt(), 1);
    QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) FROM Lagerort")).toInt(), 5);
    // Zustand keeps the identifiers 0, 1, 2, 4 and 7 with their short codes.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(ID_Zustand || ' ' || Zustand || '/' || Status, '|') FROM (SELECT * FROM Zustand ORDER BY 1)")).toString(),
             QStringLiteral("0 Anlegen/NALG|1 In Ordnung/I.O.|2 Defekt/DEF|4 Fehlt/FHL|7 Zur Reparatur/REP"));
}

void tst_LegacyConverter::testValueTraps()
{
    const QString r = m_register;
    // 41 rows with identifiers from 0 to 41 means exactly one identifier is missing; the next
    // check shows it is 36.
    QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) || ' ' || MIN(ID_Messwerte) || ' ' || MAX(ID_Messwerte) FROM [Prüfwerte]")).toString(),
             QStringLiteral("41 0 41"));
    QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE ID_Messwerte = 36")).toInt(), 0);
    // After the identifier is removed, all 13 remaining columns of row 0 are the text "0", not the
    // number 0.
    QVariantList zero = rows(r, QStringLiteral("SELECT * FROM [Prüfwerte] WHERE ID_Messwerte = 0")).value(0);
    zero.removeFirst();
    QCOMPARE(zero, QVariantList(13, QStringLiteral("0")));
    // The double space in the group name is kept.
    QVERIFY(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE Gruppe = 'Nm  Drehmomentschl.'")).toInt() > 0);
    // Decimal commas stay text, e.g. "41,3" and "0,05", with no conversion to numbers.
    QVERIFY(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE Gruppe = '0,05 mm Nonius' AND [Prüfwert 2] = '41,3' "
                                     "AND [Prüfwert 3] = '131,4' AND Toleranz = '0,05'")).toInt() > 0);
    QVERIFY(scalar(r, QStringLiteral("SELECT instr(Messbereich, '\"') FROM [Prüfwerte] WHERE ID_Messwerte = 29")).toInt() > 0);
    // Leading and doubled spaces inside the measuring range are preserved.
    QCOMPARE(scalar(r, QStringLiteral("SELECT Messbereich FROM [Prüfwerte] WHERE ID_Messwerte = 31")).toString(), QStringLiteral(" 0 - 6  bar"));
    QVERIFY(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE Toleranz IN ('±4 %', '±6 %')")).toInt() > 0);
    QVERIFY(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE [Prüfwert 10] IS NOT NULL AND [Prüfwert 10] <> ''")).toInt() > 0);
    // Unused slots: NULL, except in 35 and 37 to 40, where they are empty texts.
    const QString emptySlots = QStringLiteral("SELECT group_concat(ID_Messwerte) FROM (SELECT DISTINCT ID_Messwerte FROM [Prüfwerte] WHERE "
                                              "[Prüfwert 10] = '' OR [Prüfwert 9] = '' OR [Prüfwert 8] = '' ORDER BY 1)");
    QCOMPARE(scalar(r, emptySlots).toString(), QStringLiteral("35,37,38,39,40"));
    // More than 20 rows have NULL in the tenth slot, so NULL and empty text are not merged.
    QVERIFY(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfwerte] WHERE [Prüfwert 10] IS NULL")).toInt() > 20);
}

void tst_LegacyConverter::picturesAndDocumentsByteForByte()
{
    const QString r = m_register;
    const QList<QVariantList> pictures = rows(r, QStringLiteral("SELECT ID_Bilder, Bild, Bildname, Dateiname FROM Bilder ORDER BY 1"));
    QCOMPARE(pictures.size(), 3);
    // Row 0 is the "no picture" entry, and its picture column is NULL.
    QCOMPARE(pictures.at(0).at(0).toInt(), 0);
    QVERIFY(pictures.at(0).at(1).isNull());
    QCOMPARE(pictures.at(0).at(2).toString(), QStringLiteral("Ohne Bild"));
    QCOMPARE(pictures.at(0).at(3).toString(), QStringLiteral("OHNE BILD"));
    const QByteArray small = pictures.at(1).at(1).toByteArray();
    const QByteArray large = pictures.at(2).at(1).toByteArray();
    QCOMPARE(small.size(), 306);
    QCOMPARE(large.size(), 6524); // several long-value pages
    // Only the first eight hex digits of each MD5 are compared; that is enough to catch any
    // changed byte in practice.
    QVERIFY(QCryptographicHash::hash(small, QCryptographicHash::Md5).toHex().startsWith("c70830d7"));
    QVERIFY(QCryptographicHash::hash(large, QCryptographicHash::Md5).toHex().startsWith("7d22a9dc"));
    // Both pictures start with the bytes ff d8 and must decode as JPEG, so the picture spread over
    // several pages was joined in the right order.
    QVERIFY(small.startsWith("\xff\xd8") && large.startsWith("\xff\xd8"));
    QVERIFY(!QImage::fromData(small, "JPEG").isNull());
    QVERIFY(!QImage::fromData(large, "JPEG").isNull());
    const QList<QVariantList> documents = rows(r, QStringLiteral("SELECT ID_Dokumente, Dokumentname, Dokumentspeicher FROM Dokumente"));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.at(0).at(0).toInt(), 1);
    QCOMPARE(documents.at(0).at(1).toString(), QStringLiteral("Prüfanweisung Messschieber"));
    const QByteArray document = documents.at(0).at(2).toByteArray();
    QCOMPARE(document.size(), 269);
    QVERIFY(QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex().startsWith("58152e6d"));
    // The CRLF line ends inside the stored document survive, so no line-ending conversion took
    // place.
    QVERIFY(document.contains("\r\n"));
}

void tst_LegacyConverter::scrapAddressesAndUsers()
{
    const QString r = m_register;
    const QList<QVariantList> scrap = rows(r, QStringLiteral("SELECT ID_Schrott, Kennung, [Begründung] FROM Schrott ORDER BY 1"));
    QCOMPARE(scrap, (QList<QVariantList>{{1, QStringLiteral("MS 0005"), QStringLiteral("Messschenkel gebrochen, Reparatur unwirtschaftlich")},
                                        {2, QStringLiteral("DS 0002"), QStringLiteral("Auslösemechanismus defekt")}}));
    QCOMPARE(scrap.at(0).at(2).toString().size(), 50); // the column's full width
    // Address 0 is the upgrade's placeholder; 2, 21 and 22 come from the source.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(Adressen_inc) FROM (SELECT Adressen_inc FROM Adressen ORDER BY 1)")).toString(),
             QStringLiteral("0,2,21,22"));
    // An empty first name stays empty text of length 0, not NULL.
    QCOMPARE(scalar(r, QStringLiteral("SELECT typeof(Vorname) || length(Vorname) FROM Adressen WHERE Adressen_inc = 2")).toString(), QStringLiteral("text0"));
    QCOMPARE(scalar(r, QStringLiteral("SELECT Anrede || ' ' || Vorname || ' ' || Name FROM Adressen WHERE Adressen_inc = 21")).toString(),
             QStringLiteral("Herr Jürgen Müller"));
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(ID_Referenz) FROM (SELECT ID_Referenz FROM Referenzen ORDER BY 1)")).toString(), QStringLiteral("1,2"));
    // Ordered by ID_User, so users line up with the expected list below.
    const QList<QVariantList> users = rows(r, QStringLiteral("SELECT Benutzername, Rechte, Kennwort FROM Kenner ORDER BY ID_User"));
    QCOMPARE(users.size(), 3);
    const QList<QStringList> expected{{QStringLiteral("Admin"), QStringLiteral("rwa"), QStringLiteral("lumpi")},
                                      {QStringLiteral("Gast"), QStringLiteral("r"), QStringLiteral("gast")},
                                      {QStringLiteral("Prüfer1"), QStringLiteral("rw"), QStringLiteral("geheim1")}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(users.at(i).at(0).toString(), expected.at(i).at(0));
        QCOMPARE(users.at(i).at(1).toString(), expected.at(i).at(1));
        // No plain-text password is left.
        const QString stored = users.at(i).at(2).toString();
        QVERIFY(PasswordHash::isHash(stored));
        // The old password must not appear anywhere in the stored hash, yet PasswordHash::matches
        // must still accept it.
        QVERIFY(!stored.contains(expected.at(i).at(2)));
        QVERIFY(PasswordHash::matches(expected.at(i).at(2), stored));
    }
}

void tst_LegacyConverter::upgradedAndSealed()
{
    const QString r = m_register;
    // The older layout was completed by the upgrade.
    QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE ID_Adresse = 0")).toInt(), 25);
    QCOMPARE(rows(r, QStringLiteral("SELECT Anrede, Telefon FROM Adressen WHERE Adressen_inc = 0")).value(0),
             (QVariantList{QStringLiteral("_"), QStringLiteral(" .")}));
    // The upgrade created the two settings rows with Daten_ID 1 and 2.
    QCOMPARE(scalar(r, QStringLiteral("SELECT group_concat(Daten_ID) FROM Einstellung")).toString(), QStringLiteral("1,2"));
    // One Prüfdatum row for each of the 25 instruments.
    QCOMPARE(scalar(r, QStringLiteral("SELECT COUNT(*) FROM [Prüfdatum]")).toInt(), 25);
    QCOMPARE(scalar(r, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QSqlDatabase db = m_registerDb->db();
    // The register accepts the installation's password and rejects any other; the module is
    // checked with the same password.
    QVERIFY(PasswordCheck::verify(db, TestRegister::password()));
    QVERIFY(!PasswordCheck::verify(db, QStringLiteral("anderes")));
    QSqlDatabase moduleDb = m_moduleDb->db();
    QVERIFY(PasswordCheck::verify(moduleDb, TestRegister::password()));
}

void tst_LegacyConverter::countersFollowTheHighestIdentifiers()
{
    const QVariantList inc = rows(m_register, QStringLiteral("SELECT * FROM Inc")).value(0);
    // The counters follow the source data: 27 and 41, for example, equal the highest ID_Verwaltung
    // and the highest ID_Messwerte found above.
    QCOMPARE(inc.mid(0, 14), (QVariantList{1, 27, 4, 8, 41, 7, 22, 7, 2, 2, 1, 3, 2, 21}));
    // The change log's counter: its one entry, the take-over with its counts.
    QCOMPARE(inc.size(), 15);
    QCOMPARE(inc.at(14).toInt(), 1);
    const QList<QVariantList> log = rows(m_register, QStringLiteral("SELECT Vorgang, Tabelle, Zeile, Neu FROM [Änderungsprotokoll]"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("übernommen"));
    QCOMPARE(log.at(0).at(1).toString(), QStringLiteral("Verzeichnis"));
    QVERIFY(log.at(0).at(2).isNull());
    const QString counts = log.at(0).at(3).toString();
    // The log text must contain the conversion's row count (104) and a positive table count.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1 Zeilen aus [1-9][0-9]* Tabellen des älteren Formats$").arg(m_registerResult.rows))
                 .match(counts)
                 .hasMatch(),
             qPrintable(counts));
    // The next instrument follows the highest identifier.
    QTemporaryDir dir;
    // A writable copy is used, so that creating an instrument does not change the shared read-only
    // register.
    const QString copy = dir.filePath(QStringLiteral("Kopie.czw"));
    QVERIFY(QFile::copy(m_register, copy));
    auto connection = ConnectionFactory::open(copy, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(connection);
    QSqlDatabase db = connection->db();
    // IdCounter::create hands the next identifier to the callback, which inserts the row; the
    // error-text pointer is not used here.
    const IdCounter::Result created = IdCounter::create(db, IdCounter::Counter::Verwaltung, [db](int id, QString *) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung) VALUES (?, 'MS 0099')"));
        q.addBindValue(id);
        return q.exec();
    });
    QVERIFY(created.ok());
    // The highest source identifier was 27, so the next one is 28.
    QCOMPARE(created.id, 28);
}

void tst_LegacyConverter::moduleRecords()
{
    const QString m = m_module;
    // Same columns in the same order as a module made by the program.
    QStringList columns;
    for (const QVariantList &row : rows(m, QStringLiteral("SELECT name FROM pragma_table_info('Kalibrierliste') ORDER BY cid")))
        columns << row.at(0).toString();
    QCOMPARE(columns, TestModuleSchema::recordColumns());
    QCOMPARE(scalar(m, QStringLiteral("SELECT group_concat(IDKB) FROM (SELECT IDKB FROM Kalibrierliste ORDER BY 1)")).toString(),
             QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    // Three records were not released, and the next check finds 9 released, together the 12
    // records.
    QCOMPARE(scalar(m, QStringLiteral("SELECT group_concat(Kennung, ',') FROM (SELECT Kennung FROM Kalibrierliste "
                                      "WHERE Ergebnis = 'Nicht freigegeben' ORDER BY 1)")).toString(),
             QStringLiteral("DS 0003,MK 0005,MS 0003"));
    QCOMPARE(scalar(m, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE Ergebnis = 'Freigegeben'")).toInt(), 9);
    // Date/Time becomes the module's ISO text.
    QCOMPARE(scalar(m, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE Datum GLOB '2024-[01][0-9]-[0-3][0-9] 00:00:00'")).toInt(), 11);
    QVERIFY(scalar(m, QStringLiteral("SELECT Datum FROM Kalibrierliste WHERE Kennung = 'TM 0003'")).toString().endsWith(QStringLiteral(" 10:30:00")));
    // The 3 NULLs in R1 go with the 3 unreleased records, while the 9 released ones carry a date
    // text such as dd.mm.20yy.
    QCOMPARE(scalar(m, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE R1 IS NULL")).toInt(), 3);
    QCOMPARE(scalar(m, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE Ergebnis = 'Freigegeben' AND R1 GLOB '[0-3][0-9].[01][0-9].20[0-9][0-9]'")).toInt(), 9);
    // The result columns R2 to R6 are NULL in every record.
    QCOMPARE(scalar(m, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE COALESCE(R2, R3, R4, R5, R6) IS NOT NULL")).toInt(), 0);
    QCOMPARE(scalar(m, QStringLiteral("SELECT COUNT(*) FROM Kalibrierliste WHERE Colorfeld1 NOT IN ('in Ordnung', 'Abweichung')")).toInt(), 0);
    QCOMPARE(scalar(m, QStringLiteral("SELECT [1B Messwert] FROM Kalibrierliste WHERE IDKB = 1")).toString(), QStringLiteral("41,31"));
    // DISTINCT returns one value, so every MS and TM record has the same three step texts.
    QCOMPARE(scalar(m, QStringLiteral("SELECT group_concat(DISTINCT Prüfschritt1 || Prüfschritt5 || Prüfschritt6) FROM Kalibrierliste "
                                      "WHERE Kennung LIKE 'MS%' OR Kennung LIKE 'TM%'")).toString(),
             QStringLiteral("1InnenTief"));
}

void tst_LegacyConverter::moduleAddressAndReferences()
{
    const QString m = m_module;
    QCOMPARE(rows(m, QStringLiteral("SELECT Anrede, Vorname, Nachname, Ort, Strasse, Telefon FROM Adresse")),
             (QList<QVariantList>{{QStringLiteral("Herr"), QStringLiteral("Jürgen"), QStringLiteral("Müller"), QStringLiteral("70173 Stuttgart"),
                                   QStringLiteral("Königstraße 5"), QStringLiteral("0711 / 123 45-67")}}));
    // Zusatz is text in the first reference and NULL in the others, so NULL is kept apart from
    // empty text here too.
    QCOMPARE(rows(m, QStringLiteral("SELECT ReferenzID, [Messwerkzeug-Kennungen], typeof(Zusatz) FROM Referenzliste ORDER BY 1")),
             (QList<QVariantList>{{1, QStringLiteral("TM;MS;"), QStringLiteral("text")},
                                  {2, QStringLiteral("MK;"), QStringLiteral("null")},
                                  {3, QStringLiteral("DS;"), QStringLiteral("null")}}));
}

void tst_LegacyConverter::sourceIsOnlyRead()
{
    const QString source = copyOf(RegisterFixture, QStringLiteral("nurlesen.czw"));
    QFile::setPermissions(source, QFile::ReadOwner); // even a read-only source converts
    // Bytes and modification time are captured before the conversion, so any write to the source
    // would show.
    const QByteArray before = readAll(source);
    const QDateTime modified = QFileInfo(source).lastModified();
    const QString target = m_dir.filePath(QStringLiteral("nurlesen neu.czw"));
    const LegacyConverter::Result result = LegacyConverter::convert(source, target, TestRegister::password());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(readAll(source), before);
    QCOMPARE(QFileInfo(source).lastModified(), modified);
    // The fixture's own SHA-256 is pinned, so a changed fixture fails here and not through the
    // counts in other tests.
    QCOMPARE(QCryptographicHash::hash(readAll(RegisterFixture), QCryptographicHash::Sha256).toHex(),
             QByteArray("2e17c0ce91890454bda2942b8403d695f48d430224cfba093c2b6d0263e4d4b5"));
}

void tst_LegacyConverter::convertedRegisterOpensAndLogsIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("readOnly");
    // readOnly follows each user's rights seen earlier: Gast has only "r", while Admin and Prüfer1
    // can write.
    QTest::newRow("Admin") << "Admin" << "lumpi" << false;
    QTest::newRow("Gast") << "Gast" << "gast" << true;
    QTest::newRow("Prüfer1") << "Prüfer1" << "geheim1" << false;
}

// The copy opens through the program's own opening, logs in with the old passwords and shows
// its scrap list.
void tst_LegacyConverter::convertedRegisterOpensAndLogsIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, readOnly);
    // Each row works on its own copy, leaving the shared m_register untouched.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(QFile::copy(m_register, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    ScriptedPrompter prompter;
    Session session;
    RegisterData data;
    RegisterController controller(data, session, prompter);
    LoginController login(data, controller, session, prompter);
    // The controller asks for the database password through this source when it opens the file.
    controller.setPasswordSource([] { return TestRegister::password(); });
    controller.setDirectPath(copy);
    controller.open(RegisterController::Group::Direct);
    // On failure the prompter's messages are joined into the failure text, to show why the open
    // was refused.
    QVERIFY2(session.registerOpen(), qPrintable(prompter.messages().join(QLatin1Char('|'))));
    QVERIFY(prompter.messages().isEmpty());
    QVERIFY(controller.loginVisible());
    // The password with an x appended must be refused before the real one is tried; the message
    // from that refusal is then cleared.
    QVERIFY(!login.login(name, password + QLatin1Char('x')));
    prompter.clear();
    QVERIFY(login.login(name, password));
    QCOMPARE(data.readOnly(), readOnly);
    InfoController info(data, session, prompter);
    info.showScrap();
    // The scrap list shows the two rows carried over from Schrott.
    QCOMPARE(info.model()->rowCount(), 2);
    QSqlQuery q(data.db());
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT Bild FROM Bilder WHERE ID_Bilder = 2")));
    QVERIFY(q.next());
    QVERIFY(!QImage::fromData(q.value(0).toByteArray(), "JPEG").isNull());
}

// The converted module's records and standards go into a new module through the imports.
void tst_LegacyConverter::convertedModuleImports()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Neu.kbb"));
    // An empty list means the new module was created without error.
    QVERIFY(TestModuleFile::create(target, TestRegister::password(), {}).isEmpty());
    ScriptedPrompter prompter;
    RegisterData data;
    TestModule module;
    TestModuleController controller(module, data, prompter);
    controller.setPasswordSource([] { return TestRegister::password(); });
    // The scripted prompter answers the next request for a file path with the new module's path.
    prompter.answerText(target);
    QVERIFY(controller.openModule());
    prompter.clear();
    prompter.answerText(m_module);
    controller.importRecords();
    // The exact message of the import is compared.
    QCOMPARE(prompter.messages(), QStringList{QStringLiteral("12   65   65")});
    QCOMPARE(controller.recordCount(), 12);
    prompter.clear();
    prompter.answerText(m_module);
    controller.importReferences();
    QVERIFY(prompter.messages().isEmpty());
    QSqlQuery q(module.db());
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT Datum, Prüfer FROM Kalibrierliste WHERE Kennung = 'TM 0003'")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toString().endsWith(QStringLiteral(" 10:30:00")));
    QCOMPARE(q.value(1).toString(), QStringLiteral("Sabine Weiß"));
    QVERIFY_SQL(q, exec(QStringLiteral("SELECT group_concat([Messwerkzeug-Kennungen], '') FROM Referenzliste")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("TM;MS;MK;DS;"));
    // Fails if a queued path was never asked for, so each import really prompted for its source.
    QVERIFY(prompter.allAnswersUsed());
}

void tst_LegacyConverter::damagedFileLeavesNothing_data()
{
    // damage is "how amount": keep N keeps the first N bytes, keep half keeps half the whole
    // pages, cut N drops the last N bytes, zero N or zero picture clears one page, and fill N
    // overwrites page N with the fixed pattern.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("damage");
    const QString r = RegisterFixture;
    QTest::newRow("first page only") << r << "keep 4096";
    QTest::newRow("half a page") << r << "keep 2048";
    QTest::newRow("half the file") << r << "keep half";
    QTest::newRow("last page missing") << r << "cut 4096";
    QTest::newRow("one byte missing") << r << "cut 1";
    QTest::newRow("picture page zeroed") << r << "zero picture";
    QTest::newRow("catalogue page zeroed") << r << "zero 2";
    QTest::newRow("table page overwritten") << r << "fill 24"; // makes libmdb crash
    QTest::newRow("module cut") << ModuleFixture << "cut 8192";
}

// A damaged or truncated file gets a clear message, and nothing half-written stays behind.
void tst_LegacyConverter::damagedFileLeavesNothing()
{
    QFETCH(QString, fixture);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    // The damaged copy keeps the fixture's suffix, e.g. ".czw" or ".kbb".
    const QString source = dir.filePath(QStringLiteral("Beschädigt") + QFileInfo(fixture).suffix().prepend(QLatin1Char('.')));
    QByteArray bytes = readAll(fixture);
    const auto [how, amount] = std::pair(damage.section(QLatin1Char(' '), 0, 0), damage.section(QLatin1Char(' '), 1, 1));
    if (how == QLatin1String("keep"))
        bytes.truncate(amount == QLatin1String("half") ? bytes.size() / JetFile::PageSize / 2 * JetFile::PageSize : amount.toInt());
    else if (how == QLatin1String("cut"))
        bytes.chop(amount.toInt());
    else if (amount == QLatin1String("picture")) {
        // The page holding the start of the large picture.
        const qsizetype at = bytes.indexOf(QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000FFDB00430002"));
        QVERIFY(at > 0);
        // Integer division rounds the match offset down to the start of its page, and that whole
        // page is cleared.
        bytes.replace(at / JetFile::PageSize * JetFile::PageSize, JetFile::PageSize, QByteArray(JetFile::PageSize, '\0'));
    } else if (how == QLatin1String("fill")) {
        bytes.replace(amount.toInt() * JetFile::PageSize, JetFile::PageSize, overwritten());
    } else {
        bytes.replace(amount.toInt() * JetFile::PageSize, JetFile::PageSize, QByteArray(JetFile::PageSize, '\0'));
    }
    QVERIFY(writeAll(source, bytes));
    const QString target = dir.filePath(QStringLiteral("Neu.czw"));
    const LegacyConverter::Result result = LegacyConverter::convert(source, target, TestRegister::password());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QStringLiteral("Die Datei ist beschädigt oder unvollständig")), qPrintable(result.error));
    QVERIFY(result.error.endsWith(QStringLiteral(" und kann nicht übernommen werden.")));
    // Only the damaged source remains in the folder: no target and no partial file.
    QCOMPARE(filesIn(dir.path()), QStringList{QFileInfo(source).fileName()});
}

// Whatever page is spoilt, the program never goes down: the file converts (Jet keeps no
// checksums, so damage in unused space goes unnoticed) or is refused, and nothing stays behind.
void tst_LegacyConverter::everySeventhPageOverwritten()
{
    const QByteArray original = readAll(RegisterFixture);
    // Pages 1, 8, 15 and so on are spoilt, one per pass; page 0 is never touched, and a partial
    // last page is not counted.
    for (qsizetype page = 1; page < original.size() / JetFile::PageSize; page += 7) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Seite.czw"));
        // Each pass spoils a fresh copy of the original, so only one page per pass is damaged.
        QVERIFY(writeAll(source, QByteArray(original).replace(page * JetFile::PageSize, JetFile::PageSize, overwritten())));
        const QString target = dir.filePath(QStringLiteral("Neu.czw"));
        const LegacyConverter::Result result = LegacyConverter::convert(source, target, TestRegister::password());
        // Either outcome is accepted: success must leave the target file, and refusal must leave
        // only the source.
        if (result.ok) {
            QVERIFY(QFile::exists(target));
        } else {
            QVERIFY2(result.error.startsWith(QStringLiteral("Die Datei ist beschädigt oder unvollständig")), qPrintable(result.error));
            QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Seite.czw")});
        }
    }
}

void tst_LegacyConverter::refusedFiles_data()
{
    QTest::addColumn<QString>("make");
    // -1 means that no expected kind is passed to convert.
    QTest::addColumn<int>("expected"); // -1: any kind
    QTest::addColumn<QString>("message");
    QTest::newRow("other password") << "password" << -1 << "Die Datei ist mit einem anderen Kennwort geschützt und kann nicht übernommen werden.";
    QTest::newRow("Access 97") << "jet3" << -1 << "Nur Dateien im Format von Access 2000 bis 2003 (Jet 4) können übernommen werden.";
    QTest::newRow("Access 2007") << "ace" << -1 << "Nur Dateien im Format von Access 2000 bis 2003 (Jet 4) können übernommen werden.";
    QTest::newRow("current format") << "sqlite" << -1 << "Die Datei hat nicht das ältere Format (Access 2000).";
    QTest::newRow("module for a register") << "module" << int(Kind::Register) << "Die Datei ist ein Prüfmodul, kein Messmittelregister.";
    QTest::newRow("register for a module") << "register" << int(Kind::Module) << "Die Datei ist ein Messmittelregister, kein Prüfmodul.";
    // Only the end of each message is compared, so the check holds whatever text comes before it.
    QTest::newRow("target exists") << "target" << -1 << "ist schon vorhanden.";
}

void tst_LegacyConverter::refusedFiles()
{
    QFETCH(QString, make);
    QFETCH(int, expected);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Quelle.czw"));
    QByteArray bytes = readAll(make == QLatin1String("module") ? ModuleFixture : RegisterFixture);
    if (make == QLatin1String("password")) {
        // The header keeps the password masked; the fixture's masked field decodes to none, so
        // the password's UTF-16 bytes laid over it make it decode to exactly that password.
        const QString password = QStringLiteral("Geheim42");
        for (qsizetype i = 0; i < password.size(); ++i) {
            // The low byte of each UTF-16 character is XORed into the even offset and the high
            // byte into the odd one, starting at 0x42. For 'G' (0x0047), 0x47 goes into the byte
            // at 0x42, and 0x00 leaves the byte at 0x43 unchanged.
            bytes[0x42 + 2 * i] = char(bytes.at(0x42 + 2 * i) ^ char(password.at(i).unicode() & 0xff));
            bytes[0x42 + 2 * i + 1] = char(bytes.at(0x42 + 2 * i + 1) ^ char(password.at(i).unicode() >> 8));
        }
    } else if (make == QLatin1String("jet3")) {
        bytes[0x14] = 0;
    } else if (make == QLatin1String("ace")) {
        bytes.replace(4, 15, "Standard ACE DB");
    }
    // The sqlite row replaces the source with a register in the current format.
    if (make == QLatin1String("sqlite"))
        QVERIFY(TestRegister::create(source));
    else
        QVERIFY(writeAll(source, bytes));
    const QString target = dir.filePath(QStringLiteral("Neu.czw"));
    if (make == QLatin1String("target"))
        QVERIFY(writeAll(target, "schon da"));
    // For the target row this list already includes the existing target, so the comparison shows
    // that no new file was added.
    const QStringList before = filesIn(dir.path());
    const LegacyConverter::Result result = LegacyConverter::convert(
        source, target, TestRegister::password(), expected < 0 ? std::nullopt : std::optional<Kind>(Kind(expected)));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.endsWith(message), qPrintable(result.error));
    QCOMPARE(filesIn(dir.path()), before);
    if (make == QLatin1String("target"))
        QCOMPARE(readAll(target), QByteArray("schon da"));
}

// Files of the older program carry the installation's database password; those convert.
void tst_LegacyConverter::passwordOfTheInstallationIsAccepted()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Geschützt.kbb"));
    QByteArray bytes = readAll(ModuleFixture);
    const QString password = TestRegister::password();
    // The same masking as in refusedFiles, but with the installation's password, so
    // JetFile::password must read it back exactly.
    for (qsizetype i = 0; i < password.size(); ++i) {
        bytes[0x42 + 2 * i] = char(bytes.at(0x42 + 2 * i) ^ char(password.at(i).unicode() & 0xff));
        bytes[0x42 + 2 * i + 1] = char(bytes.at(0x42 + 2 * i + 1) ^ char(password.at(i).unicode() >> 8));
    }
    QVERIFY(writeAll(source, bytes));
    QCOMPARE(JetFile::password(source), std::optional<QString>(password));
    const LegacyConverter::Result result = LegacyConverter::convert(source, dir.filePath(QStringLiteral("Neu.kbb")), password, Kind::Module);
    QVERIFY2(result.ok, qPrintable(result.error));
    // All 16 module rows (12 records, 1 address, 3 references) were copied.
    QCOMPARE(result.rows, 16);
}

void tst_LegacyConverter::progressAndCancel()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(QFile::copy(RegisterFixture, source));
    QList<QPair<qint64, qint64>> reports;
    // Returning true lets the conversion continue.
    const auto record = [&reports](qint64 done, qint64 total) {
        reports.append({done, total});
        return true;
    };
    LegacyConverter::Result result = LegacyConverter::convert(source, dir.filePath(QStringLiteral("A.czw")), TestRegister::password(), {}, record);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(reports.size() >= 14); // at least once per table
    // The first report is (0, 104) and the last (104, 104): the total is the source row count from
    // the start.
    QCOMPARE(reports.first(), (QPair<qint64, qint64>(0, 104)));
    QCOMPARE(reports.last(), (QPair<qint64, qint64>(104, 104)));
    // Progress never goes backwards, and the total stays 104 throughout.
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports.at(i).first >= reports.at(i - 1).first && reports.at(i).second == 104);

    // A cancel after the fifth report leaves nothing behind.
    const QStringList before = filesIn(dir.path());
    int calls = 0;
    // The callback returns true for calls 1 to 4 and false on the fifth. calls ending at 5 shows
    // that the converter stopped asking after the refusal.
    result = LegacyConverter::convert(source, dir.filePath(QStringLiteral("B.czw")), TestRegister::password(), {},
                                      [&calls](qint64, qint64) { return ++calls < 5; });
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("Die Umwandlung wurde abgebrochen."));
    QCOMPARE(calls, 5);
    QCOMPARE(filesIn(dir.path()), before);
}

void tst_LegacyConverter::copyPathNeverOverwrites()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Lager 2019.czw"));
    QVERIFY(writeAll(source, "alt"));
    // The first candidate puts " (umgewandelt)" before the suffix in the source's folder.
    QCOMPARE(LegacyConverter::copyPath(source), dir.filePath(QStringLiteral("Lager 2019 (umgewandelt).czw")));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Lager 2019 (umgewandelt).czw")), "1"));
    // Existing names are skipped, with a counter that starts at 2 and counts up until a free name
    // is found.
    QCOMPARE(LegacyConverter::copyPath(source), dir.filePath(QStringLiteral("Lager 2019 (umgewandelt 2).czw")));
    QVERIFY(writeAll(dir.filePath(QStringLiteral("Lager 2019 (umgewandelt 2).czw")), "2"));
    QCOMPARE(LegacyConverter::copyPath(source), dir.filePath(QStringLiteral("Lager 2019 (umgewandelt 3).czw")));
    // Only the last suffix is split off, so "Modul.alt" stays whole. The source file does not need
    // to exist.
    QCOMPARE(LegacyConverter::copyPath(dir.filePath(QStringLiteral("Modul.alt.kbb"))), dir.filePath(QStringLiteral("Modul.alt (umgewandelt).kbb")));
}

// Provides main, which runs initTestCase before the other slots, in the order they are declared.
QTEST_MAIN(tst_LegacyConverter)
#include "tst_LegacyConverter.moc"
