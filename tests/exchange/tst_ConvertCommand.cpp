/*
 * Runs the program as a child process with no display and a home folder of its own, converting
 * legacy fixtures copied into a temporary folder, and checks the exit code, the stderr text and
 * the file produced. A damaged source is made by cutting the last 4096 bytes off the register
 * fixture. The rows run in order and share the folder: "target exists" relies on "module" having
 * already written Modul.kbb.
 */
#include "db/ConnectionFactory.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// "kalidor --convert OLD NEW" as a script runs it: no display, no platform given, German messages
// on stderr ending with a line break, the exit status telling success.
class tst_ConvertCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convert_data();
    void convert();

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

void tst_ConvertCommand::initTestCase()
{
    // Starts from the current environment so that paths and libraries still resolve.
    m_environment = QProcessEnvironment::systemEnvironment();
    // With these variables gone the program has no window system to reach and must work without
    // one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(QString::fromLatin1(name));
    // Settings stay in the test's folder.
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("system")));
}

void tst_ConvertCommand::convert_data()
{
    QTest::addColumn<QString>("fixture"); // empty: a damaged file
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("register") << "legacy-register.czw" << "Lager.czw" << 0 << "Messmittelregister übernommen: 104 Zeilen in ";
    QTest::newRow("module") << "legacy-module.kbb" << "Modul.kbb" << 0 << "Prüfmodul übernommen: 16 Zeilen in ";
    QTest::newRow("damaged") << "" << "Kaputt.czw" << 1 << "Die Datei ist beschädigt oder unvollständig";
    QTest::newRow("target exists") << "legacy-module.kbb" << "Modul.kbb" << 1 << "ist schon vorhanden.";
}

void tst_ConvertCommand::convert()
{
    QFETCH(QString, fixture);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Each source is copied once; rows that use the same fixture reuse that copy.
    const QString source = m_dir.filePath(QStringLiteral("alt-") + (fixture.isEmpty() ? QStringLiteral("kaputt.czw") : fixture));
    if (!QFile::exists(source)) {
        QFile in(QStringLiteral(KALIDOR_LEGACY_FIXTURES "/") + (fixture.isEmpty() ? QStringLiteral("legacy-register.czw") : fixture));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // Drops the last 4096 bytes to make the file unreadable as a register.
        if (fixture.isEmpty())
            bytes.chop(4096);
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(KALIDOR_PROGRAM), {QStringLiteral("--convert"), source, m_dir.filePath(target)});
    // Allows up to two minutes; a run that takes longer fails here.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), status);
    QVERIFY2(errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    if (status == 0) {
        // The new file belongs to this installation (the default database password).
        auto connection = ConnectionFactory::open(m_dir.filePath(target), Connection::Mode::ReadOnly, TestRegister::password());
        QVERIFY(connection);
    } else if (fixture.isEmpty()) {
        // Only a damaged source must leave no target; in "target exists" the file from the earlier
        // row is still there.
        QVERIFY(!QFile::exists(m_dir.filePath(target)));
    }
}

QTEST_GUILESS_MAIN(tst_ConvertCommand)
#include "tst_ConvertCommand.moc"
