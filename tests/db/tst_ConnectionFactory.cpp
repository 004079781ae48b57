/*
 * Tests opening database files through the connection factory. Each test gets a fresh temporary
 * folder from init, and makeStamped builds a small file there, table t with the one row 'a',
 * stamped with a password check that the checked open then requires. The cases cover a successful
 * open, refused files with their Failure value and German reason, refusals that leave files
 * unchanged, the durability settings, falling back to read-only on a write-protected file or
 * folder, and rolling back a journal left by an interrupted writer. Permission cases lower rights
 * with setFileMode and do the open inside an AsOrdinaryUser scope.
 */
#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"
#include "support/FileConditions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Opening files: the password check keeps foreign, damaged and other installations' files out,
// and read-only connections refuse writes in the engine.
class tst_ConnectionFactory : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function; replacing m_dir removes the previous folder, so no test sees
    // another's files.
    void init();
    void stampedFileOpens();
    void refused_data();
    void refused();
    void refusedWithReason_data();
    void refusedWithReason();
    void refusingWritesNothing();
    void durabilityIsSet_data();
    void durabilityIsSet();
    void writeProtectedFileOpensReadOnly_data();
    void writeProtectedFileOpensReadOnly();
    void journalOfAStoppedWriterIsRolledBack();
    void readOnlyRefusesWrites();
    void engineVersion();

private:
    // Returns the path of a new file in m_dir with table t holding the single row 'a', stamped for
    // the given password.
    QString makeStamped(const QString &name, const QString &password);
    // Held by pointer so init can swap in a new folder for every test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ConnectionFactory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

QString tst_ConnectionFactory::makeStamped(const QString &name, const QString &password)
{
    const QString path = m_dir->filePath(name);
    // The unchecked opener is needed here because the file has no password check yet, and the
    // checked open would refuse it.
    auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
    QSqlDatabase db = c->db();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE t (x TEXT)"));
    q.exec(QStringLiteral("INSERT INTO t VALUES ('a')"));
    PasswordCheck::stamp(db, password);
    return path;
}

void tst_ConnectionFactory::stampedFileOpens()
{
    const QString path = makeStamped(QStringLiteral("ok.czw"), QStringLiteral("QTRXVZKW"));
    // The start value differs from None, so the comparison proves that open wrote None itself.
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::CannotOpen;
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"), &failure);
    QVERIFY(c);
    QCOMPARE(failure, ConnectionFactory::Failure::None);
    QSqlQuery q(c->db());
    QVERIFY(q.exec(QStringLiteral("SELECT x FROM t")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("a"));
}

void tst_ConnectionFactory::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    // Failure values go in as int to fit a data column: Missing for an absent path or a folder,
    // CannotOpen for anything present that is not an accepted database.
    const int missing = int(ConnectionFactory::Failure::Missing);
    const int cannot = int(ConnectionFactory::Failure::CannotOpen);
    QTest::newRow("missing file") << "missing" << missing;
    QTest::newRow("other password") << "password" << cannot;
    QTest::newRow("foreign database, no check") << "foreign" << cannot;
    QTest::newRow("text file") << "text" << cannot;
    QTest::newRow("empty file") << "empty" << cannot;
    QTest::newRow("truncated") << "truncated" << cannot;
    QTest::newRow("folder") << "folder" << missing;
}

void tst_ConnectionFactory::refused()
{
    QFETCH(QString, kind);
    QFETCH(int, failure);
    // Each kind prepares x.czw in its own way; "missing" leaves the path untouched, so nothing
    // exists there.
    QString path = m_dir->filePath(QStringLiteral("x.czw"));
    if (kind == QLatin1String("password")) {
        path = makeStamped(QStringLiteral("x.czw"), QStringLiteral("anderes"));
    } else if (kind == QLatin1String("foreign")) {
        auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
        // A real SQLite database with a table, but made without the password check.
        QSqlQuery(c->db()).exec(QStringLiteral("CREATE TABLE Schrott (ID_Schrott INTEGER)"));
    } else if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Dies ist keine Datenbank.\nNur Text.\n");
    } else if (kind == QLatin1String("truncated")) {
        const QString full = makeStamped(QStringLiteral("full.czw"), QStringLiteral("QTRXVZKW"));
        QFile f(full);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Keeps the first third plus 100 bytes of a valid stamped file; a file of 12288 bytes
        // would be cut to 4196.
        out.write(bytes.left(bytes.size() / 3 + 100));
    } else if (kind == QLatin1String("folder")) {
        // A folder under the file's name is reported as Missing, the same as no file at all.
        QDir(m_dir->path()).mkdir(QStringLiteral("x.czw"));
    }
    // Starts at None so the comparison shows that open set the failure.
    ConnectionFactory::Failure result = ConnectionFactory::Failure::None;
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"), &result);
    QVERIFY(!c);
    QCOMPARE(int(result), failure);
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFile::exists(path)); // opening never creates a file
}


void tst_ConnectionFactory::refusedWithReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Only the start of the message is compared, so a reason may carry more text after it, such as
    // the engine's own words in parentheses.
    QTest::newRow("other password") << "password" << "Das Datenbankkennwort passt nicht.";
    QTest::newRow("foreign database") << "foreign"
                                      << "Die Datei ist keine Datenbank dieses Programms (ihr fehlt die Kennwortprüfung).";
    QTest::newRow("text file") << "text" << "Die Datei ist keine Datenbank oder beschädigt.";
    QTest::newRow("empty file") << "empty" << "Die Datei ist keine Datenbank oder beschädigt.";
    QTest::newRow("truncated") << "truncated" << "Die Datei ist unvollständig (abgeschnitten) oder beschädigt.";
    QTest::newRow("older Jet format") << "jet" << "Die Datei hat das ältere Format (Jet 4).";
    QTest::newRow("locked by another program") << "locked" << "Die Datei wird von einem anderen Programm gesperrt.\n(database is locked)";
    QTest::newRow("no read permission") << "unreadable" << "Keine Leserechte für die Datei.";
    QTest::newRow("path too long for the engine") << "long" << "Der Pfad der Datei ist zu lang";
}

void tst_ConnectionFactory::refusedWithReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString path = m_dir->filePath(QStringLiteral("x.czw"));
    // The lock must outlive the open call, so it is held here until the test ends.
    std::unique_ptr<ForeignLock> lock;
    // Rights 0755 on the temporary folder let the open, run as an ordinary user, reach the files
    // inside.
    QVERIFY(setFileMode(m_dir->path(), 0755));
    if (kind == QLatin1String("password")) {
        path = makeStamped(QStringLiteral("x.czw"), QStringLiteral("anderes"));
    } else if (kind == QLatin1String("foreign")) {
        auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
        QSqlQuery(c->db()).exec(QStringLiteral("CREATE TABLE Schrott (ID_Schrott INTEGER)"));
    } else if (kind == QLatin1String("text") || kind == QLatin1String("empty") || kind == QLatin1String("jet")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("Dies ist keine Datenbank.\nNur Text.\n");
        if (kind == QLatin1String("jet"))
            f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24) + QByteArray(4072, '\0'));
    } else if (kind == QLatin1String("truncated")) {
        const QString full = makeStamped(QStringLiteral("full.czw"), QStringLiteral("QTRXVZKW"));
        QFile f(full);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(f.readAll().chopped(4096)); // the last page missing
    } else if (kind == QLatin1String("locked")) {
        path = makeStamped(QStringLiteral("x.czw"), QStringLiteral("QTRXVZKW"));
        lock = std::make_unique<ForeignLock>(path);
    } else if (kind == QLatin1String("unreadable")) {
        path = makeStamped(QStringLiteral("x.czw"), QStringLiteral("QTRXVZKW"));
        QVERIFY(setFileMode(m_dir->path(), 0755));
        // Mode 0 removes every right, so the ordinary user cannot read the file.
        QVERIFY(setFileMode(path, 0));
    } else if (kind == QLatin1String("long")) {
        // Three nested folders of 200 repeated letters each make the path over 600 characters
        // long; the copy must still succeed, so only the engine's limit on path length is
        // exercised.
        QString folder = m_dir->path();
        for (int i = 0; i < 3; ++i) {
            folder += QLatin1Char('/') + QString(200, QLatin1Char('a' + i));
            QVERIFY(QDir().mkpath(folder));
        }
        path = folder + QStringLiteral("/x.czw");
        QVERIFY(QFile::copy(makeStamped(QStringLiteral("kurz.czw"), QStringLiteral("QTRXVZKW")), path));
    }
    // The open runs as an ordinary user until the end of the function, and every kind here must
    // end in CannotOpen with its reason.
    AsOrdinaryUser user;
    ConnectionFactory::Failure failure = ConnectionFactory::Failure::None;
    QString error;
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"), &failure, &error);
    QVERIFY(!c);
    QCOMPARE(failure, ConnectionFactory::Failure::CannotOpen);
    QVERIFY2(error.startsWith(reason), qPrintable(error));
}

// The empty file keeps its 0 bytes and the file stamped with another password keeps its digest, so
// neither refused open writes to the file.
void tst_ConnectionFactory::refusingWritesNothing()
{
    const QString empty = m_dir->filePath(QStringLiteral("empty.czw"));
    { QFile f(empty); QVERIFY(f.open(QIODevice::WriteOnly)); }
    const QString other = makeStamped(QStringLiteral("other.czw"), QStringLiteral("anderes"));
    const QByteArray before = fileDigest(other);
    QVERIFY(!ConnectionFactory::open(empty, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW")));
    QVERIFY(!ConnectionFactory::open(other, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW")));
    QCOMPARE(QFileInfo(empty).size(), 0);
    QCOMPARE(fileDigest(other), before);
}

void tst_ConnectionFactory::readOnlyRefusesWrites()
{
    const QString path = makeStamped(QStringLiteral("ro.czw"), QStringLiteral("QTRXVZKW"));
    // Opened for reading, the engine itself refuses the INSERT with an error mentioning readonly,
    // while reads still see the one row from makeStamped.
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadOnly, QStringLiteral("QTRXVZKW"));
    QVERIFY(c);
    QVERIFY(c->readOnly());
    QSqlQuery q(c->db());
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO t VALUES ('b')")));
    QVERIFY(q.lastError().text().contains(QLatin1String("readonly"), Qt::CaseInsensitive));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void tst_ConnectionFactory::durabilityIsSet_data()
{
    // Both modes are checked, so the durability settings must be applied to read-only connections
    // as well.
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writing") << false;
    QTest::newRow("reading") << true;
}

void tst_ConnectionFactory::durabilityIsSet()
{
    QFETCH(bool, readOnly);
    const QString path = makeStamped(QStringLiteral("d.czw"), QStringLiteral("QTRXVZKW"));
    auto c = ConnectionFactory::open(path, readOnly ? Connection::Mode::ReadOnly : Connection::Mode::ReadWrite,
                                     QStringLiteral("QTRXVZKW"));
    QVERIFY(c);
    QSqlQuery q(c->db());
    // Journal mode delete keeps the rollback journal as a separate file beside the database, which
    // journalOfAStoppedWriterIsRolledBack relies on.
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2); // FULL
}

void tst_ConnectionFactory::writeProtectedFileOpensReadOnly_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    // Two ways to block writing: a read-only file (0444) in a writable folder, or a writable file
    // in a read-only folder (0555), where no journal file can be created beside it.
    QTest::newRow("file write-protected") << 0444 << 0777;
    QTest::newRow("folder write-protected") << 0666 << 0555;
}

void tst_ConnectionFactory::writeProtectedFileOpensReadOnly()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    const QString folder = m_dir->filePath(QStringLiteral("ablage"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/w.czw");
    // The copy lives in its own subfolder, so that folder's rights can be changed without touching
    // m_dir.
    QVERIFY(QFile::copy(makeStamped(QStringLiteral("w.czw"), QStringLiteral("QTRXVZKW")), path));
    const QByteArray before = fileDigest(path);
    QVERIFY(setFileMode(m_dir->path(), 0755));
    QVERIFY(setFileMode(path, unsigned(fileMode)));
    QVERIFY(setFileMode(folder, unsigned(folderMode)));
    {
        // Although ReadWrite is asked for, the factory returns a connection marked read-only with
        // a reason; reads work and the INSERT fails.
        AsOrdinaryUser user;
        auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"));
        QVERIFY(c);
        QVERIFY(c->readOnly());
        QCOMPARE(c->readOnlyReason(), QStringLiteral("Die Datei ist schreibgeschützt."));
        QSqlQuery q(c->db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO t VALUES ('b')")));
    }
    // Write rights on the folder come back so the temporary folder and its files can be removed at
    // the end.
    QVERIFY(setFileMode(folder, 0777));
    // An unchanged digest shows the fallback open wrote nothing to the file.
    QCOMPARE(fileDigest(path), before);
    // Asked for reading, a connection gives no such reason.
    auto reader = ConnectionFactory::open(path, Connection::Mode::ReadOnly, QStringLiteral("QTRXVZKW"));
    QVERIFY(reader);
    // The reason is empty here because reading was asked for, not forced by the file's rights.
    QVERIFY(reader->readOnlyReason().isEmpty());
}

void tst_ConnectionFactory::journalOfAStoppedWriterIsRolledBack()
{
    // A writer stopped mid-write: its file already holds changed pages, and the journal beside
    // it the pages as they were. A copy of both taken at that moment is what a killed writer
    // leaves behind.
    const QString path = makeStamped(QStringLiteral("j.czw"), QStringLiteral("QTRXVZKW"));
    const QString left = m_dir->filePath(QStringLiteral("liegen.czw"));
    {
        auto writer = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"));
        QSqlQuery q(writer->db());
        // A cache of only 5 pages makes the engine spill changed pages into the file before
        // commit, so the file and its journal both hold parts of the open transaction; 400 rows of
        // 300 characters are far more than 5 pages.
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size = 5")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 400; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString(300, QLatin1Char('z')))));
        QVERIFY(QFileInfo(path + QStringLiteral("-journal")).size() > 0);
        // Copies taken while the transaction is open capture the file with uncommitted pages
        // together with the journal that undoes them.
        QVERIFY(QFile::copy(path, left));
        QVERIFY(QFile::copy(path + QStringLiteral("-journal"), left + QStringLiteral("-journal")));
        // Only the original is rolled back normally; the copies keep the interrupted state.
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    }
    // Read-only, on a file the program may write: the journal is rolled back first.
    {
        auto reader = ConnectionFactory::open(left, Connection::Mode::ReadOnly, QStringLiteral("QTRXVZKW"));
        QVERIFY(reader);
        QSqlQuery q(reader->db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
        // Only the stamped row 'a' remains, so all 400 inserts were undone, and quick_check
        // confirms the pages are consistent.
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral("PRAGMA quick_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    }
    // Rolling back consumed the journal, and in delete mode the journal file is removed
    // afterwards.
    QVERIFY(!QFileInfo(left + QStringLiteral("-journal")).exists());

    // On a file the program may not write, the reason is said as it is.
    const QString locked = m_dir->filePath(QStringLiteral("fest"));
    QVERIFY(QDir().mkpath(locked));
    const QString protectedCopy = locked + QStringLiteral("/fest.czw");
    {
        auto writer = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"));
        QSqlQuery q(writer->db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size = 5")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 400; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString(300, QLatin1Char('z')))));
        QVERIFY(QFile::copy(path, protectedCopy));
        QVERIFY(QFile::copy(path + QStringLiteral("-journal"), protectedCopy + QStringLiteral("-journal")));
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    }
    QVERIFY(setFileMode(m_dir->path(), 0755));
    // A read-only folder and read-only copies of both files mean the journal can neither be
    // written back into the file nor removed.
    QVERIFY(setFileMode(locked, 0555));
    QVERIFY(setFileMode(protectedCopy, 0444));
    QVERIFY(setFileMode(protectedCopy + QStringLiteral("-journal"), 0444));
    AsOrdinaryUser user;
    QString error;
    // The failure pointer may be null when only the message text is wanted.
    auto reader = ConnectionFactory::open(protectedCopy, Connection::Mode::ReadOnly, QStringLiteral("QTRXVZKW"), nullptr, &error);
    QVERIFY(!reader);
    QVERIFY2(error.startsWith(QStringLiteral("Ein abgebrochener Schreibvorgang muss zurückgenommen werden, "
                                             "die Datei ist aber schreibgeschützt.")),
             qPrintable(error));
}

void tst_ConnectionFactory::engineVersion()
{
    // Only the prefix is checked, so any 3.x engine passes.
    QVERIFY(ConnectionFactory::engineVersion().startsWith(QLatin1String("SQLite 3.")));
}

QTEST_GUILESS_MAIN(tst_ConnectionFactory)
#include "tst_ConnectionFactory.moc"
