#pragma once

#include "common/Session.h"
#include "masterdata/LoginController.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <memory>

// A fresh register opened as the program opens it, ready for a login: the register data, its
// controller, the session and the login, all headless.
struct OpenRegister {
    QTemporaryDir dir;
    QString path;
    ScriptedPrompter prompter;
    Session session;
    RegisterData data;
    RegisterController controller{data, session, prompter};
    LoginController login{data, controller, session, prompter};

    // Creates the register and opens it; false on failure.
    bool open(const QString &name = QStringLiteral("Lager.czw"));
    // Logs in and clears what the prompter recorded.
    bool logIn(const QString &name, const QString &password);
    // Runs a statement on the register connection; false when the engine refuses it.
    bool exec(const QString &sql);
    QVariant scalar(const QString &sql);
    // Makes the engine refuse an operation ("INSERT", "UPDATE", "DELETE") on a table, as a full
    // disk or a lock would: a trigger that raises the error "gesperrt".
    bool refuse(const QString &table, const QString &operation);
};
