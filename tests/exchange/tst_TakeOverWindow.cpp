/*
 * Drives the real main window against a fresh copy of an older-format register, with the scripted
 * prompter answering yes to the takeover question. While rows are copied, a slot on the takeover's
 * progress signal either records what the settings page's progress box shows or presses its cancel
 * button. The test then waits for the session or for the takeover to stop. One case expects the
 * converted copy beside the original, its path in the direct path field, and a working login. The
 * other expects no open register and no copy.
 */
#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsPage.h"
#include "common/ui/PathField.h"
#include "common/Session.h"
#include "exchange/LegacyTakeOver.h"
#include "common/ui/ProgressBox.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

// A register of the older format named on the command line, through the real window: the
// question, the progress box while the copy is written, the copy open for the login; and the
// progress box's "Abbrechen".
class tst_TakeOverWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void opensTheCopyWithProgress();
    void cancelInTheProgressBox();

private:
    QString oldRegister(const QString &name);
    TestEnvironment m_environment;
};

void tst_TakeOverWindow::initTestCase()
{
    // Runs once before both cases, so the environment carries this password in each of them.
    m_environment.setDatabasePassword(TestRegister::password());
}

QString tst_TakeOverWindow::oldRegister(const QString &name)
{
    const QString path = m_environment.filePath(name);
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first. A failed copy ends the whole run through qFatal.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(KALIDOR_LEGACY_FIXTURES "/legacy-register.czw"), path))
        qFatal("cannot copy the fixture");
    // Owner read and write are set so the takeover can work on the copy, whatever permissions the
    // fixture file itself has.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void tst_TakeOverWindow::opensTheCopyWithProgress()
{
    // Cleared so that settings saved by an earlier case cannot change what this window does.
    m_environment.clearUserSettings();
    const QString old = oldRegister(QStringLiteral("Werkstatt.czw"));
    Session session;
    ScriptedPrompter prompter;
    // Only one answer is queued. The message comparison further down confirms that the takeover
    // asks exactly one question.
    prompter.answer(Prompter::Answer::Yes);
    MainWindow window(session, prompter, old);
    // While rows are copied, the window shows its progress box.
    QStringList seen;
    // Runs on each progress signal. It records the box's object name, whether the box is
    // window-modal (printed as 1), and its label. Signals that arrive while no box exists add
    // nothing, so a non-empty list proves the box was up during the copy.
    connect(&window.app().takeOver(), &LegacyTakeOver::progress, this, [&] {
        if (QProgressDialog *box = window.settingsPage()->takeOverProgress()->dialog())
            seen << QStringLiteral("%1 %2 %3").arg(box->objectName()).arg(box->windowModality() == Qt::WindowModal).arg(box->labelText());
    });
    window.show();
    // Waits up to ten seconds for the register to open. The checks that follow expect the takeover
    // to be over by then, with its box gone.
    QVERIFY(QTest::qWaitFor([&session] { return session.registerOpen(); }, 10000));
    QCOMPARE(prompter.messages(), QStringList{LegacyConverter::question()});
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.first(), QStringLiteral("uebernahmeFortschritt 1 Werkstatt.czw wird in das aktuelle Format übernommen …"));
    QVERIFY(!window.settingsPage()->takeOverProgress()->dialog()); // gone when done
    // The copy is written beside the original under its base name with " (umgewandelt)" added. The
    // direct path field shows it, compared after native separators are undone.
    const QString copy = m_environment.filePath(QStringLiteral("Werkstatt (umgewandelt).czw"));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(QDir::fromNativeSeparators(window.settingsPage()->directPath()->text()), copy);
    QVERIFY(logInThroughBox(window, QStringLiteral("Admin"), QStringLiteral("lumpi")));
}

void tst_TakeOverWindow::cancelInTheProgressBox()
{
    m_environment.clearUserSettings();
    const QString old = oldRegister(QStringLiteral("Halle.czw"));
    Session session;
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Answer::Yes);
    MainWindow window(session, prompter, old);
    // Set on the first progress signal that finds a box, so the button is clicked only once even
    // though further signals follow.
    bool cancelled = false;
    connect(&window.app().takeOver(), &LegacyTakeOver::progress, this, [&] {
        if (QProgressDialog *box = window.settingsPage()->takeOverProgress()->dialog(); box && !cancelled) {
            cancelled = true;
            // Takes the first push button found in the box and expects it to be the cancel button,
            // labelled "Abbrechen".
            QPushButton *cancel = box->findChild<QPushButton *>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("Abbrechen"));
            cancel->click();
        }
    });
    window.show();
    QVERIFY(QTest::qWaitFor([&cancelled] { return cancelled; }, 10000));
    // Cancelling does not stop the takeover at once, so QTRY_VERIFY polls until it is no longer
    // running before the outcome is checked.
    QTRY_VERIFY(!window.app().takeOver().running());
    QVERIFY(!session.registerOpen());
    QCOMPARE(prompter.messages(), QStringList{LegacyConverter::question()});
    // A cancelled takeover leaves no copy, complete or partial, under the name the successful case
    // finds.
    QVERIFY(!QFile::exists(m_environment.filePath(QStringLiteral("Halle (umgewandelt).czw"))));
}

QTEST_MAIN(tst_TakeOverWindow)
#include "tst_TakeOverWindow.moc"
