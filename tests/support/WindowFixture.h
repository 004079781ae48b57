#pragma once

#include <QString>
#include <memory>

class MainWindow;
class ScriptedPrompter;
class Session;
class TestEnvironment;

// The main window on a fresh register, opened as the program opens a file named on its command
// line: a new register `fileName` in the environment's folder, user settings emptied, the prompter
// cleared. Null when the register did not open.
std::unique_ptr<MainWindow> openWindowOnFreshRegister(TestEnvironment &env, Session &session, ScriptedPrompter &prompter,
                                                      const QString &fileName = QStringLiteral("Lager.czw"));

// Logs in through the login box as a user does (types the name and confirms it with Enter, types
// the password, clicks "O K"); true when a user is logged in afterwards.
bool logInThroughBox(MainWindow &window, const QString &name = QStringLiteral("Admin"),
                     const QString &password = QStringLiteral("lumpi"));

class QLineEdit;
class QWidget;

// Types text key by key as a keyboard does, umlauts included (QTest::keyClicks knows only ASCII).
void typeKeys(QWidget *widget, const QString &text);

// Selects all text of the field and deletes it with Backspace.
void clearByKeyboard(QLineEdit *edit);
