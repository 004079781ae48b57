/*
 * Tests UpdaterRun without its window against an in-process LocalHttpServer and a dummy target in
 * a temporary folder. init() runs before every test and builds fresh state: an executable old
 * script named kalidor, a server serving the new program and its signature under m_key, and a new
 * prompter and restarter. The run() helper constructs the run, checks its starting texts, starts
 * it and waits until finished has been emitted exactly once; tests then inspect the outcome, the
 * prompter's messages, the server's requests, the files left in the folder and the restarter's
 * paths. Side files are named after the target: the download with "Updat" appended and the
 * moved-aside old file with "Alt". FailingRenames is injected as the FileOperations to make chosen
 * renames fail.
 */
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/ThrowAwayKey.h"
#include "updater/UpdaterRun.h"
#include "updater/UpdaterSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Expected message texts, compared exactly with what the prompter or the run shows.
const QString kStartFromMain = QStringLiteral("Starten Sie Update vom Hauptprogrann");
const QString kNoConnection = QStringLiteral("Leider \n\nKann keine Verbindung herstellen.\n\nBitte wiederholen Sie den "
                                             "\nVorgang später noch einmal oder als Administrator.");
const QString kOldNotMoved = QStringLiteral("Fehler - Kann die alte Datei nicht löschen");
const QString kNewNotRenamed = QStringLiteral("Fehler - Kann die neu Datei nicht benennen");

// Records which file would be opened again.
class RecordingRestarter final : public Restarter {
public:
    bool open(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// The real file operations, except the renames named to fail (as a locked file would).
class FailingRenames final : public FileOperations {
public:
    bool rename(const QString &from, const QString &to) override
    {
        renames << QFileInfo(from).fileName() + QStringLiteral(" > ") + QFileInfo(to).fileName();
        if (failing.contains(renames.last()))
            return false;
        return FileOperations::rename(from, to);
    }
    QStringList failing; // "from > to" by file names
    QStringList renames;
};

// An unreadable file yields the marker "<fehlt>" instead of an empty array, so a missing file is
// told apart from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

} // namespace

// The updater's run without its window, against a server on 127.0.0.1 and a dummy target in a
// temporary folder.
class tst_UpdaterRun : public QObject {
    Q_OBJECT
private slots:
    void init();

    void missingArguments_data();
    void missingArguments();
    void replacesTargetAndRestartsIt();
    void earlierDownloadIsOverwritten();
    void helpFileIsReplacedAndOpened();
    void downloadFailures_data();
    void downloadFailures();
    void signatureRefused_data();
    void signatureRefused();
    void oldFileCannotBeMoved();
    void newFileCannotTakeTheName();
    void restoreFailsTooRestartsOldFileWhereItLies();
    void rightsOfTheTargetFolder();
    void neverWritesIntoSystemFolders_data();
    void neverWritesIntoSystemFolders();

private:
    // files is passed to UpdaterRun as given, nullptr when a test injects nothing; timings default
    // to the fast set.
    void run(const QStringList &arguments, FileOperations *files = nullptr, UpdaterTimings timings = UpdaterTimings::fast());
    QString target() const { return m_dir->filePath(QStringLiteral("kalidor")); }
    QString address() const { return m_server->address() + QStringLiteral("/update/Kalidor"); }
    void checkOldTargetKept();

    TestEnvironment m_env;
    ThrowAwayKey m_key;
    ThrowAwayKey m_foreignKey;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<RecordingRestarter> m_restarter;
    std::unique_ptr<UpdaterRun> m_run;
    const QByteArray m_old = QByteArrayLiteral("#!/bin/sh\necho alt\n");
    // 19 bytes of script plus 300000 '#' gives 300019 bytes, far more than the old file, so
    // progress and replacement are checked on a sizeable download.
    const QByteArray m_new = QByteArray("#!/bin/sh\necho neu\n") + QByteArray(300000, '#');
};

void tst_UpdaterRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(m_old);
    old.close();
    // Owner and group execute bits, so the tests can check that the replaced file stays
    // executable.
    QVERIFY(old.setPermissions(old.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup));
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    m_server->serve("/update/Kalidor", m_new);
    m_server->serve("/update/Kalidor.sig", m_key.sign(m_new));
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_restarter = std::make_unique<RecordingRestarter>();
}

void tst_UpdaterRun::run(const QStringList &arguments, FileOperations *files, UpdaterTimings timings)
{
    m_run = std::make_unique<UpdaterRun>(arguments, *m_prompter, *m_restarter, m_key.publicKey(), timings, files);
    // The starting texts and the red lamp are checked right after construction, before start()
    // changes anything.
    QCOMPARE(m_run->rightsText(), QStringLiteral("Bitte warten"));
    QCOMPARE(m_run->progressText(), QStringLiteral("Updaten "));
    QCOMPARE(m_run->lampColour(), QColor(Qt::red));
    QSignalSpy finished(m_run.get(), &UpdaterRun::finished);
    m_run->start();
    QVERIFY(finished.wait(60000));
    // A count of one means finished is emitted once per run, never repeated.
    QCOMPARE(finished.count(), 1);
}

// Shared by the failure tests: the old content is intact, still executable and was restarted under
// its original path.
void tst_UpdaterRun::checkOldTargetKept()
{
    QCOMPARE(contents(target()), m_old);
    QVERIFY(QFileInfo(target()).isExecutable());
    QCOMPARE(m_restarter->opened, QStringList{target()});
}

void tst_UpdaterRun::missingArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("target only") << QStringList{QStringLiteral("kalidor")};
}

void tst_UpdaterRun::missingArguments()
{
    QFETCH(QStringList, arguments);
    // The "target only" row swaps its placeholder for the real temporary path, so the run gets a
    // target but no address.
    if (!arguments.isEmpty())
        arguments = QStringList{target()};
    run(arguments);
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::MissingArguments);
    QCOMPARE(m_run->progressText(), kStartFromMain);
    QVERIFY(!m_run->lampOn());
    QCOMPARE(m_run->lampColour(), QColor(Qt::red));
    QVERIFY(m_prompter->records().isEmpty());
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(m_restarter->opened.isEmpty()); // nothing is run again
    // No download or aside file was created next to the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kalidor")});
}

void tst_UpdaterRun::replacesTargetAndRestartsIt()
{
    run({target(), address()});
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::Replaced);
    QVERIFY(m_prompter->records().isEmpty());
    QCOMPARE(contents(target()), m_new);
    QVERIFY(QFileInfo(target()).isExecutable());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kalidor")});
    QCOMPARE(m_restarter->opened, QStringList{target()});
    QCOMPARE(m_run->progressText(), QStringLiteral("Das Updat ist abgeschlossen.\nStarte kalidor wieder."));
    QCOMPARE(m_run->rightsText(), QStringLiteral("Sie haben  Adminrechte, das Update ist möglich"));
    // Both maximum and value equal the download size, 300019 bytes, so the bar ends full.
    QCOMPARE(m_run->progressMaximum(), m_new.size());
    QCOMPARE(m_run->progressValue(), m_new.size());
    QVERIFY(!m_run->lampOn());
    // Success turns the lamp green, while the missing-arguments case keeps it red.
    QCOMPARE(m_run->lampColour(), QColor(0x00, 0xFF, 0x00));
    // The program file, then its signature, asked for as the updater always asked.
    QCOMPARE(m_server->requestedPaths(), (QList<QByteArray>{"/update/Kalidor", "/update/Kalidor.sig"}));
    const LocalHttpServer::Request &request = m_server->requests().first();
    QCOMPARE(request.headers.value("referer"), QByteArray("Sarvik"));
    QCOMPARE(request.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1"));
}

void tst_UpdaterRun::earlierDownloadIsOverwritten()
{
    // A leftover download of 600000 bytes, larger than the 300019 of m_new, shows that the old one
    // is truncated rather than partly overwritten; an empty Alt file is left too, and afterwards
    // only kalidor may remain.
    QFile stale(target() + QStringLiteral("Updat"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(600000, 'x'));
    stale.close();
    QFile aside(target() + QStringLiteral("Alt"));
    QVERIFY(aside.open(QIODevice::WriteOnly));
    aside.close();
    run({target(), address()});
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::Replaced);
    QCOMPARE(contents(target()), m_new);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kalidor")});
}

void tst_UpdaterRun::helpFileIsReplacedAndOpened()
{
    const QString help = m_dir->filePath(QStringLiteral("KalidorHelp.chm"));
    QFile empty(help);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QByteArray helpFile = "ITSF Hilfe";
    m_server->serve("/update/KalidorHelp.chm", helpFile);
    m_server->serve("/update/KalidorHelp.chm.sig", m_key.sign(helpFile));
    // A help file is handled like the program: downloaded with its own signature, put in place and
    // passed to the restarter, with its file name in the end text.
    run({help, m_server->address() + QStringLiteral("/update/KalidorHelp.chm")});
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::Replaced);
    QCOMPARE(contents(help), helpFile);
    // The target was not executable before, and the replacement adds no execute bit.
    QVERIFY(!QFileInfo(help).isExecutable());
    QCOMPARE(m_restarter->opened, QStringList{help});
    QCOMPARE(m_run->progressText(), QStringLiteral("Das Updat ist abgeschlossen.\nStarte KalidorHelp.chm wieder."));
}

void tst_UpdaterRun::downloadFailures_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("file not found") << "404";
    QTest::newRow("no server") << "closed";
    QTest::newRow("server silent past the time-out") << "silent";
    QTest::newRow("download file cannot be made") << "nofile";
}

void tst_UpdaterRun::downloadFailures()
{
    QFETCH(QString, server);
    QString from = address();
    UpdaterTimings timings = UpdaterTimings::fast();
    // Each row breaks the download in its own way; the outcome, the single error message and the
    // kept old target must be the same for all of them.
    if (server == QLatin1String("404")) {
        from = m_server->address() + QStringLiteral("/update/Gibtsnicht");
    } else if (server == QLatin1String("closed")) {
        // The port comes from LocalHttpServer::closedPort(), so this address is not the running
        // server.
        from = QStringLiteral("http://127.0.0.1:%1/update/Kalidor").arg(LocalHttpServer::closedPort());
    } else if (server == QLatin1String("silent")) {
        m_server->setSilent(true);
        // The read time-out is cut to 300 ms so that the silent server makes the run fail quickly.
        timings.readTimeoutMs = 300;
    } else if (server == QLatin1String("nofile")) {
        // A folder where the download file should be.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("kalidorUpdat")));
    }
    run({target(), from}, nullptr, timings);
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::DownloadFailed);
    QCOMPARE(m_prompter->messages(), QStringList{kNoConnection});
    QCOMPARE(m_prompter->records().first().kind, Prompter::Kind::Error);
    checkOldTargetKept();
}

void tst_UpdaterRun::signatureRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("program tampered") << "tampered";
    QTest::newRow("signature missing") << "unsigned";
    QTest::newRow("signed with another key") << "foreign";
}

void tst_UpdaterRun::signatureRefused()
{
    QFETCH(QString, kind);
    // Three ways to break the check: the file is changed after signing, the signature is removed,
    // or the signature comes from the other throwaway key.
    if (kind == QLatin1String("tampered"))
        m_server->serve("/update/Kalidor", m_new + "\nrm -rf ~\n");
    else if (kind == QLatin1String("unsigned"))
        m_server->remove("/update/Kalidor.sig");
    else
        m_server->serve("/update/Kalidor.sig", m_foreignKey.sign(m_new));
    run({target(), address()});
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::SignatureRefused);
    QCOMPARE(m_prompter->messages().size(), 1);
    // Only the prefix is checked, as the text after it may differ between the three rows.
    QVERIFY(m_prompter->lastMessage().startsWith(QStringLiteral("Fehler - ")));
    QCOMPARE(m_prompter->records().first().kind, Prompter::Kind::Error);
    // The download is gone, the old program stays and runs again.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("kalidor")});
    checkOldTargetKept();
}

void tst_UpdaterRun::oldFileCannotBeMoved()
{
    FailingRenames files;
    // The first rename, moving the old file aside, is refused.
    files.failing << QStringLiteral("kalidor > kalidorAlt");
    run({target(), address()}, &files);
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::OldNotMoved);
    QCOMPARE(m_prompter->messages(), QStringList{kOldNotMoved});
    QCOMPARE(m_prompter->records().first().kind, Prompter::Kind::Error);
    checkOldTargetKept();
    // After this failure the finished download is left in place under its "Updat" name.
    QCOMPARE(contents(target() + QStringLiteral("Updat")), m_new); // the download remains
}

void tst_UpdaterRun::newFileCannotTakeTheName()
{
    FailingRenames files;
    files.failing << QStringLiteral("kalidorUpdat > kalidor");
    run({target(), address()}, &files);
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::NewNotRenamed);
    QCOMPARE(m_prompter->messages(), QStringList{kNewNotRenamed});
    // The expected order: move the old file aside, try to move the download into its place, and
    // after that fails move the old file back.
    QCOMPARE(files.renames, (QStringList{QStringLiteral("kalidor > kalidorAlt"), QStringLiteral("kalidorUpdat > kalidor"),
                                         QStringLiteral("kalidorAlt > kalidor")}));
    checkOldTargetKept();
    // Restoring the old file consumed the "Alt" name.
    QVERIFY(!QFileInfo::exists(target() + QStringLiteral("Alt")));
}

void tst_UpdaterRun::restoreFailsTooRestartsOldFileWhereItLies()
{
    FailingRenames files;
    // Refusing the move back as well leaves the old program under its "Alt" name, and that is the
    // path restarted.
    files.failing << QStringLiteral("kalidorUpdat > kalidor") << QStringLiteral("kalidorAlt > kalidor");
    run({target(), address()}, &files);
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::NewNotRenamed);
    QCOMPARE(m_prompter->messages(), QStringList{kNewNotRenamed});
    const QString aside = target() + QStringLiteral("Alt");
    QCOMPARE(contents(aside), m_old);
    QCOMPARE(m_restarter->opened, QStringList{aside});
}

void tst_UpdaterRun::rightsOfTheTargetFolder()
{
    // true for an existing file in the writable temporary folder, false for a target in a folder
    // that does not exist and for an empty path.
    QVERIFY(mayReplace(target()));
    QVERIFY(!mayReplace(m_dir->filePath(QStringLiteral("fehlt/kalidor"))));
    QVERIFY(!mayReplace(QString()));
}

QTEST_GUILESS_MAIN(tst_UpdaterRun)
#include "tst_UpdaterRun.moc"

void tst_UpdaterRun::neverWritesIntoSystemFolders_data()
{
    // Four ways of naming a target that lies below /usr: directly, through "..", through a linked
    // folder, and as a link to a file there.
    QTest::addColumn<QString>("kind");
    QTest::newRow("program in /usr/bin") << "usr-bin";
    QTest::newRow("path with .. into /usr") << "dotdot";
    QTest::newRow("folder link into /usr") << "folder-link";
    QTest::newRow("program link to a file in /usr") << "file-link";
}

// A target below /usr belongs to the package manager: the updater asks the server nothing and
// puts no file there, not even its download, whatever rights it has.
void tst_UpdaterRun::neverWritesIntoSystemFolders()
{
    QFETCH(QString, kind);
    // The process id in the name keeps it from matching any real file below /usr.
    const QString name = QStringLiteral("kalidor-nachlader-test-%1").arg(QCoreApplication::applicationPid());
    QString given;     // the target as the updater is given it
    QString written;   // where its download would land
    if (kind == QLatin1String("usr-bin")) {
        given = QStringLiteral("/usr/bin/") + name;
        written = given;
    } else if (kind == QLatin1String("dotdot")) {
        // "/usr/local/../share" resolves to /usr/share, which is where the download would land.
        given = QStringLiteral("/usr/local/../share/") + name;
        written = QStringLiteral("/usr/share/") + name;
    } else if (kind == QLatin1String("folder-link")) {
        // programme inside the temporary folder is a link to /usr/share, so the given path looks
        // local but points below /usr.
        QVERIFY(QFile::link(QStringLiteral("/usr/share"), m_dir->filePath(QStringLiteral("programme"))));
        given = m_dir->filePath(QStringLiteral("programme/")) + name;
        written = QStringLiteral("/usr/share/") + name;
    } else {
        // The target becomes a link to /usr/bin/env; the side files are checked next to the link
        // itself.
        QVERIFY(QFile::remove(target()));
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/env"), target()));
        given = target();
        written = target();
    }
    run({given, address()});
    QCOMPARE(m_run->outcome(), UpdaterRun::Outcome::SystemFolder);
    // The refusal happens before any request, so the server saw nothing at all.
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(!QFileInfo::exists(written + QStringLiteral("Updat")));
    QVERIFY(!QFileInfo::exists(written + QStringLiteral("Alt")));
    QCOMPARE(m_prompter->messages().size(), 1);
    QCOMPARE(m_prompter->records().first().kind, Prompter::Kind::Error);
    QCOMPARE(m_prompter->messages().first(),
             QStringLiteral("Die Datei %1 gehört zu einem Paket des Systems; der Nachlader ersetzt nichts unter /usr.\n\n"
                            "Bitte installieren Sie die neue Version mit der Aktualisierungsverwaltung Ihres Systems.")
                 .arg(QFileInfo(given).absoluteFilePath()));
    QVERIFY(m_restarter->opened.isEmpty());
    // The link still points at /usr/bin/env, so the updater did not replace it.
    if (kind == QLatin1String("file-link"))
        QCOMPARE(QFileInfo(target()).symLinkTarget(), QStringLiteral("/usr/bin/env"));
}
