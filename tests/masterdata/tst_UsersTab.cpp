/*
 * Drives login and user administration through the real widgets of the main window, clicking
 * buttons and typing keys instead of calling the controller. One TestEnvironment serves the whole
 * run, while every test gets a new Session and a window opened on a fresh register, so rows and
 * failed-login counts never carry over. Logins go through logInThroughBox, which types into the
 * login box and reports whether a session was opened; dialogs go to the ScriptedPrompter member,
 * whose queued answers and recorded messages the tests set and check. Several tests insert a
 * lower-case "admin" with ID 7 beside the fixture's "Admin" to show that the typed name is matched
 * exactly.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/Session.h"
#include "db/Sql.h"
#include "masterdata/UsersController.h"
#include "masterdata/ui/LoginBox.h"
#include "masterdata/ui/MasterDataPage.h"
#include "masterdata/ui/UsersTab.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// Login and user administration through the real widgets of the main window.
class tst_UsersTab : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginThroughTheBoxShowsTheOverview();
    void enterInThePasswordFieldLogsIn();
    void createUserThroughThePanel();
    void readOnlyUserButtonsDoNothing();
    void fourthWrongPasswordClosesTheWindow();
    void typedNameIsComparedExactly_data();
    void typedNameIsComparedExactly();
    void wrongPasswordsOfLowerCaseNameCountForIt();

private:
    void logIn(const QString &name, const QString &password);
    // Created once in initTestCase and kept for all tests.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Session> m_session;
    // Handed to every window, so answers must be queued before the click that raises the dialog.
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;
};

void tst_UsersTab::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_UsersTab::init()
{
    m_session = std::make_unique<Session>();
    // Opens a new window on a fresh register for each test.
    m_window = openWindowOnFreshRegister(*m_env, *m_session, m_prompter);
    QVERIFY(m_window);
}

void tst_UsersTab::cleanup()
{
    // The window goes first because it was built on the session.
    m_window.reset();
    m_session.reset();
}

void tst_UsersTab::logIn(const QString &name, const QString &password)
{
    logInThroughBox(*m_window, name, password);
}

void tst_UsersTab::loginThroughTheBoxShowsTheOverview()
{
    LoginBox *box = m_window->settingsPage()->loginBox();
    // Before any login the box is shown, preselects "Admin", and the way to the overview stays
    // disabled.
    QVERIFY(box->isVisible());
    QCOMPARE(box->nameField()->currentText(), QStringLiteral("Admin"));
    QVERIFY(!m_window->settingsPage()->toOverview()->isEnabled());
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    QVERIFY(m_prompter.records().isEmpty());
    QVERIFY(!box->isVisible());
    // A successful login clears the password field, so it is not left behind in the hidden box.
    QVERIFY(box->passwordField()->text().isEmpty());
    QCOMPARE(m_window->currentPage(), PageId::Overview);
    // The title shows the administrator's rights; the exact spacing is part of the comparison.
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Verwaltung    -R-W-A- "));
    QVERIFY(m_window->settingsPage()->toOverview()->isEnabled());
    // Now every page can be entered.
    m_window->selectPage(PageId::Info);
    QCOMPARE(m_window->currentPage(), PageId::Info);
}

void tst_UsersTab::enterInThePasswordFieldLogsIn()
{
    LoginBox *box = m_window->settingsPage()->loginBox();
    box->passwordField()->setFocus();
    QTest::keyClicks(box->passwordField(), QStringLiteral("lumpi"));
    // Return in the password field must log in like the button does, so focus has to be in that
    // field first.
    QTest::keyClick(box->passwordField(), Qt::Key_Return);
    QVERIFY(m_session->loggedIn());
}

void tst_UsersTab::createUserThroughThePanel()
{
    logIn(QStringLiteral("Admin"), QStringLiteral("lumpi"));
    m_window->jumpTo(PageId::MasterData);
    m_window->masterDataPage()->showTab(MasterDataTab::Users);
    UsersTab *tab = m_window->masterDataPage()->usersTab();
    const int passwordColumn = tab->model()->record().indexOf(QStringLiteral("Kennwort"));
    QVERIFY(passwordColumn >= 0);
    // The Kennwort column is in the model but hidden in the grid; indexOf returns -1 if the column
    // is missing, which the check before guards against.
    QVERIFY(tab->grid()->isColumnHidden(passwordColumn));
    // The grid starts with the two fixture users.
    QCOMPARE(tab->model()->rowCount(), 2);

    // Plain byte literals with umlauts, converted with fromUtf8 so they compare equal to the
    // button texts.
    const std::pair<QPushButton *, const char *> captions[] = {
        {tab->openChangeButton(), "Kennwort ändern"}, {tab->openDeleteButton(), "Anwender löschen"},
        {tab->openCreateButton(), "Anwender anlegen"}, {tab->showPasswordButton(), "Kennwort"},
        {tab->createButton(), "Anlegen"},             {tab->cancelButton(), "Abbrechen"},
        {tab->changeButton(), "Ändern"},              {tab->deleteButton(), "Löschen"}};
    for (const auto &[button, caption] : captions)
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    tab->openCreateButton()->click();
    QVERIFY(tab->panel()->isVisible());
    QCOMPARE(tab->panel()->title(), QStringLiteral(" NEU ANLEGEN"));
    QVERIFY(tab->createButton()->isEnabled());
    QVERIFY(!tab->changeButton()->isEnabled());
    typeKeys(tab->firstNameField(), QStringLiteral("Özlem"));
    typeKeys(tab->lastNameField(), QStringLiteral("Bäumer"));
    typeKeys(tab->loginNameField(), QStringLiteral("obaeumer"));
    typeKeys(tab->passwordField(), QStringLiteral("sicher!"));
    // Typed passwords start masked; the show button switches the field to normal echo.
    QCOMPARE(tab->passwordField()->echoMode(), QLineEdit::Password);
    tab->showPasswordButton()->click();
    QCOMPARE(tab->passwordField()->echoMode(), QLineEdit::Normal);
    tab->administratorChoice()->click();
    // No answers the "create more?" question, so the panel closes after the insert.
    m_prompter.answer(Prompter::Answer::No);
    tab->createButton()->click();
    QVERIFY(!tab->panel()->isVisible());
    // The model is refreshed after the insert: the new user is the third row, stored with the
    // administrator code "rwa".
    QCOMPARE(tab->model()->rowCount(), 3);
    // Closing the panel masks the password field again for the next use.
    QCOMPARE(tab->passwordField()->echoMode(), QLineEdit::Password);
    const QSqlRecord last = tab->model()->record(2);
    QCOMPARE(last.value(QStringLiteral("Benutzername")).toString(), QStringLiteral("obaeumer"));
    QCOMPARE(last.value(QStringLiteral("Rechte")).toString(), QStringLiteral("rwa"));
    // Fields take at most twenty characters.
    QCOMPARE(tab->loginNameField()->maxLength(), 20);
}

void tst_UsersTab::readOnlyUserButtonsDoNothing()
{
    logIn(QStringLiteral("Gast"), QStringLiteral("gast"));
    // A read-only login is shown in the title, and the register data is switched to read-only.
    QCOMPARE(m_window->windowTitle(), QStringLiteral(" Verwaltung  -R-  Sie sind nur zum lesen angemeldet"));
    QVERIFY(m_window->app().registerData().readOnly());
    m_window->jumpTo(PageId::MasterData);
    m_window->masterDataPage()->showTab(MasterDataTab::Users);
    UsersTab *tab = m_window->masterDataPage()->usersTab();
    QCOMPARE(tab->model()->rowCount(), 2); // the grid reads through the read-only connection
    // None of the three buttons may open the panel or show a prompt for a read-only user.
    for (QPushButton *b : {tab->openCreateButton(), tab->openChangeButton(), tab->openDeleteButton()})
        b->click();
    QVERIFY(!tab->panel()->isVisible());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_UsersTab::fourthWrongPasswordClosesTheWindow()
{
    // Three wrong passwords are tolerated; the fourth closes the window.
    for (int i = 0; i < 4; ++i)
        logIn(QStringLiteral("Admin"), QStringLiteral("falsch"));
    QVERIFY(!m_window->isVisible());
    // Closing also closed the register.
    QVERIFY(!m_session->registerOpen()); // the closing steps ran
    QCOMPARE(m_prompter.lastMessage(),
             QStringLiteral("Sie haben das Kennwort\n vier mal falsch eingegeben.\n\nDas Programm wird beendet."));
}

// The name box completes only what was typed and never changes its letter case: "gast" is no
// "Gast", and a user "admin" beside "Admin" logs in as "admin".
void tst_UsersTab::typedNameIsComparedExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("userId"); // -1: not logged in
    QTest::addColumn<QString>("message");
    // The same message covers every unknown name, including names that differ only in case.
    const QString unknown = QStringLiteral("Der Name ist unbekannt\n\nAchten Sie auf groß und klein\nSchreibung");
    QTest::newRow("gast is not Gast") << "gast" << "gast" << -1 << unknown;
    QTest::newRow("ADMIN is not Admin") << "ADMIN" << "lumpi" << -1 << unknown;
    // Each name logs into its own row: "admin" gets ID 7 and "Admin" ID 1.
    QTest::newRow("admin beside Admin") << "admin" << "klein" << 7 << QString();
    QTest::newRow("Admin beside admin") << "Admin" << "lumpi" << 1 << QString();
    QTest::newRow("Gast") << "Gast" << "gast" << 2 << QString();
}

void tst_UsersTab::typedNameIsComparedExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, userId);
    QFETCH(QString, message);
    // The row is inserted directly through the window's own register connection, before the login
    // box is used.
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Kenner (ID_User, Name, Nachname, Benutzername, Rechte, Kennwort) "
                                     "VALUES (7, 'Anna', 'Klein', 'admin', 'rw', 'klein')"),
                      "Teststatement"));
    // Ends the insert statement before the login reads the table.
    q.finish();
    LoginBox *box = m_window->settingsPage()->loginBox();
    const bool loggedIn = logInThroughBox(*m_window, name, password);
    QCOMPARE(box->nameField()->currentText(), name); // what was typed stays as typed
    QCOMPARE(box->nameField()->count(), 2);          // and is not added to the list
    // A row with userId -1 must not log in.
    QCOMPARE(loggedIn, userId >= 0);
    if (loggedIn) {
        QCOMPARE(m_session->rights().userId, userId);
        // The session keeps the name exactly as typed.
        QCOMPARE(m_session->rights().loginName, name);
        QVERIFY(m_prompter.records().isEmpty());
    } else {
        QCOMPARE(m_prompter.messages(), QStringList{message});
        // An unknown name is not counted as a failed login, so it cannot lead to the four-attempt
        // shutdown.
        QCOMPARE(m_session->failedLogins(), 0);
    }
}

void tst_UsersTab::wrongPasswordsOfLowerCaseNameCountForIt()
{
    QSqlQuery q(m_window->app().registerData().db());
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Kenner (ID_User, Name, Nachname, Benutzername, Rechte, Kennwort) "
                                     "VALUES (7, 'Anna', 'Klein', 'admin', 'rw', 'klein')"),
                      "Teststatement"));
    // Frees the insert statement before the logins that follow.
    q.finish();
    // Three times the administrator's password under the name "admin": wrong for that user.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!logInThroughBox(*m_window, QStringLiteral("admin"), QStringLiteral("lumpi")));
    QCOMPARE(m_session->failedLogins(), 3);
    // The fourth attempt with the right password of "admin" logs in as that user.
    QVERIFY(logInThroughBox(*m_window, QStringLiteral("admin"), QStringLiteral("klein")));
    QCOMPARE(m_session->rights().userId, 7);
    // The inserted code "rw" gives level 100, as in the controller test.
    QCOMPARE(m_session->rights().level, 100);
}

// The widgets need a full application object, unlike the GUI-less controller test.
QTEST_MAIN(tst_UsersTab)
#include "tst_UsersTab.moc"
