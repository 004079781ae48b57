#include "support/WindowFixture.h"

#include "app/MainWindow.h"
#include "common/Session.h"
#include "masterdata/ui/LoginBox.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

std::unique_ptr<MainWindow> openWindowOnFreshRegister(TestEnvironment &env, Session &session, ScriptedPrompter &prompter,
                                                      const QString &fileName)
{
    env.clearUserSettings();
    prompter.clear();
    const QString file = env.filePath(fileName);
    QFile::remove(file);
    if (!TestRegister::create(file))
        return nullptr;
    auto window = std::make_unique<MainWindow>(session, prompter, file);
    window->show();
    if (!QTest::qWaitFor([&session] { return session.registerOpen(); }, 5000))
        return nullptr;
    return window;
}

bool logInThroughBox(MainWindow &window, const QString &name, const QString &password)
{
    window.loginBox()->setLoginName(name);
    window.loginBox()->passwordField()->setText(password);
    window.loginBox()->okButton()->click();
    return window.session().loggedIn();
}
