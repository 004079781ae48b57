/*
 * Opens one fresh register in a temporary folder before all tests and sends small SELECT
 * statements through its connection, checking the single value each one returns. Every statement
 * goes through scalar, so preparing, binding and fetching work the same way in each test. Most
 * slots read their cases one row at a time from a matching _data table. The ordering tests also
 * call SqlFunctions::compareGerman directly and hold it to a German QCollator over tens of
 * thousands of random text pairs.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/SqlFunctions.h"
#include "register/template/RegisterSchema.h"
#include "support/TestRegister.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

// The program's SQL functions, run through a real connection of a register: in a file (the
// functions are C++) and, as tst_SqlFunctions_server, on the test server (the same rules written
// as server functions). One table of cases holds both to the same answers.
class tst_SqlFunctions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void like_data();
    void like();
    void likeWithEscapeFindsLiterally_data();
    void likeWithEscapeFindsLiterally();
    void upperAndLower();
    void todate_data();
    void todate();
    void plainIdentifiersFollowTheCollator();
    void usualIdentifiersRankAsWithoutCase();
    void germanOrder_data();
    void germanOrder();
    void cleanupTestCase();

private:
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Declared before m_connection, so the connection is destroyed first and the register file is
    // still there when it closes.
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_connection;
};

void tst_SqlFunctions::initTestCase()
{
    // An empty location means the register could not be made; on a server run it is a server
    // address rather than the file path.
    const QString location = TestRegister::fresh(m_dir.filePath(QStringLiteral("f.czw")));
    QVERIFY(!location.isEmpty());
    QString error;
    // Read-write, because germanOrder creates and drops a temporary table on this connection.
    m_connection = ConnectionFactory::openUnchecked(location, Connection::Mode::ReadWrite, &error);
    QVERIFY2(m_connection, qPrintable(error));
    // Ensures the cases really run on the engine this build is meant for: a server address exactly
    // when TestRegister::onServer is true.
    QCOMPARE(ConnectionFactory::isServerAddress(location), TestRegister::onServer());
}

void tst_SqlFunctions::cleanupTestCase()
{
    // Closes the connection while the temporary folder still exists.
    m_connection.reset();
}

QVariant tst_SqlFunctions::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_connection->db());
    // On any failure the invalid QVariant turns into 0 under toInt() and an empty text under
    // toString(), so the calling comparison fails instead of passing by chance.
    if (!Sql::prepare(q, sql, "Test"))
        return {};
    // Values bind in order to the ? placeholders, the first value to the first one.
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A statement that yields no row also returns the invalid QVariant.
    if (!Sql::exec(q, "Test") || !q.next())
        return {};
    return q.value(0);
}

void tst_SqlFunctions::like_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // LIKE ignores case here, umlauts included, and must match the whole value: % stands for any
    // run of characters, even none, and _ for exactly one.
    QTest::newRow("umlaut case") << "Müller" << "müller" << true;
    QTest::newRow("umlaut capital") << "MÜLLER" << "müller" << true;
    QTest::newRow("prefix") << "Messschieber" << "mess%" << true;
    QTest::newRow("contains") << "0,05 mm Nonius" << "%nonius%" << true;
    QTest::newRow("single") << "MS 0001" << "MS _001" << true;
    QTest::newRow("no match") << "Mikrometer" << "mess%" << false;
    QTest::newRow("whole only") << "Messschieber" << "mess" << false;
    // The first "ab" of "abcabd" fails at "c", so the % has to cover "abc" and the matcher must
    // try again further on.
    QTest::newRow("backtracking") << "abcabd" << "%abd" << true;
    QTest::newRow("percent at both ends") << "xx" << "%%" << true;
    // An empty pattern matches an empty value.
    QTest::newRow("empty pattern") << "" << "" << true;
    // The micro sign and the trailing blank are covered by the surrounding %.
    QTest::newRow("micro") << "3 µm " << "%µm%" << true;
}

void tst_SqlFunctions::like()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    // The SQL result is the integer 1 or 0, so the bool from the row is mapped to that.
    QCOMPARE(scalar(QStringLiteral("SELECT ? LIKE ?"), {value, pattern}).toInt(), matches ? 1 : 0);
}

void tst_SqlFunctions::likeWithEscapeFindsLiterally_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("prefix"); // user text, escaped before it becomes a pattern
    QTest::addColumn<bool>("matches");
    QTest::newRow("percent literal") << "50% Rabatt" << "50%" << true;
    QTest::newRow("percent not a wildcard") << "500 Rabatt" << "50%" << false;
    QTest::newRow("underscore literal") << "A_B" << "A_" << true;
    QTest::newRow("underscore not a wildcard") << "AxB" << "A_" << false;
    QTest::newRow("escape char itself") << "a\\b" << "a\\" << true;
    QTest::newRow("quote") << "O'Brien" << "o'b" << true;
    QTest::newRow("sql text") << "x'; DROP TABLE t; --" << "x'; drop" << true;
}

void tst_SqlFunctions::likeWithEscapeFindsLiterally()
{
    QFETCH(QString, value);
    QFETCH(QString, prefix);
    QFETCH(bool, matches);
    // The user text is escaped so that only the appended % acts as a wildcard.
    QString pattern = prefix;
    // Backslashes are doubled first; otherwise the backslashes put before % and _ would be doubled
    // too. For example, "a\" becomes "a\\" and then "a\\%", which is a literal backslash followed
    // by any rest.
    pattern.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // For example, "50%" becomes "50\%" and then, with the final %, "50\%%": the literal 50%
    // followed by anything, so "500 Rabatt" does not match.
    pattern.replace(QLatin1String("%"), QLatin1String("\\%"));
    pattern.replace(QLatin1String("_"), QLatin1String("\\_"));
    pattern += QLatin1Char('%');
    // In the C++ literal '\\' is a single backslash in the SQL text, and it is the escape
    // character. The quotes in the user text need no doubling because they are bound as values,
    // not spliced into the statement.
    QCOMPARE(scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '\\'"), {value, pattern}).toInt(), matches ? 1 : 0);
}

void tst_SqlFunctions::upperAndLower()
{
    QCOMPARE(scalar(QStringLiteral("SELECT upper(?)"), {QStringLiteral("müller")}).toString(), QStringLiteral("MÜLLER"));
    QCOMPARE(scalar(QStringLiteral("SELECT lower(?)"), {QStringLiteral("ÄÖÜ")}).toString(), QStringLiteral("äöü"));
    // The micro sign is a unit: it stays itself.
    QCOMPARE(scalar(QStringLiteral("SELECT upper(?)"), {QStringLiteral("3 µm")}).toString(), QStringLiteral("3 µM"));
    QCOMPARE(scalar(QStringLiteral("SELECT upper(?) = upper(?)"), {QStringLiteral("Müller"), QStringLiteral("müller")}).toInt(), 1);
    // upper passes NULL through as NULL.
    QVERIFY(scalar(QStringLiteral("SELECT upper(NULL) IS NULL")).toBool());
}

void tst_SqlFunctions::todate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("iso");
    // The result is ISO text yyyy-MM-dd; an invalid QVariant in a row means todate must return SQL
    // NULL.
    QTest::newRow("date text") << "13.11.2012" << QVariant(QStringLiteral("2012-11-13"));
    // Single-digit days and months are accepted.
    QTest::newRow("lenient") << "1.2.2012" << QVariant(QStringLiteral("2012-02-01"));
    QTest::newRow("no date") << "31.02.2020" << QVariant();
    QTest::newRow("empty") << "" << QVariant();
    // Around the stored form dd.MM.yyyy and its limits.
    QTest::newRow("28th") << "28.02.2025" << QVariant(QStringLiteral("2025-02-28"));
    QTest::newRow("leap day") << "29.02.2024" << QVariant(QStringLiteral("2024-02-29"));
    QTest::newRow("no leap day") << "29.02.2025" << QVariant();
    QTest::newRow("31st of a short month") << "31.04.2025" << QVariant();
    QTest::newRow("31st") << "31.12.2025" << QVariant(QStringLiteral("2025-12-31"));
    QTest::newRow("30th") << "30.04.2025" << QVariant(QStringLiteral("2025-04-30"));
    QTest::newRow("30th of February") << "30.02.2024" << QVariant();
    QTest::newRow("letter in the year") << "01.01.20x5" << QVariant();
    // A separator other than the dot is accepted as well.
    QTest::newRow("other separator") << "01/01/2025" << QVariant(QStringLiteral("2025-01-01"));
    QTest::newRow("month 13") << "01.13.2025" << QVariant();
    QTest::newRow("day 0") << "00.01.2025" << QVariant();
    // Year 0 is rejected, but year 999 is kept and written with four digits.
    QTest::newRow("year 0") << "01.01.0000" << QVariant();
    QTest::newRow("early year") << "01.01.0999" << QVariant(QStringLiteral("0999-01-01"));
    // Surrounding blanks are dropped and a time after the date is ignored.
    QTest::newRow("blanks around") << " 01.01.2025 " << QVariant(QStringLiteral("2025-01-01"));
    QTest::newRow("with time") << "01.01.2025 12:30" << QVariant(QStringLiteral("2025-01-01"));
    // The two-digit year 25 is read as 2025.
    QTest::newRow("two-digit year") << "01.01.25" << QVariant(QStringLiteral("2025-01-01"));
    // Text that is already ISO comes back unchanged.
    QTest::newRow("ISO") << "2025-01-01" << QVariant(QStringLiteral("2025-01-01"));
}

void tst_SqlFunctions::todate()
{
    QFETCH(QString, text);
    QFETCH(QVariant, iso);
    const QVariant result = scalar(QStringLiteral("SELECT todate(?)"), {text});
    // A null expectation requires SQL NULL, not an empty text.
    if (iso.isNull())
        QVERIFY(result.isNull());
    else
        QCOMPARE(result.toString(), iso.toString());
    // Dates compare as dates, not as texts.
    QCOMPARE(scalar(QStringLiteral("SELECT todate('02.01.2013') > todate('31.12.2012')")).toInt(), 1);
}

// Identifiers of printable ASCII characters are ordered without the collator, for speed: they
// must come out exactly as the collator (and so the server's ICU collation) orders them.
void tst_SqlFunctions::plainIdentifiersFollowTheCollator()
{
    // Numeric mode is off, so digit runs compare character by character: "10" sorts before "9".
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setNumericMode(false);
    // Blanks, digits, letters of both cases and punctuation, all printable ASCII, so every
    // generated text takes the fast path.
    const QString alphabet = QStringLiteral(" 0159aAbBlLmMsSxXzZ_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$");
    // The fixed seed draws the same 50000 pairs in every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    auto text = [&] {
        QString t;
        // Lengths run from 0 to 6, so empty texts occur too.
        const int length = int(random.bounded(7));
        for (int i = 0; i < length; ++i)
            t += alphabet.at(int(random.bounded(alphabet.size())));
        return t;
    };
    // Maps any int to -1, 0 or 1, since only the direction of a comparison counts.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int n = 0; n < 50000; ++n) {
        const QString a = text();
        // Every fifth pair compares a text with its own upper-case form, which tests how case
        // alone is ordered.
        const QString b = n % 5 == 0 ? a.toUpper() : text();
        // Where the collator finds two texts equal, the expectation falls back to
        // QString::compare, the plain UTF-16 order. So for these pairs compareGerman gives 0 only
        // when the texts are identical.
        const int expected = collator.compare(a, b) != 0 ? sign(collator.compare(a, b)) : sign(a.compare(b));
        if (sign(SqlFunctions::compareGerman(a, b)) != expected)
            QFAIL(qPrintable(QStringLiteral("\"%1\" gegen \"%2\": %3 statt %4").arg(a, b).arg(SqlFunctions::compareGerman(a, b)).arg(expected)));
    }
    // Texts with other characters take the collator's way.
    QCOMPARE(sign(SqlFunctions::compareGerman(QStringLiteral("Öl"), QStringLiteral("Ober"))), sign(collator.compare(QStringLiteral("Öl"), QStringLiteral("Ober"))));
    // Hyphen against blank, and below ß against ss: these differ only in characters the collator
    // weighs in its own way.
    QCOMPARE(sign(SqlFunctions::compareGerman(QStringLiteral("MS-1"), QStringLiteral("MS 1"))), sign(collator.compare(QStringLiteral("MS-1"), QStringLiteral("MS 1"))));
    QCOMPARE(sign(SqlFunctions::compareGerman(QStringLiteral("Maß"), QStringLiteral("Mass"))), sign(collator.compare(QStringLiteral("Maß"), QStringLiteral("Mass"))));
}

// A file lists identifiers of the usual characters (blank, "-", ".", "/", digits and letters)
// in the order of its case-free index: for them the German order must be that order wherever the
// case-free one tells two texts apart. The index of the unusual ones selects exactly the texts
// with any other character.
void tst_SqlFunctions::usualIdentifiersRankAsWithoutCase()
{
    // Only blank, "-", ".", "/", digits and ASCII letters, the set named in the comment above.
    const QString usual = QStringLiteral(" -./0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A fixed seed makes the draws repeatable.
    QRandomGenerator random(815);
    auto text = [&] {
        QString t;
        // Lengths run from 0 to 7.
        const int length = int(random.bounded(8));
        for (int i = 0; i < length; ++i)
            t += usual.at(int(random.bounded(usual.size())));
        return t;
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int n = 0; n < 50000; ++n) {
        const QString a = text();
        // For every third pair with a non-empty a, b starts with a prefix of a (0 to size-1
        // characters), so many pairs differ only late in the text.
        const QString b = n % 3 == 0 && !a.isEmpty() ? a.left(int(random.bounded(a.size()))) + text() : text();
        // SQLite's NOCASE: ASCII letters folded, then byte by byte.
        const int withoutCase = sign(a.toLower().compare(b.toLower()));
        // Pairs that are equal without case are skipped, because there the German order may
        // separate them either way.
        if (withoutCase != 0 && sign(SqlFunctions::compareGerman(a, b)) != withoutCase)
            QFAIL(qPrintable(QStringLiteral("\"%1\" gegen \"%2\": deutsch %3, ohne Groß/klein %4")
                                 .arg(a, b).arg(SqlFunctions::compareGerman(a, b)).arg(withoutCase)));
    }
    if (TestRegister::onServer())
        return; // the index is a file's
    // Turns the schema's condition for unusual identifiers into a one-value SELECT by putting a
    // placeholder where the column name Kennung stood; the result is read as 1 or 0.
    const QString condition = QStringLiteral("SELECT %1").arg(RegisterSchema::unusualIdentifiers()).replace(QStringLiteral("Kennung"), QStringLiteral("?"));
    // These contain only usual characters, and the empty identifier must not count as unusual
    // either.
    for (const QString &plain : {QStringLiteral("MS 0001"), QStringLiteral("ms-01/2.3"), QString(), QStringLiteral("Zz 9")})
        QVERIFY2(scalar(condition, {plain}).toInt() == 0, qPrintable(plain));
    // Each of these has one character outside the usual set: underscore, umlaut, comma, bracket,
    // caret, tab, micro sign and hash.
    for (const QString &other : {QStringLiteral("MS_1"), QStringLiteral("Öl"), QStringLiteral("a,b"), QStringLiteral("x]"),
                                 QStringLiteral("x^"), QStringLiteral("MS\t1"), QStringLiteral("µm"), QStringLiteral("#1")})
        QVERIFY2(scalar(condition, {other}).toInt() == 1, qPrintable(other));
}

void tst_SqlFunctions::germanOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // Umlauts sort with their base letters, not after "Z"; case does not separate names.
    QTest::newRow("names") << QStringList{"Zander", "Ober", "Öl", "Abel", "Ärger"}
                           << QStringList{"Abel", "Ärger", "Ober", "Öl", "Zander"};
    QTest::newRow("case") << QStringList{"Zander", "müller", "Abel"} << QStringList{"Abel", "müller", "Zander"};
    // Case does not separate ms from MS, the digits put 0009 before 0010, and X comes after M.
    QTest::newRow("identifiers") << QStringList{"XMS 0001", "ms 0009", "MS 0010"}
                                 << QStringList{"ms 0009", "MS 0010", "XMS 0001"};
    // Without a value ("-" here, stored as NULL): first, as a file orders it, on every engine.
    QTest::newRow("without value") << QStringList{"Abel", "-", "", "Zander"} << QStringList{"-", "", "Abel", "Zander"};
}

void tst_SqlFunctions::germanOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QSqlQuery q(m_connection->db());
    // The table is dropped again before the comparison, so the next data row can create it even
    // when this row's order is wrong.
    QVERIFY(Sql::exec(q, QStringLiteral("CREATE TEMPORARY TABLE n (name VARCHAR(20))"), "Test"));
    // "-" in a row is inserted as an invalid QVariant, which binds as SQL NULL.
    for (const QString &name : names)
        QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO n VALUES (?)"),
                          {name == QLatin1String("-") ? QVariant() : QVariant(name)}, "Test"));
    // Sorts with the collation named DE on both engines.
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT name FROM n ORDER BY name COLLATE DE"), "Test"));
    QStringList order;
    // NULL is read back as "-" so that the list can be compared with the expectation.
    while (q.next())
        order << (q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString());
    QVERIFY(Sql::exec(q, QStringLiteral("DROP TABLE n"), "Test"));
    QCOMPARE(order, expected);
}

QTEST_GUILESS_MAIN(tst_SqlFunctions)
#include "tst_SqlFunctions.moc"
