/*
 * Tests BackupController without a window. Each test gets a fresh register file from init, a
 * controller that takes its password from TestRegister and points its start path at that file, new
 * Settings with the backup folder set to an empty temporary folder, and a scripted prompter that
 * records every message. The tests call copy(), chooseFolder(), automaticBackupSwitched() or
 * copyAtShutdown(). They then check the files that appear in the target folder, the recorded
 * messages and the controller's signals. cleanup requires every scripted answer to have been used,
 * then destroys BackupController before the settings and the register it was built from.
 */
#include "common/Settings.h"
#include "db/ConnectionFactory.h"
#include "db/SqliteFile.h"
#include "register/BackupController.h"
#include "register/RegisterBackup.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Kind = Prompter::Kind;
using Choice = Session::OpenChoice;
// Registered so that both enums can be columns of the data tables and be read with QFETCH.
Q_DECLARE_METATYPE(Session::OpenChoice)
Q_DECLARE_METATYPE(RegisterController::Group)

namespace {
// The warning text for an empty backup folder, compared exactly.
const QString kNoFolder = QStringLiteral("Sie haben kein Zielordner für die Datensicherung angegeben.");
// The exact text of the failed-copy message, spaces and line breaks included.
const QString kFailed = QStringLiteral("Fehler \n\nKeine Kopie erstellt\n");
} // namespace

// Group "Datensicherung": "Kopieren", the folder choice, the automatic copy's switch and the copy
// at program end, driven without a window.
class tst_BackupController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyClosesTheStartDatabaseAndWrites();
    void copyIsOfTheStartDatabaseNotTheDirectOne();
    void copyReportsItsProgress();
    void missingStartDatabaseDoesNothing_data();
    void missingStartDatabaseDoesNothing();
    void emptyFolderWarnsWithRedField();
    void failedCopyShowsTheError();
    void datedName();
    void chooseFolder_data();
    void chooseFolder();
    void automaticSwitchWarns_data();
    void automaticSwitchWarns();
    void copyAtShutdown_data();
    void copyAtShutdown();

private:
    // The target folder in native separators with a closing separator, the same form chooseFolder
    // stores.
    QString folder() const { return QDir::toNativeSeparators(m_target->path()) + QDir::separator(); }
    // Hidden files count too, so any extra file left in the folder breaks the exact lists the
    // tests compare.
    QStringList copies() const { return QDir(m_target->path()).entryList(QDir::Files | QDir::Hidden); }
    TestEnvironment m_env;
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<BackupController> m_backup;
    std::unique_ptr<QTemporaryDir> m_target;
};

void tst_BackupController::initTestCase()
{
    // The environment gets the register password before any register file is created or opened.
    m_env.setDatabasePassword(TestRegister::password());
}

void tst_BackupController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    // Each test works on a new register file; an empty path means it could not be made.
    m_reg->path = TestRegister::fresh(m_reg->dir.filePath(QStringLiteral("Lager.czw")));
    QVERIFY(!m_reg->path.isEmpty());
    m_reg->controller.setPasswordSource([] { return TestRegister::password(); });
    m_reg->controller.setStartPath(m_reg->path);
    m_settings = std::make_unique<Settings>();
    m_backup = std::make_unique<BackupController>(m_reg->controller, m_reg->data, m_reg->session, *m_settings,
                                                  m_reg->prompter);
    // A new empty target per test, so copies() sees only this test's files.
    m_target = std::make_unique<QTemporaryDir>();
    m_settings->setBackupFolder(folder());
}

void tst_BackupController::cleanup()
{
    // Every answer scripted for the prompter must have been taken, so a test cannot pass while
    // skipping a prompt it expected.
    QVERIFY(m_reg->prompter.allAnswersUsed());
    // BackupController goes first, before the settings and register it was built from; the target
    // folder goes last.
    m_backup.reset();
    m_settings.reset();
    m_reg.reset();
    m_target.reset();
}

void tst_BackupController::copyClosesTheStartDatabaseAndWrites()
{
    m_reg->controller.open(RegisterController::Group::Start);
    QVERIFY(m_reg->data.connected());
    QVERIFY(m_backup->copy());
    // The register is closed as "Schließen" does; the user opens it again.
    QVERIFY(!m_reg->data.connected());
    QVERIFY(!m_reg->session.registerOpen());
    QCOMPARE(m_reg->controller.stateText(), QStringLiteral("Datenbank geschlossen"));
    // Without a date or extra text, targetPath gives the plain copy name, the only file expected.
    const QString name = RegisterBackup::targetPath(m_reg->path, QString(), false, QDate());
    QCOMPARE(copies(), QStringList{name});
    QString error;
    // The copy must pass SQLite's quick check and open read-only with the register password, so it
    // is a usable database and not just a file with the right name.
    QVERIFY2(SqliteFile::quickCheck(m_target->filePath(name), &error), qPrintable(error));
    QVERIFY(ConnectionFactory::open(m_target->filePath(name), Connection::Mode::ReadOnly, TestRegister::password()));
    // A successful copy shows no message.
    QVERIFY(m_reg->prompter.messages().isEmpty());
}

void tst_BackupController::copyIsOfTheStartDatabaseNotTheDirectOne()
{
    QTemporaryDir other;
    // A second register file in another folder is opened as the direct database.
    const QString direct = other.filePath(QStringLiteral("Direkt.czw"));
    QVERIFY(TestRegister::create(direct));
    m_reg->controller.setDirectPath(direct);
    m_reg->controller.open(RegisterController::Group::Direct);
    QVERIFY(m_reg->data.connected());
    QVERIFY(m_backup->copy());
    // The one copy is still named after the start register, though the direct one was open.
    QCOMPARE(copies(), QStringList{RegisterBackup::targetPath(m_reg->path, QString(), false, QDate())});
}

void tst_BackupController::copyReportsItsProgress()
{
    QStringList events;
    // last holds the previous done value. forward stays true only while done never falls and never
    // exceeds total.
    qint64 last = -1;
    bool forward = true;
    connect(m_backup.get(), &BackupController::copyStarted, this,
            [&](const QString &target) { events << QStringLiteral("Beginn ") + target; });
    connect(m_backup.get(), &BackupController::copyProgress, this, [&](qint64 done, qint64 total) {
        forward = forward && done >= last && done <= total;
        last = done;
        // Only the final step, where done equals total, is recorded, which keeps the event list
        // short.
        if (done == total)
            events << QStringLiteral("alle %1").arg(total);
    });
    connect(m_backup.get(), &BackupController::copyFinished, this, [&] { events << QStringLiteral("Ende"); });
    QVERIFY(m_backup->copy());
    // The expected start event names the target in native separators.
    const QString target = QDir::toNativeSeparators(m_backup->targetPath());
    QVERIFY(forward);
    // isServerAddress tells how the test register is held, so the same test covers both copy
    // paths.
    if (ConnectionFactory::isServerAddress(m_reg->path)) {
        // A server register is copied row by row: the rows count up to all of them.
        QCOMPARE(events.size(), 3);
        QVERIFY(last > 0);
        // The second event is the final step, and its total equals the last done value.
        QCOMPARE(events.at(1), QStringLiteral("alle %1").arg(last));
    } else {
        // A file is copied in one step.
        QCOMPARE(events.size(), 2);
    }
    QCOMPARE(events.first(), QStringLiteral("Beginn ") + target);
    QCOMPARE(events.last(), QStringLiteral("Ende"));

    // A failed copy ends too, so no progress box stays open.
    events.clear();
    // A subfolder that does not exist makes the copy fail.
    m_settings->setBackupFolder(folder() + QStringLiteral("fehlt") + QDir::separator());
    QVERIFY(!m_backup->copy());
    QCOMPARE(events.last(), QStringLiteral("Ende"));
    // The failure shows exactly the kFailed message and nothing else.
    QCOMPARE(m_reg->prompter.messages(), QStringList{kFailed});
}

void tst_BackupController::missingStartDatabaseDoesNothing_data()
{
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("folder set") << true;
    QTest::newRow("no folder") << false;
}

void tst_BackupController::missingStartDatabaseDoesNothing()
{
    QFETCH(bool, withFolder);
    if (!withFolder)
        m_settings->setBackupFolder(QString());
    // The start path now points at a file that does not exist.
    m_reg->controller.setStartPath(m_reg->dir.filePath(QStringLiteral("Fehlt.czw")));
    QVERIFY(!m_backup->copy());
    // Nothing is recorded, not even the empty-folder warning in the no-folder row, so a missing
    // start database outranks an empty folder.
    QVERIFY(m_reg->prompter.records().isEmpty());
    QVERIFY(copies().isEmpty());
}

void tst_BackupController::emptyFolderWarnsWithRedField()
{
    m_settings->setBackupFolder(QString());
    QList<QColor> colours;
    // Records the folder field's colour at every changed signal.
    connect(m_backup.get(), &BackupController::changed, this, [&] { colours << m_backup->folderColour(); });
    QVERIFY(!m_backup->copy());
    QCOMPARE(m_reg->prompter.messages(), QStringList{kNoFolder});
    // An empty folder is a Warning, unlike the Error of a failed copy.
    QCOMPARE(m_reg->prompter.records().first().kind, Kind::Warning);
    // The field turns red and then white again, in that order.
    QCOMPARE(colours, (QList<QColor>{BackupController::Red, BackupController::White}));
    QCOMPARE(m_backup->folderColour(), BackupController::White);
}

void tst_BackupController::failedCopyShowsTheError()
{
    // A previous copy and a folder that has gone: the message, and the old copy untouched
    // where it is.
    QVERIFY(m_backup->copy());
    // The single copy from the successful run.
    const QString previous = m_target->filePath(copies().first());
    const qint64 size = QFileInfo(previous).size();
    m_settings->setBackupFolder(folder() + QStringLiteral("fehlt") + QDir::separator());
    QVERIFY(!m_backup->copy());
    QCOMPARE(m_reg->prompter.messages(), QStringList{kFailed});
    QCOMPARE(m_reg->prompter.records().first().kind, Kind::Error);
    // The old copy keeps its size, so the failed attempt neither overwrote nor truncated it.
    QCOMPARE(QFileInfo(previous).size(), size);
}

void tst_BackupController::datedName()
{
    m_settings->setDateInBackupName(true);
    // setToday replaces the clock, so the date in the name is known in advance.
    m_backup->setToday([] { return QDate(2026, 12, 14); });
    QVERIFY(m_backup->copy());
    const QString plain = RegisterBackup::targetPath(m_reg->path, QString(), false, QDate());
    // The injected day, written as day.month.year with an underscore, goes in front of the plain
    // name.
    QCOMPARE(copies(), QStringList{QStringLiteral("14.12.2026_") + plain});
    // A folder typed without its closing separator still names the folder.
    m_settings->setBackupFolder(QDir::toNativeSeparators(m_target->path()));
    m_settings->setDateInBackupName(false);
    // The second copy, undated, lands in the same folder beside the dated one.
    QVERIFY(m_backup->copy());
    QCOMPARE(copies().size(), 2);
    QVERIFY(copies().contains(plain));
}

void tst_BackupController::chooseFolder_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("chosen") << false;
    QTest::newRow("cancelled") << true;
}

void tst_BackupController::chooseFolder()
{
    QFETCH(bool, cancel);
    // A previous folder that must survive a cancelled choice.
    m_settings->setBackupFolder(QStringLiteral("/vorher/"));
    QTemporaryDir chosen;
    // The prompter's next text answer is the chosen folder, or none, which acts as a cancel.
    m_reg->prompter.answerText(cancel ? std::nullopt : std::optional<QString>(chosen.path()));
    m_backup->chooseFolder();
    QCOMPARE(m_reg->prompter.records().first().text, QStringLiteral("Bitte wählen Sie den Ordner für die Datenbankkopie "));
    // A chosen folder is stored in native separators with a closing separator; a cancel leaves the
    // previous value.
    QCOMPARE(m_settings->backupFolder(), cancel ? QStringLiteral("/vorher/")
                                                : QDir::toNativeSeparators(chosen.path()) + QDir::separator());
}

void tst_BackupController::automaticSwitchWarns_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("warns");
    // A warning comes only when the switch goes on, the start register is the open choice and no
    // folder is set. The direct register, nothing open, or switching off gives none.
    QTest::newRow("start, no folder") << Choice::Start << false << true << true;
    QTest::newRow("start, folder") << Choice::Start << true << true << false;
    QTest::newRow("direct, no folder") << Choice::Direct << false << true << false;
    QTest::newRow("nothing open, no folder") << Choice::None << false << true << false;
    QTest::newRow("switched off") << Choice::Start << false << false << false;
}

void tst_BackupController::automaticSwitchWarns()
{
    QFETCH(Choice, choice);
    QFETCH(bool, withFolder);
    QFETCH(bool, on);
    QFETCH(bool, warns);
    if (!withFolder)
        m_settings->setBackupFolder(QString());
    m_reg->session.setOpenChoice(choice);
    m_backup->automaticBackupSwitched(on);
    QCOMPARE(m_reg->prompter.messages(), warns ? QStringList{kNoFolder} : QStringList());
    // The folder field ends white in every case.
    QCOMPARE(m_backup->folderColour(), BackupController::White);
}

void tst_BackupController::copyAtShutdown_data()
{
    QTest::addColumn<RegisterController::Group>("opened");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("copied");
    QTest::newRow("start, automatic") << RegisterController::Group::Start << true << true;
    QTest::newRow("start, switched off") << RegisterController::Group::Start << false << false;
    // Only the automatic copy after the start register was open produces a file.
    QTest::newRow("direct, automatic") << RegisterController::Group::Direct << true << false;
}

void tst_BackupController::copyAtShutdown()
{
    QFETCH(RegisterController::Group, opened);
    QFETCH(bool, automatic);
    QFETCH(bool, copied);
    m_settings->setAutomaticBackup(automatic);
    // The direct path is the same file, so both groups open this register.
    m_reg->controller.setDirectPath(m_reg->path);
    m_reg->controller.open(opened);
    QVERIFY(m_reg->data.connected());
    // The window's shutdown has closed the register before this step.
    m_reg->controller.close();
    m_backup->copyAtShutdown();
    QCOMPARE(copies().size(), copied ? 1 : 0);
    // The copy at shutdown shows no message, whether or not it copies.
    QVERIFY(m_reg->prompter.messages().isEmpty());
}

QTEST_GUILESS_MAIN(tst_BackupController)
#include "tst_BackupController.moc"
