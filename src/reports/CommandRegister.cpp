/*
 * Helpers shared by the command-line printing. Each one reports a failure as a German message
 * through the given Say callback and then returns an empty optional or false. connect must succeed
 * before openDataSets is called.
 */
#include "reports/CommandRegister.h"

#include "common/SettingsStore.h"
#include "register/RegisterData.h"

std::optional<CurrentSelection::Kind> CommandRegister::selectionKind(const QString &name, const Say &say)
{
    // The comparison ignores case, so "prüfliste" is accepted as well.
    if (name.compare(QStringLiteral("Prüfliste"), Qt::CaseInsensitive) == 0)
        return CurrentSelection::Kind::Pruefliste;
    if (name.compare(QStringLiteral("Lagerortliste"), Qt::CaseInsensitive) == 0)
        return CurrentSelection::Kind::Lagerortliste;
    say(QStringLiteral("Unbekannte Auswahl: %1 (Prüfliste oder Lagerortliste)").arg(name));
    return std::nullopt;
}

bool CommandRegister::connect(RegisterData &data, const QString &file, const Say &say)
{
    // The database password comes from the program's settings, and the connection is always
    // read-only.
    const RegisterData::Connect connected = data.connectTo(file, SettingsStore::databasePassword(), Connection::Mode::ReadOnly);
    if (connected == RegisterData::Connect::Connected)
        return true;
    // A missing file and a file that cannot be opened get different messages.
    say(connected == RegisterData::Connect::Missing ? QStringLiteral("Datenbank nicht gefunden: %1").arg(file)
                                                     : QStringLiteral("Datenbank kann nicht geöffnet werden: %1").arg(file));
    return false;
}

bool CommandRegister::openDataSets(RegisterData &data, const QString &file, const Say &say)
{
    QString failed;
    if (data.openDataSets(&failed))
        return true;
    say(QStringLiteral("Datenbank kann nicht geöffnet werden: %1 (%2)").arg(file, failed));
    return false;
}
