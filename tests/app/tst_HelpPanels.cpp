/*
 * Checks that every help button on the main window's pages opens its numbered topic in the help
 * window, and that the test-module page's inline help texts appear and disappear when their
 * buttons are clicked. All test functions share one window, which is opened on a fresh register
 * and logged in once in initTestCase. No help file sits beside the test program, so the two
 * database-choice panels show a message through the scripted prompter instead of the help window.
 * init() clears the prompter and hides the help window, so each check starts from a hidden window
 * with no recorded prompts. The help window's history, search list and closing are also checked.
 */
#include "app/ui/HelpWindow.h"
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/HelpAccess.h"
#include "common/HelpTopics.h"
#include "common/Session.h"
#include "common/ui/HelpButton.h"
#include "common/ui/HelpTextButton.h"
#include "instruments/InstrumentEditController.h"
#include "instruments/ui/InstrumentEditPage.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"
#include "testmodule/ui/TestModulePage.h"
#include "update/UpdateController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

// The help panels of the pages open their topics in the help window; the module page's help
// texts come and go with their panels.
class tst_HelpPanels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void panelOpensItsTopic_data();
    void panelOpensItsTopic();
    void everyPanelAsksForAKnownTopic();
    void stepsHelpShowsThePageText();
    void moduleHelpTexts_data();
    void moduleHelpTexts();
    void wholeHelpWithoutHelpFileShowsContents();
    void onlineHelpGoesToTheDesktop();
    void helpWindowBackForwardAndSearch();
    void helpWindowClosesWithTheProgram();

private:
    // Set up once in initTestCase and kept for the whole run; the window is opened inside it.
    std::unique_ptr<TestEnvironment> m_env;
    Session m_session;
    ScriptedPrompter m_prompter;
    // Declared last, so it is destroyed before the prompter and the session it was built with.
    std::unique_ptr<MainWindow> m_window;
};

// Logging in here opens every page for the panel tests; without a login, selecting a page would
// leave the window on the settings page.
void tst_HelpPanels::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    m_window = openWindowOnFreshRegister(*m_env, m_session, m_prompter);
    QVERIFY(m_window);
    QVERIFY(logInThroughBox(*m_window));
    // No help file beside the test program.
    QVERIFY(!m_window->helpAttached());
}

void tst_HelpPanels::cleanupTestCase()
{
    m_window.reset();
}

void tst_HelpPanels::init()
{
    // Hiding rather than destroying the help window keeps it and its history, while the visibility
    // checks that follow still start from a hidden window.
    m_prompter.clear();
    if (m_window->helpWindow())
        m_window->helpWindow()->hide();
}

void tst_HelpPanels::panelOpensItsTopic_data()
{
    // The row name is the panel's heading; "name" is the button's objectName, used to find it
    // among the window's children.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("message"); // the text shown instead while no help file is attached
    QTest::newRow("Einstellungen") << "settingsHelpButton" << "Hilfe" << 101 << QString();
    // Only this row and the next carry a message, so only these two take the path without a help
    // window in panelOpensItsTopic.
    QTest::newRow("DATENBANKAUSWAHL") << "selectionHelpButton" << "Hilfe" << 102 << HelpAccess::selectionText();
    QTest::newRow("Stammdatenbank") << "startHelpButton" << "Hilfe" << 103 << HelpAccess::startDatabaseText();
    QTest::newRow("Kennung") << "identifierHelpButton" << "Hilfe" << 103 << QString();
    QTest::newRow("Anmelden") << "loginHelpButton" << "Hilfe" << 105 << QString();
    QTest::newRow("Schritte") << "stepsHelpButton" << "Hilfe" << 132 << QString();
    QTest::newRow("Ändern") << "changeHelpButton" << "Hilfe" << 133 << QString();
    QTest::newRow("Übersicht") << "overviewHelpButton" << "Hilfe" << 140 << QString();
    QTest::newRow("Übersicht Bild") << "pictureHelpButton" << "H" << 143 << QString();
    QTest::newRow("Druck erstes") << "listHelpButton" << "Hilfe" << 161 << QString();
    QTest::newRow("Druck zweites") << "printHelpButton" << "Hilfe" << 162 << QString();
    QTest::newRow("Übersicht Farben") << "coloursHelpButton" << "H" << 170 << QString();
    // Topic numbers are not unique per row: two rows here both expect 103.
    QTest::newRow("Prüfmodulverwaltung") << "moduleHelpButton" << "HTML-Hilfe" << 1001 << QString();
}

void tst_HelpPanels::panelOpensItsTopic()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, topic);
    QFETCH(QString, message);
    // findChildren searches recursively through every page; exactly one match shows the objectName
    // is not reused anywhere in the window.
    const QList<HelpButton *> found = m_window->findChildren<HelpButton *>(name);
    QCOMPARE(found.size(), 1);
    HelpButton *button = found.first();
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->topic(), topic);
    // The value is -1 when no help window has been created yet; it is used to show that a
    // message-only click did not move the window to a new topic.
    const int shownBefore = m_window->helpWindow() ? m_window->helpWindow()->currentTopic() : -1;
    button->click();
    if (!message.isEmpty()) {
        // Without a help file the two panels of the database choice show their texts.
        QCOMPARE(m_prompter.messages(), QStringList{message});
        QVERIFY(!m_window->helpWindow() || m_window->helpWindow()->isHidden());
        QVERIFY(!m_window->helpWindow() || m_window->helpWindow()->currentTopic() == shownBefore);
        return;
    }
    // On the help-window path no prompt of any kind may appear. The title must match HelpTopics,
    // and the length check of over 500 characters shows that real page text was loaded.
    QVERIFY(m_prompter.records().isEmpty());
    HelpWindow *help = m_window->helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentTopic(), topic);
    QCOMPARE(help->browser()->documentTitle(), HelpTopics::title(topic));
    QVERIFY(help->browser()->toPlainText().size() > 500);
}

void tst_HelpPanels::everyPanelAsksForAKnownTopic()
{
    // Collects every topic that some button asks for, so the second loop can check coverage in the
    // other direction.
    QSet<int> asked;
    // The first check shows the button's objectName on failure, and the second shows its caption,
    // since an unnamed button cannot be named by its objectName.
    for (HelpButton *button : m_window->findChildren<HelpButton *>()) {
        QVERIFY2(HelpTopics::topics().contains(button->topic()), qPrintable(button->objectName()));
        QVERIFY2(!button->objectName().isEmpty(), qPrintable(button->text()));
        asked << button->topic();
    }
    // Each known topic needs at least one button. Together with the loop above, this makes the
    // buttons' topics and HelpTopics::topics() the same set.
    for (int topic : HelpTopics::topics())
        QVERIFY2(asked.contains(topic), qPrintable(QString::number(topic)));
}

void tst_HelpPanels::stepsHelpShowsThePageText()
{
    // A step is chosen first so that the steps help opens while the page is in a defined state.
    m_window->selectPage(PageId::InstrumentEdit);
    InstrumentEditPage *page = m_window->instrumentEditPage();
    page->stepButton(InstrumentEditController::Step::Kind)->click();
    // The controller's help flag starts off and is switched on only by the help button's click.
    QVERIFY(!m_window->app().instrumentEditController().helpVisible());
    page->stepsHelpButton()->click();
    QVERIFY(m_window->app().instrumentEditController().helpVisible());
    QCOMPARE(m_window->helpWindow()->currentTopic(), 132);
}

void tst_HelpPanels::moduleHelpTexts_data()
{
    // "which" picks the button, with 0 for reference, 1 for setup and 2 for tools. "confirm" is
    // the caption the button shows while its text is open, and it differs between rows.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("Referenzliste") << 0 << "O. K." << "Referenzliste";
    QTest::newRow("Prüfmodul einrichten") << 1 << " O K " << "Prüfmodul anlegen";
    QTest::newRow("Prüfmodul Tools") << 2 << " O K " << "Prüfmodul Tools";
}

void tst_HelpPanels::moduleHelpTexts()
{
    QFETCH(int, which);
    QFETCH(QString, confirm);
    QFETCH(QString, firstLine);
    TestModulePage *page = m_window->testModulePage();
    // The index from the data row is mapped onto the page's three help buttons.
    HelpTextButton *button = which == 0 ? page->referenceHelp() : which == 1 ? page->setupHelp() : page->toolsHelp();
    QCOMPARE(button->text(), QStringLiteral("Hilfe"));
    QVERIFY(button->textLabel()->isHidden());
    // section() with index 0 takes the text before the first newline, which is the heading line of
    // the help text.
    QCOMPARE(button->textLabel()->text().section(QLatin1Char('\n'), 0, 0), firstLine);
    QVERIFY(button->textLabel()->text().size() > 300);

    // The first click shows the label and swaps the caption to the row's confirm text.
    button->click();
    QCOMPARE(button->text(), confirm);
    QVERIFY(!button->textLabel()->isHidden());
    QVERIFY(button->textShown());
    // The three are independent.
    for (HelpTextButton *other : {page->referenceHelp(), page->setupHelp(), page->toolsHelp()})
        if (other != button)
            QVERIFY(other->textLabel()->isHidden());

    // A second click closes the label again and restores "Hilfe", with no prompt at any point.
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Hilfe"));
    QVERIFY(button->textLabel()->isHidden());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_HelpPanels::wholeHelpWithoutHelpFileShowsContents()
{
    QList<QUrl> opened;
    // The opener is replaced by one that only records the URLs it receives and reports success, so
    // the test can see whether anything would have gone to the desktop.
    m_window->app().help().setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    // Without a help file, the button opens nothing externally. It shows the built-in help window
    // on topic 0, the contents page.
    m_window->settingsPage()->wholeHelpButton()->click();
    QVERIFY(opened.isEmpty());
    QVERIFY(m_prompter.records().isEmpty());
    QVERIFY(m_window->helpWindow()->isVisible());
    QCOMPARE(m_window->helpWindow()->currentTopic(), 0);
    QCOMPARE(m_window->settingsPage()->wholeHelpButton()->text(), QStringLiteral("HTML Hilfe"));
    QCOMPARE(m_window->settingsPage()->wholeHelpButton()->toolTip(), QStringLiteral("Hilfe Offline"));
    QCOMPARE(m_window->settingsPage()->helpLabel()->text(), QStringLiteral("Die Datei KalidorHelp fehlt"));
}

void tst_HelpPanels::onlineHelpGoesToTheDesktop()
{
    QList<QUrl> opened;
    // Same recording opener as above, so the click's URL is captured instead of being opened.
    m_window->app().help().setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    QPushButton *online = m_window->settingsPage()->onlineHelpButton();
    QCOMPARE(online->text(), QStringLiteral("HTML Onlinehilfe"));
    QCOMPARE(online->toolTip(), QStringLiteral("Aktuelle Onlineverson "));
    online->click();
    // Exactly one URL must be handed over, and it must be the update controller's online help
    // address.
    QCOMPARE(opened, QList<QUrl>{m_window->app().updateController().onlineHelpUrl()});
    QVERIFY(!opened.first().isEmpty());
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_HelpPanels::helpWindowBackForwardAndSearch()
{
    // Opening topic 140 first gives the history a starting entry.
    m_window->showHelpTopic(140);
    HelpWindow *help = m_window->helpWindow();
    // A link of the page leads on; back and forward return.
    help->browser()->setSource(HelpTopics::address(140).resolved(QUrl(QStringLiteral("170.html"))));
    QCOMPARE(help->currentTopic(), 170);
    QVERIFY(help->backButton()->isEnabled());
    // Going back to 140 enables forward, and forward returns to 170.
    help->backButton()->click();
    QCOMPARE(help->currentTopic(), 140);
    QVERIFY(help->forwardButton()->isEnabled());
    help->forwardButton()->click();
    QCOMPARE(help->currentTopic(), 170);
    // The contents button leads to topic 0, the same page shown by the whole-help button.
    help->contentsButton()->click();
    QCOMPARE(help->currentTopic(), 0);

    // The search lists the topics that hold the words; choosing one shows it.
    help->searchField()->setText(QStringLiteral("Kennwort lumpi"));
    QVERIFY(help->topicList()->count() >= 1);
    QCOMPARE(help->topicList()->item(0)->text(), HelpTopics::title(105));
    // Return in the field shows topic 105, the list's first entry.
    QTest::keyClick(help->searchField(), Qt::Key_Return);
    QCOMPARE(help->currentTopic(), 105);
    // When nothing matches, a single "Nichts gefunden" row appears. Its NoItemFlags keep it from
    // being selected or chosen.
    help->searchField()->setText(QStringLiteral("Zauberwort"));
    QCOMPARE(help->topicList()->count(), 1);
    QCOMPARE(help->topicList()->item(0)->text(), QStringLiteral("Nichts gefunden"));
    QCOMPARE(help->topicList()->item(0)->flags(), Qt::NoItemFlags);
    // An empty search lists every known topic again.
    help->searchField()->clear();
    QCOMPARE(help->topicList()->count(), HelpTopics::topics().size());
}

void tst_HelpPanels::helpWindowClosesWithTheProgram()
{
    m_window->showHelpTopic(101);
    // A QPointer is used because closing may delete the help window, and the pointer then becomes
    // null instead of dangling.
    QPointer<HelpWindow> help = m_window->helpWindow();
    QVERIFY(help->isVisible());
    // This closes the shared window. It is the last declared slot, and QTest runs slots in
    // declaration order, so no later test needs the window.
    m_window->close();
    QVERIFY(help.isNull() || !help->isVisible());
}

QTEST_MAIN(tst_HelpPanels)
#include "tst_HelpPanels.moc"
