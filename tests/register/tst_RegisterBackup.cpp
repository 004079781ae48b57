/*
 * Tests the register backup: RegisterBackup::targetPath names a copy in a backup folder, and
 * RegisterBackup::make writes a copy of a source register to a target path. A fresh register made
 * once in initTestCase is the shared source for most cases, and the cases work inside one
 * temporary folder. Each copy is opened read-only with the test password and compared with its
 * source by row counts through count(). The cases cover a copy taken while another thread commits,
 * a dated copy replaced later the same day, four ways a copy can fail while the previous copy
 * stays byte-identical, and a non-SQLite file copied unchanged.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/SqliteFile.h"
#include "db/Transaction.h"
#include "register/RegisterBackup.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <thread>

// The backup copy of a register: a consistent, checked register file that replaces the previous
// copy only when it is complete.
class tst_RegisterBackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void targetPath_data();
    void targetPath();
    void copyOpensWithTheSameContent();
    void copyWhileAnotherConnectionWrites();
    void datedCopyReplacesTheSameDaysCopy();
    void failedCopyKeepsThePreviousCopy_data();
    void failedCopyKeepsThePreviousCopy();
    void fileOfOlderFormatIsCopiedByteForByte();

private:
    static qint64 count(const QString &location, const QString &table, qint64 fromId = 0);
    TestEnvironment m_env;
    QTemporaryDir m_dir;
    // Path of the fresh register built in initTestCase. datedCopyReplacesTheSameDaysCopy inserts a
    // row into it, so the cases that run after that one see the extra row.
    QString m_source;
};

void tst_RegisterBackup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_source = TestRegister::fresh(m_dir.filePath(QStringLiteral("Quelle.czw")));
    // An empty result marks failure, and this check stops the run before any case uses the source.
    QVERIFY(!m_source.isEmpty());
}

// Opens location read-only with the test password and counts the rows of table whose key column
// ID_<table> is at least fromId. For table Lagerort and fromId 1000 this runs SELECT COUNT(*) FROM
// Lagerort WHERE ID_Lagerort >= 1000. Returns -1 when the file does not open or the query fails.
qint64 tst_RegisterBackup::count(const QString &location, const QString &table, qint64 fromId)
{
    auto c = ConnectionFactory::open(location, Connection::Mode::ReadOnly, TestRegister::password());
    if (!c)
        return -1;
    QSqlQuery q(c->db());
    const QString key = QStringLiteral("ID_") + table;
    if (!Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 >= ?").arg(table, key), {fromId}, "Test zählt")
        || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void tst_RegisterBackup::targetPath_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("expected");
    // The target is the folder argument followed by the source's file name, and a dated copy puts
    // the date as day.month.year and an underscore in front, giving one name per day. For a server
    // address, the last path segment plus .czw becomes the file name.
    QTest::newRow("plain") << "/daten/ZirezIvaz.czw" << false << "/sich/ZirezIvaz.czw";
    QTest::newRow("dated") << "/daten/ZirezIvaz.czw" << true << "/sich/14.12.2026_ZirezIvaz.czw";
    QTest::newRow("server") << "postgresql://host/lager" << false << "/sich/lager.czw";
    QTest::newRow("server dated") << "postgresql://host/lager" << true << "/sich/14.12.2026_lager.czw";
}

void tst_RegisterBackup::targetPath()
{
    QFETCH(QString, source);
    QFETCH(bool, dated);
    QFETCH(QString, expected);
    QCOMPARE(RegisterBackup::targetPath(source, QStringLiteral("/sich/"), dated, QDate(2026, 12, 14)), expected);
}

void tst_RegisterBackup::copyOpensWithTheSameContent()
{
    const QString target = m_dir.filePath(QStringLiteral("Kopie.czw"));
    QString error;
    QVERIFY2(RegisterBackup::make(m_source, target, TestRegister::password(), &error), qPrintable(error));
    // A register file, whatever the source was, that opens with the installation's password.
    QVERIFY(!ConnectionFactory::isServerAddress(target));
    QVERIFY(SqliteFile::quickCheck(target, &error));
    // Equal row counts in three tables are taken as the same content, and each side is opened
    // separately with the test password.
    for (const QString &table : {QStringLiteral("Lagerort"), QStringLiteral("Zustand"), QStringLiteral("Namen")})
        QCOMPARE(count(target, table), count(m_source, table));
    // Nothing is left beside it.
    const QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The copy was written into the folder that also holds the source, so any file left there
    // whose name contains .neu would come from make.
    QVERIFY2(left.filter(QStringLiteral(".neu")).isEmpty(), qPrintable(left.join(u' ')));
}

void tst_RegisterBackup::copyWhileAnotherConnectionWrites()
{
    const QString source = TestRegister::fresh(m_dir.filePath(QStringLiteral("Beschrieben.czw")));
    QVERIFY(!source.isEmpty());
    // Every transaction of the writer adds one storage place and one state with the same
    // number: a copy taken between two commits has as many of the one as of the other.
    constexpr qint64 first = 1000;
    // stop ends the writer loop, written counts its commits, and writerFailed reports a failed
    // open, transaction, insert or commit. All three are atomics because the writer thread and the
    // test thread share them.
    std::atomic<bool> stop{false};
    std::atomic<qint64> written{0};
    std::atomic<bool> writerFailed{false};
    std::thread writer([&] {
        auto c = ConnectionFactory::open(source, Connection::Mode::ReadWrite, TestRegister::password());
        if (!c) {
            writerFailed = true;
            return;
        }
        // Ids count upward from first, so count(..., first) later counts only the rows this writer
        // added.
        for (qint64 id = first; !stop; ++id) {
            Transaction t(c->db());
            QSqlQuery q(c->db());
            if (!t.active()
                || !Sql::exec(q, QStringLiteral("INSERT INTO Lagerort (ID_Lagerort, Lagerort) VALUES (?, 'Regal')"), {id},
                              "Test schreibt")
                || !Sql::exec(q, QStringLiteral("INSERT INTO Zustand (ID_Zustand, Zustand) VALUES (?, 'neu')"), {id},
                              "Test schreibt")
                || !t.commit()) {
                writerFailed = true;
                return;
            }
            ++written;
        }
    });
    QStringList failures;
    for (int i = 0; i < 5; ++i) {
        // Each copy is taken with the writer well under way.
        const qint64 before = written;
        // Waits for at least 20 further commits, so the copy overlaps ongoing writes. For example,
        // with before at 40 it waits until written reaches 60. A failed writer ends the wait so
        // the loop does not spin forever.
        while (written < before + 20 && !writerFailed)
            std::this_thread::yield();
        const QString target = m_dir.filePath(QStringLiteral("Beschrieben-%1.czw").arg(i));
        QString error;
        if (!RegisterBackup::make(source, target, TestRegister::password(), &error)) {
            failures << error;
            continue;
        }
        if (!SqliteFile::quickCheck(target, &error))
            failures << error;
        // Counting from first leaves out the register's own rows. A copy taken in the middle of a
        // transaction would show one table ahead of the other.
        const qint64 places = count(target, QStringLiteral("Lagerort"), first);
        const qint64 states = count(target, QStringLiteral("Zustand"), first);
        // The first before commits were finished when this round began, so a copy with fewer rows
        // than before has lost committed data.
        if (places != states || places < before)
            failures << QStringLiteral("Kopie %1: %2 Lagerorte, %3 Zustände, mindestens %4 erwartet")
                            .arg(i).arg(places).arg(states).arg(before);
    }
    // The writer is stopped and joined before any QVERIFY, because a failing check returns from
    // the function while the thread still uses the local atomics.
    stop = true;
    writer.join();
    QVERIFY(!writerFailed);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

void tst_RegisterBackup::datedCopyReplacesTheSameDaysCopy()
{
    QTemporaryDir folder;
    const QString day = folder.path() + QLatin1Char('/');
    // targetPath only builds the name, and make then writes the copy under it.
    const QString first = RegisterBackup::targetPath(m_source, day, true, QDate(2026, 12, 14));
    QString error;
    QVERIFY2(RegisterBackup::make(m_source, first, TestRegister::password(), &error), qPrintable(error));
    const qint64 places = count(first, QStringLiteral("Lagerort"));

    // Later the same day, with one more storage place: the day's copy is replaced.
    {
        // The block closes the writing connection before the source is copied again.
        auto c = ConnectionFactory::open(m_source, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(c);
        QSqlQuery q(c->db());
        QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Lagerort (ID_Lagerort, Lagerort) VALUES (9000, 'Neu')"),
                          "Test schreibt"));
    }
    // The same date gives the same name, so the second make must replace the file rather than add
    // another one.
    QCOMPARE(RegisterBackup::targetPath(m_source, day, true, QDate(2026, 12, 14)), first);
    QVERIFY2(RegisterBackup::make(m_source, first, TestRegister::password(), &error), qPrintable(error));
    QCOMPARE(count(first, QStringLiteral("Lagerort")), places + 1);
    // The next day has a copy of its own.
    const QString next = RegisterBackup::targetPath(m_source, day, true, QDate(2026, 12, 15));
    QVERIFY(next != first);
    QVERIFY2(RegisterBackup::make(m_source, next, TestRegister::password(), &error), qPrintable(error));
    // One file for each of the two days: the first day's second copy replaced its first, and make
    // left no other file in the folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void tst_RegisterBackup::failedCopyKeepsThePreviousCopy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder missing") << "folder";
    QTest::newRow("disk full") << "full";
    QTest::newRow("source missing") << "source";
    QTest::newRow("target is a folder") << "occupied";
}

void tst_RegisterBackup::failedCopyKeepsThePreviousCopy()
{
    QFETCH(QString, fault);
    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("Kopie.czw"));
    QString source = m_source;
    QString error;
    // A good copy is made first and its bytes are kept. Each fault below must leave these bytes
    // unchanged at Kopie.czw.
    QVERIFY2(RegisterBackup::make(m_source, target, TestRegister::password(), &error), qPrintable(error));
    QFile previous(target);
    QVERIFY(previous.open(QIODevice::ReadOnly));
    const QByteArray before = previous.readAll();
    previous.close();

    bool made = true;
    if (fault == QLatin1String("folder")) {
        // The target lies in a subfolder that does not exist.
        made = RegisterBackup::make(source, folder.filePath(QStringLiteral("fehlt/Kopie.czw")), TestRegister::password(),
                                    &error);
        // The error must name the cause, which is checked by a fragment of its text.
        QVERIFY(error.contains(QStringLiteral("gibt es nicht")));
    } else if (fault == QLatin1String("full")) {
        // The file system takes no more than a few pages of this process: writing the copy
        // fails the way it does on a full disk.
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Limits the size of the files this process writes to 8192 bytes, so any write past that
        // size fails partway.
        small.rlim_cur = 8192;
        // Exceeding the limit would otherwise raise SIGXFSZ and end the process. With the signal
        // ignored, the write returns an error that make must report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        made = RegisterBackup::make(source, target, TestRegister::password(), &error);
        // The limit and the handler are restored right after make and before any check, so a
        // failing check cannot leave them in force for later cases.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    } else if (fault == QLatin1String("source")) {
        // Names a file in the test folder that was never created.
        source = m_dir.filePath(QStringLiteral("Fehlt.czw"));
        made = RegisterBackup::make(source, target, TestRegister::password(), &error);
    } else {
        target = folder.filePath(QStringLiteral("Ordner.czw"));
        // A folder takes the target name and gets a file inside so it is not empty, and make must
        // fail to put its copy there.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Ordner.czw")));
        QFile::copy(folder.filePath(QStringLiteral("Kopie.czw")), folder.filePath(QStringLiteral("Ordner.czw/x")));
        made = RegisterBackup::make(source, target, TestRegister::password(), &error);
        target = folder.filePath(QStringLiteral("Kopie.czw"));
    }
    QVERIFY(!made);
    QVERIFY(!error.isEmpty());
    QVERIFY(previous.open(QIODevice::ReadOnly));
    QCOMPARE(previous.readAll(), before);
    // No half-written file is left behind.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // Only files are listed, so the Ordner.czw folder does not appear. Any other file would be a
    // leftover of the failed copy.
    QCOMPARE(left, QStringList{QStringLiteral("Kopie.czw")});
}

void tst_RegisterBackup::fileOfOlderFormatIsCopiedByteForByte()
{
    // A register of the older format that was never opened here is no SQLite file.
    const QString older = m_dir.filePath(QStringLiteral("Alt.czw"));
    // The content starts with bytes that are not an SQLite header, followed by filler, 5019 bytes
    // in all. make must copy such a file unchanged rather than open it as a database.
    QByteArray content("\x00\x01\x00\x00Standard Jet DB", 19);
    content += QByteArray(5000, 'j');
    {
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString target = m_dir.filePath(QStringLiteral("AltKopie.czw"));
    QString error;
    QVERIFY2(RegisterBackup::make(older, target, TestRegister::password(), &error), qPrintable(error));
    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // A byte-for-byte comparison of all 5019 bytes.
    QCOMPARE(copy.readAll(), content);
}

QTEST_GUILESS_MAIN(tst_RegisterBackup)
#include "tst_RegisterBackup.moc"
