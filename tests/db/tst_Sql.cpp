/*
 * Tests the Sql helpers against a SQLite file whose table T(a, b), made in initTestCase, is shared
 * by every test. Sql::exec is checked for binding values in order and for returning false after
 * logging a warning, which ignoreMessage requires. Sql::reason is checked for cutting server text
 * down to its first message, and Sql::germanReason for German text followed by the engine's or
 * server's words in parentheses. Engine errors are produced for real on the file, while server
 * errors are built by hand with their SQLSTATE code.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "support/FileConditions.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The statement runner: values are bound in order, and a failure is logged under kalidor.db
// with the operation's name and the engine's text before the caller hears of it.
class tst_Sql : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bindsValuesInOrder();
    void failureIsLoggedAndReturned_data();
    void failureIsLoggedAndReturned();
    void reason_data();
    void reason();
    void germanReasonOfTheEngine_data();
    void germanReasonOfTheEngine();
    void germanReasonOfTheServer_data();
    void germanReasonOfTheServer();
    void cleanupTestCase();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_connection;
};

void tst_Sql::initTestCase()
{
    m_connection = ConnectionFactory::openUnchecked(m_dir.filePath(QStringLiteral("f.sqlite")), Connection::Mode::ReadWrite);
    QVERIFY(m_connection);
    QSqlQuery q(m_connection->db());
    QVERIFY(Sql::exec(q, QStringLiteral("CREATE TABLE T (a TEXT, b INTEGER)"), "Tabelle anlegen"));
}

void tst_Sql::bindsValuesInOrder()
{
    QSqlQuery q(m_connection->db());
    // Pasted into the SQL text, the first value would end the statement; reading it back unchanged
    // shows it was bound as a value.
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO T (a, b) VALUES (?, ?)"), {QStringLiteral("x'; DROP TABLE T; --"), 7}, "Zeile anlegen"));
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT a, b FROM T WHERE b = ?"), {7}, "Zeile lesen"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("x'; DROP TABLE T; --"));
    QCOMPARE(q.value(1).toInt(), 7);
}

void tst_Sql::failureIsLoggedAndReturned_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("engineText");
    QTest::newRow("unknown table") << QStringLiteral("SELECT * FROM Fehlt") << QStringLiteral("no such table");
    QTest::newRow("unknown column") << QStringLiteral("SELECT c FROM T") << QStringLiteral("no such column");
    // abs of the smallest 64-bit integer has no positive counterpart, so the statement prepares
    // fine and fails only while running.
    QTest::newRow("constraint at run time") << QStringLiteral("INSERT INTO T (a, b) VALUES ('x', abs(-9223372036854775807 - 1))")
                                            << QStringLiteral("integer overflow");
}

void tst_Sql::failureIsLoggedAndReturned()
{
    QFETCH(QString, statement);
    QFETCH(QString, engineText);
    // ignoreMessage also makes the test fail when no such warning appears, so logging is checked
    // along with the false result; the pattern wants the operation name first and the engine's
    // text later in the line.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Probe fehlgeschlagen: .*%1").arg(engineText)));
    QSqlQuery q(m_connection->db());
    QVERIFY(!Sql::exec(q, statement, "Probe"));
}

void tst_Sql::reason_data()
{
    QTest::addColumn<QString>("databaseText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("file") << "gesperrt" << "gesperrt";
    // For server text only the message after the "ERROR:" or "FEHLER:" prefix, up to the line
    // break, is kept; detail, context and the code in parentheses are dropped.
    QTest::newRow("server") << "ERROR:  gesperrt\nCONTEXT:  PL/pgSQL function f() line 1 at RAISE\n(P0001)" << "gesperrt";
    QTest::newRow("server in German") << "FEHLER:  doppelter Schlüsselwert\nDETAIL:  Schlüssel existiert bereits.\n(23505)"
                                      << "doppelter Schlüsselwert";
    // A file engine's text has no such prefix, so its colon is no cut point and the whole text is
    // kept.
    QTest::newRow("colon in a file's text stays") << "UNIQUE constraint failed: Namen.ID_Namen"
                                                   << "UNIQUE constraint failed: Namen.ID_Namen";
}

void tst_Sql::reason()
{
    QFETCH(QString, databaseText);
    QFETCH(QString, shown);
    QCOMPARE(Sql::reason(QSqlError(QStringLiteral("Treiber"), databaseText, QSqlError::StatementError)), shown);
}

void tst_Sql::germanReasonOfTheEngine_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("shown");
    QTest::newRow("writing a read-only connection")
        << "readonly" << "Die Datei ist schreibgeschützt.\n(attempt to write a readonly database)";
    QTest::newRow("another program holds the lock")
        << "locked" << "Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)";
    QTest::newRow("a failure the program has no words for")
        << "unknown" << "Die Datenbank meldet einen Fehler.\n(no such table: Fehlt)";
}

void tst_Sql::germanReasonOfTheEngine()
{
    QFETCH(QString, situation);
    QFETCH(QString, shown);
    // The same file initTestCase created, so table T exists and only the situation decides why the
    // statement fails.
    const QString path = m_dir.filePath(QStringLiteral("f.sqlite"));
    std::unique_ptr<Connection> connection;
    std::unique_ptr<ForeignLock> other;
    if (situation == QLatin1String("readonly")) {
        // A read-only connection makes the INSERT fail as a write to a readonly database.
        connection = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadOnly);
    } else {
        connection = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
        if (situation == QLatin1String("locked")) {
            // A second holder of the file's lock makes the INSERT fail as locked.
            other = std::make_unique<ForeignLock>(path);
            QVERIFY(other->held());
        }
    }
    QSqlQuery q(connection->db());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Probe fehlgeschlagen")));
    QVERIFY(!Sql::exec(q, situation == QLatin1String("unknown") ? QStringLiteral("SELECT * FROM Fehlt")
                                                                 : QStringLiteral("INSERT INTO T (a, b) VALUES ('x', 1)"),
                       "Probe"));
    // The lock is let go before the check; the error is already kept in q.lastError.
    other.reset();
    QCOMPARE(Sql::germanReason(q.lastError()), shown);
}

void tst_Sql::germanReasonOfTheServer_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only transaction") << "25006" << "Die Verbindung ist schreibgeschützt.";
    QTest::newRow("lock not granted in time") << "55P03" << "Der Datensatz wird von einem anderen Programm gesperrt.";
    QTest::newRow("server's disk full") << "53100" << "Der Datenträger des Servers ist voll.";
    QTest::newRow("duplicate key") << "23505" << "Ein Wert verletzt eine Regel der Datenbank.";
    QTest::newRow("connection gone") << "08006" << "Die Verbindung zum Server ist unterbrochen.";
    QTest::newRow("statement timeout") << "57014" << "Die Anfrage hat zu lange gedauert und wurde abgebrochen.";
}

void tst_Sql::germanReasonOfTheServer()
{
    QFETCH(QString, state);
    QFETCH(QString, cause);
    // Built by hand with database text "ERROR:  etwas" plus the state in parentheses, and the
    // state as native code; the expected text is the German cause with only the server message in
    // parentheses.
    const QSqlError error(QStringLiteral("Treiber"), QStringLiteral("ERROR:  etwas\n(%1)").arg(state),
                          QSqlError::StatementError, state);
    QCOMPARE(Sql::germanReason(error), cause + QStringLiteral("\n(etwas)"));
}

void tst_Sql::cleanupTestCase()
{
    m_connection.reset();
}

QTEST_GUILESS_MAIN(tst_Sql)
#include "tst_Sql.moc"
