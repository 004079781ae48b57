#pragma once

#include <QString>

// The rights of the user logged in on the open register, fixed at login until the register
// closes. Every page asks here before it changes data, prints or administers users.
struct Rights {
    enum Level { None = 0, Read = 1, ReadWrite = 100, Administrator = 255 };

    int level = None;
    bool readOnly = false;  // the register connection is read-only: the engine refuses writes
    int userId = -1;        // ID_User of the authenticated user
    QString loginName;      // as typed in the login box

    // Level of a rights code of table Kenner: "r" reads, "rwa" administers, anything else writes.
    static int levelOf(const QString &code)
    {
        if (code == QLatin1String("r"))
            return Read;
        if (code == QLatin1String("rwa"))
            return Administrator;
        return ReadWrite;
    }

    // Changing actions do nothing, silently, on a read-only connection.
    bool mayChange() const { return level != None && !readOnly; }
    bool mayPrint() const { return level != Read; }

    static QString printRefusal() { return QStringLiteral("Für Ihre Anmeldung ist \n\nDrucken nicht zulässig."); }
};
