/*
 * Drives the register controller through opening and closing registers, dropped files, the insert
 * question, file choice and new-database creation, then checks session state, lamps, colours,
 * texts and prompter records after each call. init() builds a new temporary folder, data set,
 * session and controller for every test, and the scripted prompter supplies answers queued in the
 * order the controller asks. cleanup() destroys the controller before the data it refers to, and
 * fails the test if any queued answer was left unused. Test registers come from TestRegister with
 * its shared password, and some are altered through a direct connection before the controller
 * opens them. An overview model attached to the "Verwaltung" data set shows what an open register
 * exposes.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/PasswordCheck.h"
#include "register/RegisterController.h"
#include "register/MasterLists.h"
#include "register/RegisterData.h"
#include "register/RegisterUpgrade.h"
#include "support/FileConditions.h"
#include "support/ScriptedPrompter.h"
#include "support/TestRegister.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include "instruments/OverviewModel.h"
#include <QTemporaryDir>
#include <QTest>

using Group = RegisterController::Group;

// The group "DATENBANKAUSWAHL " and "Neue Datenbank ", driven without a window.
class tst_RegisterController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openDirect();
    void openStart();
    void missingFile();
    void refusedFiles_data();
    void refusedFiles();
    void incompatibleFile();
    void dataSetFailure();
    void failedUpgradeClosesAndLeavesFile();
    void olderFileOpensUpgraded();
    void closeResetsTheGroup();
    void secondOpenClosesTheFirst();
    void drop_data();
    void drop();
    void insert_data();
    void insert();
    void chooseStartWhileOpenHidesLogin();
    void cancelledChoiceChangesNothing();
    void newDatabase_data();
    void newDatabase();
    void newDatabaseOverExistingFile_data();
    void newDatabaseOverExistingFile();
    void newDatabaseRefusesOpenFiles();
    void automaticOpening_data();
    void automaticOpening();

private:
    // Joins a name onto this test's temporary folder; the file need not exist, which missingFile
    // relies on.
    QString file(const QString &name) const { return m_dir->filePath(name); }
    // Creates a complete sample register at file(name) and returns its path.
    QString freshRegister(const QString &name);
    // These four are rebuilt by every init(), so no test sees another's folder, connection or
    // session.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RegisterData> m_data;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<RegisterController> m_controller;
    // Plain members that outlive single tests; init() clears the prompter, and the data set's
    // close callback empties the overview.
    ScriptedPrompter m_prompter;
    OverviewModel m_overview;
};

// The data set is built before the controller, because the controller takes the data and the
// session by reference.
void tst_RegisterController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<RegisterData>();
    // Whenever the "Verwaltung" data set opens, the overview is opened on the same database, so
    // tests can read its rows.
    m_data->attach(QStringLiteral("Verwaltung"), [this](QSqlDatabase db) { return m_overview.open(db, {}); });
    // The callback clears the overview; openDirect shows its rows gone after close().
    m_data->follow(this, {}, [this] { m_overview.clear(); });
    m_session = std::make_unique<Session>();
    m_controller = std::make_unique<RegisterController>(*m_data, *m_session, m_prompter);
    // The controller asks this source for the password when it opens a register, so every test
    // register opens with the one it was created with.
    m_controller->setPasswordSource([] { return TestRegister::password(); });
    // Drops records and unused answers left by the previous test function, since the prompter is
    // not recreated.
    m_prompter.clear();
}

// The controller goes first because it holds a reference to *m_data.
void tst_RegisterController::cleanup()
{
    m_controller.reset();
    m_data.reset();
    // A leftover answer means the controller asked fewer questions than the test expected.
    QVERIFY(m_prompter.allAnswersUsed());
}

// Every caller needs a real register, so failure stops the run instead of returning a path to
// nothing.
QString tst_RegisterController::freshRegister(const QString &name)
{
    const QString path = file(name);
    if (!TestRegister::create(path))
        qFatal("cannot create a test register");
    return path;
}

// A valid register opened through the direct group asks nothing, marks the session open but not
// logged in, and turns the direct side green while the start side shows light yellow and a red
// lamp.
void tst_RegisterController::openDirect()
{
    const QString path = freshRegister(QStringLiteral("Lager.czw"));
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QVERIFY(m_prompter.records().isEmpty());
    QVERIFY(m_session->registerOpen());
    QVERIFY(!m_session->loggedIn());
    QCOMPARE(m_session->openChoice(), Session::OpenChoice::Direct);
    QCOMPARE(m_controller->stateText(), QStringLiteral("Datenbank geöffnet"));
    QCOMPARE(m_controller->statusText(), QString());
    // Only the engine prefix and major version are pinned, so a newer SQLite 3 release still
    // passes.
    QVERIFY(m_controller->engineText().startsWith(QLatin1String("Accessversion SQLite 3.")));
    // The caption shows the path with native separators after the fixed title.
    QCOMPARE(m_controller->caption(), QStringLiteral("MESSMITTEL  ") + QDir::toNativeSeparators(path));
    QCOMPARE(m_controller->directColour(), RegisterController::Green);
    QCOMPARE(m_controller->startColour(), RegisterController::LightYellow);
    QCOMPARE(m_controller->directLamp(), Lamp::Green);
    QCOMPARE(m_controller->startLamp(), Lamp::Red);
    QVERIFY(m_controller->loginVisible());
    QCOMPARE(m_controller->loginFileName(), QStringLiteral("Lager.czw"));
    // The data sets are open; the overview attached to them lists the sample instruments in
    // identifier order.
    QVERIFY(m_data->dataSetsOpen());
    // The sample register holds 8 instruments; the first and last identifiers confirm the sort.
    QCOMPARE(m_overview.rowCount(), 8);
    QCOMPARE(m_overview.data(m_overview.index(0, 0)).toString(), QStringLiteral("DM 0001"));
    QCOMPARE(m_overview.data(m_overview.index(7, 0)).toString(), QStringLiteral("TM 0001"));
    // Persons are listed in German order of Name 2.
    QCOMPARE(MasterLists(m_data->db()).secondNames().size(), 6);
    // Closing clears the attached data set.
    m_controller->close();
    // The overview row count drops from 8 to 0 after close().
    QCOMPARE(m_overview.rowCount(), 0);
}

// Same as openDirect through the start group: green colour and lamp move to the start side.
void tst_RegisterController::openStart()
{
    m_controller->setStartPath(freshRegister(QStringLiteral("Stamm.czw")));
    m_controller->open(Group::Start);
    QVERIFY(m_session->registerOpen());
    QCOMPARE(m_session->openChoice(), Session::OpenChoice::Start);
    QCOMPARE(m_controller->startColour(), RegisterController::Green);
    QCOMPARE(m_controller->directColour(), RegisterController::LightYellow);
    QCOMPARE(m_controller->startLamp(), Lamp::Green);
    QCOMPARE(m_controller->directLamp(), Lamp::Red);
}

// A missing file is reported only in the status text, with no message box, and both lamps stay
// red.
void tst_RegisterController::missingFile()
{
    m_controller->setStartPath(file(QStringLiteral("weg.czw")));
    m_controller->open(Group::Start);
    QVERIFY(m_prompter.records().isEmpty());
    QCOMPARE(m_controller->statusText(), QStringLiteral("Datei nicht gefunden"));
    QCOMPARE(m_controller->startLamp(), Lamp::Red);
    QCOMPARE(m_controller->directLamp(), Lamp::Red);
    QVERIFY(!m_session->registerOpen());
    QVERIFY(!m_data->connected());
    // Trying to open must not leave a new empty file behind.
    QVERIFY(!QFile::exists(file(QStringLiteral("weg.czw"))));
}

// Each kind selects how refusedFiles builds x.czw before the controller tries to open it.
void tst_RegisterController::refusedFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another installation's password") << "password";
    QTest::newRow("text renamed to .czw") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("foreign SQLite file") << "foreign";
    QTest::newRow("truncated register") << "truncated";
}

void tst_RegisterController::refusedFiles()
{
    QFETCH(QString, kind);
    const QString path = file(QStringLiteral("x.czw"));
    // A valid register restamped with a different password, so only the password check can refuse
    // it.
    if (kind == QLatin1String("password")) {
        freshRegister(QStringLiteral("x.czw"));
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QSqlDatabase db = c->db();
        QVERIFY(PasswordCheck::stamp(db, QStringLiteral("ANDERES")));
    } else if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        // "empty" opens the file for writing and closes it without writing, leaving 0 bytes.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Kennung;Datum\nMS 0001;13.11.2012\n");
    } else if (kind == QLatin1String("foreign")) {
        // openUnchecked creates a SQLite file holding just one table, without the register's
        // checks.
        auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
        QSqlQuery(c->db()).exec(QStringLiteral("CREATE TABLE Schrott (ID_Schrott INTEGER)"));
    } else if (kind == QLatin1String("truncated")) {
        // Copies the first half of a real register, e.g. a file of N bytes becomes one of N/2
        // bytes.
        const QString full = freshRegister(QStringLiteral("voll.czw"));
        QFile in(full);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    // The digest is taken after the file is built, so the last comparison covers only what the
    // controller did.
    const QByteArray before = fileDigest(path);
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    const QString cannotOpen = QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n");
    // Exactly one message, whichever fault the file has.
    QCOMPARE(m_prompter.messages().size(), 1);
    {
        // The reason on the next line is tested with each fault's own file.
        QVERIFY2(m_prompter.lastMessage().startsWith(cannotOpen), qPrintable(m_prompter.lastMessage()));
        QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Information);
        // Refused files turn both lamps off, unlike the red lamps after a missing file.
        QCOMPARE(m_controller->directLamp(), Lamp::Off);
        QCOMPARE(m_controller->startLamp(), Lamp::Off);
        QCOMPARE(m_session->openChoice(), Session::OpenChoice::None);
        QVERIFY(!m_data->connected());
    }
    QVERIFY(!m_session->registerOpen());
    QVERIFY(!m_controller->loginVisible());
    QCOMPARE(fileDigest(path), before); // a refused file is never written to
}

// Dropping table Schrott from a valid register makes the controller refuse it as incompatible:
// information box, no connection, and the direct field back to yellow.
void tst_RegisterController::incompatibleFile()
{
    const QString path = freshRegister(QStringLiteral("alt.czw"));
    {
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(QSqlQuery(c->db()).exec(QStringLiteral("DROP TABLE Schrott")));
    }
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Die Datenbank ist nicht kompatibel.")});
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Information);
    QVERIFY(!m_data->connected());
    QVERIFY(!m_session->registerOpen());
    QCOMPARE(m_controller->stateText(), QStringLiteral("Datenbank geschlossen"));
    QCOMPARE(m_controller->directColour(), RegisterController::Yellow);
}

// A missing Kenner table is not reported as incompatible; the failure appears when the data sets
// open, as a warning, and the login stays hidden.
void tst_RegisterController::dataSetFailure()
{
    const QString path = freshRegister(QStringLiteral("defekt.czw"));
    {
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(QSqlQuery(c->db()).exec(QStringLiteral("DROP TABLE Kenner")));
    }
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QCOMPARE(m_prompter.messages(),
             QStringList{QStringLiteral("Fehler beim öffnen der Datenbank.\n\nDatenbank wird nicht unterstützt \n     oder ist fehlerhaft.")});
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Warning);
    QVERIFY(m_data->connected()); // stays connected with what did open
    QVERIFY(!m_session->registerOpen());
    QVERIFY(!m_controller->loginVisible());
    QCOMPARE(m_controller->directLamp(), Lamp::Off);
}

// Removes the column and table the upgrade adds, but puts a view named Einstellung in the table's
// place, so the upgrade cannot complete; the controller reports an error and disconnects.
void tst_RegisterController::failedUpgradeClosesAndLeavesFile()
{
    const QString path = freshRegister(QStringLiteral("halb.czw"));
    {
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QSqlQuery q(c->db());
        QVERIFY(Sql::exec(q, QStringLiteral("ALTER TABLE Verwaltung DROP COLUMN ID_Adresse"), "Teststatement"));
        QVERIFY(Sql::exec(q, QStringLiteral("DROP TABLE Einstellung"), "Teststatement"));
        QVERIFY(Sql::exec(q, QStringLiteral("CREATE VIEW Einstellung AS SELECT 1 AS x"), "Teststatement"));
    }
    const QByteArray before = fileDigest(path);
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(m_prompter.lastMessage().startsWith(QLatin1String("Die Datenbank kann nicht angepasst werden")));
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Error);
    QVERIFY(!m_data->connected());
    // Equal digests show the failed upgrade left nothing behind in the file.
    QCOMPARE(fileDigest(path), before);
}

// Builds an older register layout by removing a column, a column and row of Adressen, and the
// Einstellung table; opening upgrades it without a message.
void tst_RegisterController::olderFileOpensUpgraded()
{
    const QString path = freshRegister(QStringLiteral("2009.czw"));
    {
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QSqlQuery q(c->db());
        QVERIFY(Sql::exec(q, QStringLiteral("ALTER TABLE Verwaltung DROP COLUMN ID_Adresse"), "Teststatement"));
        QVERIFY(Sql::exec(q, QStringLiteral("ALTER TABLE Adressen DROP COLUMN Telefon"), "Teststatement"));
        QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Adressen WHERE Adressen_inc = 0"), "Teststatement"));
        QVERIFY(Sql::exec(q, QStringLiteral("DROP TABLE Einstellung"), "Teststatement"));
    }
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QVERIFY(m_prompter.records().isEmpty());
    QVERIFY(m_session->registerOpen());
    QVERIFY(RegisterUpgrade::hasColumn(m_data->db(), QStringLiteral("Verwaltung"), QStringLiteral("ID_Adresse")));
    QVERIFY(RegisterUpgrade::hasTable(m_data->db(), QStringLiteral("Einstellung")));
    m_controller->close();
    // Digest of the file after the upgrade has been written.
    const QByteArray upgraded = fileDigest(path);
    // A second open and close leaves the file byte for byte the same, so the upgrade does not run
    // again and plain opening writes nothing.
    m_controller->open(Group::Direct);
    QVERIFY(m_session->registerOpen());
    m_controller->close();
    QCOMPARE(fileDigest(path), upgraded);
}

// setLoggedIn(true) stands for a finished login, so the test can see close() clear it.
void tst_RegisterController::closeResetsTheGroup()
{
    m_controller->setStartPath(freshRegister(QStringLiteral("Stamm.czw")));
    m_controller->open(Group::Start);
    m_session->setLoggedIn(true);
    m_controller->close();
    QVERIFY(!m_data->connected());
    QVERIFY(!m_session->registerOpen());
    QVERIFY(!m_session->loggedIn());
    QCOMPARE(m_controller->stateText(), QStringLiteral("Datenbank geschlossen"));
    // After close both colours are plain yellow, unlike the light yellow of the unused side while
    // a register is open.
    QCOMPARE(m_controller->caption(), QString());
    QCOMPARE(m_controller->directColour(), RegisterController::Yellow);
    QCOMPARE(m_controller->startColour(), RegisterController::Yellow);
    QCOMPARE(m_controller->startLamp(), Lamp::Red);
    QVERIFY(!m_controller->loginVisible());
    // Closing does not change the open choice (it decides the backup at program end).
    QCOMPARE(m_session->openChoice(), Session::OpenChoice::Start);
}

// Opening the direct group while the start register is open moves the data set to the second file
// and the green lamp to the direct side.
void tst_RegisterController::secondOpenClosesTheFirst()
{
    const QString first = freshRegister(QStringLiteral("Eins.czw"));
    const QString second = freshRegister(QStringLiteral("Zwei.czw"));
    m_controller->setStartPath(first);
    m_controller->open(Group::Start);
    m_controller->setDirectPath(second);
    m_controller->open(Group::Direct);
    QCOMPARE(m_data->path(), second);
    QCOMPARE(m_controller->loginFileName(), QStringLiteral("Zwei.czw"));
    QCOMPARE(m_controller->startLamp(), Lamp::Red);
    QCOMPARE(m_controller->directLamp(), Lamp::Green);
}

// The suffix is compared without case, ".czw.bak" fails because only the last suffix counts, and
// only the first dropped path is judged: a .txt first refuses even with a .czw after it.
void tst_RegisterController::drop_data()
{
    QTest::addColumn<QStringList>("names");   // files created in the folder, dropped in this order
    QTest::addColumn<QString>("expected");    // the direct path afterwards (file name), or empty
    // Whether the invalid-suffix error box is expected.
    QTest::addColumn<bool>("refused");
    QTest::newRow("czw") << QStringList{"Lager.czw"} << "Lager.czw" << false;
    QTest::newRow("capitals") << QStringList{"LAGER.CZW"} << "LAGER.CZW" << false;
    QTest::newRow("backup suffix") << QStringList{"Lager.czw.bak"} << "" << true;
    QTest::newRow("text") << QStringList{"Liste.txt"} << "" << true;
    QTest::newRow("only the first counts") << QStringList{"Liste.txt", "Lager.czw"} << "" << true;
    QTest::newRow("first of two czw") << QStringList{"A.czw", "B.czw"} << "A.czw" << false;
}

// The dropped files are created empty; only their existence and names matter, as the final check
// with a missing file shows.
void tst_RegisterController::drop()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    QStringList paths;
    for (const QString &name : names) {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        paths << f.fileName();
    }
    m_controller->dropFiles(paths);
    // A refused drop leaves the direct path as it was, which is empty in a fresh controller.
    QCOMPARE(m_controller->directPath(), expected.isEmpty() ? QString() : QDir::toNativeSeparators(file(expected)));
    if (refused) {
        QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Der Datei -  Suffix  ist hier ungültig.")});
        QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Error);
    } else {
        QVERIFY(m_prompter.records().isEmpty());
    }
    // A dropped file that does not exist is ignored.
    m_prompter.clear();
    // A missing file produces no message at all, not even the suffix error.
    m_controller->dropFiles({file(QStringLiteral("fehlt.czw"))});
    QVERIFY(m_prompter.records().isEmpty());
}

// insert() copies the direct path into the start path after a Yes/No question; with an empty
// direct field it asks nothing and the start path keeps the value a fresh controller starts with.
void tst_RegisterController::insert_data()
{
    QTest::addColumn<QString>("direct");
    // -1 marks rows where no question is asked, so no answer is queued.
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<QString>("start");
    QTest::newRow("empty direct field asks nothing") << "" << -1 << "ZirezIvaz";
    QTest::newRow("yes") << "/daten/Neu.czw" << int(Prompter::Answer::Yes) << "/daten/Neu.czw";
    QTest::newRow("no") << "/daten/Neu.czw" << int(Prompter::Answer::No) << "ZirezIvaz";
    QTest::newRow("closed box counts as yes") << "/daten/Neu.czw" << int(Prompter::Answer::Closed) << "/daten/Neu.czw";
}

void tst_RegisterController::insert()
{
    QFETCH(QString, direct);
    QFETCH(int, answer);
    QFETCH(QString, start);
    m_controller->setDirectPath(direct);
    // An answer is queued only when a question is expected, because cleanup() fails on unused
    // answers.
    if (answer >= 0)
        m_prompter.answer(Prompter::Answer(answer));
    m_controller->insert();
    QCOMPARE(m_controller->startPath(), start);
    if (answer < 0) {
        QVERIFY(m_prompter.records().isEmpty());
    } else {
        QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Möchten Sie die start Datenbank wirklich ändern."));
        // The box offers Yes and No only, yet closing it is handled like Yes.
        QCOMPARE(m_prompter.records().first().buttons, Prompter::Buttons::YesNo);
    }
}

// Choosing a new start file while a register is open sets the path, ends the login and hides the
// login, but keeps the open database connected.
void tst_RegisterController::chooseStartWhileOpenHidesLogin()
{
    m_controller->setStartPath(freshRegister(QStringLiteral("Stamm.czw")));
    m_controller->open(Group::Start);
    m_session->setLoggedIn(true);
    const QString other = freshRegister(QStringLiteral("Andere.czw"));
    // The queued text is what the file dialog returns.
    m_prompter.answerText(other);
    m_controller->chooseStartFile();
    // The first record is the file dialog; its detail holds the filter list.
    QCOMPARE(m_prompter.records().first().text, QStringLiteral(" Messmittel - Datenbank auswählen"));
    QCOMPARE(m_prompter.records().first().detail,
             QStringLiteral("Prüfmittel - Datenbank|*.czw|Text |*.txt;*.rtf;*.pdf;*.doc|Alles|*.*|Excel Tabelle|*.xls"));
    QCOMPARE(m_controller->startPath(), QDir::toNativeSeparators(other));
    // After the choice, a hint tells the user to press Öffnen to open the new file.
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Kicken Sie auf  < Öffnen >  um die \n\nneue Datenbank zu öffnen."));
    QVERIFY(!m_controller->loginVisible());
    QVERIFY(!m_session->loggedIn());  // the pages close until a new login
    QVERIFY(m_data->connected());     // the open database stays open
}

// A nullopt answer is a cancelled dialog; both paths keep their values and no message follows.
void tst_RegisterController::cancelledChoiceChangesNothing()
{
    m_prompter.answerText(std::nullopt);
    m_controller->chooseDirectFile();
    QCOMPARE(m_prompter.records().first().text, QStringLiteral(" Accees - Datenbank auswählen"));
    QCOMPARE(m_controller->directPath(), QString());
    m_prompter.answerText(std::nullopt);
    m_controller->chooseStartFile();
    QCOMPARE(m_controller->startPath(), QStringLiteral("ZirezIvaz"));
    QCOMPARE(m_prompter.messages(), QStringList{});
}

// Covers cancelling at the folder or name step, an empty name, and suffix handling: only a
// lowercase ".czw" counts, so "Lager.CZW" becomes "Lager.CZW.czw".
void tst_RegisterController::newDatabase_data()
{
    QTest::addColumn<bool>("folderChosen");
    // Separates a cancelled box from an empty name.
    QTest::addColumn<QVariant>("name"); // null: input box cancelled
    QTest::addColumn<QString>("created");
    // With no folder chosen the name box never appears, so only one answer is queued.
    QTest::newRow("no folder") << false << QVariant() << "";
    QTest::newRow("input cancelled") << true << QVariant() << "";
    QTest::newRow("empty name") << true << QVariant(QString()) << "";
    QTest::newRow("suffix added") << true << QVariant(QStringLiteral("Lager")) << "Lager.czw";
    QTest::newRow("suffix kept") << true << QVariant(QStringLiteral("Lager.czw")) << "Lager.czw";
    QTest::newRow("capital suffix is not the suffix") << true << QVariant(QStringLiteral("Lager.CZW")) << "Lager.CZW.czw";
    QTest::newRow("umlauts and blanks") << true << QVariant(QStringLiteral("Prüfmittel Süd")) << "Prüfmittel Süd.czw";
}

// Answers are queued in prompt order: folder, then name.
void tst_RegisterController::newDatabase()
{
    QFETCH(bool, folderChosen);
    QFETCH(QVariant, name);
    QFETCH(QString, created);
    m_prompter.answerText(folderChosen ? std::optional<QString>(m_dir->path()) : std::nullopt);
    if (folderChosen)
        m_prompter.answerText(name.isNull() && name.typeId() != QMetaType::QString ? std::nullopt
                                                                                   : std::optional<QString>(name.toString()));
    m_controller->newDatabase();
    const auto &records = m_prompter.records();
    QCOMPARE(records.first().text, QStringLiteral("Bitte wählen Sie den Ordner für die neue Datenbank"));
    if (folderChosen) {
        QCOMPARE(records.at(1).text, QStringLiteral("Bitte Datenbankname eingeben "));
        QCOMPARE(records.at(1).detail, QStringLiteral("Messmittel - Datenbank"));
    }
    // All three failure rows end with the same error and leave the folder without files.
    if (created.isEmpty()) {
        QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("Vorgang abgebrochen\n\nDateiname nicht eingegeben ")});
        QCOMPARE(records.last().kind, Prompter::Kind::Error);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 0);
        return;
    }
    const QString path = file(created);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(m_prompter.lastMessage(),
             QStringLiteral("Datenbank angelegt\n\nSie können die Datenbank oben rechts \nunter dem roten Feld öffnen."));
    // The new file becomes the direct path with a light yellow field, but is not opened.
    QCOMPARE(m_controller->directPath(), QDir::toNativeSeparators(path));
    QCOMPARE(m_controller->directColour(), RegisterController::LightYellow);
    QVERIFY(!m_data->connected()); // the new file is not opened
    // It opens without any upgrade step.
    m_controller->open(Group::Direct);
    QVERIFY(m_session->registerOpen());
    // Running the upgrade after opening finds no step left to apply.
    QCOMPARE(RegisterUpgrade::run(m_data->db()).applied, QStringList{});
}

// The answer to the overwrite question, and whether the old file should then be replaced.
void tst_RegisterController::newDatabaseOverExistingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes replaces") << int(Prompter::Answer::Yes) << true;
    QTest::newRow("no keeps") << int(Prompter::Answer::No) << false;
}

// The old file holds plain text, so a replaced file is recognised by opening it as a register with
// the password.
void tst_RegisterController::newDatabaseOverExistingFile()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString path = file(QStringLiteral("Lager.czw"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alte Daten");
    }
    m_prompter.answerText(m_dir->path());
    m_prompter.answerText(QStringLiteral("Lager"));
    // The third answer is for the overwrite question, asked after the folder dialog and the name
    // box.
    m_prompter.answer(Prompter::Answer(answer));
    m_controller->newDatabase();
    const QStringList messages = m_prompter.messages();
    QVERIFY(messages.first().startsWith(QStringLiteral("Der gewählte  Dateiname wird schon verwendet.")));
    // Record 2 is that question: records 0 and 1 are the folder dialog and the name box.
    QCOMPARE(m_prompter.records().at(2).kind, Prompter::Kind::Warning);
    QCOMPARE(m_prompter.records().at(2).buttons, Prompter::Buttons::YesNo);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    if (replaced) {
        QVERIFY(f.readAll() != "alte Daten");
        QVERIFY(ConnectionFactory::open(path, Connection::Mode::ReadOnly, TestRegister::password()));
    } else {
        QCOMPARE(f.readAll(), QByteArray("alte Daten"));
        // Declining the overwrite ends with the same message as an empty name.
        QCOMPARE(messages.last(), QStringLiteral("Vorgang abgebrochen\n\nDateiname nicht eingegeben "));
    }
}

// Creating a database over a file the program holds open is refused, both for the open register
// and for a file reported by the open-files source.
void tst_RegisterController::newDatabaseRefusesOpenFiles()
{
    const QString path = freshRegister(QStringLiteral("Offen.czw"));
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QSqlQuery q(m_data->db());
    // Changes the open register first, so the read after the refused attempt can show its data
    // survived.
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET Bemerkung = 'in Arbeit' WHERE ID_Verwaltung = 1"), "Teststatement"));
    q.finish();
    m_prompter.answerText(m_dir->path());
    m_prompter.answerText(QStringLiteral("Offen"));
    // Yes answers the overwrite question, since Offen.czw already exists.
    m_prompter.answer(Prompter::Answer::Yes);
    m_controller->newDatabase();
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Datenbank kann nicht erstellt werden"));
    // The open register is untouched and still works.
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Bemerkung FROM Verwaltung WHERE ID_Verwaltung = 1"), "Teststatement") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("in Arbeit"));
    q.finish();

    // A test module open elsewhere in the program is refused the same way.
    const QString module = file(QStringLiteral("Modul.czw"));
    // An empty file, so its size of 0 afterwards shows it was not replaced.
    QFile(module).open(QIODevice::WriteOnly);
    // The controller asks this source which other files are open; here it names the module file.
    m_controller->setOpenFilesSource([module] { return QStringList{module}; });
    // Drops the records of the first attempt so lastMessage() refers to the second.
    m_prompter.clear();
    m_prompter.answerText(m_dir->path());
    m_prompter.answerText(QStringLiteral("Modul.czw"));
    m_prompter.answer(Prompter::Answer::Yes);
    m_controller->newDatabase();
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Datenbank kann nicht erstellt werden"));
    QCOMPARE(QFileInfo(module).size(), 0);
}

// When argument is true nothing opens, even with loading on and the file present; with loading on
// and the file missing only the status text reports it.
void tst_RegisterController::automaticOpening_data()
{
    QTest::addColumn<bool>("argument");
    QTest::addColumn<bool>("load");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("status");
    QTest::newRow("load on") << false << true << true << true << "";
    QTest::newRow("load on, missing") << false << true << false << false << "Datei nicht gefunden";
    QTest::newRow("load off") << false << false << true << false << "";
    QTest::newRow("argument wins") << true << true << true << false << "";
}

void tst_RegisterController::automaticOpening()
{
    QFETCH(bool, argument);
    QFETCH(bool, load);
    QFETCH(bool, exists);
    QFETCH(bool, opened);
    QFETCH(QString, status);
    // The start path names either a real register or a file that was never created.
    m_controller->setStartPath(exists ? freshRegister(QStringLiteral("Stamm.czw")) : file(QStringLiteral("fehlt.czw")));
    m_controller->automaticOpening(argument, load);
    QCOMPARE(m_session->registerOpen(), opened);
    QCOMPARE(m_controller->statusText(), status);
    // Automatic opening never shows a message box, in any row.
    QVERIFY(m_prompter.records().isEmpty());
    if (opened)
        QCOMPARE(m_session->openChoice(), Session::OpenChoice::Start);
}

QTEST_GUILESS_MAIN(tst_RegisterController)
#include "tst_RegisterController.moc"
