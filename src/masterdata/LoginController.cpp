#include "masterdata/LoginController.h"

#include "common/PasswordHash.h"
#include "masterdata/UserStore.h"
#include "register/ChangeLog.h"
#include "register/RegisterController.h"
#include "register/RegisterData.h"

#include <QDateTime>

namespace {
constexpr int kMaxFailures = 4;
}

LoginController::LoginController(RegisterData &data, RegisterController &registerController, Session &session,
                                 Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_register(registerController), m_session(session), m_prompter(prompter)
{
}

QString LoginController::captionFor(int level)
{
    switch (level) {
    case Rights::Read: return QStringLiteral(" Verwaltung  -R-  Sie sind nur zum lesen angemeldet");
    case Rights::Administrator: return QStringLiteral(" Verwaltung    -R-W-A- ");
    default: return QStringLiteral(" Verwaltung    -R-W- ");
    }
}

bool LoginController::login(const QString &name, const QString &password)
{
    // No rights until the login succeeds.
    m_session.setLoggedIn(false);
    if (!m_data.dataSetsOpen())
        return false;
    // Four wrong passwords already: the program ends.
    if (m_session.failedLogins() >= kMaxFailures) {
        emit quitRequested();
        return false;
    }
    // The name, exactly as typed.
    const auto user = UserStore(m_data.db()).findExact(name);
    if (!user) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Der Name ist unbekannt\n\nAchten Sie auf groß und klein\nSchreibung"));
        return false;
    }
    // The password: its hash, or the plain text of an older file.
    if (!PasswordHash::matches(password, user->storedPassword)) {
        const int failures = m_session.failedLogins() + 1;
        m_session.setFailedLogins(failures);
        if (failures < kMaxFailures) {
            m_prompter.message(Prompter::Kind::Warning,
                               QStringLiteral("Geben Sie das Kennwort richtig ein\n\nAchten Sie auf groß und klein \nSchreibung."));
        } else {
            m_prompter.message(Prompter::Kind::Warning,
                               QStringLiteral("Sie haben das Kennwort\n vier mal falsch eingegeben.\n\nDas Programm wird beendet."));
            emit quitRequested();
        }
        return false;
    }
    // Nothing is written before the file's check has passed; a damaged file stays open for
    // reading only.
    if (!m_register.settleIntegrity())
        return false;
    // The login time, and the hash in place of a plain-text password; a file the program may
    // not write keeps both as they are.
    if (!m_data.readOnly()) {
        std::optional<QString> newHash;
        if (!PasswordHash::isHash(user->storedPassword)) {
            const QString hashed = PasswordHash::hash(password);
            if (!hashed.isEmpty())
                newHash = hashed;
        }
        QString error;
        if (!UserStore(m_data.db()).recordLogin(user->id, QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                                                newHash, &error)) {
            m_prompter.message(Prompter::Kind::Warning,
                               QStringLiteral("Die Anmeldung kann nicht in der Datenbank vermerkt werden.\n\n%1").arg(error));
        }
    }

    Rights rights;
    rights.level = Rights::levelOf(user->rights);
    rights.userId = user->id;
    rights.loginName = name;

    // Read-only users work on a read-only connection.
    if (rights.level == Rights::Read) {
        if (!m_data.reconnect(Connection::Mode::ReadOnly, m_register.password())) {
            // Never go on with read rights on a writable connection.
            m_register.close();
            m_prompter.message(Prompter::Kind::Error,
                               QStringLiteral("Die Datenbank kann nicht schreibgeschützt geöffnet werden.\n\n"
                                              "Sie wurde geschlossen."));
            return false;
        }
        m_session.setFailedLogins(0);
    }
    rights.readOnly = m_data.readOnly();

    m_register.hideLogin();
    // The change log names this user for every change from now on.
    ChangeLog::setActor(rights.userId, rights.loginName);
    m_session.setRights(rights);
    m_session.setLoggedIn(true);
    // A register open for reading only shows it as a read-only login does.
    m_register.setCaption(captionFor(rights.readOnly ? Rights::Read : rights.level));
    emit loggedIn();
    return true;
}
