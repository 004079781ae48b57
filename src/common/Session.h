#pragma once

#include "common/Prompter.h"
#include "common/Rights.h"

#include <QObject>

// Window-wide state that no table holds: whether a register is open, whether a user has
// logged in on it, which "Öffnen" opened it. The main window asks it before letting the user
// onto a page; the register and login code fill it in.
class Session final : public QObject {
    Q_OBJECT
public:
    // Which of the two "Öffnen" buttons last started a successful connection.
    enum class OpenChoice { None = 0, Direct = 1, Start = 2 };

    explicit Session(QObject *parent = nullptr) : QObject(parent) {}

    bool registerOpen() const { return m_registerOpen; }
    bool loggedIn() const { return m_loggedIn; }
    OpenChoice openChoice() const { return m_openChoice; }
    const Rights &rights() const { return m_rights; }
    // The one check before anything is printed: true when this login may print; otherwise the
    // refusal is said and false returned.
    bool mayPrintOrSay(Prompter &prompter) const
    {
        if (m_rights.mayPrint())
            return true;
        prompter.message(Prompter::Kind::Plain, Rights::printRefusal());
        return false;
    }
    // Wrong passwords during this program run.
    int failedLogins() const { return m_failedLogins; }

    void setRegisterOpen(bool open)
    {
        if (m_registerOpen == open)
            return;
        m_registerOpen = open;
        if (!open)
            setLoggedIn(false);
        emit registerOpenChanged(open);
    }
    void setLoggedIn(bool loggedIn)
    {
        if (!loggedIn)
            m_rights = Rights{};
        if (m_loggedIn == loggedIn)
            return;
        m_loggedIn = loggedIn;
        emit loggedInChanged(loggedIn);
    }
    void setOpenChoice(OpenChoice choice) { m_openChoice = choice; }
    void setRights(const Rights &rights)
    {
        m_rights = rights;
        emit rightsChanged();
    }
    void setLoginName(const QString &name)
    {
        m_rights.loginName = name;
        emit rightsChanged();
    }
    void setFailedLogins(int count) { m_failedLogins = count; }

signals:
    void registerOpenChanged(bool open);
    void loggedInChanged(bool loggedIn);
    void rightsChanged();

private:
    bool m_registerOpen = false;
    bool m_loggedIn = false;
    OpenChoice m_openChoice = OpenChoice::None;
    Rights m_rights;
    int m_failedLogins = 0;
};
