/*
 * Walks the main window through every page the page gate lets the current session enter, saving a
 * numbered PNG of each page, sub-tab and selected dialog into one folder. run() makes the folder,
 * optionally resizes the window, waits briefly for a register to open and logs in through the
 * settings page's login box if needed. Each shot goes through shoot(), which lets pending events
 * run first and then grabs either the main window or a given widget. Most capture failures end the
 * run at once and return the files written so far.
 */
#include "app/ui/ScreenshotRunner.h"
#include "app/ui/HelpWindow.h"
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/PageGate.h"
#include "common/Session.h"
#include "instruments/ui/HistoryDialog.h"
#include "register/ui/ChangeLogDialog.h"
#include "instruments/ui/InfoPage.h"
#include "instruments/ui/OverviewPage.h"
#include "masterdata/PicturesController.h"
#include "masterdata/DocumentsController.h"
#include "masterdata/LoginController.h"
#include "masterdata/ui/LoginBox.h"
#include "masterdata/ui/MasterDataPage.h"
#include "testmodule/ui/TestModulePage.h"
#include "update/ui/AboutBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QPixmap>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// Several passes are made because handling one batch of events (layout, repaint) can post more,
// and grab() must see the finished widget.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Turns a caption into a file-name part: umlauts and ß are spelled out, and every run of other
// characters becomes one dash, with end dashes cut. For example, "Sarvik - Info + Update" becomes
// "sarvik-info-update".
QString slug(const QString &caption)
{
    QString s = caption.simplified().toLower();
    s.replace(QStringLiteral("ä"), QStringLiteral("ae"));
    s.replace(QStringLiteral("ö"), QStringLiteral("oe"));
    s.replace(QStringLiteral("ü"), QStringLiteral("ue"));
    s.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    s.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    while (s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('-')))
        s.chop(1);
    return s;
}

} // namespace

ScreenshotRunner::ScreenshotRunner(MainWindow &window, QString folder, QSize windowSize)
    : m_window(window), m_folder(std::move(folder)), m_windowSize(windowSize)
{
}

bool ScreenshotRunner::shoot(const QString &name, QStringList &written, QString *error, QWidget *widget)
{
    settle();
    // m_number is raised before use and padded to two digits, so the third shot of "Übersicht
    // Verlauf" is written as "03-uebersicht-verlauf.png". Numbers keep counting across calls to
    // run().
    const QString path = QDir(m_folder).filePath(QStringLiteral("%1-%2.png").arg(++m_number, 2, 10, QLatin1Char('0')).arg(slug(name)));
    // With no widget given, the whole main window is grabbed. A failed save leaves the number used
    // and the list unchanged.
    if (!(widget ? widget : &m_window)->grab().save(path, "PNG")) {
        if (error)
            *error = QStringLiteral("Bild kann nicht geschrieben werden: %1").arg(path);
        return false;
    }
    written << path;
    return true;
}

QStringList ScreenshotRunner::run(QString *error)
{
    QStringList written;
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("Ordner kann nicht angelegt werden: %1").arg(m_folder);
        return written;
    }
    if (m_windowSize.isValid())
        m_window.resize(m_windowSize);
    // A file named on the command line opens 20 ms after the window is up.
    QElapsedTimer waited;
    waited.start();
    while (!m_window.app().session().registerOpen() && waited.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Log in with the box filled in as a user would: name and password from KALIDOR_LOGIN.
    if (m_window.app().session().registerOpen() && !m_window.app().session().loggedIn()) {
        // The value is split at its first colon: "anna:x:y" gives name "anna" and password "x:y".
        // A value with no colon is all name, with an empty password.
        const QString login = qEnvironmentVariableIsSet("KALIDOR_LOGIN") ? qEnvironmentVariable("KALIDOR_LOGIN")
                                                                         : QStringLiteral("Admin:lumpi");
        const qsizetype colon = login.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? login : login.left(colon);
        const QString password = colon < 0 ? QString() : login.mid(colon + 1);
        // The login box is shot before it is filled in, so the picture shows it empty.
        if (!shoot(QStringLiteral("anmelden"), written, error))
            return written;
        LoginBox *box = m_window.settingsPage()->loginBox();
        box->setLoginName(name);
        box->passwordField()->setText(password);
        m_window.app().loginController().login(box->loginName(), box->passwordField()->text()); // as the box's "OK"
        settle();
        // The login call's result is judged only by the session state after events have run.
        if (!m_window.app().session().loggedIn()) {
            if (error)
                *error = QStringLiteral("Anmeldung als \"%1\" abgelehnt (KALIDOR_LOGIN prüfen).").arg(name);
            return written;
        }
    }
    QTabWidget *pages = m_window.pages();
    for (int i = 0; i < pages->count(); ++i) {
        // This relies on the tab index equalling the PageId value. Pages the gate does not answer
        // with Enter get no shot.
        const auto page = static_cast<PageId>(i);
        if (PageGate::decide(page, m_window.app().session()) != PageGate::Verdict::Enter)
            continue;
        m_window.selectPage(page);
        const QString caption = pages->tabText(i);
        QTabWidget *sub = nullptr;
        if (page == PageId::MasterData)
            sub = m_window.masterDataPage()->tabs();
        else if (page == PageId::TestModule)
            sub = m_window.testModulePage()->tabs();
        if (!sub) {
            if (!shoot(caption, written, error))
                return written;
            continue;
        }
        for (int t = 0; t < sub->count(); ++t) {
            sub->setCurrentIndex(t);
            if (!shoot(caption + QLatin1Char(' ') + sub->tabText(t), written, error))
                return written;
            // The module management's inner tabs after its first.
            QTabWidget *inner = m_window.testModulePage()->moduleTabs();
            if (page != PageId::TestModule || !sub->widget(t)->isAncestorOf(inner))
                continue;
            // Starts at 1 because inner tab 0 is already in the shot just taken; it is reset to 0
            // after each pass.
            for (int k = 1; k < inner->count(); ++k) {
                inner->setCurrentIndex(k);
                if (!shoot(caption + QLatin1Char(' ') + sub->tabText(t) + QLatin1Char(' ') + inner->tabText(k), written, error))
                    return written;
            }
            inner->setCurrentIndex(0);
        }
        // Leaves each tabbed page on its first tab, as a user would meet it again.
        sub->setCurrentIndex(0);
    }
    // The floating panels of page "Info" and the overview's picture.
    if (PageGate::decide(PageId::Info, m_window.app().session()) == PageGate::Verdict::Enter) {
        m_window.selectPage(PageId::Info);
        m_window.infoPage()->picturesButton()->click();
        // From here on, failed shots do not end the run. The setup shot below is the only one
        // whose failure does.
        shoot(QStringLiteral("Info Bilder"), written, error);
        m_window.infoPage()->documentsButton()->click();
        shoot(QStringLiteral("Info Dokumente"), written, error);
        m_window.app().documentsController().closePanel();
    }
    if (PageGate::decide(PageId::Overview, m_window.app().session()) == PageGate::Verdict::Enter) {
        m_window.selectPage(PageId::Overview);
        m_window.overviewPage()->pictureButton()->click();
        shoot(QStringLiteral("Übersicht Bild"), written, error);
        m_window.overviewPage()->pictureButton()->click();
        // The "Verlauf" of the current instrument.
        if (QDialog *history = m_window.showHistory()) {
            shoot(QStringLiteral("Übersicht Verlauf"), written, error, history);
            history->close();
        }
        // "Änderungen": the change log of the current instrument.
        if (ChangeLogDialog *changes = m_window.showChangeLog()) {
            shoot(QStringLiteral("Übersicht Änderungen"), written, error, changes);
            // The whole log, as a login with "rwa" has it.
            if (changes->wholeLogButton()->isVisible()) {
                changes->wholeLogButton()->click();
                shoot(QStringLiteral("Änderungsprotokoll"), written, error, changes);
            }
            changes->close();
        }
    }
    m_window.jumpTo(PageId::Settings);
    // "Einstellungen" with the group "Datenbank einrichten" in place of "Datensicherung".
    m_window.settingsPage()->toggleSetupGroup();
    const bool setupShot = shoot(QStringLiteral("Einstellungen Datenbank einrichten"), written, error);
    // The group is toggled back before the result is checked, so the page shows the backup group
    // again even when the shot failed.
    m_window.settingsPage()->toggleSetupGroup();
    if (!setupShot)
        return written;
    // The help window at the overview's topic.
    m_window.showHelpTopic(140);
    shoot(QStringLiteral("Hilfe"), written, error, m_window.helpWindow());
    m_window.helpWindow()->close();
    // The About box of "Einstellungen".
    m_window.showAboutBox();
    shoot(QStringLiteral("Sarvik - Info + Update"), written, error, m_window.aboutBox());
    m_window.aboutBox()->close();
    return written;
}
