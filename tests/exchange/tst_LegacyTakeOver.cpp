/*
 * Tests that opening an older-format register or module, or importing from such a module, asks one
 * Yes/No question and then opens a converted copy beside the original under an "(umgewandelt)"
 * name, leaving the original bytes untouched. init() builds a fresh temporary directory, session,
 * register data, controller and LegacyTakeOver for each test, and the controller's file gate sends
 * every chosen path through LegacyTakeOver::usable. A ScriptedPrompter hands out queued answers in
 * order and records each prompt, so tests check both what was asked and how many prompts occurred.
 * Fixtures are copied into the directory, optionally shortened, to stand for old or damaged files.
 */
#include "common/Session.h"
#include "exchange/LegacyTakeOver.h"
#include "masterdata/LoginController.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleController.h"
#include "testmodule/TestModuleFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using Kind = LegacyConverter::Kind;
using Group = RegisterController::Group;

namespace {

// checkQuestion compares every take-over prompt against this exact text, so any change to the
// wording must be made here too.
const QString Question = QStringLiteral("Diese Datei hat das ältere Format. Soll eine Kopie im aktuellen Format angelegt und geöffnet werden?");

// Yields an empty array when the file cannot be opened, so a missing fixture becomes an empty copy
// rather than a crash.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Opening a register or module of the older format, and importing from such a module: the
// question, the copy beside the file under a new name, the copy in use, and what a "No", a
// damaged file or a cancel leave (nothing).
class tst_LegacyTakeOver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registerOpensAsItsCopy_data();
    void registerOpensAsItsCopy();
    void secondTakeOverGetsAnotherName();
    void currentFilesOpenUnasked();
    void declinedOpensNothing();
    void refusedRegisterIsReported_data();
    void refusedRegisterIsReported();
    void progressIsSignalled();
    void cancelLeavesNothing();
    void moduleOpensAsItsCopy();
    void importsFromAnOlderModule();
    void declinedImportImportsNothing();

private:
    // Copies a fixture into the temporary directory under the given name and drops the last chop
    // bytes.
    QString jetFile(const QString &fixture, const QString &name, qsizetype chop = 0);
    // Hidden files are listed and sorted by name, so a stray copy or leftover shows up and the
    // lists compare in a fixed order.
    QStringList files() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    void checkQuestion(int index = 0);

    TestEnvironment m_environment;
    // Held by pointer so each init() replaces it with a new, empty directory, and the old one is
    // removed along with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole run and is only cleared in init(), because the controllers keep a
    // reference to it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<RegisterData> m_data;
    std::unique_ptr<RegisterController> m_controller;
    std::unique_ptr<LegacyTakeOver> m_takeOver;
};

void tst_LegacyTakeOver::initTestCase()
{
    m_environment.setDatabasePassword(TestRegister::password());
}

void tst_LegacyTakeOver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prompter.clear();
    m_session = std::make_unique<Session>();
    m_data = std::make_unique<RegisterData>();
    // The controller keeps references to the data, session and prompter, so these must outlive it;
    // cleanup() resets it first.
    m_controller = std::make_unique<RegisterController>(*m_data, *m_session, m_prompter);
    m_takeOver = std::make_unique<LegacyTakeOver>(m_prompter);
    m_controller->setPasswordSource([] { return TestRegister::password(); });
    // Every path the controller opens goes to the take-over as a register together with the
    // password, so an older file is asked about and converted before anything is opened.
    m_controller->setFileGate([this](const QString &path, const QString &password) {
        return m_takeOver->usable(path, Kind::Register, password);
    });
}

void tst_LegacyTakeOver::cleanup()
{
    // The controller goes first because it refers to the data, and the take-over goes last because
    // the gate lambda still uses it.
    m_controller.reset();
    m_data.reset();
    m_takeOver.reset();
    // Fails any test that queued an answer no prompt ever consumed, which catches a question that
    // was expected but never asked.
    QVERIFY(m_prompter.allAnswersUsed());
}

QString tst_LegacyTakeOver::jetFile(const QString &fixture, const QString &name, qsizetype chop)
{
    const QString path = m_dir->filePath(name);
    QByteArray bytes = readAll(QStringLiteral(KALIDOR_LEGACY_FIXTURES "/") + fixture);
    // A chop of 0 keeps the fixture whole; the damaged row below removes 4096 bytes from its end.
    bytes.chop(chop);
    QFile f(path);
    // Aborts the whole run, since every later check would be meaningless on a partly written
    // fixture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_LegacyTakeOver::checkQuestion(int index)
{
    // Checked before at() so a missing record fails the test instead of indexing out of range.
    QVERIFY(m_prompter.records().size() > index);
    const ScriptedPrompter::Record &r = m_prompter.records().at(index);
    QCOMPARE(r.call, ScriptedPrompter::Call::Message);
    QCOMPARE(r.kind, Prompter::Kind::Confirmation);
    QCOMPARE(r.buttons, Prompter::Buttons::YesNo);
    QCOMPARE(r.text, Question);
}

void tst_LegacyTakeOver::registerOpensAsItsCopy_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("direct choice") << int(Group::Direct);
    QTest::newRow("start database") << int(Group::Start);
}

// The copy opens, the group names it (so the start database is the copy from now on), and the
// old users log in with their old passwords.
void tst_LegacyTakeOver::registerOpensAsItsCopy()
{
    QFETCH(int, group);
    const QString old = jetFile(QStringLiteral("legacy-register.czw"), QStringLiteral("Lager 2019.czw"));
    // Snapshot of the original, compared at the end to show that the conversion only read it.
    const QByteArray before = readAll(old);
    if (Group(group) == Group::Direct)
        m_controller->setDirectPath(old);
    else
        m_controller->setStartPath(old);
    // A single Yes is queued; the size check of 1 then proves that no error or other prompt
    // followed the question.
    m_prompter.answer(Prompter::Answer::Yes);
    m_controller->open(Group(group));
    checkQuestion();
    QCOMPARE(m_prompter.records().size(), 1);
    QVERIFY(m_session->registerOpen());
    // For example, "Lager 2019.czw" is converted to "Lager 2019 (umgewandelt).czw" in the same
    // directory.
    const QString copy = m_dir->filePath(QStringLiteral("Lager 2019 (umgewandelt).czw"));
    QCOMPARE(Group(group) == Group::Direct ? m_controller->directPath() : m_controller->startPath(), copy);
    QCOMPARE(m_data->path(), copy);
    QCOMPARE(m_controller->loginFileName(), QStringLiteral("Lager 2019 (umgewandelt).czw"));
    QCOMPARE(files(), (QStringList{QStringLiteral("Lager 2019 (umgewandelt).czw"), QStringLiteral("Lager 2019.czw")}));
    QCOMPARE(readAll(old), before);
    // A user stored in the old file logs in to the copy with the old password.
    LoginController login(*m_data, *m_controller, *m_session, m_prompter);
    QVERIFY(login.login(QStringLiteral("Prüfer1"), QStringLiteral("geheim1")));
}

// The old file chosen again: a second copy, never over the first.
void tst_LegacyTakeOver::secondTakeOverGetsAnotherName()
{
    const QString old = jetFile(QStringLiteral("legacy-register.czw"), QStringLiteral("Lager.czw"));
    // The first pass takes "(umgewandelt)"; the second finds that name taken and uses
    // "(umgewandelt 2)", so the directory ends with three files.
    for (const QString &expected : {QStringLiteral("Lager (umgewandelt).czw"), QStringLiteral("Lager (umgewandelt 2).czw")}) {
        // Set again on each pass because the first open left the direct path pointing at the copy.
        m_controller->setDirectPath(old);
        m_prompter.answer(Prompter::Answer::Yes);
        m_controller->open(Group::Direct);
        QVERIFY(m_session->registerOpen());
        QCOMPARE(m_data->path(), m_dir->filePath(expected));
    }
    QCOMPARE(files().size(), 3);
}

void tst_LegacyTakeOver::currentFilesOpenUnasked()
{
    const QString file = m_dir->filePath(QStringLiteral("Neu.czw"));
    // A file in the current format passes the gate without a prompt, and the direct path is left
    // as chosen.
    QVERIFY(TestRegister::create(file));
    m_controller->setDirectPath(file);
    m_controller->open(Group::Direct);
    QVERIFY(m_session->registerOpen());
    QVERIFY(m_prompter.records().isEmpty());
    QCOMPARE(m_controller->directPath(), file);
}

void tst_LegacyTakeOver::declinedOpensNothing()
{
    const QString old = jetFile(QStringLiteral("legacy-register.czw"), QStringLiteral("Lager.czw"));
    m_controller->setDirectPath(old);
    // With No, nothing connects, the lamp stays off, the path still names the old file and no copy
    // is made.
    m_prompter.answer(Prompter::Answer::No);
    m_controller->open(Group::Direct);
    checkQuestion();
    QCOMPARE(m_prompter.records().size(), 1);
    QVERIFY(!m_data->connected());
    QCOMPARE(m_session->openChoice(), Session::OpenChoice::None);
    QCOMPARE(m_controller->directLamp(), Lamp::Off);
    QCOMPARE(m_controller->directPath(), old);
    QCOMPARE(files(), QStringList{QStringLiteral("Lager.czw")});
}

void tst_LegacyTakeOver::refusedRegisterIsReported_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("chop");
    QTest::addColumn<QString>("message");
    // The first row truncates a register; the second gives a module under a register name.
    // Messages match by prefix, so extra detail after the prefix is allowed.
    QTest::newRow("damaged") << "legacy-register.czw" << 4096 << "Die Datei ist beschädigt oder unvollständig";
    QTest::newRow("a module") << "legacy-module.kbb" << 0 << "Die Datei ist ein Prüfmodul, kein Messmittelregister.";
}

void tst_LegacyTakeOver::refusedRegisterIsReported()
{
    QFETCH(QString, fixture);
    QFETCH(int, chop);
    QFETCH(QString, message);
    const QString old = jetFile(fixture, QStringLiteral("Lager.czw"), chop);
    m_controller->setDirectPath(old);
    m_prompter.answer(Prompter::Answer::Yes);
    m_controller->open(Group::Direct);
    checkQuestion();
    // The question plus one error prompt, and no copy is left behind.
    QCOMPARE(m_prompter.records().size(), 2);
    QCOMPARE(m_prompter.records().at(1).kind, Prompter::Kind::Error);
    QVERIFY2(m_prompter.lastMessage().startsWith(message), qPrintable(m_prompter.lastMessage()));
    QVERIFY(!m_data->connected());
    QCOMPARE(files(), QStringList{QStringLiteral("Lager.czw")});
}

void tst_LegacyTakeOver::progressIsSignalled()
{
    QSignalSpy started(m_takeOver.get(), &LegacyTakeOver::started);
    QSignalSpy progress(m_takeOver.get(), &LegacyTakeOver::progress);
    QSignalSpy finished(m_takeOver.get(), &LegacyTakeOver::finished);
    bool runningWhileReporting = true;
    // Checks running() at every progress report; with &=, a single false report makes the final
    // check fail.
    connect(m_takeOver.get(), &LegacyTakeOver::progress, this, [&] { runningWhileReporting &= m_takeOver->running(); });
    m_controller->setDirectPath(jetFile(QStringLiteral("legacy-register.czw"), QStringLiteral("Lager.czw")));
    m_prompter.answer(Prompter::Answer::Yes);
    m_controller->open(Group::Direct);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().first().toString(), QStringLiteral("Lager.czw"));
    QVERIFY(progress.size() > 1);
    // In the last report both arguments must be equal.
    QCOMPARE(progress.last().at(0).toLongLong(), 104);
    QCOMPARE(progress.last().at(1).toLongLong(), 104);
    QCOMPARE(finished.size(), 1);
    QVERIFY(runningWhileReporting);
    QVERIFY(!m_takeOver->running());
}

// "Abbrechen" of the progress display: no message, no copy, nothing open.
void tst_LegacyTakeOver::cancelLeavesNothing()
{
    // Cancels on the first progress report. Both objects are in the same thread, so the cancel
    // lands in the middle of the conversion.
    connect(m_takeOver.get(), &LegacyTakeOver::progress, m_takeOver.get(), &LegacyTakeOver::cancel);
    m_controller->setDirectPath(jetFile(QStringLiteral("legacy-register.czw"), QStringLiteral("Lager.czw")));
    m_prompter.answer(Prompter::Answer::Yes);
    m_controller->open(Group::Direct);
    // Only the question is recorded, so a cancel reports no error.
    QCOMPARE(m_prompter.records().size(), 1);
    QVERIFY(!m_data->connected());
    QCOMPARE(files(), QStringList{QStringLiteral("Lager.czw")});
}

void tst_LegacyTakeOver::moduleOpensAsItsCopy()
{
    TestModule module;
    TestModuleController controller(module, *m_data, m_prompter);
    controller.setPasswordSource([] { return TestRegister::password(); });
    controller.setFileGate([this](const QString &path, const QString &password) { return m_takeOver->usable(path, Kind::Module, password); });
    const QString old = jetFile(QStringLiteral("legacy-module.kbb"), QStringLiteral("Kampagne 2024.kbb"));
    // The text answer feeds the file dialog, which is record 0, so the question is record 1 and is
    // checked with checkQuestion(1).
    m_prompter.answerText(old);
    m_prompter.answer(Prompter::Answer::Yes);
    QVERIFY(controller.openModule());
    checkQuestion(1);
    const QString copy = m_dir->filePath(QStringLiteral("Kampagne 2024 (umgewandelt).kbb"));
    QCOMPARE(controller.currentPath(), copy);
    // The database name carries the copy's path in native separators.
    QCOMPARE(controller.databaseName(), QDir::toNativeSeparators(copy));
    QCOMPARE(module.path(), copy);
    QCOMPARE(controller.recordCount(), 12);
    // A register given as a module is refused.
    m_prompter.clear();
    // A register under a module extension is refused by its content, not by its name.
    m_prompter.answerText(jetFile(QStringLiteral("legacy-register.czw"), QStringLiteral("Lager.kbb")));
    m_prompter.answer(Prompter::Answer::Yes);
    QVERIFY(!controller.openModule());
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("Die Datei ist ein Messmittelregister, kein Prüfmodul."));
    // A refused open leaves the module that was opened before in place.
    QVERIFY(module.isOpen()); // the open module stays
}

// The imports take an older module as their source through its copy.
void tst_LegacyTakeOver::importsFromAnOlderModule()
{
    TestModule module;
    TestModuleController controller(module, *m_data, m_prompter);
    controller.setPasswordSource([] { return TestRegister::password(); });
    controller.setFileGate([this](const QString &path, const QString &password) { return m_takeOver->usable(path, Kind::Module, password); });
    const QString target = m_dir->filePath(QStringLiteral("Neu.kbb"));
    // An empty result from create counts as success; the module starts with no records.
    QVERIFY(TestModuleFile::create(target, TestRegister::password(), {}).isEmpty());
    m_prompter.answerText(target);
    QVERIFY(controller.openModule());
    // A current-format target opens without any question.
    QVERIFY(m_prompter.records().size() == 1); // the file dialog only
    m_prompter.clear();
    const QString old = jetFile(QStringLiteral("legacy-module.kbb"), QStringLiteral("Vorjahr.kbb"));
    m_prompter.answerText(old);
    m_prompter.answer(Prompter::Answer::Yes);
    controller.importRecords();
    checkQuestion(1);
    // The import's closing message is compared verbatim.
    QCOMPARE(m_prompter.lastMessage(), QStringLiteral("12   65   65"));
    QCOMPARE(controller.recordCount(), 12);
    m_prompter.clear();
    m_prompter.answerText(old);
    m_prompter.answer(Prompter::Answer::Yes);
    // A second import from the same old file converts it again, which is why two numbered copies
    // exist at the end.
    controller.importReferences();
    checkQuestion(1);
    QCOMPARE(m_prompter.records().size(), 2);
    QSqlQuery q(module.db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Referenzliste")) && q.next());
    // The fixture's reference list is expected to bring three rows.
    QCOMPARE(q.value(0).toInt(), 3);
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Vorjahr (umgewandelt).kbb"))));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Vorjahr (umgewandelt 2).kbb"))));
}

void tst_LegacyTakeOver::declinedImportImportsNothing()
{
    TestModule module;
    TestModuleController controller(module, *m_data, m_prompter);
    controller.setPasswordSource([] { return TestRegister::password(); });
    controller.setFileGate([this](const QString &path, const QString &password) { return m_takeOver->usable(path, Kind::Module, password); });
    const QString target = m_dir->filePath(QStringLiteral("Neu.kbb"));
    QVERIFY(TestModuleFile::create(target, TestRegister::password(), {}).isEmpty());
    m_prompter.answerText(target);
    QVERIFY(controller.openModule());
    m_prompter.clear();
    m_prompter.answerText(jetFile(QStringLiteral("legacy-module.kbb"), QStringLiteral("Vorjahr.kbb")));
    // Declining the question must leave the open module unchanged.
    m_prompter.answer(Prompter::Answer::No);
    controller.importRecords();
    QCOMPARE(m_prompter.records().size(), 2); // file dialog and question
    QCOMPARE(controller.recordCount(), 0);
    // Only the target and the untouched original remain; no copy was written.
    QCOMPARE(files(), (QStringList{QStringLiteral("Neu.kbb"), QStringLiteral("Vorjahr.kbb")}));
}

// Runs without widgets; every prompt goes through the scripted prompter.
QTEST_GUILESS_MAIN(tst_LegacyTakeOver)
#include "tst_LegacyTakeOver.moc"
