/*
 * Checks the version record from ProgramVersion::current(). It also starts the built program with
 * --version and no display settings, and checks that it prints the product name and file version
 * and exits normally with code 0.
 */
#include "common/ProgramVersion.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The program's version information, and "kalidor --version" printing it without a display.
class tst_ProgramVersion : public QObject {
    Q_OBJECT
private slots:
    void versionRecord();
    void commandLinePrintsVersion();
};

void tst_ProgramVersion::versionRecord()
{
    const ProgramVersion v = ProgramVersion::current();
    // The file version must be exactly four dot-separated numbers with nothing around them; on
    // failure the message shows the actual text.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(v.fileVersion).hasMatch(),
             qPrintable(v.fileVersion));
    QCOMPARE(v.productName, QStringLiteral("Kalidor Prüfmodul"));
    QCOMPARE(v.originalFilename, QStringLiteral("Kalidor"));
    QCOMPARE(v.internalName, QStringLiteral("Kalidor"));
}

void tst_ProgramVersion::commandLinePrintsVersion()
{
    QProcess kalidor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the program has no display to connect to, so it has to print and
    // exit without opening a window.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    kalidor.setProcessEnvironment(environment);
    kalidor.start(QStringLiteral(KALIDOR_PATH), {QStringLiteral("--version")});
    // Fails if the program has not finished within 30 seconds.
    QVERIFY(kalidor.waitForFinished(30000));
    QCOMPARE(kalidor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kalidor.exitCode(), 0);
    // The whole standard output is compared, so any extra output fails the test.
    QCOMPARE(QString::fromUtf8(kalidor.readAllStandardOutput()),
             QStringLiteral("Kalidor Prüfmodul %1\n").arg(ProgramVersion::current().fileVersion));
}

QTEST_GUILESS_MAIN(tst_ProgramVersion)
#include "tst_ProgramVersion.moc"
