#pragma once

#include "common/PageId.h"
#include "common/Session.h"

// Decides whether the user may enter a page by selecting its tab.
// Jumps made by the program (page-jump buttons, a successful login) do not pass the gate.
class PageGate final {
public:
    enum class Verdict {
        Enter,            // the page is entered
        RefuseNoDatabase, // back to "Einstellungen" with "Bitte öffnen Sie eine Datenbank !"
        RefuseNoLogin,    // back to "Einstellungen" without a message
    };

    static Verdict decide(PageId page, const Session &session)
    {
        if (page == PageId::Settings)
            return Verdict::Enter;
        if (!session.registerOpen())
            return Verdict::RefuseNoDatabase;
        if (!session.loggedIn())
            return Verdict::RefuseNoLogin;
        return Verdict::Enter;
    }

    static QString noDatabaseMessage() { return QStringLiteral("Bitte öffnen Sie eine Datenbank !"); }
};
