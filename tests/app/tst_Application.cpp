#include "app/Application.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/SettingsStore.h"
#include "db/Sql.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InstrumentLookup.h"
#include "instruments/OverviewController.h"
#include "instruments/PrintController.h"
#include "masterdata/LoginController.h"
#include "print/PdfReportOutput.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "testmodule/BenchController.h"
#include "testmodule/QuickSelection.h"
#include "testmodule/TestModuleController.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The program without its window: the controllers' wiring, the remembered values and the
// opening of a register named on the command line, driven headless.
class tst_Application : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void argumentOpensAsTheDirectChoice();
    void startDatabaseIsRememberedThroughTheRegisterGroup();
    void inspectorFollowsTheSettings();
    void newModuleIsNamedAfterTheSelectionFilter();
    void quickSelection_data();
    void quickSelection();
    void printingIsRefusedWithoutTheRight_data();
    void printingIsRefusedWithoutTheRight();
    void controllersAskForPages();

private:
    // Opens the fresh register through the program argument and logs in as `rights`.
    void openAndLogIn(const QString &rights = QStringLiteral("rwa"));

    std::unique_ptr<TestEnvironment> m_env;
    QString m_file;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<PdfReportOutput> m_output;
    std::unique_ptr<Application> m_app;
};

void tst_Application::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_Application::init()
{
    m_env->clearUserSettings();
    m_file = m_env->filePath(QStringLiteral("%1.czw").arg(QLatin1String(QTest::currentTestFunction())));
    QVERIFY(TestRegister::create(m_file));
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_session = std::make_unique<Session>();
    m_output = std::make_unique<PdfReportOutput>(m_env->filePath(QStringLiteral("bericht.pdf")));
    m_app = std::make_unique<Application>(*m_session, *m_prompter, *m_output);
}

void tst_Application::cleanup()
{
    m_app.reset();
    m_output.reset();
    m_session.reset();
    m_prompter.reset();
}

void tst_Application::openAndLogIn(const QString &rights)
{
    m_app->start(m_file);
    QTRY_VERIFY(m_session->registerOpen());
    QSqlQuery q(m_app->registerData().db());
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Kenner SET Rechte = ? WHERE Benutzername = 'Admin'"), {rights}, "Teststatement"));
    q.finish();
    QSignalSpy loggedIn(m_app.get(), &Application::loggedIn);
    QVERIFY(m_app->loginController().login(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    QCOMPARE(loggedIn.count(), 1);
    m_prompter->clear();
}

void tst_Application::argumentOpensAsTheDirectChoice()
{
    // A name that is no file is not opened, and nothing is said.
    m_app->start(m_env->filePath(QStringLiteral("fehlt.czw")));
    QTest::qWait(50);
    QVERIFY(!m_session->registerOpen());
    QCOMPARE(m_app->registerController().directPath(), QString());

    m_app->start(m_file);
    QVERIFY(!m_session->registerOpen()); // once the event loop runs
    QCOMPARE(m_app->registerController().directPath(), QDir::toNativeSeparators(m_file));
    QTRY_VERIFY(m_session->registerOpen());
    QCOMPARE(m_session->openChoice(), Session::OpenChoice::Direct);
    QVERIFY(m_app->registerController().loginVisible());
    // With an argument, the start database does not open as well.
    m_app->settings().setOpenAtStart(true);
    m_app->runAutomaticOpening();
    QCOMPARE(m_session->openChoice(), Session::OpenChoice::Direct);
    QVERIFY(m_prompter->records().isEmpty());
}

void tst_Application::startDatabaseIsRememberedThroughTheRegisterGroup()
{
    // The remembered start database is the register group's.
    StoredSettings stored;
    stored.link = m_file;
    SettingsStore::save(stored);
    m_app = std::make_unique<Application>(*m_session, *m_prompter, *m_output);
    QCOMPARE(m_app->settings().startDatabase(), m_file);
    QCOMPARE(m_app->registerController().startPath(), m_file);
    // What the group takes ("Einfügen" of the direct choice) is remembered, and written at the end.
    const QString other = m_env->filePath(QStringLiteral("anders.czw"));
    QVERIFY(TestRegister::create(other));
    m_app->registerController().setDirectPath(other);
    m_prompter->answer(Prompter::Answer::Yes); // "Möchten Sie die start Datenbank wirklich ändern."
    m_app->registerController().insert();
    QCOMPARE(m_app->registerController().startPath(), other);
    QCOMPARE(m_app->settings().startDatabase(), other);
    m_app->shutdown().run();
    QCOMPARE(SettingsStore::load().link, other);
    // A start database set elsewhere (settings loaded anew) reaches the group.
    m_app->settings().setStartDatabase(m_file);
    QCOMPARE(m_app->registerController().startPath(), m_file);
}

void tst_Application::inspectorFollowsTheSettings()
{
    // The name field starts empty, and so does the bench's inspector.
    QCOMPARE(m_app->benchController().inspector().text, QString());
    // The name in the settings (the page's field) is the bench's.
    m_app->settings().setInspectorField(QStringLiteral("Jürgen Müller"));
    QCOMPARE(m_app->benchController().inspector().text, QStringLiteral("Jürgen Müller"));
    // Settings read anew: the bench follows.
    StoredSettings stored = m_app->settings().values();
    stored.inspectorField = QStringLiteral("Schulz");
    m_app->settings().setValues(stored);
    QCOMPARE(m_app->benchController().inspector().text, QStringLiteral("Schulz"));
}

void tst_Application::newModuleIsNamedAfterTheSelectionFilter()
{
    openAndLogIn();
    m_app->currentSelection().setFilterValue(QStringLiteral("MS"));
    // The client is chosen on the module's address list; then the question names the filter.
    QVERIFY(m_app->testModuleController().clientAddresses()->rowCount() > 1);
    m_app->testModuleController().setClientAddressRow(1);
    m_prompter->answer(Prompter::Answer::No);
    m_app->testModuleController().createModule();
    QVERIFY2(m_prompter->lastMessage().contains(QStringLiteral("Z. B. MS Prüfbericht 2012")), qPrintable(m_prompter->lastMessage()));
}

void tst_Application::quickSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("said");
    QTest::newRow("scanned identifier") << "MS 0001" << true << int(CurrentSelection::FilterKey::Kennung) << "";
    QTest::newRow("unknown code") << "XX 9" << false << int(CurrentSelection::FilterKey::Kennung)
                                  << InstrumentLookup::unknownMessage(QStringLiteral("XX 9"));
    QTest::newRow("beginning of identifiers") << "D" << false << int(CurrentSelection::FilterKey::Kennung) << "";
}

void tst_Application::quickSelection()
{
    QFETCH(QString, text);
    QFETCH(bool, row);
    QFETCH(int, key);
    QFETCH(QString, said);
    openAndLogIn();
    CurrentSelection &selection = m_app->currentSelection();
    const std::optional<int> chosen = m_app->quickSelection().choose(text);
    QCOMPARE(chosen.has_value(), row);
    QCOMPARE(int(selection.settings().key), key);
    QCOMPARE(m_prompter->messages().join(QLatin1Char('|')), said);
    if (said.isEmpty()) {
        // The text became the filter and "Prüfliste" ran on it.
        QCOMPARE(selection.settings().value, text);
        QCOMPARE(selection.kind(), CurrentSelection::Kind::Pruefliste);
        QVERIFY(selection.rowCount() > 0);
    } else {
        QCOMPARE(selection.kind(), CurrentSelection::Kind::None);
    }
    if (chosen) {
        QSqlQueryModel *model = selection.model();
        const int column = model->record().indexOf(QStringLiteral("Kennung"));
        QCOMPARE(model->data(model->index(*chosen, column)).toString(), text);
    }
}

void tst_Application::printingIsRefusedWithoutTheRight_data()
{
    QTest::addColumn<int>("what");
    QTest::newRow("Verlauf") << 0;
    QTest::newRow("Änderungsprotokoll") << 1;
    QTest::newRow("Liste drucken") << 2;
}

void tst_Application::printingIsRefusedWithoutTheRight()
{
    QFETCH(int, what);
    openAndLogIn(QStringLiteral("r"));
    QVERIFY(m_session->rights().readOnly);
    switch (what) {
    case 0: m_app->printHistory(); break;
    case 1: m_app->printChangeLog(); break;
    case 2: m_app->printController().showReportList(); break;
    }
    QCOMPARE(m_prompter->messages(), QStringList{Rights::printRefusal()});
    QVERIFY(!QFile::exists(m_env->filePath(QStringLiteral("bericht.pdf"))));
}

void tst_Application::controllersAskForPages()
{
    openAndLogIn();
    QSignalSpy pages(m_app.get(), &Application::pageRequested);
    // "Prüfliste  erstellen" on the bench shows "Druck - Prüfvorlage".
    emit m_app->benchController().printPageRequested();
    // A report that needs the print address shows "Adressen" of "Datenspeicher".
    emit m_app->printController().addressesPageRequested();
    QCOMPARE(pages.count(), 2);
    QCOMPARE(pages.at(0).at(0).value<PageId>(), PageId::Print);
    QCOMPARE(pages.at(0).at(1).toInt(), -1);
    QCOMPARE(pages.at(1).at(0).value<PageId>(), PageId::MasterData);
    QCOMPARE(pages.at(1).at(1).toInt(), int(MasterDataTab::Addresses));
}

QTEST_MAIN(tst_Application)
#include "tst_Application.moc"
