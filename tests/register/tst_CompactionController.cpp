/*
 * Tests the compact method of CompactionController against a register file that init creates fresh
 * for every case, with a password and start path pointing at it. Answers are queued on the
 * prompter before compact runs, and the questions actually shown are compared afterwards. A
 * connection to the changed signal of RegisterController collects each new status text. A SHA-256
 * digest of the file shows that nothing was written when compaction does not happen, and each case
 * ends by checking that the start file still passes a quick check and opens.
 */
#include "db/ConnectionFactory.h"
#include "db/SqliteFile.h"
#include "register/CompactionController.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using Answer = Prompter::Answer;
using Kind = Prompter::Kind;
using Step = RegisterCompaction::Step;

namespace {
// The question asked first when the register is connected; Yes closes it, No keeps it open, Cancel
// stops.
const QString kClose = QStringLiteral("Achtung \n\nEs wird dringend empfohlen, die Datenbank \nvorher zu Schließen.\n\n"
                                      "Soll die Datenbank geschlossen werden.");
// The question asked before compacting; Ok starts the compaction and Cancel stops it.
const QString kLong = QStringLiteral("Achtung\n\ndieser Vorgang kann einige Zeit in  Anspruch nehmen");
// The error message shown when compaction fails.
const QString kFailed = QStringLiteral("Fehler beim kompaktieren");
} // namespace

// "Datenbank kompaktieren": the two questions, the status label, and the start database that is
// there afterwards in every case. Register files only: a server register is not compacted here
// (its case is checked with a server address that needs no server).
class tst_CompactionController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void questions_data();
    void questions();
    void failedStepReportsAndKeepsTheDatabase();
    void fileOpenAsTestModuleIsNotTouched();
    void serverRegisterIsNotCompacted();

private:
    QByteArray digest() const;
    TestEnvironment m_env;
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<CompactionController> m_compaction;
    // Status texts in arrival order, with consecutive repeats dropped by the connection made in
    // init.
    QStringList m_statuses;
};

void tst_CompactionController::initTestCase()
{
    // Set once for the whole test case, before any register file is created.
    m_env.setDatabasePassword(TestRegister::password());
}

void tst_CompactionController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    m_reg->path = m_reg->dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(m_reg->path));
    // The controller asks this source for the password whenever it opens the register.
    m_reg->controller.setPasswordSource([] { return TestRegister::password(); });
    m_reg->controller.setStartPath(m_reg->path);
    m_compaction = std::make_unique<CompactionController>(m_reg->controller, m_reg->data, m_reg->prompter);
    m_statuses.clear();
    connect(&m_reg->controller, &RegisterController::changed, this, [this] {
        const QString status = m_reg->controller.statusText();
        // The changed signal can fire without a new status text, so only a text different from the
        // last one is recorded.
        if (m_statuses.isEmpty() || m_statuses.last() != status)
            m_statuses << status;
    });
}

void tst_CompactionController::cleanup()
{
    // An answer left unused means a question the case expected was never asked.
    QVERIFY(m_reg->prompter.allAnswersUsed());
    m_compaction.reset();
    m_reg.reset();
}

QByteArray tst_CompactionController::digest() const
{
    QFile f(m_reg->path);
    // An unreadable file gives an empty digest, which would differ from that of any readable file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void tst_CompactionController::questions_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("compacted");
    QTest::addColumn<bool>("connectedAfter");
    // With the register closed, only the long-duration question is asked.
    QTest::newRow("closed, OK") << false << QList<Answer>{Answer::Ok} << QStringList{kLong} << true << false;
    QTest::newRow("closed, cancel") << false << QList<Answer>{Answer::Cancel} << QStringList{kLong} << false << false;
    QTest::newRow("open, close it") << true << QList<Answer>{Answer::Yes, Answer::Ok} << QStringList{kClose, kLong}
                                    << true << false;
    // The file is in use: the compaction fails and changes nothing.
    QTest::newRow("open, keep it open") << true << QList<Answer>{Answer::No, Answer::Ok}
                                        << QStringList{kClose, kLong, kFailed} << false << true;
    // Cancelling the first question stops everything: the long-duration question is not asked and
    // the register stays connected.
    QTest::newRow("open, cancel") << true << QList<Answer>{Answer::Cancel} << QStringList{kClose} << false << true;
    QTest::newRow("open, close, cancel") << true << QList<Answer>{Answer::Yes, Answer::Cancel}
                                         << QStringList{kClose, kLong} << false << false;
}

void tst_CompactionController::questions()
{
    QFETCH(bool, open);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, messages);
    QFETCH(bool, compacted);
    QFETCH(bool, connectedAfter);
    // Opening the start database first makes compact ask whether to close it.
    if (open) {
        m_reg->controller.open(RegisterController::Group::Start);
        QVERIFY(m_reg->data.connected());
    }
    m_statuses.clear();
    const QByteArray before = digest();
    for (const Answer a : answers)
        m_reg->prompter.answer(a);
    QCOMPARE(m_compaction->compact(), compacted);
    QCOMPARE(m_reg->prompter.messages(), messages);
    QCOMPARE(m_reg->data.connected(), connectedAfter);
    // Status texts appear only once the long-duration question was answered Ok, even when
    // compaction then fails, as in "open, keep it open".
    const bool started = messages.contains(kLong) && answers.last() == Answer::Ok;
    QStringList statuses = m_statuses;
    statuses.removeAll(QString()); // closing clears the label first
    const QStringList expected =
        started ? QStringList{CompactionController::Waiting, CompactionController::Finished} : QStringList();
    QCOMPARE(statuses, expected);
    // A successful compaction may rewrite the file, so its digest is compared only when nothing
    // was compacted.
    if (!compacted)
        QCOMPARE(digest(), before);
    // The start database opens afterwards in every case.
    QString error;
    // In every case, including failures, the file must pass a quick integrity check and open
    // read-only with the register password.
    QVERIFY2(SqliteFile::quickCheck(m_reg->path, &error), qPrintable(error));
    QVERIFY(ConnectionFactory::open(m_reg->path, Connection::Mode::ReadOnly, TestRegister::password()));
}

void tst_CompactionController::failedStepReportsAndKeepsTheDatabase()
{
    // Every step except Replace succeeds, so the failure happens late, after the earlier steps
    // have run.
    m_compaction->setStepHook([](Step s) { return s != Step::Replace; });
    const QByteArray before = digest();
    m_reg->prompter.answer(Answer::Ok);
    QVERIFY(!m_compaction->compact());
    QCOMPARE(m_reg->prompter.messages(), (QStringList{kLong, kFailed}));
    QCOMPARE(m_reg->prompter.records().last().kind, Kind::Error);
    // Waiting and Finished are shown even though the compaction failed.
    QCOMPARE(m_statuses, (QStringList{CompactionController::Waiting, CompactionController::Finished}));
    QCOMPARE(digest(), before);
}

void tst_CompactionController::fileOpenAsTestModuleIsNotTouched()
{
    // Reports the register file as already open elsewhere, which makes compaction refuse it.
    m_compaction->setOpenFilesSource([this] { return QStringList{m_reg->path}; });
    const QByteArray before = digest();
    m_reg->prompter.answer(Answer::Ok);
    QVERIFY(!m_compaction->compact());
    QCOMPARE(m_reg->prompter.lastMessage(), kFailed);
    // The refusal must leave the file's bytes exactly as they were.
    QCOMPARE(digest(), before);
}

void tst_CompactionController::serverRegisterIsNotCompacted()
{
    // A server address that needs no running server; applies must reject it before anything is
    // attempted.
    m_reg->controller.setStartPath(QStringLiteral("postgresql://localhost/lager"));
    QVERIFY(!CompactionController::applies(m_reg->controller.startPath()));
    m_statuses.clear();
    QVERIFY(!m_compaction->compact());
    // Exactly one record is expected, an information message naming the database server, with no
    // question and no status change; no answers are queued, so the check in cleanup passes.
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().first().kind, Kind::Information);
    QVERIFY(m_reg->prompter.lastMessage().contains(QStringLiteral("Datenbankserver")));
    QVERIFY(m_statuses.isEmpty());
}

QTEST_GUILESS_MAIN(tst_CompactionController)
#include "tst_CompactionController.moc"
