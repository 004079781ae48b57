/*
 * Tests the user-administration controller against a freshly opened register, checking both the
 * panel state it exposes and the rows it writes to the Kenner table. Each test first sets the
 * Admin account's rights code and logs in through logInAs, then drives the controller through the
 * same steps the tab would: open a mode, fill fields, confirm. Dialogs go to the register's
 * scripted prompter, which records each message and returns the answer queued beforehand, so
 * refusals and confirmations are checked as exact texts. The fixture holds two users, Admin and
 * Gast, so counts and IDs below start from that state.
 */
#include "common/PasswordHash.h"
#include "db/Sql.h"
#include "masterdata/UsersController.h"
#include "support/OpenRegister.h"

#include <QSqlQuery>
#include <QTest>

using Mode = UsersController::Mode;
using Choice = UsersController::Choice;

// Administering users on tab "Benutzerverwaltung", with the refusals of the rights model.
class tst_UsersController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusalsByLevel_data();
    void refusalsByLevel();
    void createChecks_data();
    void createChecks();
    void createStoresHashAndAsksForMore();
    void createAndStop();
    void readWriteUserChangesOwnPasswordOnly();
    void adminChangesAnyUser();
    void renameToTakenNameIsRefused();
    void renamingTheLoggedInUserRenamesTheLogin();
    void deleteAsksFirst();
    void cancelRestoresThePanel();

private:
    void logInAs(const QString &rights);
    void fill(const QString &first, const QString &last, const QString &login, const QString &password);
    // Owns the database, session and prompter that the controller is built on; m_users must be
    // created after it and destroyed before it.
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<UsersController> m_users;
};

void tst_UsersController::init()
{
    // A new register per test, so rows inserted or rights changed by one test never reach the
    // next.
    m_reg = std::make_unique<OpenRegister>();
    QVERIFY(m_reg->open());
    // The controller receives the register's data, session and prompter, so its writes and prompts
    // are what the assertions read back through m_reg.
    m_users = std::make_unique<UsersController>(m_reg->data, m_reg->session, m_reg->prompter);
}

void tst_UsersController::cleanup()
{
    // Destroyed in reverse order of creation, so the controller goes before the objects it was
    // given.
    m_users.reset();
    m_reg.reset();
}

// Logs in as "Admin" after giving that account the rights code.
void tst_UsersController::logInAs(const QString &rights)
{
    QSqlQuery q(m_reg->data.db());
    Sql::prepare(q, QStringLiteral("UPDATE Kenner SET Rechte = ? WHERE Benutzername = 'Admin'"), "Teststatement");
    q.addBindValue(rights);
    // The rights code is written before logging in, so the session takes its level from the
    // changed row.
    QVERIFY(Sql::exec(q, "Teststatement"));
    // Ends the update statement before the login runs its own queries on the same connection.
    q.finish();
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

// Sets the four text fields the way typing into the panel would; the rights choice is left as it
// is.
void tst_UsersController::fill(const QString &first, const QString &last, const QString &login, const QString &password)
{
    m_users->setFirstName(first);
    m_users->setLastName(last);
    m_users->setLoginName(login);
    m_users->setPassword(password);
}

void tst_UsersController::refusalsByLevel_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message"); // empty: silent
    QTest::addColumn<bool>("opens");
    // Read-only users are refused without any prompt: the click simply does nothing.
    QTest::newRow("read: create") << "r" << "create" << "" << false;
    QTest::newRow("read: change") << "r" << "change" << "" << false;
    QTest::newRow("read: delete") << "r" << "delete" << "" << false;
    // Read-write users get an Information prompt for create and delete, but may open change (for
    // their own password only, see readWriteUserChangesOwnPasswordOnly).
    QTest::newRow("rw: create") << "rw" << "create" << "Sie haben keine Berechtigung \nneue Anwender anzulegen." << false;
    QTest::newRow("rw: delete") << "rw" << "delete" << "Sie haben keine Berechtigung \nAnwender zu löschen." << false;
    QTest::newRow("rw: change") << "rw" << "change" << "" << true;
    // There is no admin row for change; adminChangesAnyUser covers it.
    QTest::newRow("admin: create") << "rwa" << "create" << "" << true;
    QTest::newRow("admin: delete") << "rwa" << "delete" << "" << true;
}

void tst_UsersController::refusalsByLevel()
{
    QFETCH(QString, rights);
    QFETCH(QString, action);
    QFETCH(QString, message);
    QFETCH(bool, opens);
    logInAs(rights);
    m_users->setCurrentUser(2);
    if (action == QLatin1String("create"))
        m_users->openCreate();
    else if (action == QLatin1String("change"))
        m_users->openChange();
    else
        m_users->openDelete();
    // The panel must be visible exactly when the action is permitted; a refusal must not leave it
    // half open.
    QCOMPARE(m_users->panel().visible(), opens);
    if (message.isEmpty()) {
        // An empty expected message means no prompt of any kind was recorded.
        QVERIFY(m_reg->prompter.records().isEmpty());
    } else {
        QCOMPARE(m_reg->prompter.messages(), QStringList{message});
        QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Information);
    }
}

void tst_UsersController::createChecks_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // Expected texts are compared exactly, so the doubled spaces and trailing spaces belong to the
    // messages and must match what the controller emits.
    QTest::newRow("no first name") << "" << "Meier" << "meier" << "abcd" << "Der Anmeldename ist  ungültig ";
    QTest::newRow("no login name") << "Hans" << "Meier" << "" << "abcd" << "Der Anmeldename ist  ungültig ";
    QTest::newRow("no surname") << "Hans" << "" << "meier" << "abcd" << "Nachname ist  ungültig ";
    QTest::newRow("three characters") << "Hans" << "Meier" << "meier" << "abc" << "Bitte verwenden Sie mindestens vier Zeichen als Kennwort.";
    // The clash check on create ignores letter case: "admin" collides with the existing "Admin"
    // and "GAST" with "Gast".
    QTest::newRow("admin beside Admin") << "Hans" << "Meier" << "admin" << "abcd" << "Der Anmeldename wird schon verwendet";
    QTest::newRow("GAST beside Gast") << "Hans" << "Meier" << "GAST" << "abcd" << "Der Anmeldename wird schon verwendet";
}

void tst_UsersController::createChecks()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, message);
    logInAs(QStringLiteral("rwa"));
    m_users->openCreate();
    fill(first, last, login, password);
    m_users->create();
    QCOMPARE(m_reg->prompter.messages(), QStringList{message});
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Information);
    // A failed check keeps the panel and its input so the user can correct and retry.
    QVERIFY(m_users->panel().visible()); // stays open for a correction
    // Still the two fixture rows and the counter still at 21: a refused create neither inserts a
    // row nor advances the ID counter.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Kenner")).toInt(), 2);
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT KennerInc FROM Inc")).toInt(), 21);
}

void tst_UsersController::createStoresHashAndAsksForMore()
{
    logInAs(QStringLiteral("rwa"));
    m_users->openCreate();
    // The caption keeps its leading space, and the comparison is exact.
    QCOMPARE(m_users->panel().caption, QStringLiteral(" NEU ANLEGEN"));
    QVERIFY(m_users->panel().createEnabled() && !m_users->panel().changeEnabled() && !m_users->panel().deleteEnabled());
    // In create mode the grid stays usable, unlike a read-write user's change mode.
    QVERIFY(m_users->gridEnabled());
    fill(QStringLiteral("Jürgen"), QStringLiteral("Müller"), QStringLiteral("jmueller"), QStringLiteral("Prüf2026"));
    m_users->setChoice(Choice::ReadWrite);
    // Queued before create so the "create more?" question that follows a successful insert is
    // answered Yes.
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_users->create();
    QCOMPARE(m_reg->prompter.lastMessage(),
             QStringLiteral("---   Datensatz angelegt  ----\n\n    Möchten Sie noch weitere\n    Datensätze anlegen "));
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT ID_User, Name, Nachname, Rechte, Dat, Kennwort FROM Kenner WHERE Benutzername = 'jmueller'"), "Teststatement"));
    QVERIFY(q.next());
    // The new row takes ID 22, one above the counter value 21 that the refused creates in
    // createChecks leave in place.
    QCOMPARE(q.value(0).toInt(), 22);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Jürgen"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Müller"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("rw"));
    // Dat is stored as text in dd.MM.yyyy form, so the test formats today's date the same way.
    QCOMPARE(q.value(4).toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Kennwort holds a hash, so only PasswordHash::matches can confirm it; comparing it with the
    // plain text would fail.
    QVERIFY(PasswordHash::matches(QStringLiteral("Prüf2026"), q.value(5).toString()));
    // Yes: the panel stays for the next one, emptied.
    QCOMPARE(m_users->panel().mode, Mode::Create);
    QVERIFY(m_users->panel().firstName.isEmpty());
    // The new user can log in.
    m_reg->controller.close();
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->logIn(QStringLiteral("jmueller"), QStringLiteral("Prüf2026")));
    // The rights code "rw" maps to level 100.
    QCOMPARE(m_reg->session.rights().level, 100);
}

void tst_UsersController::createAndStop()
{
    logInAs(QStringLiteral("rwa"));
    m_users->openCreate();
    fill(QStringLiteral("Eva"), QStringLiteral("Roth"), QStringLiteral("eroth"), QStringLiteral("abcd"));
    // Answering No to "create more?" closes the panel instead of emptying it.
    m_reg->prompter.answer(Prompter::Answer::No);
    m_users->create();
    QVERIFY(!m_users->panel().visible());
    // Without setChoice the stored rights code is "r", so the choice defaults to read-only.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Rechte FROM Kenner WHERE Benutzername = 'eroth'")).toString(), QStringLiteral("r"));
}

void tst_UsersController::readWriteUserChangesOwnPasswordOnly()
{
    // An older file may hold "admin" beside "Admin": the own row is the one the login
    // authenticated (by its ID_User), not the first one whose name matches without regard to case.
    QVERIFY(m_reg->exec(QStringLiteral("INSERT INTO Kenner (ID_User, Name, Nachname, Benutzername, Rechte, Kennwort) "
                                       "VALUES (5, 'Anna', 'Alt', 'admin', 'rw', 'rwpass')")));
    // Logs in as the inserted lower-case "admin" with its own password, not as the administrator.
    QVERIFY(m_reg->logIn(QStringLiteral("admin"), QStringLiteral("rwpass")));
    QCOMPARE(m_reg->session.rights().level, 100);
    QCOMPARE(m_reg->session.rights().userId, 5);
    // The grid selection is ignored for a read-write user: the panel must load the row of the
    // logged-in ID 5.
    m_users->setCurrentUser(0); // the grid points at someone else
    m_users->openChange();
    const auto &p = m_users->panel();
    QCOMPARE(p.caption, QStringLiteral("ÄNDERN"));
    QCOMPARE(p.userId, 5);
    QCOMPARE(p.loginName, QStringLiteral("admin"));
    QCOMPARE(p.firstName, QStringLiteral("Anna"));
    // The stored password is never loaded into the panel, so an empty field means "keep the old
    // one".
    QVERIFY(p.password.isEmpty());
    // Name fields and all three rights choices are locked, and so is the grid, so a read-write
    // user can change nothing but the password.
    QVERIFY(!p.firstNameEnabled && !p.lastNameEnabled);
    QVERIFY(!p.readOnlyEnabled && !p.readWriteEnabled && !p.administratorEnabled);
    QVERIFY(!m_users->gridEnabled());
    m_users->setChoice(Choice::Administrator); // cannot take effect for level 100
    m_users->setPassword(QStringLiteral("neu-geheim"));
    m_users->change();
    QVERIFY(!m_users->panel().visible());
    // Rights stay "rw" even though Administrator was chosen, because the choice is ignored at
    // level 100.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Rechte FROM Kenner WHERE ID_User = 5")).toString(), QStringLiteral("rw"));
    QVERIFY(PasswordHash::matches(QStringLiteral("neu-geheim"),
                                  m_reg->scalar(QStringLiteral("SELECT Kennwort FROM Kenner WHERE ID_User = 5")).toString()));
    // The administrator "Admin" is untouched.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Rechte FROM Kenner WHERE ID_User = 1")).toString(), QStringLiteral("rwa"));
    QVERIFY(PasswordHash::matches(QStringLiteral("lumpi"),
                                  m_reg->scalar(QStringLiteral("SELECT Kennwort FROM Kenner WHERE ID_User = 1")).toString()));
}

void tst_UsersController::adminChangesAnyUser()
{
    logInAs(QStringLiteral("rwa"));
    m_users->setCurrentUser(2);
    m_users->openChange();
    QVERIFY(m_users->panel().firstNameEnabled && m_users->panel().readWriteEnabled);
    // Gast's stored code "r" shows as the ReadOnly choice.
    QCOMPARE(m_users->panel().choice, Choice::ReadOnly);
    m_users->setChoice(Choice::ReadWrite);
    m_users->change(); // empty password: the stored one stays
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Rechte FROM Kenner WHERE ID_User = 2")).toString(), QStringLiteral("rw"));
    // Gast's password "gast" still matches, so an empty password field leaves Kennwort untouched.
    QVERIFY(PasswordHash::matches(QStringLiteral("gast"),
                                  m_reg->scalar(QStringLiteral("SELECT Kennwort FROM Kenner WHERE ID_User = 2")).toString()));
}

void tst_UsersController::renameToTakenNameIsRefused()
{
    logInAs(QStringLiteral("rwa"));
    m_users->setCurrentUser(2);
    m_users->openChange();
    // "ADMIN" differs from "Admin" only in case, yet must be refused as taken.
    m_users->setLoginName(QStringLiteral("ADMIN"));
    m_users->change();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Der Anmeldename wird schon verwendet")});
    QVERIFY(m_users->panel().visible());
    // A refused rename leaves the row unchanged and the panel open for a new attempt.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Benutzername FROM Kenner WHERE ID_User = 2")).toString(), QStringLiteral("Gast"));
    // A change of letter case of the own name is no clash.
    m_users->setLoginName(QStringLiteral("GAST"));
    m_users->change();
    // The own row is skipped by the clash check, so "GAST" is stored as typed.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT Benutzername FROM Kenner WHERE ID_User = 2")).toString(), QStringLiteral("GAST"));
}

void tst_UsersController::renamingTheLoggedInUserRenamesTheLogin()
{
    logInAs(QStringLiteral("rwa"));
    m_users->setCurrentUser(1);
    m_users->openChange();
    m_users->setLoginName(QStringLiteral("Chef"));
    m_users->change();
    // The session follows the rename, so later checks of the logged-in name see "Chef".
    QCOMPARE(m_reg->session.rights().loginName, QStringLiteral("Chef"));
    // Only the name changes: the administrator keeps level 255.
    QCOMPARE(m_reg->session.rights().level, 255);
}

void tst_UsersController::deleteAsksFirst()
{
    logInAs(QStringLiteral("rwa"));
    m_users->setCurrentUser(2);
    m_users->openDelete();
    const auto &p = m_users->panel();
    // In delete mode the panel shows the selected user read-only, with only the delete action
    // enabled.
    QCOMPARE(p.caption, QStringLiteral("LÖSCHEN"));
    QCOMPARE(p.firstName, QStringLiteral("Gast"));
    QVERIFY(!p.firstNameEnabled && !p.passwordEnabled && !p.administratorEnabled);
    QVERIFY(p.deleteEnabled() && !p.createEnabled());
    m_reg->prompter.answer(Prompter::Answer::No);
    // remove always asks first; answering No keeps both the row and the open panel.
    m_users->remove();
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Möchten Sie diesen Anwender löschen"));
    // The confirmation is a Warning, unlike the Information prompts used for refusals.
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Warning);
    QVERIFY(m_users->panel().visible());
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Kenner")).toInt(), 2);
    m_reg->prompter.answer(Prompter::Answer::Yes);
    m_users->remove();
    QVERIFY(!m_users->panel().visible());
    // Only after Yes is Gast deleted, leaving one row, and the panel closes.
    QCOMPARE(m_reg->scalar(QStringLiteral("SELECT COUNT(*) FROM Kenner")).toInt(), 1);
}

void tst_UsersController::cancelRestoresThePanel()
{
    logInAs(QStringLiteral("rwa"));
    m_users->setCurrentUser(2);
    m_users->openDelete();
    // The password is made visible first, so cancel has to hide it again.
    m_users->togglePasswordVisible();
    m_users->cancel();
    const auto &p = m_users->panel();
    // Cancel must undo everything delete mode changed: hide the panel and password, re-enable
    // every field and choice, and unlock the grid.
    QVERIFY(!p.visible());
    QVERIFY(!p.passwordVisible);
    QVERIFY(p.firstNameEnabled && p.passwordEnabled && p.readOnlyEnabled && p.administratorEnabled);
    QVERIFY(m_users->gridEnabled());
}

// No widgets are involved, so a core application without GUI is enough.
QTEST_GUILESS_MAIN(tst_UsersController)
#include "tst_UsersController.moc"
