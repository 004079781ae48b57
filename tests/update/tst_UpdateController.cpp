#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/ThrowAwayKey.h"
#include "update/HttpFetch.h"
#include "update/UpdateController.h"
#include "update/UpdaterLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <memory>

namespace {

// These are the exact texts the prompter must receive, including their unusual spacing and
// spelling; any change to the controller's wording has to be made here as well.
const QString kAskCheck = QStringLiteral("Möchten Sie überprüfen,  ob    eine  neue Programmversion verfügbar ist.");
const QString kNoConnection = QStringLiteral("Keine Verbindung möglich");
const QString kNewest = QStringLiteral("Sie haben die neuste Version.\n\n Besuchen Sie doch mal Sarvik ");
const QString kUpdaterFailed = QStringLiteral(" Updater fehler ");
const QString kStarting =
    QStringLiteral("Das Updat wird gestartet.\n\nBitte beachten Sie  die Benutzerkontosteuerung in der Taskleiste.\n");
const QString kHelpFailed = QStringLiteral("Ein Fehler ?");
const QString kUseSystemTool = QStringLiteral(
    "Kalidor ist als Paket des Systems installiert und wird nicht vom Nachlader ersetzt.\n\n"
    "Bitte installieren Sie die neue Version mit der Aktualisierungsverwaltung Ihres Systems.");

// Builds the expected message for opening a downloaded package, with the package path set between
// the two fixed parts.
QString openingPackage(const QString &path)
{
    return QStringLiteral("Das neue Paket wird jetzt mit der Paketinstallation des Systems geöffnet:\n") + path
        + QStringLiteral("\n\nStarten Sie Kalidor nach der Installation bitte neu.");
}

QString offer(const QString &serverText)
{
    return QStringLiteral("Aktuelle = 3.0.3.1\nEine andere Version ist verfügbar\n") + serverText
        + QStringLiteral("\nMöchten Sie die Neue installieren?");
}

// Records what would be started instead of starting it.
class RecordingLauncher final : public UpdaterLauncher {
public:
    // Stores the program and its arguments, and returns `succeeds`, so a test can simulate a
    // failed start without running anything.
    bool launch(const QString &program, const QStringList &arguments) override
    {
        launches.append({program, arguments});
        return succeeds;
    }
    // Stores the path of the file to be opened, and returns `opens` so a test can simulate that
    // the desktop refused to open it.
    bool openWithDesktop(const QString &file) override
    {
        opened.append(file);
        return opens;
    }
    QList<QPair<QString, QStringList>> launches;
    QStringList opened;
    bool succeeds = true;
    bool opens = true;
};

} // namespace

// The update check and the start of the updater against a server on 127.0.0.1.
class tst_UpdateController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sameVersion_data();
    void sameVersion();
    void installationSettings();
    void links();

    void declinedCheckAsksNothingOfTheServer();
    void sameVersionOnServer();
    void versionFileFailures_data();
    void versionFileFailures();
    void otherVersionShowsWholeText_data();
    void otherVersionShowsWholeText();
    void updateFetchesVerifiesAndLaunches();
    void presentUpdaterIsNotFetched();
    void updaterFetchFailures_data();
    void updaterFetchFailures();
    void presentUpdaterTamperedIsNotLaunched();
    void failedLaunchStillEndsProgram();
    void updateWithoutCheck();
    void updateWithoutCheckNeedsVerifiedUpdater();
    void helpUpdate();
    void helpUpdateDeclined();
    void helpUpdateWithoutUpdater();

    void packagedProgram_data();
    void packagedProgram();
    void packagedUpdateOpensSignedPackage();
    void packagedUpdateWithoutGoodPackage_data();
    void packagedUpdateWithoutGoodPackage();
    void packagedPackageNotOpened();
    void packagedUpdateWithoutCheckAndHelpSayUseTheSystem();

private:
    // A controller for a program installed from the package (in /usr/bin).
    void makePackaged();
    // Server path of the package, which the packaged-install flow requests after the version file.
    QByteArray packageServerPath() const { return "/update/" + UpdateController::packageFileName().toLatin1(); }
    QString downloads() const { return m_dir->filePath(QStringLiteral("Downloads")); }
    void serveSigned(const QByteArray &path, const QByteArray &body);
    void placeUpdater(const QByteArray &content, const QByteArray &signature);
    QString programPath() const { return m_dir->filePath(QStringLiteral("kalidor")); }
    QString updaterPath() const { return m_dir->filePath(UpdateController::updaterFileName()); }
    // The updater's name on the server gets the same platform suffix as the program address that
    // is passed to the updater.
    QByteArray updaterServerPath() const { return "/update/Nachlader" + UpdateController::programSuffix().toLatin1(); }
    QString programAddress() const
    {
        // Download address of the new program; the controller passes it to the updater as the
        // second argument.
        return m_server->address() + QStringLiteral("/update/Kalidor") + UpdateController::programSuffix();
    }

    TestEnvironment m_env;
    ThrowAwayKey m_key;
    ThrowAwayKey m_foreignKey;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<UpdateController> m_controller;
    // Counts the `quitRequested` emissions of the current controller, so it has to be rebuilt
    // whenever the controller is replaced.
    std::unique_ptr<QSignalSpy> m_quit;
    // A small shell script, so the test can check that a fetched updater is written byte for byte
    // and marked as executable.
    const QByteArray m_updater = QByteArrayLiteral("#!/bin/sh\necho Nachlader\n");
};

void tst_UpdateController::initTestCase()
{
    m_env.setSystemSetting(QStringLiteral("UpdatePublicKey"), m_key.publicHex());
}

void tst_UpdateController::init()
{
    // A new folder for each test keeps an updater or `.sig` file from one test out of the next
    // test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    // `UpdateSettings::load` below reads this setting, so the server address must be written
    // before the controller is built.
    m_env.setSystemSetting(QStringLiteral("UpdateServer"), m_server->address());
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_launcher = std::make_unique<RecordingLauncher>();
    ProgramVersion version = ProgramVersion::current();
    // A fixed version keeps the offer text and the version comparisons the same on every build.
    version.fileVersion = QStringLiteral("3.0.3.1");
    m_controller = std::make_unique<UpdateController>(*m_prompter, *m_launcher, UpdateSettings::load(), version,
                                                      programPath());
    m_quit = std::make_unique<QSignalSpy>(m_controller.get(), &UpdateController::quitRequested);
}

void tst_UpdateController::cleanup()
{
    // A leftover scripted answer means the controller asked fewer questions than the test
    // expected.
    QVERIFY(m_prompter->allAnswersUsed());
    // The spy is dropped before the controller whose signal it watches.
    m_quit.reset();
    m_controller.reset();
}

void tst_UpdateController::serveSigned(const QByteArray &path, const QByteArray &body)
{
    m_server->serve(path, body);
    // The detached signature lies next to the body under the same path plus ".sig". It is signed
    // with `m_key`, whose public key `initTestCase` installed.
    m_server->serve(path + ".sig", m_key.sign(body));
}

void tst_UpdateController::placeUpdater(const QByteArray &content, const QByteArray &signature)
{
    // Places an updater and its `.sig` file next to the program. Content and signature are passed
    // separately so that a test can pair a changed file with the signature of the original.
    QFile updater(updaterPath());
    QVERIFY(updater.open(QIODevice::WriteOnly));
    updater.write(content);
    updater.close();
    QFile sig(updaterPath() + QStringLiteral(".sig"));
    QVERIFY(sig.open(QIODevice::WriteOnly));
    sig.write(signature);
}

void tst_UpdateController::sameVersion_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "3.0.3.1" << "3.0.3.1" << true;
    QTest::newRow("notes after the version") << "3.0.3.1 Neu: schnellere Listen" << "3.0.3.1" << true;
    // A trailing CR/LF after the version still counts as the same version, just like release notes
    // after a blank.
    QTest::newRow("line break after the version") << "3.0.3.1\r\n" << "3.0.3.1" << true;
    QTest::newRow("server newer") << "3.0.4.0" << "3.0.3.1" << false;
    QTest::newRow("server older") << "3.0.2.9" << "3.0.3.1" << false;
    // Both sides are identical eight-character strings, yet this row expects no match, so
    // `sameVersion` is not plain string equality.
    QTest::newRow("eight characters on both sides") << "3.0.10.1" << "3.0.10.1" << false;
    QTest::newRow("empty version file") << "" << "3.0.3.1" << false;
    QTest::newRow("shorter text") << "3.0.3" << "3.0.3.1" << false;
}

void tst_UpdateController::sameVersion()
{
    QFETCH(QString, server);
    QFETCH(QString, program);
    QFETCH(bool, same);
    QCOMPARE(UpdateController::sameVersion(server, program), same);
}

void tst_UpdateController::installationSettings()
{
    // The default transfer time-out is 5000. The silent-server case lowers it to 300 so that the
    // test ends quickly.
    QCOMPARE(m_controller->transferTimeout(), 5000);
    QCOMPARE(m_controller->versionAddress(), m_server->address() + QStringLiteral("/update/Kalidorversion"));
    QCOMPARE(m_controller->helpAddress(), m_server->address() + QStringLiteral("/update/KalidorHelp.chm"));

    // Without installation values the program's own defaults apply; none names a real host.
    for (const char *key : {"UpdateServer", "MakerMail", "ContactForm", "MakerWebPage", "OnlineHelp"})
        m_env.setSystemSetting(QLatin1String(key), QVariant());
    UpdateSettings defaults = UpdateSettings::load();
    for (const QString &value : {defaults.updateServer, defaults.makerMail, defaults.contactForm,
                                 defaults.makerWebPage, defaults.onlineHelp})
        QVERIFY2(value.contains(QLatin1String(".invalid")), qPrintable(value));
    QCOMPARE(defaults.serverAddress(QStringLiteral("/update/x")), QStringLiteral("http://update.example.invalid/update/x"));

    m_env.setSystemSetting(QStringLiteral("UpdateServer"), QStringLiteral("updates.firma.invalid/"));
    m_env.setSystemSetting(QStringLiteral("OnlineHelp"), QStringLiteral("http://hilfe.firma.invalid/"));
    const UpdateSettings company = UpdateSettings::load();
    QCOMPARE(company.serverAddress(QStringLiteral("/update/x")), QStringLiteral("http://updates.firma.invalid/update/x"));
    QCOMPARE(company.onlineHelp, QStringLiteral("http://hilfe.firma.invalid/"));
    // The overrides are removed again so that later tests see the default server address.
    for (const char *key : {"UpdateServer", "OnlineHelp"})
        m_env.setSystemSetting(QLatin1String(key), QVariant());
}

void tst_UpdateController::links()
{
    m_env.setSystemSetting(QStringLiteral("MakerMail"), QStringLiteral("service@firma.invalid"));
    m_env.setSystemSetting(QStringLiteral("ContactForm"), QStringLiteral("http://firma.invalid/formular"));
    ProgramVersion version = ProgramVersion::current();
    version.fileVersion = QStringLiteral("3.0.3.1");
    // The settings are cleared right after construction. The URLs checked below therefore come
    // from the `UpdateSettings` the controller received, not from the current settings.
    const UpdateController controller(*m_prompter, *m_launcher, UpdateSettings::load(), version, programPath());
    m_env.setSystemSetting(QStringLiteral("MakerMail"), QVariant());
    m_env.setSystemSetting(QStringLiteral("ContactForm"), QVariant());

    const QUrl mail = controller.mailUrl();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("service@firma.invalid"));
    const QUrlQuery query(mail);
    // The subject contains the fileVersion set just above, with two blanks before it.
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Aus Kalidor Prüfmodul Version  3.0.3.1"));
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
             QStringLiteral(" Hallo, bitte nur gute Botschaften!"));
    // Encoded for the mail program: no raw blanks or umlauts in the address.
    QVERIFY(!mail.toEncoded().contains(' '));
    QCOMPARE(controller.contactFormUrl(), QUrl(QStringLiteral("http://firma.invalid/formular")));
}

void tst_UpdateController::declinedCheckAsksNothingOfTheServer()
{
    // The first answer declines the check, so the server must receive no request and the program
    // keeps running.
    m_prompter->answer(Prompter::Answer::No);
    m_controller->checkForUpdate();
    QCOMPARE(m_prompter->messages(), QStringList{kAskCheck});
    QCOMPARE(m_prompter->records().first().buttons, Prompter::Buttons::YesNo);
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::sameVersionOnServer()
{
    serveSigned("/update/Kalidorversion", "3.0.3.1");
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    QCOMPARE(m_prompter->messages(), (QStringList{kAskCheck, kNewest}));
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Confirmation);
    // The version file is requested first, then its signature, and nothing else.
    QCOMPARE(m_server->requestedPaths(),
             (QList<QByteArray>{"/update/Kalidorversion", "/update/Kalidorversion.sig"}));
    QCOMPARE(m_server->requests().first().method, QByteArray("GET"));
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::versionFileFailures_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("no server") << "closed";
    QTest::newRow("file not found") << "404";
    QTest::newRow("server silent past the time-out") << "silent";
    QTest::newRow("signature missing") << "unsigned";
    QTest::newRow("forged version text") << "forged";
    QTest::newRow("signed with another key") << "foreign";
}

void tst_UpdateController::versionFileFailures()
{
    QFETCH(QString, server);
    const QByteArray text = "3.0.4.0 Sicherheitsupdate";
    if (server == QLatin1String("closed")) {
        // A port on which nothing listens. The controller is rebuilt because the server address is
        // read from the settings only when it is constructed.
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::closedPort());
        m_env.setSystemSetting(QStringLiteral("UpdateServer"), closed);
        ProgramVersion version = ProgramVersion::current();
        version.fileVersion = QStringLiteral("3.0.3.1");
        m_controller = std::make_unique<UpdateController>(*m_prompter, *m_launcher, UpdateSettings::load(), version,
                                                          programPath());
        m_quit = std::make_unique<QSignalSpy>(m_controller.get(), &UpdateController::quitRequested);
    } else if (server == QLatin1String("silent")) {
        m_server->setSilent(true);
        // The silent server accepts the connection but never answers, so only the shortened
        // time-out can end the transfer.
        m_controller->setTransferTimeout(300);
    } else if (server == QLatin1String("unsigned")) {
        m_server->serve("/update/Kalidorversion", text);
    } else if (server == QLatin1String("forged")) {
        m_server->serve("/update/Kalidorversion", text);
        // The signature is valid for this key but was made over different text, so only the signed
        // bytes count.
        m_server->serve("/update/Kalidorversion.sig", m_key.sign("3.0.3.1"));
    } else if (server == QLatin1String("foreign")) {
        m_server->serve("/update/Kalidorversion", text);
        m_server->serve("/update/Kalidorversion.sig", m_foreignKey.sign(text));
    }
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    // Every failure mode leads to the same "no connection" error and never to an offer.
    QCOMPARE(m_prompter->messages(), (QStringList{kAskCheck, kNoConnection}));
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Error);
    QVERIFY(m_launcher->launches.isEmpty());
    QVERIFY(!QFileInfo::exists(updaterPath()));
    QCOMPARE(m_quit->count(), 0);
    if (server == QLatin1String("silent"))
        QCOMPARE(m_server->requestedPaths(), QList<QByteArray>{"/update/Kalidorversion"});
}

void tst_UpdateController::otherVersionShowsWholeText_data()
{
    QTest::addColumn<QByteArray>("serverText");
    QTest::newRow("newer, with release notes") << QByteArray("3.0.4.0\r\nNeu: Prüflisten drucken schneller.\r\n");
    QTest::newRow("older") << QByteArray("3.0.2.9");
    QTest::newRow("eight characters") << QByteArray("3.0.10.1");
}

void tst_UpdateController::otherVersionShowsWholeText()
{
    QFETCH(QByteArray, serverText);
    serveSigned("/update/Kalidorversion", serverText);
    m_prompter->answer(Prompter::Answer::Yes);
    // The second answer declines the offer, so the updater is never fetched.
    m_prompter->answer(Prompter::Answer::No);
    m_controller->checkForUpdate();
    // The whole server text, including its CR/LF and release notes, appears in the offer. Any
    // version other than the current one is offered, older ones included.
    QCOMPARE(m_prompter->messages(), (QStringList{kAskCheck, offer(QString::fromUtf8(serverText))}));
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Information);
    QCOMPARE(m_prompter->records().last().buttons, Prompter::Buttons::YesNo);
    QCOMPARE(m_server->requests().size(), 2); // declined: the updater is not fetched
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::updateFetchesVerifiesAndLaunches()
{
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    serveSigned(updaterServerPath(), m_updater);
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();

    QCOMPARE(m_prompter->messages(), (QStringList{kAskCheck, offer(QStringLiteral("3.0.4.0")), kStarting}));
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Information);
    QFile updater(updaterPath());
    QVERIFY(updater.open(QIODevice::ReadOnly));
    QCOMPARE(updater.readAll(), m_updater);
    // The fetched updater must be executable by its owner, otherwise it could not be started.
    QVERIFY(updater.permissions() & QFileDevice::ExeOwner);
    QCOMPARE(m_launcher->launches.size(), 1);
    QCOMPARE(m_launcher->launches.first().first, updaterPath());
    // The updater receives the program path in native separators and the download address of the
    // new program.
    QCOMPARE(m_launcher->launches.first().second,
             (QStringList{QDir::toNativeSeparators(programPath()), programAddress()}));
    // `quitRequested` is emitted once, so the updater can replace the running program.
    QCOMPARE(m_quit->count(), 1);
}

void tst_UpdateController::presentUpdaterIsNotFetched()
{
    // A present updater whose signature is valid is used as it is.
    placeUpdater(m_updater, m_key.sign(m_updater));
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    QCOMPARE(m_prompter->lastMessage(), kStarting);
    // Only the version file and its signature are requested; the updater itself is not downloaded.
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_launcher->launches.size(), 1);
    QCOMPARE(m_quit->count(), 1);
}

void tst_UpdateController::updaterFetchFailures_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("updater not on the server") << "404";
    QTest::newRow("updater tampered") << "tampered";
    QTest::newRow("updater signature missing") << "unsigned";
    QTest::newRow("updater signed with another key") << "foreign";
}

void tst_UpdateController::updaterFetchFailures()
{
    QFETCH(QString, server);
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    if (server == QLatin1String("tampered")) {
        // One extra line is appended to the updater while the signature still covers the untouched
        // updater.
        m_server->serve(updaterServerPath(), m_updater + "rm -rf ~\n");
        m_server->serve(updaterServerPath() + ".sig", m_key.sign(m_updater));
    } else if (server == QLatin1String("unsigned")) {
        m_server->serve(updaterServerPath(), m_updater);
    } else if (server == QLatin1String("foreign")) {
        m_server->serve(updaterServerPath(), m_updater);
        m_server->serve(updaterServerPath() + ".sig", m_foreignKey.sign(m_updater));
    }
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    QCOMPARE(m_prompter->lastMessage(), kUpdaterFailed);
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Information);
    // The messages are the question, the offer and then the updater failure, with nothing after
    // it.
    QCOMPARE(m_prompter->messages().size(), 3);
    QVERIFY(m_server->requestedPaths().contains(updaterServerPath()));
    // Nothing is left behind, nothing runs, the program goes on.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::presentUpdaterTamperedIsNotLaunched()
{
    // The changed file next to the program carries the signature of the untouched updater, so it
    // must not be started.
    placeUpdater(m_updater + "# geändert\n", m_key.sign(m_updater));
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    QCOMPARE(m_prompter->lastMessage(), kUpdaterFailed);
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::failedLaunchStillEndsProgram()
{
    placeUpdater(m_updater, m_key.sign(m_updater));
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    // Even when starting the updater fails, the starting message is shown and the program is still
    // asked to quit.
    m_launcher->succeeds = false;
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    QCOMPARE(m_prompter->lastMessage(), kStarting);
    QCOMPARE(m_launcher->launches.size(), 1);
    QCOMPARE(m_quit->count(), 1);
}

void tst_UpdateController::updateWithoutCheck()
{
    placeUpdater(m_updater, m_key.sign(m_updater));
    // With no question, no version check and no download, only the verified local updater is
    // started.
    m_controller->updateWithoutCheck();
    QVERIFY(m_prompter->records().isEmpty());
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(m_launcher->launches.size(), 1);
    QCOMPARE(m_launcher->launches.first().second,
             (QStringList{QDir::toNativeSeparators(programPath()), programAddress()}));
    QCOMPARE(m_quit->count(), 1);
}

void tst_UpdateController::updateWithoutCheckNeedsVerifiedUpdater()
{
    // With no updater present, the controller reports the failure and does not download one.
    m_controller->updateWithoutCheck(); // no updater at all
    QCOMPARE(m_prompter->messages(), QStringList{kUpdaterFailed});
    // An updater signed with the foreign key is treated like a missing one.
    placeUpdater(m_updater, m_foreignKey.sign(m_updater));
    m_controller->updateWithoutCheck();
    QCOMPARE(m_prompter->messages(), (QStringList{kUpdaterFailed, kUpdaterFailed}));
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::helpUpdate()
{
    placeUpdater(m_updater, m_key.sign(m_updater));
    const QString help = m_dir->filePath(QStringLiteral("KalidorHelp.chm"));
    m_prompter->answer(Prompter::Answer::Yes);
    // The help update is confirmed once with Yes/No, then the verified updater is started to
    // replace the help file.
    m_controller->updateHelp();
    QCOMPARE(m_prompter->messages().size(), 1);
    QVERIFY(m_prompter->messages().first().startsWith(
        QStringLiteral("Das Update wird ohne Versionskontrolle durchgeführt.\n\nDas Update kann ohne Folgen")));
    QVERIFY(m_prompter->messages().first().endsWith(
        QStringLiteral("So, mehr fällt mir nicht ein.\n\n\nMöchten Sie die Hilfe updaten.")));
    QCOMPARE(m_prompter->records().first().buttons, Prompter::Buttons::YesNo);
    // An empty help file is created next to the program before the updater is launched.
    QVERIFY(QFileInfo(help).isFile());
    QCOMPARE(QFileInfo(help).size(), 0);
    QCOMPARE(m_launcher->launches.size(), 1);
    QCOMPARE(m_launcher->launches.first().first, updaterPath());
    // The arguments are the help file path and the help address on the server, in the same order
    // as for a program update.
    QCOMPARE(m_launcher->launches.first().second,
             (QStringList{QDir::toNativeSeparators(help), m_server->address() + QStringLiteral("/update/KalidorHelp.chm")}));
    QCOMPARE(m_quit->count(), 1);
    // The controller downloads nothing itself; only the updater would fetch the help.
    QVERIFY(m_server->requests().isEmpty());
}

void tst_UpdateController::helpUpdateDeclined()
{
    placeUpdater(m_updater, m_key.sign(m_updater));
    m_prompter->answer(Prompter::Answer::No);
    m_controller->updateHelp();
    // Declining leaves no help file behind.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("KalidorHelp.chm"))));
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::helpUpdateWithoutUpdater()
{
    // The updater's content does not match its signature, so the help update reports an error and
    // starts nothing.
    placeUpdater(m_updater + "x", m_key.sign(m_updater));
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->updateHelp();
    QCOMPARE(m_prompter->lastMessage(), kHelpFailed);
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Error);
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::makePackaged()
{
    ProgramVersion version = ProgramVersion::current();
    version.fileVersion = QStringLiteral("3.0.3.1");
    // The spy is dropped before the controller it watches is replaced.
    m_quit.reset();
    // A program path under /usr/bin makes the controller treat the program as installed from a
    // package.
    m_controller = std::make_unique<UpdateController>(*m_prompter, *m_launcher, UpdateSettings::load(), version,
                                                      QStringLiteral("/usr/bin/kalidor"));
    // The package download goes into the test's own folder instead of the user's real download
    // folder.
    m_controller->setDownloadFolder(downloads());
    m_quit = std::make_unique<QSignalSpy>(m_controller.get(), &UpdateController::quitRequested);
}

void tst_UpdateController::packagedProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("packaged");
    QTest::newRow("package's place") << "/usr/bin/kalidor" << true;
    // Any path below "/usr/" counts as packaged.
    QTest::newRow("local installation below /usr") << "/usr/local/bin/kalidor" << true;
    QTest::newRow("own folder") << "/opt/kalidor/kalidor" << false;
    QTest::newRow("build folder") << "/home/werkstatt/kalidor/build/src/kalidor" << false;
    // "/usrdata" only shares the letters, so the prefix must end at a path separator.
    QTest::newRow("look-alike folder") << "/usrdata/kalidor" << false;
}

void tst_UpdateController::packagedProgram()
{
    QFETCH(QString, program);
    QFETCH(bool, packaged);
    const UpdateController controller(*m_prompter, *m_launcher, UpdateSettings::load(), ProgramVersion::current(),
                                      program);
    QCOMPARE(controller.packageManaged(), packaged);
    // The controller built in `init` lives in a temporary folder and therefore uses the updater
    // flow.
    QVERIFY(!m_controller->packageManaged()); // the tests' own program lies in a temporary folder
    QVERIFY(UpdateController::packageFileName().startsWith(QLatin1String("kalidor_")));
    QVERIFY(UpdateController::packageFileName().endsWith(QLatin1String(".deb")));
    QCOMPARE(controller.packageAddress(),
             m_server->address() + QStringLiteral("/update/") + UpdateController::packageFileName());
}

void tst_UpdateController::packagedUpdateOpensSignedPackage()
{
    makePackaged();
    const QByteArray package = QByteArrayLiteral("!<arch>\ndebian-binary   neues Paket");
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    serveSigned(packageServerPath(), package);
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();

    const QString path = QDir(downloads()).filePath(UpdateController::packageFileName());
    QCOMPARE(m_prompter->messages(),
             (QStringList{kAskCheck, offer(QStringLiteral("3.0.4.0")), openingPackage(QDir::toNativeSeparators(path))}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), package);
    // The downloaded package is handed to the desktop to be opened; no updater is started.
    QCOMPARE(m_launcher->opened, QStringList{path});
    // No updater is fetched or started, and the program goes on running.
    QVERIFY(m_launcher->launches.isEmpty());
    // Four requests, in this order: the version file, its signature, the package, and the
    // package's signature.
    QCOMPARE(m_server->requestedPaths(),
             (QList<QByteArray>{"/update/Kalidorversion", "/update/Kalidorversion.sig", packageServerPath(),
                                packageServerPath() + ".sig"}));
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::packagedUpdateWithoutGoodPackage_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("no package on the server") << "404";
    QTest::newRow("package tampered") << "tampered";
    QTest::newRow("package signature missing") << "unsigned";
    QTest::newRow("package signed with another key") << "foreign";
}

void tst_UpdateController::packagedUpdateWithoutGoodPackage()
{
    QFETCH(QString, server);
    makePackaged();
    const QByteArray package = QByteArrayLiteral("!<arch>\ndebian-binary   neues Paket");
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    if (server == QLatin1String("tampered")) {
        // One extra byte in the package, with a signature over the unchanged package.
        m_server->serve(packageServerPath(), package + "x");
        m_server->serve(packageServerPath() + ".sig", m_key.sign(package));
    } else if (server == QLatin1String("unsigned")) {
        m_server->serve(packageServerPath(), package);
    } else if (server == QLatin1String("foreign")) {
        m_server->serve(packageServerPath(), package);
        m_server->serve(packageServerPath() + ".sig", m_foreignKey.sign(package));
    }
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    // Every package failure ends in the advice to use the system's update tool, and the offer
    // comes before that advice.
    QCOMPARE(m_prompter->messages(), (QStringList{kAskCheck, offer(QStringLiteral("3.0.4.0")), kUseSystemTool}));
    QCOMPARE(m_prompter->records().last().kind, Prompter::Kind::Information);
    // A package that failed the check does not stay in the download folder.
    QVERIFY(!QFileInfo::exists(QDir(downloads()).filePath(UpdateController::packageFileName())));
    QVERIFY(m_launcher->opened.isEmpty());
    QVERIFY(m_launcher->launches.isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::packagedPackageNotOpened()
{
    makePackaged();
    // Opening the package fails, so the message tells where the package lies instead.
    m_launcher->opens = false;
    const QByteArray package = QByteArrayLiteral("!<arch>\ndebian-binary   neues Paket");
    serveSigned("/update/Kalidorversion", "3.0.4.0");
    serveSigned(packageServerPath(), package);
    m_prompter->answer(Prompter::Answer::Yes);
    m_prompter->answer(Prompter::Answer::Yes);
    m_controller->checkForUpdate();
    const QString path = QDir::toNativeSeparators(QDir(downloads()).filePath(UpdateController::packageFileName()));
    QCOMPARE(m_prompter->lastMessage(),
             QStringLiteral("Das neue Paket liegt unter\n") + path
                 + QStringLiteral("\n\nBitte installieren Sie es mit der Paketverwaltung Ihres Systems."));
    QCOMPARE(m_launcher->opened.size(), 1);
    // The verified package stays on disk so that it can be installed by hand.
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(m_quit->count(), 0);
}

void tst_UpdateController::packagedUpdateWithoutCheckAndHelpSayUseTheSystem()
{
    makePackaged();
    // In a packaged installation, both the update without a check and the help update only point
    // to the system's tool.
    m_controller->updateWithoutCheck();
    m_controller->updateHelp();
    QCOMPARE(m_prompter->messages(), (QStringList{kUseSystemTool, kUseSystemTool}));
    QVERIFY(m_launcher->launches.isEmpty());
    QVERIFY(m_launcher->opened.isEmpty());
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(m_quit->count(), 0);
}

QTEST_GUILESS_MAIN(tst_UpdateController)
#include "tst_UpdateController.moc"
