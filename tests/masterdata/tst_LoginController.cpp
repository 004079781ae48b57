/*
 * Tests the login controller against a freshly opened test register per test. Each attempt goes
 * through LoginController::login, and the tests check what it changes in the session, the data
 * connection, the window caption and the stored user rows. Outcomes are read from the session's
 * rights and failed-login count, the scripted prompter's messages and their kinds, and the
 * loggedIn and quitRequested signals. Rights strings map to levels and captions, and read-only
 * users get a connection that refuses writes.
 */
#include "common/PasswordHash.h"
#include "db/Sql.h"
#include "support/OpenRegister.h"
#include "support/TestServer.h"
#include "support/TestRegister.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

// The login: names exactly as stored, wrong passwords counted over the run, rights levels and
// the read-only connection of read-only users.
class tst_LoginController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void levels_data();
    void levels();
    void unknownNameNeverCounts();
    void threeWrongThenRightLogsIn();
    void fourthWrongEndsTheProgram();
    void readOnlyUserCannotWrite();
    void failedReadOnlyReconnectClosesTheRegister();
    void plainTextPasswordIsHashedAfterLogin();
    void passwordsNeverAppearInMessages();

private:
    // Rebuilt in init, so the failed-login count, prompter records and database start fresh in
    // every test.
    std::unique_ptr<OpenRegister> m_reg;
};

void tst_LoginController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
}

void tst_LoginController::cleanup()
{
    m_reg.reset();
}

void tst_LoginController::levels_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("readOnly");
    // Only r is read-only; an empty string and unknown letters such as x fall back to level 100,
    // the same as rw.
    QTest::newRow("r") << "r" << 1 << " Verwaltung  -R-  Sie sind nur zum lesen angemeldet" << true;
    QTest::newRow("rw") << "rw" << 100 << " Verwaltung    -R-W- " << false;
    QTest::newRow("rwa") << "rwa" << 255 << " Verwaltung    -R-W-A- " << false;
    QTest::newRow("empty") << "" << 100 << " Verwaltung    -R-W- " << false;
    QTest::newRow("x") << "x" << 100 << " Verwaltung    -R-W- " << false;
}

void tst_LoginController::levels()
{
    QFETCH(QString, rights);
    QFETCH(int, level);
    QFETCH(QString, caption);
    QFETCH(bool, readOnly);
    QSqlQuery q(m_reg->data.db());
    // Rights are written straight into the user table before the login, which then reads them.
    QVERIFY(Sql::prepare(q, QStringLiteral("UPDATE Kenner SET Rechte = ? WHERE Benutzername = 'Admin'"), "Teststatement"));
    q.addBindValue(rights);
    QVERIFY(Sql::exec(q, "Teststatement"));
    // Releases the query's result before the login runs its own statements on the same database.
    q.finish();
    QSignalSpy loggedIn(&m_reg->login, &LoginController::loggedIn);
    QVERIFY(m_reg->login.login(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // A successful login emits loggedIn once and shows no message.
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(m_reg->prompter.records().isEmpty());
    QVERIFY(m_reg->session.loggedIn());
    QCOMPARE(m_reg->session.rights().level, level);
    QCOMPARE(m_reg->session.rights().readOnly, readOnly);
    QCOMPARE(m_reg->session.rights().userId, 1);
    QCOMPARE(m_reg->session.rights().loginName, QStringLiteral("Admin"));
    QCOMPARE(m_reg->controller.caption(), caption);
    QVERIFY(!m_reg->controller.loginVisible());
    // The data connection's read-only flag follows the rights.
    QCOMPARE(m_reg->data.readOnly(), readOnly);
    QVERIFY(m_reg->data.dataSetsOpen());
    // The login time is stored.
    if (!readOnly)
        QVERIFY(m_reg->scalar(QStringLiteral("SELECT DatLog FROM Kenner WHERE ID_User = 1")).toString().startsWith(
            QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
}

void tst_LoginController::unknownNameNeverCounts()
{
    // A name differing only in case is unknown. Unknown names never raise the failed count, so
    // five tries neither end the program nor block the right login afterwards.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!m_reg->login.login(QStringLiteral("admin"), QStringLiteral("lumpi"))); // case matters
    QCOMPARE(m_reg->session.failedLogins(), 0);
    QCOMPARE(m_reg->prompter.messages().size(), 5);
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Der Name ist unbekannt\n\nAchten Sie auf groß und klein\nSchreibung"));
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Information);
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_LoginController::threeWrongThenRightLogsIn()
{
    QSignalSpy quit(&m_reg->login, &LoginController::quitRequested);
    // Three wrong passwords that miss by case, length or a trailing space stay below the limit.
    for (const char *wrong : {"Lumpi", "lump", "lumpi "})
        QVERIFY(!m_reg->login.login(QStringLiteral("Admin"), QString::fromLatin1(wrong)));
    QCOMPARE(m_reg->session.failedLogins(), 3);
    QCOMPARE(m_reg->prompter.messages(),
             QStringList(3, QStringLiteral("Geben Sie das Kennwort richtig ein\n\nAchten Sie auf groß und klein \nSchreibung.")));
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Warning);
    // A right password on the fourth attempt still logs in, and no quit is requested.
    QVERIFY(m_reg->login.login(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    QCOMPARE(quit.count(), 0);
}

void tst_LoginController::fourthWrongEndsTheProgram()
{
    QSignalSpy quit(&m_reg->login, &LoginController::quitRequested);
    // Four wrong passwords for a known user request quitting on the fourth.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!m_reg->login.login(QStringLiteral("Gast"), QStringLiteral("falsch")));
    QCOMPARE(quit.count(), 1);
    QCOMPARE(m_reg->prompter.lastMessage(),
             QStringLiteral("Sie haben das Kennwort\n vier mal falsch eingegeben.\n\nDas Programm wird beendet."));
    // Should the window still stand, the next attempt ends it at once, even with the right password.
    m_reg->prompter.clear();
    QVERIFY(!m_reg->login.login(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    QCOMPARE(quit.count(), 2);
    QVERIFY(m_reg->prompter.records().isEmpty());
    QVERIFY(!m_reg->session.loggedIn());
}

void tst_LoginController::readOnlyUserCannotWrite()
{
    QVERIFY(m_reg->logIn(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_reg->data.readOnly());
    QVERIFY(!m_reg->session.rights().mayChange());
    QVERIFY(!m_reg->session.rights().mayPrint());
    // Both writes fail on the read-only connection, and Verwaltung keeps its eight seeded rows.
    QVERIFY(!m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Bemerkung = 'x'")));
    QVERIFY(!m_reg->exec(QStringLiteral("INSERT INTO Namen (ID_Namen) VALUES (99)")));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung")).toInt(), 8);
    // A successful login leaves the failed count at zero.
    QCOMPARE(m_reg->session.failedLogins(), 0);
}

void tst_LoginController::failedReadOnlyReconnectClosesTheRegister()
{
    // The register is gone before the read-only connection can be made.
    if (TestRegister::onServer())
        QVERIFY(TestServer::refuseNewConnections(m_reg->path));
    else
        QVERIFY(QFile::remove(m_reg->path));
    // The login then fails as a whole: the session ends, the register closes, the data connection
    // drops, and an error naming the write protection is shown.
    QVERIFY(!m_reg->login.login(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(!m_reg->session.loggedIn());
    QVERIFY(!m_reg->session.registerOpen());
    QVERIFY(!m_reg->data.connected());
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Error);
    QVERIFY(m_reg->prompter.lastMessage().contains(QStringLiteral("schreibgeschützt")));
}

void tst_LoginController::plainTextPasswordIsHashedAfterLogin()
{
    // A password stored as plain text is accepted on an exact match.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Kenner SET Kennwort = 'geheim1', Rechte = 'rw' WHERE Benutzername = 'Gast'")));
    // A password in the wrong case fails and leaves the stored plain text untouched.
    QVERIFY(!m_reg->login.login(QStringLiteral("Gast"), QStringLiteral("GEHEIM1")));
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Kennwort FROM Kenner WHERE Benutzername = 'Gast'")).toString(),
             QStringLiteral("geheim1"));
    // After a right login, the stored value is replaced by a hash that still verifies the same
    // password.
    QVERIFY(m_reg->login.login(QStringLiteral("Gast"), QStringLiteral("geheim1")));
    const QString stored = m_reg->scalar(QStringLiteral("SELECT Kennwort FROM Kenner WHERE Benutzername = 'Gast'")).toString();
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::matches(QStringLiteral("geheim1"), stored));
}

void tst_LoginController::passwordsNeverAppearInMessages()
{
    // Both a wrong password for a known name and an unknown name produce messages; neither may
    // echo the typed password or name the hash scheme.
    m_reg->login.login(QStringLiteral("Admin"), QStringLiteral("Geheimnis42"));
    m_reg->login.login(QStringLiteral("Niemand"), QStringLiteral("Geheimnis42"));
    for (const QString &text : m_reg->prompter.messages()) {
        QVERIFY(!text.contains(QStringLiteral("Geheimnis42")));
        QVERIFY(!text.contains(QStringLiteral("argon2")));
    }
}

QTEST_GUILESS_MAIN(tst_LoginController)
#include "tst_LoginController.moc"
