/*
 * Tests RegisterCompaction::run, which rebuilds a register file under its own name, together with
 * compactedPath and keptPath, which give the names of the new file and the kept old file beside
 * it. Each case builds its own bloated register in a shared temporary folder, so the file has free
 * space to give back, and it compares row counts through places() before and after. The optional
 * callback passed to run is asked about each Step and can fail that step, so one case interrupts
 * the run at every step in turn. Other cases cover a file held by an uncommitted writer, inputs
 * that are not a register file, and stale files from an earlier run.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/SqliteFile.h"
#include "db/Transaction.h"
#include "register/RegisterCompaction.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using Step = RegisterCompaction::Step;
// Registers Step with Qt's meta-type system so that QTest::addColumn<Step> and QFETCH can carry it
// as test data.
Q_DECLARE_METATYPE(RegisterCompaction::Step)

// Compacting a register file: the file shrinks, keeps its content and password check, and
// whatever step fails, a working start database is left under its name.
class tst_RegisterCompaction : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void compactsAndKeepsTheContent();
    void interruptedAtEachStep_data();
    void interruptedAtEachStep();
    void refusesAFileAnotherConnectionWrites();
    void refusesWhatIsNoRegisterFile_data();
    void refusesWhatIsNoRegisterFile();
    void leftoversOfAnEarlierRunAreCleared();

private:
    // A register with many deleted rows: compaction has room to gain.
    QString bloated(const QString &name);
    static qint64 places(const QString &path);
    TestEnvironment m_env;
    QTemporaryDir m_dir;
};

void tst_RegisterCompaction::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Inserts ids 1000 to 3999 in one transaction, each with a 30-character Lagerfach value, then
// deletes ids 1100 and above. That leaves 100 of the 3000 rows while the file keeps the space of
// the other 2900. Any failure returns an empty path.
QString tst_RegisterCompaction::bloated(const QString &name)
{
    const QString path = m_dir.filePath(name);
    if (!TestRegister::create(path))
        return {};
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
    if (!c)
        return {};
    QSqlQuery q(c->db());
    Transaction t(c->db());
    for (int id = 1000; id < 4000; ++id)
        if (!Sql::exec(q, QStringLiteral("INSERT INTO Lagerort (ID_Lagerort, Lagerort, Lagerfach) VALUES (?, ?, ?)"),
                       {id, QStringLiteral("Regal %1").arg(id), QString(30, QLatin1Char('f'))}, "Test schreibt"))
            return {};
    if (!Sql::exec(q, QStringLiteral("DELETE FROM Lagerort WHERE ID_Lagerort >= 1100"), "Test löscht") || !t.commit())
        return {};
    return path;
}

// Counts all rows of Lagerort, opening the file read-only with the test password. It returns -1
// when the file does not open or the query fails.
qint64 tst_RegisterCompaction::places(const QString &path)
{
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadOnly, TestRegister::password());
    if (!c)
        return -1;
    QSqlQuery q(c->db());
    if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Lagerort"), "Test zählt") || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void tst_RegisterCompaction::compactsAndKeepsTheContent()
{
    const QString path = bloated(QStringLiteral("Voll.czw"));
    QVERIFY(!path.isEmpty());
    const qint64 before = QFileInfo(path).size();
    const qint64 count = places(path);
    QVERIFY(count > 100);
    QString error;
    QVERIFY2(RegisterCompaction::run(path, TestRegister::password(), &error), qPrintable(error));
    QVERIFY2(QFileInfo(path).size() < before, qPrintable(QString::number(QFileInfo(path).size())));
    // Same content, same password check (a wrong password is still refused), sound file.
    QCOMPARE(places(path), count);
    QVERIFY(!ConnectionFactory::open(path, Connection::Mode::ReadOnly, QStringLiteral("falsch")));
    QVERIFY(SqliteFile::quickCheck(path, &error));
    // The filter matches every file whose name starts with Voll.czw, so only the compacted
    // register itself may remain.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("Voll.czw*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Voll.czw")});
}

void tst_RegisterCompaction::interruptedAtEachStep_data()
{
    QTest::addColumn<Step>("step");
    QTest::newRow("lock") << Step::Lock;
    QTest::newRow("compact") << Step::Compact;
    QTest::newRow("check") << Step::Check;
    QTest::newRow("keep old") << Step::KeepOld;
    QTest::newRow("replace") << Step::Replace;
    QTest::newRow("tidy") << Step::Tidy;
}

void tst_RegisterCompaction::interruptedAtEachStep()
{
    QFETCH(Step, step);
    const QString path = bloated(QStringLiteral("Stufe%1.czw").arg(int(step)));
    QVERIFY(!path.isEmpty());
    const qint64 count = places(path);
    QList<Step> asked;
    QString error;
    // Records each step it is asked about and refuses only the step of this data row.
    const bool ok = RegisterCompaction::run(path, TestRegister::password(), &error, [&](Step s) {
        asked << s;
        return s != step;
    });
    // The refused step is the last one asked, so run does not go on after a refusal.
    QCOMPARE(asked.last(), step);
    // Only the last step's failure leaves the compaction done; the kept old file stays beside it.
    QCOMPARE(ok, step == Step::Tidy);
    if (!ok)
        QVERIFY(!error.isEmpty());
    // In every case the start database opens, with its content.
    QCOMPARE(places(path), count);
    QVERIFY(SqliteFile::quickCheck(path, &error));
    // The compacted file is never left behind. The kept old file remains only when tidying, the
    // last step, was refused.
    QVERIFY(!QFileInfo::exists(RegisterCompaction::compactedPath(path)));
    QCOMPARE(QFileInfo::exists(RegisterCompaction::keptPath(path)), step == Step::Tidy);
}

void tst_RegisterCompaction::refusesAFileAnotherConnectionWrites()
{
    const QString path = bloated(QStringLiteral("Belegt.czw"));
    QVERIFY(!path.isEmpty());
    const qint64 before = QFileInfo(path).size();
    auto writer = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(writer);
    {
        // The open transaction with a DELETE holds the write lock until commit. While it lasts,
        // run must fail and leave the file's size unchanged.
        Transaction t(writer->db());
        QVERIFY(t.active());
        QSqlQuery q(writer->db());
        QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Lagerort WHERE ID_Lagerort >= 1050"), "Test löscht"));
        QVERIFY(SqliteFile::writeLocked(path));
        QString error;
        QVERIFY(!RegisterCompaction::run(path, TestRegister::password(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo(path).size(), before);
        QVERIFY(t.commit());
    }
    // Once the writer has finished, the file is compacted with the writer's change.
    QVERIFY(!SqliteFile::writeLocked(path));
    // count is taken after the commit, so it includes the writer's deletion.
    const qint64 count = places(path);
    QString error;
    QVERIFY2(RegisterCompaction::run(path, TestRegister::password(), &error), qPrintable(error));
    QCOMPARE(places(path), count);
}

void tst_RegisterCompaction::refusesWhatIsNoRegisterFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << "Fehlt.czw" << QByteArray();
    QTest::newRow("server") << "postgresql://localhost/lager" << QByteArray();
    QTest::newRow("not a database") << "Text.czw" << QByteArray(4096, 'x');
}

void tst_RegisterCompaction::refusesWhatIsNoRegisterFile()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    // A server address is passed as it stands, and only file names are placed in the test folder.
    if (!ConnectionFactory::isServerAddress(path))
        path = m_dir.filePath(path);
    // The missing row writes nothing, so no file exists. The other file row gets 4096 bytes that
    // are not a database.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString error;
    QVERIFY(!RegisterCompaction::run(path, TestRegister::password(), &error));
    QVERIFY(!error.isEmpty());
    // A refused file must keep its bytes.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    QVERIFY(!QFileInfo::exists(RegisterCompaction::compactedPath(path)));
}

void tst_RegisterCompaction::leftoversOfAnEarlierRunAreCleared()
{
    const QString path = bloated(QStringLiteral("Rest.czw"));
    QVERIFY(!path.isEmpty());
    // Both stale files hold a few bytes of text, not a database. run must clear them rather than
    // fail on them, and neither may exist after a successful run.
    for (const QString &stale : {RegisterCompaction::compactedPath(path), RegisterCompaction::keptPath(path)}) {
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("halb");
    }
    QString error;
    QVERIFY2(RegisterCompaction::run(path, TestRegister::password(), &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(RegisterCompaction::compactedPath(path)));
    QVERIFY(!QFileInfo::exists(RegisterCompaction::keptPath(path)));
    QVERIFY(SqliteFile::quickCheck(path, &error));
}

QTEST_GUILESS_MAIN(tst_RegisterCompaction)
#include "tst_RegisterCompaction.moc"
