/*
 * Connects a RegisterData to a register for use from the command line and turns each failure into
 * one German line through the caller's Say; callers only get a bool. connect followed by
 * openDataSets opens the register in two steps. open only connects, and falls back to the start
 * database from the settings.
 */
#include "register/CommandRegister.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "register/RegisterData.h"

bool CommandRegister::connect(RegisterData &data, const QString &file, const Say &say)
{
    // Always read-only, using the database password from the settings. The message shows the file
    // as it was given.
    const RegisterData::Connect connected = data.connectTo(file, SettingsStore::databasePassword(), Connection::Mode::ReadOnly);
    if (connected == RegisterData::Connect::Connected)
        return true;
    say(connected == RegisterData::Connect::Missing ? QStringLiteral("Datenbank nicht gefunden: %1").arg(file)
                                                     : QStringLiteral("Datenbank kann nicht geöffnet werden: %1").arg(file));
    return false;
}

bool CommandRegister::openDataSets(RegisterData &data, const QString &file, const Say &say)
{
    QString failed;
    // When opening fails, the reason filled in by openDataSets is appended in parentheses.
    if (data.openDataSets(&failed))
        return true;
    say(QStringLiteral("Datenbank kann nicht geöffnet werden: %1 (%2)").arg(file, failed));
    return false;
}

bool CommandRegister::open(RegisterData &data, const QString &file, Connection::Mode mode, const Say &say)
{
    // An empty file falls back to the link in the saved settings; if that is empty too, the call
    // is refused.
    const QString path = file.isEmpty() ? SettingsStore::load().link : file;
    if (path.isEmpty()) {
        say(QStringLiteral("Keine Datenbank angegeben."));
        return false;
    }
    switch (data.connectTo(path, SettingsStore::databasePassword(), mode)) {
    case RegisterData::Connect::Connected:
        return true;
    case RegisterData::Connect::Missing:
        // Here the path is shown through ConnectionFactory::displayName rather than as given.
        say(QStringLiteral("Datenbank nicht gefunden: %1").arg(ConnectionFactory::displayName(path)));
        return false;
    // CannotOpen falls through to the message below, which also covers any other value.
    case RegisterData::Connect::CannotOpen:
        break;
    }
    say(QStringLiteral("Die Datenbank kann nicht geöffnet werden: %1").arg(ConnectionFactory::displayName(path)));
    return false;
}
