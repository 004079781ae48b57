/*
 * Runs against a register on the PostgreSQL test server and breaks its connection with
 * pg_terminate_backend to check what happens next. It also checks that connections the server
 * refuses are explained to the user. Each test opens the register through OpenRegister and logs in
 * as Admin. dropConnection ends the register connection's server session from a second connection.
 * The tests then check the ConnectionWatch signals, the prompter messages, reconnection on the
 * next action, read-only mode, cut-off transactions and the change log.
 */
#include "db/ConnectionFactory.h"
#include "db/ConnectionWatch.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "instruments/InstrumentStore.h"
#include "instruments/OverviewController.h"
#include "register/ChangeLogVerifier.h"
#include "masterdata/RangeList.h"
#include "support/OpenRegister.h"
#include "support/TestRegister.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

// A register on a server whose connection breaks, and servers that refuse to connect: what the
// user is told and that the program goes on. Only meaningful against the test server.
class tst_ServerConnection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lostMidListIsSaidOnceAndTheNextActionReconnects();
    void readOnlyStaysReadOnlyAfterReconnecting();
    void cutOffTransactionIsNotContinued();
    void changeLogWritesOnAfterReconnecting();
    void refusedConnectionSaysWhy_data();
    void refusedConnectionSaysWhy();

private:
    // Ends the register connection's server session, as a server restart does.
    void dropConnection();
    // Created and logged in anew by init for every test; cleanup destroys it.
    std::unique_ptr<OpenRegister> m_reg;
};

void tst_ServerConnection::initTestCase()
{
    // Skips every test in the class when the register is not on the test server.
    if (!TestRegister::onServer())
        QSKIP("Nur mit Testserver");
}

void tst_ServerConnection::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_ServerConnection::cleanup()
{
    m_reg.reset();
}

void tst_ServerConnection::dropConnection()
{
    QSqlQuery pid(m_reg->data.db());
    // Reads the server process id of the register's own connection, which is the session to end.
    QVERIFY(Sql::execNative(pid, QStringLiteral("SELECT pg_backend_pid()"), "Test"));
    QVERIFY(pid.next());
    QString error;
    auto other = ConnectionFactory::open(m_reg->path, Connection::Mode::ReadWrite, TestRegister::password(), nullptr, &error);
    QVERIFY2(other, qPrintable(error));
    QSqlQuery end(other->db());
    // The second connection ends the first connection's server session; the register connection
    // learns of it only on its next statement.
    QVERIFY(Sql::execNative(end, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt()), "Test"));
    // Releases the result before the other connection is closed when the function returns.
    end.finish();
}

void tst_ServerConnection::lostMidListIsSaidOnceAndTheNextActionReconnects()
{
    RangeList ranges(m_reg->prompter);
    OverviewController overview(m_reg->data, ranges, m_reg->session, m_reg->prompter);
    // The spies are attached before the drop, so both the loss and the later restore are counted.
    QSignalSpy lost(&ConnectionWatch::instance(), &ConnectionWatch::connectionLost);
    QSignalSpy restored(&ConnectionWatch::instance(), &ConnectionWatch::connectionRestored);
    overview.setSearchText(QString());
    overview.search(); // the identifiers are read; the rows come a page at a time when shown
    // search reads only the identifiers, so 8 rows are known even though no page of row values has
    // been read yet.
    QCOMPARE(overview.model()->rowCount(), 8);
    dropConnection();

    // The page cannot be read: the grid shows nothing there, the loss is reported once.
    QVERIFY(!overview.model()->value(0, QStringLiteral("Kennung")).isValid());
    QVERIFY(!overview.model()->value(1, QStringLiteral("Kennung")).isValid());
    // Two failed reads bring only one loss signal.
    QCOMPARE(lost.size(), 1);
    QVERIFY(!lost.first().first().toString().isEmpty());
    QTRY_COMPARE(m_reg->prompter.messages().size(), 1); // queued: after the statement
    QCOMPARE(m_reg->prompter.messages().first(),
             RegisterController::connectionLostMessage(lost.first().first().toString()));
    QVERIFY(m_reg->prompter.messages().first().startsWith(QStringLiteral("Die Verbindung zur Datenbank auf dem Server ist unterbrochen.")));

    // Scrolling on after a moment reads the page again over a new connection.
    QTRY_COMPARE_WITH_TIMEOUT(overview.model()->value(0, QStringLiteral("Kennung")).toString(), QStringLiteral("DM 0001"), 10000);
    QCOMPARE(restored.size(), 1);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
    // Still one loss signal and one message after reconnecting: the loss is not reported again.
    QCOMPARE(lost.size(), 1);
    QCOMPARE(m_reg->prompter.messages().size(), 1);
}

void tst_ServerConnection::readOnlyStaysReadOnlyAfterReconnecting()
{
    QString error;
    auto connection = ConnectionFactory::open(m_reg->path, Connection::Mode::ReadOnly, TestRegister::password(), nullptr, &error);
    QVERIFY2(connection, qPrintable(error));
    QSqlQuery pid(connection->db());
    // Here the read-only connection's session is ended, using the register connection to end it.
    QVERIFY(Sql::execNative(pid, QStringLiteral("SELECT pg_backend_pid()"), "Test"));
    QVERIFY(pid.next());
    QSqlQuery end(m_reg->data.db());
    QVERIFY(Sql::execNative(end, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt()), "Test"));

    QSqlQuery q(connection->db());
    // The first statement after the drop fails. The second, on the same connection object,
    // succeeds over a new session.
    QVERIFY(!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Verwaltung"), "Test"));
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Verwaltung"), "Test"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 8);
    // The reconnected session is still read-only, so the delete is refused with a read-only error.
    QVERIFY(!Sql::exec(q, QStringLiteral("DELETE FROM Verwaltung"), "Test"));
    QVERIFY(q.lastError().text().contains(QLatin1String("read-only")));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

void tst_ServerConnection::cutOffTransactionIsNotContinued()
{
    QSqlDatabase db = m_reg->data.db();
    {
        // The transaction is open on the register connection when its session is ended. The server
        // drops its uncommitted delete with the session.
        Transaction transaction(db);
        QVERIFY(transaction.active());
        QSqlQuery q(db);
        QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Verwaltung WHERE Kennung = ?"), {QStringLiteral("MS 0001")}, "Test"));
        dropConnection();
        // The rest of the cut-off transaction must not run on a new connection, where it would
        // be stored on its own.
        QVERIFY(!Sql::exec(q, QStringLiteral("DELETE FROM Verwaltung WHERE Kennung = ?"), {QStringLiteral("MS 0002")}, "Test"));
        QVERIFY(!Sql::exec(q, QStringLiteral("DELETE FROM Verwaltung WHERE Kennung = ?"), {QStringLiteral("TM 0001")}, "Test"));
        // Commit fails too, since the transaction it would end died with the session.
        QVERIFY(!transaction.commit());
    }
    // Nothing of it was stored; the next action works.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
}

void tst_ServerConnection::refusedConnectionSaysWhy_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "password" << "Der Server lehnt die Anmeldung ab: Benutzer oder Kennwort falsch.";
    QTest::newRow("unknown user") << "user" << "Der Server lehnt die Anmeldung ab: Benutzer oder Kennwort falsch.";
    QTest::newRow("no such database") << "database" << "Diese Datenbank gibt es auf dem Server nicht.";
    QTest::newRow("nobody at the port") << "port" << "Der Server ist nicht erreichbar: unter dieser Adresse und diesem Port nimmt niemand an.";
}

void tst_ServerConnection::refusedConnectionSaysWhy()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QUrl url(m_reg->path);
    // Gives the URL a host, from PGHOST or else localhost, so the changed user, path or port has a
    // server to refer to.
    if (url.host().isEmpty())
        url.setHost(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")));
    if (change == QLatin1String("password")) {
        // The real user with a false password, unlike the next row's unknown user. Both must give
        // the same message.
        url.setUserName(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
        url.setPassword(QStringLiteral("Geheim-7391"));
    } else if (change == QLatin1String("user")) {
        url.setUserName(QStringLiteral("niemand"));
        url.setPassword(QStringLiteral("Geheim-7391"));
    } else if (change == QLatin1String("database")) {
        url.setPath(QStringLiteral("/gibt_es_nicht"));
    } else {
        // The port-1 row expects the "nobody at the port" message.
        url.setPort(1);
    }
    // Closes the working register and clears its prompts, so the refusal is the only message
    // counted.
    m_reg->controller.close();
    m_reg->prompter.clear();
    m_reg->controller.setDirectPath(url.toString());
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(!m_reg->session.registerOpen());
    QCOMPARE(m_reg->prompter.messages().size(), 1);
    const QString message = m_reg->prompter.messages().first();
    QVERIFY2(message.startsWith(QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n") + reason), qPrintable(message));
    // The password never shows.
    QVERIFY(!message.contains(QLatin1String("Geheim-7391")));
}

QTEST_GUILESS_MAIN(tst_ServerConnection)
// The change log keeps its statements prepared on the connection; the server session that held
// them ends with the connection, and the first save on the new one must not use them.
void tst_ServerConnection::changeLogWritesOnAfterReconnecting()
{
    InstrumentStore store(m_reg->data.db());
    QString error;
    QVERIFY2(store.update(1, {{QStringLiteral("Bemerkung"), QStringLiteral("vorher")}}, &error), qPrintable(error));
    dropConnection();
    // The update right after the drop fails, so "verloren" is never stored.
    QVERIFY(!store.update(1, {{QStringLiteral("Bemerkung"), QStringLiteral("verloren")}}, &error));
    // The next update must succeed on the new session. It cannot reuse statements prepared on the
    // ended one.
    QVERIFY2(store.update(1, {{QStringLiteral("Bemerkung"), QStringLiteral("nachher")}}, &error), qPrintable(error));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Neu FROM [Änderungsprotokoll] ORDER BY ID_Protokoll DESC LIMIT 1")).toString(),
             QStringLiteral("nachher"));
    const ChangeLogVerifier::Result result = ChangeLogVerifier::verify(m_reg->data.db());
    QVERIFY2(result.intact(), qPrintable(result.message));
    // Two entries, "vorher" and "nachher": the failed update left nothing in the log.
    QCOMPARE(result.entries, 2);
}

#include "tst_ServerConnection.moc"
