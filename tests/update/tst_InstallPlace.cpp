/*
 * Checks whether paths count as belonging to the system's package manager, and how
 * InstallPlace::resolved turns a path into its real location. The first two slots are a plain data
 * table. The third builds symbolic links in a temporary folder that is removed again at the end.
 */
#include "update/InstallPlace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which places belong to the system's package manager.
class tst_InstallPlace : public QObject {
    Q_OBJECT
private slots:
    void systemOwned_data();
    void systemOwned();
    void resolvedFollowsLinks();
};

// Per the rows, a path is owned when, after removing "..", "." and doubled slashes, it is /usr
// itself or lies below it, /usr/local included. The match is on whole folder names, so /usrdata
// and /home/usr do not count. Relative and empty paths are never owned.
void tst_InstallPlace::systemOwned_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("owned");
    QTest::newRow("package's program") << "/usr/bin/kalidor" << true;
    QTest::newRow("package's data") << "/usr/share/applications/x.desktop" << true;
    QTest::newRow("/usr itself") << "/usr" << true;
    QTest::newRow("/usr with slash") << "/usr/" << true;
    QTest::newRow("local programs") << "/usr/local/bin/kalidor" << true;
    QTest::newRow("dot-dot into /usr") << "/opt/../usr/bin/kalidor" << true;
    QTest::newRow("doubled slashes") << "//usr//bin/kalidor" << true;
    QTest::newRow("dot-dot out of /usr") << "/usr/../opt/kalidor/kalidor" << false;
    QTest::newRow("own folder") << "/opt/kalidor/kalidor" << false;
    QTest::newRow("home") << "/home/werkstatt/kalidor/kalidor" << false;
    QTest::newRow("look-alike name") << "/usrdata/kalidor" << false;
    QTest::newRow("usr deeper down") << "/home/usr/bin/kalidor" << false;
    QTest::newRow("relative path") << "usr/bin/kalidor" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_InstallPlace::systemOwned()
{
    QFETCH(QString, path);
    QFETCH(bool, owned);
    QCOMPARE(InstallPlace::systemOwned(path), owned);
}

void tst_InstallPlace::resolvedFollowsLinks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder may itself lie behind a link, and resolved gives canonical paths, so
    // the expected paths are built from the canonical folder.
    const QString real = QDir(dir.path()).canonicalPath();
    // A link to a program in /usr, a link to a folder in /usr, a plain file, a file not there yet.
    QVERIFY(QFile::link(QStringLiteral("/usr/bin/env"), dir.filePath(QStringLiteral("kalidor"))));
    QVERIFY(QFile::link(QStringLiteral("/usr/bin"), dir.filePath(QStringLiteral("programme"))));
    QFile plain(dir.filePath(QStringLiteral("eigenes")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QCOMPARE(InstallPlace::resolved(dir.filePath(QStringLiteral("kalidor"))), QStringLiteral("/usr/bin/env"));
    // Only the existing part of the path is resolved, and the missing last name is kept:
    // "programme/neu" leads into /usr/bin.
    QCOMPARE(InstallPlace::resolved(dir.filePath(QStringLiteral("programme/neu"))), QStringLiteral("/usr/bin/neu"));
    QCOMPARE(InstallPlace::resolved(dir.filePath(QStringLiteral("eigenes"))), real + QStringLiteral("/eigenes"));
    QCOMPARE(InstallPlace::resolved(dir.filePath(QStringLiteral("neu"))), real + QStringLiteral("/neu"));
    // When nothing on the path exists, ".." is still removed by text alone.
    QCOMPARE(InstallPlace::resolved(QStringLiteral("/gibt/es/nicht/../kalidor")), QStringLiteral("/gibt/es/kalidor"));
}

QTEST_GUILESS_MAIN(tst_InstallPlace)
#include "tst_InstallPlace.moc"
