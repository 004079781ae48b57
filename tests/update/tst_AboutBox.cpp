#include "app/Application.h"
#include "common/ShutdownSequence.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/Session.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "common/ProgramVersion.h"
#include "update/UpdateController.h"
#include "update/ui/AboutBox.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTest>
#include <memory>

namespace {

// Compared character for character, blanks included, because both update entries must show exactly
// this question.
const QString kAskCheck = QStringLiteral("Möchten Sie überprüfen,  ob    eine  neue Programmversion verfügbar ist.");

// Takes the addresses the box hands to the desktop.
class UrlRecorder final : public QObject {
    Q_OBJECT
public:
    // Holds the links in the order they were opened. init empties it before each test.
    QList<QUrl> urls;
public slots:
    // setUrlHandler is given this slot's name, and QDesktopServices calls it with the link instead
    // of opening a program.
    void open(const QUrl &url) { urls << url; }
};

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, Qt::MouseButtons buttons)
{
    // Only press and release name LeftButton as the button that changed, while a move names none.
    // buttons carries what is held, which the drag handling reads during the move.
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the box has moved by the time the helper returns, and no
    // event loop is needed.
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The About box opened from "Einstellungen": its texts, links, update entries, the main
// window's translucency, and the end of the program when the updater starts.
class tst_AboutBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensOverTranslucentWindowAndCloses();
    void showsVersionAndProduct();
    void links_data();
    void links();
    void updateEntriesReachTheUpdateFunction();
    void helpUpdateButtonAsksFirst();
    void draggedByItsPicture();
    void updaterStartEndsProgramThroughShutdown();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // The session and prompter are passed by reference to each MainWindow. Declared before
    // m_window, they are destroyed after it.
    Session m_session;
    ScriptedPrompter m_prompter;
    UrlRecorder m_recorder;
    std::unique_ptr<MainWindow> m_window;
};

void tst_AboutBox::initTestCase()
{
    // Created once for the whole run, so the system settings below stay in force for every test.
    m_env = std::make_unique<TestEnvironment>();
    // Every address of the installation stays on this machine.
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::closedPort());
    m_env->setSystemSetting(QStringLiteral("UpdateServer"), nowhere);
    m_env->setSystemSetting(QStringLiteral("MakerMail"), QStringLiteral("service@firma.invalid"));
    m_env->setSystemSetting(QStringLiteral("ContactForm"), nowhere + QStringLiteral("/formular"));
    m_env->setSystemSetting(QStringLiteral("MakerWebPage"), nowhere + QStringLiteral("/"));
    m_env->setSystemSetting(QStringLiteral("OnlineHelp"), nowhere + QStringLiteral("/hilfe"));
    // With these handlers, clicks on mail and web links land in m_recorder and nothing leaves the
    // machine.
    for (const char *scheme : {"mailto", "http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_recorder, "open");
}

void tst_AboutBox::cleanupTestCase()
{
    for (const char *scheme : {"mailto", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void tst_AboutBox::init()
{
    // User settings are cleared so one test's choices cannot change the next.
    m_env->clearUserSettings();
    m_prompter.clear();
    m_recorder.urls.clear();
    m_window = std::make_unique<MainWindow>(m_session, m_prompter);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_AboutBox::cleanup()
{
    // Every answer queued with answer() must have been asked for by the end of the test.
    QVERIFY(m_prompter.allAnswersUsed());
    m_window.reset();
}

void tst_AboutBox::opensOverTranslucentWindowAndCloses()
{
    QPushButton *open = m_window->settingsPage()->aboutButton();
    QCOMPARE(open->text(), QStringLiteral("Sarvik - Info + Update"));
    QCOMPARE(open->objectName(), QStringLiteral("aboutButton"));
    // The box is created only when first opened.
    QVERIFY(!m_window->aboutBox());
    open->click();
    AboutBox *box = m_window->aboutBox();
    QVERIFY(box && box->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->windowTitle(), QStringLiteral("INFO"));
    QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!box->isModal());
    // The window is made translucent while the box is open. Comparing on the 0 to 255 scale avoids
    // exact floating-point matching.
    QCOMPARE(qRound(m_window->windowOpacity() * 255), 210);
    const QPoint centre = box->screen()->availableGeometry().center();
    // Up to 2 pixels of Manhattan distance are allowed for rounding of the window frame.
    QVERIFY2((box->frameGeometry().center() - centre).manhattanLength() <= 2, "the box is centred on the desktop");

    QCOMPARE(box->backLink()->text(), QStringLiteral("Zurück   zum   Programm"));
    box->backLink()->click();
    QVERIFY(!box->isVisible());
    // Closing the box makes the window fully opaque again.
    QCOMPARE(m_window->windowOpacity(), 1.0);
    // Opened again, the same box comes back.
    open->click();
    // Opening again returns the same box object, not a new one.
    QCOMPARE(m_window->aboutBox(), box);
    QVERIFY(box->isVisible());
    QCOMPARE(qRound(m_window->windowOpacity() * 255), 210);
}

void tst_AboutBox::showsVersionAndProduct()
{
    m_window->showAboutBox();
    AboutBox *box = m_window->aboutBox();
    QCOMPARE(box->versionLabel()->text(), ProgramVersion::current().fileVersion);
    // The label must agree both with the runtime version data and with the version text built into
    // the program.
    QCOMPARE(box->versionLabel()->text(), QStringLiteral(KALIDOR_VERSION_TEXT));
    QCOMPARE(box->productLabel()->text(), QStringLiteral("Kalidor Prüfmodul"));
    QVERIFY(!box->copyrightLabel()->text().isEmpty());
    QVERIFY(!box->picture()->pixmap().isNull());
}

// name is the objectName that findChild looks for. An empty hint means the tooltip is not checked.
// path is QUrl::path of the recorded link, which for a mail link is the address itself.
void tst_AboutBox::links_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("path");
    QTest::newRow("mail") << "mailLink" << "service@firma.invalid" << "E Mail" << "service@firma.invalid";
    QTest::newRow("contact form") << "contactLink" << "E Mail (Onlineformular)" << "Onlineformular" << "/formular";
    QTest::newRow("web page") << "webLink" << "Webseite Sarvik" << "Online-Infoseite Sarvik" << "/";
    QTest::newRow("online help") << "onlineHelpLink" << "Online Hilfe" << "" << "/hilfe";
}

void tst_AboutBox::links()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, path);
    m_window->showAboutBox();
    auto *link = m_window->aboutBox()->findChild<QPushButton *>(name);
    QVERIFY(link);
    QCOMPARE(link->text(), caption);
    if (!hint.isEmpty())
        QCOMPARE(link->toolTip(), hint);
    link->click();
    // One click opens exactly one link.
    QCOMPARE(m_recorder.urls.size(), 1);
    QCOMPARE(m_recorder.urls.first().path(), path);
    if (name == QLatin1String("mailLink"))
        QCOMPARE(m_recorder.urls.first(), m_window->app().updateController().mailUrl());
    // Opening a link never asks a question.
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_AboutBox::updateEntriesReachTheUpdateFunction()
{
    m_window->showAboutBox();
    AboutBox *box = m_window->aboutBox();
    QCOMPARE(box->updateLink()->text(), QStringLiteral("Programm  Updaten "));
    // Each click is preceded by its own No answer, so both questions are declined and nothing
    // further happens.
    m_prompter.answer(Prompter::Answer::No);
    box->updateLink()->click();
    m_prompter.answer(Prompter::Answer::No);
    box->updateButton()->click();
    // The link and the button ask the same question, which shows they lead to one update function.
    QCOMPARE(m_prompter.messages(), (QStringList{kAskCheck, kAskCheck}));
    QVERIFY(box->isVisible());
    QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint); // back on top after the question

    // The context menu of the link: without version check; no signed updater lies beside this
    // test program, so nothing starts and the program goes on.
    QCOMPARE(box->updateLink()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(box->updateLink()->actions(), QList<QAction *>{box->updateWithoutCheckAction()});
    QCOMPARE(box->updateWithoutCheckAction()->text(), QStringLiteral("Updaten ohne Versionskotrolle"));
    // Cleared so messages() holds only what the menu action reports.
    m_prompter.clear();
    box->updateWithoutCheckAction()->trigger();
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral(" Updater fehler ")});
    QVERIFY(m_window->isVisible());
}

// The help update asks before it does anything. With No, no download happens and the window stays
// shown.
void tst_AboutBox::helpUpdateButtonAsksFirst()
{
    QPushButton *button = m_window->settingsPage()->helpUpdateButton();
    QCOMPARE(button->text(), QStringLiteral("Hilfe Updaten"));
    QCOMPARE(button->toolTip(), QStringLiteral("Hilfe Download"));
    m_prompter.answer(Prompter::Answer::No);
    button->click();
    QCOMPARE(m_prompter.messages().size(), 1);
    QVERIFY(m_prompter.messages().first().startsWith(QStringLiteral("Das Update wird ohne Versionskontrolle durchgeführt.")));
    QVERIFY(m_prompter.messages().first().endsWith(QStringLiteral("Möchten Sie die Hilfe updaten.")));
    QVERIFY(m_window->isVisible());
}

void tst_AboutBox::draggedByItsPicture()
{
    m_window->showAboutBox();
    AboutBox *box = m_window->aboutBox();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QPoint before = box->pos();
    QLabel *picture = box->picture();
    // A press at (10,10), a move to (40,30) and a release shift the box by the same (30,20).
    sendMouse(picture, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    sendMouse(picture, QEvent::MouseMove, {40, 30}, Qt::LeftButton);
    sendMouse(picture, QEvent::MouseButtonRelease, {40, 30}, Qt::NoButton);
    QCOMPARE(box->pos(), before + QPoint(30, 20));
    // Elsewhere in the box a press moves nothing.
    sendMouse(box->productLabel(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    sendMouse(box->productLabel(), QEvent::MouseMove, {50, 50}, Qt::LeftButton);
    QCOMPARE(box->pos(), before + QPoint(30, 20));
}

void tst_AboutBox::updaterStartEndsProgramThroughShutdown()
{
    bool shutdownRan = false;
    // Registers a callback in the Help stage of the application's shutdown sequence, to prove the
    // sequence runs.
    m_window->app().shutdown().add(ShutdownSequence::Stage::Help, [&shutdownRan] { shutdownRan = true; });
    m_window->showAboutBox();
    // Emitting the signal stands for the updater starting. The checks right after it require the
    // shutdown to run before the emit returns.
    emit m_window->app().updateController().quitRequested();
    QVERIFY(shutdownRan);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->aboutBox()->isVisible());
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(tst_AboutBox)
#include "tst_AboutBox.moc"
