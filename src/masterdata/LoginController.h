#pragma once

#include "common/Prompter.h"
#include "common/Session.h"

#include <QObject>

class RegisterController;
class RegisterData;

// The login box's "O K": checks name and password against table Kenner, counts wrong
// passwords over the program run, fixes the rights level and, for read-only users, reopens
// the register read-only so the engine itself refuses writes.
class LoginController final : public QObject {
    Q_OBJECT
public:
    LoginController(RegisterData &data, RegisterController &registerController, Session &session, Prompter &prompter,
                    QObject *parent = nullptr);

    // Returns true when the user is logged in afterwards.
    bool login(const QString &name, const QString &password);

    static QString captionFor(int level);

signals:
    void loggedIn();
    // The fourth wrong password of the run: the program ends.
    void quitRequested();

private:
    RegisterData &m_data;
    RegisterController &m_register;
    Session &m_session;
    Prompter &m_prompter;
};
