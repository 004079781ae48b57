/*
 * Drives the main window in widget tests the way a user does. openWindowOnFreshRegister() writes a
 * register file and waits until the session has opened it. logInThroughBox() then fills the
 * settings page's login box with synthetic key events from typeKeys(). clearByKeyboard() empties a
 * field by selecting its text and deleting it.
 */
#include "support/WindowFixture.h"

#include "app/Application.h"
#include "app/ui/MainWindow.h"
#include "common/Session.h"
#include "masterdata/ui/LoginBox.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "app/ui/SettingsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

std::unique_ptr<MainWindow> openWindowOnFreshRegister(TestEnvironment &env, Session &session, ScriptedPrompter &prompter,
                                                      const QString &fileName)
{
    env.clearUserSettings();
    prompter.clear();
    const QString file = env.filePath(fileName);
    // A file left from an earlier test is removed first, so create() starts from nothing.
    QFile::remove(file);
    if (!TestRegister::create(file))
        return nullptr;
    auto window = std::make_unique<MainWindow>(session, prompter, file);
    window->show();
    // The register may open after the constructor returns. The window is returned only once the
    // session reports an open register, and null after five seconds.
    if (!QTest::qWaitFor([&session] { return session.registerOpen(); }, 5000))
        return nullptr;
    return window;
}

bool logInThroughBox(MainWindow &window, const QString &name, const QString &password)
{
    LoginBox *box = window.settingsPage()->loginBox();
    // The name is typed over the preset one and confirmed with Enter, as a user does.
    QLineEdit *nameEdit = box->nameField()->lineEdit();
    nameEdit->selectAll();
    QTest::keyClick(nameEdit, Qt::Key_Backspace);
    typeKeys(nameEdit, name);
    QTest::keyClick(nameEdit, Qt::Key_Return);
    box->passwordField()->clear();
    typeKeys(box->passwordField(), password);
    box->okButton()->click();
    // Success is read from the session right after the click, so true requires the login to have
    // finished within that click.
    return window.app().session().loggedIn();
}

void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Each character goes out as a press and release pair with key code 0 and the character as
        // the event text, which the widget inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void clearByKeyboard(QLineEdit *edit)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}
