#include "db/ConnectionFactory.h"
#include "db/PasswordCheck.h"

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
    void init();
    void stampedFileOpens();
    void refused_data();
    void refused();
    void refusingWritesNothing();
    void readOnlyRefusesWrites();
    void engineVersion();

private:
    QString makeStamped(const QString &name, const QString &password);
    static QByteArray digest(const QString &file);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ConnectionFactory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

QString tst_ConnectionFactory::makeStamped(const QString &name, const QString &password)
{
    const QString path = m_dir->filePath(name);
    auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
    QSqlDatabase db = c->db();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE t (x TEXT)"));
    q.exec(QStringLiteral("INSERT INTO t VALUES ('a')"));
    PasswordCheck::stamp(db, password);
    return path;
}

QByteArray tst_ConnectionFactory::digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void tst_ConnectionFactory::stampedFileOpens()
{
    const QString path = makeStamped(QStringLiteral("ok.czw"), QStringLiteral("QTRXVZKW"));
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
    QString path = m_dir->filePath(QStringLiteral("x.czw"));
    if (kind == QLatin1String("password")) {
        path = makeStamped(QStringLiteral("x.czw"), QStringLiteral("anderes"));
    } else if (kind == QLatin1String("foreign")) {
        auto c = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadWrite);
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
        out.write(bytes.left(bytes.size() / 3 + 100));
    } else if (kind == QLatin1String("folder")) {
        QDir(m_dir->path()).mkdir(QStringLiteral("x.czw"));
    }
    ConnectionFactory::Failure result = ConnectionFactory::Failure::None;
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW"), &result);
    QVERIFY(!c);
    QCOMPARE(int(result), failure);
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFile::exists(path)); // opening never creates a file
}

void tst_ConnectionFactory::refusingWritesNothing()
{
    const QString empty = m_dir->filePath(QStringLiteral("empty.czw"));
    { QFile f(empty); QVERIFY(f.open(QIODevice::WriteOnly)); }
    const QString other = makeStamped(QStringLiteral("other.czw"), QStringLiteral("anderes"));
    const QByteArray before = digest(other);
    QVERIFY(!ConnectionFactory::open(empty, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW")));
    QVERIFY(!ConnectionFactory::open(other, Connection::Mode::ReadWrite, QStringLiteral("QTRXVZKW")));
    QCOMPARE(QFileInfo(empty).size(), 0);
    QCOMPARE(digest(other), before);
}

void tst_ConnectionFactory::readOnlyRefusesWrites()
{
    const QString path = makeStamped(QStringLiteral("ro.czw"), QStringLiteral("QTRXVZKW"));
    auto c = ConnectionFactory::open(path, Connection::Mode::ReadOnly, QStringLiteral("QTRXVZKW"));
    QVERIFY(c);
    QVERIFY(c->readOnly());
    QSqlQuery q(c->db());
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO t VALUES ('b')")));
    QVERIFY(q.lastError().text().contains(QLatin1String("readonly"), Qt::CaseInsensitive));
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void tst_ConnectionFactory::engineVersion()
{
    QVERIFY(ConnectionFactory::engineVersion().startsWith(QLatin1String("SQLite 3.")));
}

QTEST_GUILESS_MAIN(tst_ConnectionFactory)
#include "tst_ConnectionFactory.moc"
