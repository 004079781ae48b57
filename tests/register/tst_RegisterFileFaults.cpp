/*
 * Checks how the register controller reacts to register files that cannot be opened normally:
 * refused files, damaged pages, write protection and a foreign write lock. Each test builds its
 * own file in a fresh temporary directory and damages or locks it with raw file writes, direct SQL
 * or a ForeignLock. It then opens the file through RegisterController and, where needed, logs in
 * through LoginController. It checks the messages collected by the ScriptedPrompter, the read-only
 * flags on RegisterData and Session, and a file digest taken before and after, which shows that no
 * byte was written.
 */
#include "db/ConnectionFactory.h"
#include "masterdata/RangeList.h"
#include "masterdata/LoginController.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "support/FileConditions.h"
#include "support/ScriptedPrompter.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using Group = RegisterController::Group;

// Registers whose file is damaged, write-protected or locked: the program says what is wrong,
// never writes into a damaged or protected file, and reports every write it could not make.
class tst_RegisterFileFaults : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedFileSaysWhy_data();
    void refusedFileSaysWhy();
    void damagedRegisterOpensForReadingOnly();
    void checkedRegisterOpensForWriting();
    void listStoppedByADamagedPageIsSaid();
    void writeProtectedRegisterOpensForReadingOnly();
    void loginThatCannotBeNotedIsSaid();

private:
    QString freshRegister(const QString &name);
    bool logIn();

    // Recreated in init for every test, so each test writes its files into its own empty
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RegisterData> m_data;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<RegisterController> m_controller;
    std::unique_ptr<LoginController> m_login;
    ScriptedPrompter m_prompter;
};

namespace {

// Overwrites pages of the file's last table with garbage, as a failing disk would.
void damagePages(const QString &path)
{
    {
        // The connection lives only inside this block, so it is closed before the raw byte writes
        // below touch the file.
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QSqlQuery q(c->db());
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE Ballast (x TEXT)")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        // 300 rows of 400 characters are about 120 KB, roughly 30 pages of 4096 bytes. This puts
        // the file's last pages in Ballast, well past the 10 pages counted back from the end.
        for (int i = 0; i < 300; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Ballast VALUES ('%1')").arg(QString(400, QLatin1Char('b')))));
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Assumes 4096-byte pages; the offsets below are whole-page multiples of this size.
    const qint64 pageSize = 4096;
    const qint64 pages = f.size() / pageSize;
    // Pages are counted from 0 here. For a 200-page file the writes start at 190*4096, 194*4096
    // and 197*4096, so only pages near the end are overwritten.
    for (qint64 page : {pages - 10, pages - 6, pages - 3}) {
        QVERIFY(f.seek(page * pageSize));
        QCOMPARE(f.write(QByteArray(int(pageSize), char(0xA5))), pageSize);
    }
}

} // namespace

void tst_RegisterFileFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<RegisterData>();
    m_session = std::make_unique<Session>();
    // The controller and login controller keep references to m_data, m_session and m_prompter, so
    // those must exist first and must outlive them.
    m_controller = std::make_unique<RegisterController>(*m_data, *m_session, m_prompter);
    // The password source is set before any open so that every open in a test uses the test
    // register's password.
    m_controller->setPasswordSource([] { return TestRegister::password(); });
    m_login = std::make_unique<LoginController>(*m_data, *m_controller, *m_session, m_prompter);
    // Clears whatever the previous test left in the prompter, so each test sees only its own
    // messages.
    m_prompter.clear();
}

void tst_RegisterFileFaults::cleanup()
{
    // Dependents are destroyed before what they refer to: the login controller first, then the
    // controller, then the data.
    m_login.reset();
    m_controller.reset();
    m_data.reset();
    // Fails the test if a scripted answer was queued but never asked for.
    QVERIFY(m_prompter.allAnswersUsed());
}

QString tst_RegisterFileFaults::freshRegister(const QString &name)
{
    const QString path = m_dir->filePath(name);
    // A register that cannot be created leaves nothing to test, so the whole run stops.
    if (!TestRegister::create(path))
        qFatal("cannot create a test register");
    return path;
}

bool tst_RegisterFileFaults::logIn()
{
    return m_login->login(QStringLiteral("Admin"), QStringLiteral("lumpi"));
}

// Each row names how the file at x.czw is spoiled and gives the exact message the prompter must
// show. Every message starts with the same first line.
void tst_RegisterFileFaults::refusedFileSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString first = QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n");
    QTest::newRow("another installation's password") << "password" << first + "Das Datenbankkennwort passt nicht.";
    QTest::newRow("text renamed to .czw") << "text" << first + "Die Datei ist keine Datenbank oder beschädigt.";
    QTest::newRow("cut short") << "truncated" << first + "Die Datei ist unvollständig (abgeschnitten) oder beschädigt.";
    QTest::newRow("older Jet format") << "jet" << first + "Die Datei hat das ältere Format (Jet 4).";
    QTest::newRow("locked by another program")
        << "locked" << first + "Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)";
}

void tst_RegisterFileFaults::refusedFileSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QString path = m_dir->filePath(QStringLiteral("x.czw"));
    // Stays null except in the locked case. It is declared here so the lock outlives the if-branch
    // and is still held while open runs.
    std::unique_ptr<ForeignLock> lock;
    if (kind == QLatin1String("password")) {
        freshRegister(QStringLiteral("x.czw"));
        // c goes out of scope at the end of this branch, so the changed file is closed before the
        // controller opens it.
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QSqlDatabase db = c->db();
        // Replaces the stored Pruefung value so that the test password no longer passes the check.
        // The row expects the password message.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE KalidorSchutz SET Pruefung = zeroblob(32)")));
    } else if (kind == QLatin1String("text") || kind == QLatin1String("jet")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The jet branch writes 20 header bytes plus 4076 zero bytes, which makes exactly 4096
        // bytes, one page.
        f.write(kind == QLatin1String("text") ? QByteArray("Kennung;Datum\nMS 0001;13.11.2012\n")
                                              : QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, '\0'));
    } else if (kind == QLatin1String("truncated")) {
        const QString full = freshRegister(QStringLiteral("voll.czw"));
        QFile in(full);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Copies the first half of a fresh register. A 40960-byte file, for example, becomes 20480
        // bytes.
        out.write(in.read(in.size() / 2));
    } else if (kind == QLatin1String("locked")) {
        freshRegister(QStringLiteral("x.czw"));
        lock = std::make_unique<ForeignLock>(path);
        QVERIFY(lock->held());
    }
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    // The lock is released only after open has run into it.
    lock.reset();
    QCOMPARE(m_prompter.messages(), QStringList{message});
    // A refused file must leave nothing connected and no register open in the session.
    QVERIFY(!m_data->connected());
    QVERIFY(!m_session->registerOpen());
}

void tst_RegisterFileFaults::damagedRegisterOpensForReadingOnly()
{
    const QString path = freshRegister(QStringLiteral("defekt.czw"));
    damagePages(path);
    // The digest is taken after the damage, so the final compare proves that opening, logging in
    // and closing wrote nothing more.
    const QByteArray before = fileDigest(path);
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QVERIFY(m_session->registerOpen());
    // The check answers in the background; the message comes when it does.
    QTRY_COMPARE(m_prompter.messages().size(), 1);
    const QString message = m_prompter.messages().first();
    QVERIFY2(message.startsWith(QStringLiteral("Die Datenbank ist beschädigt.\n\n"
                                               "Sie wird nur zum Lesen geöffnet; Änderungen werden nicht gespeichert.\n"
                                               "Bitte verwenden Sie eine Sicherungskopie.\n\n")),
             qPrintable(message));
    // The message is shown as a warning, not as an error that would stop the opening.
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Warning);
    QVERIFY(m_data->readOnly());
    QVERIFY(m_data->dataSetsOpen());
    // The login goes on for reading; nothing is written into the damaged file.
    QVERIFY(logIn());
    QVERIFY(m_session->rights().readOnly);
    QCOMPARE(m_controller->caption(), LoginController::captionFor(Rights::Read));
    // Still one message: the login adds no second one, although it cannot note anything in the
    // file.
    QCOMPARE(m_prompter.messages().size(), 1);
    m_controller->close();
    QCOMPARE(fileDigest(path), before);
}

void tst_RegisterFileFaults::checkedRegisterOpensForWriting()
{
    // A sound file passes the check: the login waits for it, then notes the login time.
    const QString path = freshRegister(QStringLiteral("gut.czw"));
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QVERIFY(logIn());
    // No prompt at all: the check passed, so neither a warning nor a write failure was shown.
    QVERIFY(m_prompter.records().isEmpty());
    QVERIFY(!m_data->readOnly());
    QVERIFY(!m_session->rights().readOnly);
    QSqlQuery q(m_data->db());
    // A non-empty DatLog for Admin shows that the login time was written, which needs a writable
    // file.
    QVERIFY(q.exec(QStringLiteral("SELECT DatLog FROM Kenner WHERE Name = 'Admin'")) && q.next());
    QVERIFY(!q.value(0).toString().isEmpty());
}

void tst_RegisterFileFaults::listStoppedByADamagedPageIsSaid()
{
    // A page in the middle of the measuring ranges goes bad.
    const QString path = freshRegister(QStringLiteral("bereiche.czw"));
    qint64 page = 0;
    {
        sqlite3 *db = nullptr;
        // The file is read with plain sqlite3 so the dbstat table can list the pages of Prüfwerte.
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'Prüfwerte' AND pagetype = 'leaf' ORDER BY pageno",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        QList<qint64> leaves;
        while (sqlite3_step(statement) == SQLITE_ROW)
            leaves << sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        // More than 10 leaves make sure the middle leaf lies between other leaves, not at an edge
        // of the table.
        QVERIFY(leaves.size() > 10);
        // With 20 leaves, for example, index 10 is taken.
        page = leaves.at(leaves.size() / 2);
    }
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // dbstat numbers pages from 1, so page 57, for example, starts at byte 56*4096 = 229376.
        QVERIFY(f.seek((page - 1) * 4096));
        QCOMPARE(f.write(QByteArray(4096, char(0x5A))), 4096);
    }
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QVERIFY(m_session->registerOpen());
    RangeList ranges(m_prompter);
    // Registered before the list is read, because QTest matches only messages that come after it
    // is registered.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Liste lesen fehlgeschlagen")));
    ranges.setDatabase(m_data->db());
    QSqlQueryModel *model = ranges.model();
    // Fetches until the model stops. The read breaks off at the damaged page, so fewer rows
    // arrive.
    while (model->canFetchMore())
        model->fetchMore();
    QVERIFY(model->rowCount() < 4960);
    // The short list is not passed off as the whole: the failure is said with its reason.
    QTRY_VERIFY(m_prompter.messages().contains(QStringLiteral("Eine Liste kann nicht vollständig gelesen werden.\n\n"
                                                              "Die Datei ist beschädigt.\n(database disk image is malformed)")));
    // And the file's check finds the damage too.
    QTRY_VERIFY(m_data->readOnly());
}

void tst_RegisterFileFaults::writeProtectedRegisterOpensForReadingOnly()
{
    const QString path = freshRegister(QStringLiteral("nurlesen.czw"));
    // The directory stays listable while the file itself gets read-only mode 0444.
    QVERIFY(setFileMode(m_dir->path(), 0755));
    QVERIFY(setFileMode(path, 0444));
    const QByteArray before = fileDigest(path);
    {
        // The open, the login and the close all happen inside this scope. The digest is compared
        // only after it ends.
        AsOrdinaryUser user;
        m_controller->setDirectPath(path);
        m_controller->open(Group::Direct);
        QVERIFY(m_session->registerOpen());
        QCOMPARE(m_prompter.messages(),
                 QStringList{QStringLiteral("Die Datei ist schreibgeschützt.\n\n"
                                            "Die Datenbank wird nur zum Lesen geöffnet; Änderungen werden nicht gespeichert.")});
        QVERIFY(m_data->readOnly());
        QVERIFY(logIn());
        // Said once: the login time and the password upgrade are not tried on such a file.
        QCOMPARE(m_prompter.messages().size(), 1);
        QVERIFY(m_session->rights().readOnly);
        // Full administrator rights are kept, but the read-only flag still limits them and the
        // caption to reading.
        QCOMPARE(m_session->rights().level, int(Rights::Administrator));
        QCOMPARE(m_controller->caption(), LoginController::captionFor(Rights::Read));
        m_controller->close();
    }
    QCOMPARE(fileDigest(path), before);
}

void tst_RegisterFileFaults::loginThatCannotBeNotedIsSaid()
{
    const QString path = freshRegister(QStringLiteral("gesperrt.czw"));
    m_controller->setDirectPath(path);
    m_controller->open(Group::Direct);
    QVERIFY(m_session->registerOpen());
    // Another program is writing: reading goes on, writing waits and then gives up.
    ForeignLock lock(path, "BEGIN IMMEDIATE");
    QVERIFY(lock.held());
    const bool loggedIn = logIn();
    // Released only after logIn has returned, so the whole login ran against the held lock.
    lock.release();
    // The user works on; the failed note is said, with its reason.
    QVERIFY(loggedIn);
    QCOMPARE(m_prompter.messages(),
             QStringList{QStringLiteral("Die Anmeldung kann nicht in der Datenbank vermerkt werden.\n\n"
                                        "Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)")});
}

QTEST_GUILESS_MAIN(tst_RegisterFileFaults)
#include "tst_RegisterFileFaults.moc"
