/*
 * Tests SqlDialect::render, which leaves statements for SQLite unchanged and rewrites them for
 * PostgreSQL. The rows fix the rewrite exactly: names, bare or in brackets, go into double quotes
 * keeping their case; string literals, numbers, function names and type words stay as they are;
 * LIKE becomes ILIKE, COLLATE DE an ICU German collation, IFNULL becomes COALESCE, and BEGIN
 * IMMEDIATE loses its IMMEDIATE. A NOCASE comparison becomes an upper-casing function on both
 * sides.
 */
#include "db/SqlDialect.h"

#include <QTest>

// Statements written for SQLite, rendered for the server.
class tst_SqlDialect : public QObject {
    Q_OBJECT
private slots:
    void sqliteIsUnchanged();
    void postgres_data();
    void postgres();
};

void tst_SqlDialect::sqliteIsUnchanged()
{
    // Brackets, COLLATE DE and ESCAPE all pass through for SQLite.
    const QString s = QStringLiteral("SELECT * FROM [Prüfwerte] WHERE Kennung LIKE ? ESCAPE '\\' ORDER BY [Name 2] COLLATE DE");
    QCOMPARE(SqlDialect::render(s, SqlDialect::Engine::SQLite), s);
}

void tst_SqlDialect::postgres_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("server");
    QTest::newRow("names quoted exactly")
        << "SELECT v.Kennung, [Letzte-Prüfung] FROM Verwaltung v WHERE v.ID_Verwaltung = ?"
        << "SELECT \"v\".\"Kennung\", \"Letzte-Prüfung\" FROM \"Verwaltung\" \"v\" WHERE \"v\".\"ID_Verwaltung\" = ?";
    QTest::newRow("literals untouched") << "SELECT 'Kennung [x] \"y\" ''z''' FROM FILTERTA"
                                        << "SELECT 'Kennung [x] \"y\" ''z''' FROM \"FILTERTA\"";
    QTest::newRow("functions not quoted, upper keeps micro")
        << "SELECT COUNT(*), upper(Name), lower(Name), todate([Letzte-Prüfung]) FROM Namen"
        << "SELECT COUNT(*), kalidor_upper(\"Name\"), lower(\"Name\"), todate(\"Letzte-Prüfung\") FROM \"Namen\"";
    QTest::newRow("like without regard to case") << "WHERE Kennung LIKE ? ESCAPE '\\'"
                                                  << "WHERE \"Kennung\" ILIKE ? ESCAPE '\\'";
    QTest::newRow("German order") << "ORDER BY [Name 2] COLLATE DE, Lagerort COLLATE DE DESC"
                                  << "ORDER BY \"Name 2\" COLLATE \"de-DE-x-icu\", \"Lagerort\" COLLATE \"de-DE-x-icu\" DESC";
    // The dropped COLLATE NOCASE leaves its spaces behind, so three spaces stand before LIMIT; the
    // comparison is exact, so spacing counts.
    QTest::newRow("nocase comparison") << "SELECT 1 FROM Verwaltung WHERE Kennung = ? COLLATE NOCASE LIMIT 1"
                                       << "SELECT 1 FROM \"Verwaltung\" WHERE kalidor_upper(\"Kennung\") = kalidor_upper(?)   LIMIT 1";
    QTest::newRow("nocase range, qualified")
        << "v.Kennung >= ? COLLATE NOCASE AND v.Kennung < ? COLLATE NOCASE"
        << "kalidor_upper(\"v\".\"Kennung\") >= kalidor_upper(?)   AND kalidor_upper(\"v\".\"Kennung\") < kalidor_upper(?)  ";
    // The space before the removed IMMEDIATE stays, so the result ends in a space.
    QTest::newRow("begin immediate") << "BEGIN IMMEDIATE" << "BEGIN ";
    QTest::newRow("type words stay, names in capitals quoted")
        << "CREATE TABLE FILTERTA (KENNUNG VARCHAR(50), [NAME 1] TEXT, Text INTEGER)"
        << "CREATE TABLE \"FILTERTA\" (\"KENNUNG\" VARCHAR(50), \"NAME 1\" TEXT, \"Text\" INTEGER)";
    QTest::newRow("table before a column list") << "INSERT INTO Verwaltung (Kennung, [Letzte-Prüfung]) VALUES (?, ?)"
                                                << "INSERT INTO \"Verwaltung\" (\"Kennung\", \"Letzte-Prüfung\") VALUES (?, ?)";
    QTest::newRow("ifnull") << "SELECT IFNULL(Bemerkung, '') FROM Verwaltung"
                            << "SELECT COALESCE(\"Bemerkung\", '') FROM \"Verwaltung\"";
    QTest::newRow("counter update") << "UPDATE Inc SET [VerwaltungInc] = [VerwaltungInc] + 1 RETURNING [VerwaltungInc]"
                                    << "UPDATE \"Inc\" SET \"VerwaltungInc\" = \"VerwaltungInc\" + 1 RETURNING \"VerwaltungInc\"";
    QTest::newRow("numbers and umlaut names") << "SELECT Prüfwerte.ID_Messwerte FROM Prüfwerte LIMIT 10 OFFSET 20"
                                              << "SELECT \"Prüfwerte\".\"ID_Messwerte\" FROM \"Prüfwerte\" LIMIT 10 OFFSET 20";
}

void tst_SqlDialect::postgres()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, server);
    QCOMPARE(SqlDialect::render(sqlite, SqlDialect::Engine::PostgreSQL), server);
}

QTEST_GUILESS_MAIN(tst_SqlDialect)
#include "tst_SqlDialect.moc"
