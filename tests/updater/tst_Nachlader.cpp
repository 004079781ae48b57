/*
 * Tests the updater in two ways: an UpdaterRun driven in process and shown through UpdaterWindow,
 * and the built updater executable at NACHLADER_PATH started as a separate process. In process, a
 * ScriptedPrompter and a restarter that only records paths stand in for the user and the restart,
 * so nothing real is started. The window test checks the fixed look before the run and the texts
 * after a run given no arguments. The end-to-end test writes a config holding the throwaway public
 * key, a shell-script target and a local HTTP server serving the new script and its signature,
 * then checks that the file was replaced and the new script ran.
 */
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/ThrowAwayKey.h"
#include "updater/UpdaterRun.h"
#include "updater/UpdaterSeams.h"
#include "updater/UpdaterWindow.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts nothing: it only appends each path to opened and reports success, so a test can check
// whether, and with which path, a restart was asked for.
class RecordingRestarter final : public Restarter {
public:
    bool open(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// Returns false if the file cannot be opened or the write is short; only when executable is set
// does it add owner execute permission, after closing, and report whether that succeeded.
bool writeFile(const QString &path, const QByteArray &data, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A file that cannot be read yields an empty array, so a missing file never equals any non-empty
// expected content.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The updater program: its window, and the real program run end to end.
class tst_Nachlader : public QObject {
    Q_OBJECT
private slots:
    void windowShowsTheRun();
    void withoutArgumentsRunsNothing();
    void replacesDummyProgramAndStartsIt();

private:
    TestEnvironment m_env;
    ThrowAwayKey m_key;
};

void tst_Nachlader::windowShowsTheRun()
{
    ScriptedPrompter prompter;
    RecordingRestarter restarter;
    // The empty argument list gives the run neither a target nor an address, which leads to the
    // end texts checked below and to no restart.
    UpdaterRun run({}, prompter, restarter, m_key.publicKey(), UpdaterTimings::fast());
    UpdaterWindow window(run);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("          SARVIK   NACHLADER"));
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                      | Qt::WindowCloseButtonHint)));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xBF));
    QCOMPARE(window.group()->title(), QStringLiteral("       Sarvik - Updater  (XP Vista)  "));
    QCOMPARE(window.rightsLabel()->text(), QStringLiteral("Bitte warten"));
    QCOMPARE(window.progressLabel()->text(), QStringLiteral("Updaten "));
    QCOMPARE(window.progressBar()->value(), window.progressBar()->minimum());
    // The lamp colour is read from the rendered pixel at its centre, so the check covers what is
    // actually painted, not just a stored value.
    QCOMPARE(window.lamp()->grab().toImage().pixelColor(window.lamp()->rect().center()), QColor(Qt::red));
    // A screenshot is saved only when KALIDOR_GRAB_DIR is set and non-empty; the test passes
    // either way.
    if (const QByteArray dir = qgetenv("KALIDOR_GRAB_DIR"); !dir.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("nachlader.png")));

    // The spy is connected before start() so that a finished signal emitted early is still
    // counted.
    QSignalSpy finished(&run, &UpdaterRun::finished);
    run.start();
    QVERIFY(finished.wait(30000));
    QCOMPARE(window.progressLabel()->text(), QStringLiteral("Starten Sie Update vom Hauptprogrann"));
    QCOMPARE(window.rightsLabel()->text(), QStringLiteral("Sie haben keine Adminrechte, das Update könnte scheitern"));
    QCOMPARE(window.lamp()->grab().toImage().pixelColor(window.lamp()->rect().center()), QColor(Qt::red));
    QVERIFY(restarter.opened.isEmpty());
}

void tst_Nachlader::withoutArgumentsRunsNothing()
{
    QProcess updater;
    // Only the --fast option and no target or address, so the process is expected to exit normally
    // with code 1.
    updater.start(QStringLiteral(NACHLADER_PATH), {QStringLiteral("--fast")});
    QVERIFY(updater.waitForFinished(60000));
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QCOMPARE(updater.exitCode(), 1);
}

void tst_Nachlader::replacesDummyProgramAndStartsIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The installation's key, where the updater reads it (system-scope settings).
    const QString system = dir.filePath(QStringLiteral("system"));
    QVERIFY(QDir().mkpath(system + QStringLiteral("/Sarvik")));
    // The key goes in as hex under UpdatePublicKey in Sarvik/Kalidor.conf below the folder that
    // XDG_CONFIG_DIRS will name.
    QVERIFY(writeFile(system + QStringLiteral("/Sarvik/Kalidor.conf"),
                      "[General]\nUpdatePublicKey=" + m_key.publicHex().toLatin1() + "\n", false));
    const QString folder = dir.filePath(QStringLiteral("programm"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/kalidor");
    // The old script writes "alt" into a file named lief next to itself and the new one writes
    // "neu", so the content of lief shows which version was last started.
    QVERIFY(writeFile(target, "#!/bin/sh\necho alt > \"$(dirname \"$0\")/lief\"\n", true));
    const QByteArray next = "#!/bin/sh\necho neu > \"$(dirname \"$0\")/lief\"\n";
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.serve("/update/Kalidor", next);
    server.serve("/update/Kalidor.sig", m_key.sign(next));

    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both XDG variables point into the temporary folder, so the updater finds the system-scope
    // config there and keeps any user settings under "user" apart from the real ones.
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), system);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("user")));
    updater.setProcessEnvironment(environment);
    updater.start(QStringLiteral(NACHLADER_PATH),
                  {QStringLiteral("--fast"), target, server.address() + QStringLiteral("/update/Kalidor")});
    QVERIFY(updater.waitForStarted());
    // The test's own event loop serves the updater's requests meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(updater.state() == QProcess::NotRunning, 60000);
    // Exit code 0 marks a successful replacement, as opposed to the 1 given when arguments are
    // missing.
    QCOMPARE(updater.exitCode(), 0);
    QCOMPARE(contents(target), next);
    QVERIFY(QFileInfo(target).isExecutable());
    // The new program was started again.
    QTRY_COMPARE_WITH_TIMEOUT(contents(folder + QStringLiteral("/lief")), QByteArray("neu\n"), 30000);
    // Exactly two requests, the file first and then its signature.
    QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/update/Kalidor", "/update/Kalidor.sig"}));
}

QTEST_MAIN(tst_Nachlader)
#include "tst_Nachlader.moc"
