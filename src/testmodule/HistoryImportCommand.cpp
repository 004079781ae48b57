/*
 * Runs the history take-over from the command line. It checks the argument count, opens the
 * register read-write, brings an older register up to date, and then takes the module's records
 * over using the database password from the settings. The report is printed line by line.
 * `arguments.value(1)` gives an empty string when only the module is named.
 */
#include "testmodule/HistoryImportCommand.h"

#include "common/SettingsStore.h"
#include "register/CommandRegister.h"
#include "register/RegisterData.h"
#include "register/RegisterUpgrade.h"
#include "testmodule/HistoryTakeOver.h"

int HistoryImportCommand::run(const QStringList &arguments, const Line &out, const Line &err)
{
    // The call accepts one or two arguments. Anything else is a usage error with exit status 2,
    // kept apart from status 1 for a run that failed.
    if (arguments.isEmpty() || arguments.size() > 2) {
        err(QStringLiteral("Aufruf: kalidor --import-history PRÜFMODUL.kbb [DATEI.czw]"));
        return 2;
    }
    RegisterData data;
    if (!CommandRegister::open(data, arguments.value(1), Connection::Mode::ReadWrite, err))
        return 1;
    // An older register gets its history table first, as opening it in the program does.
    const RegisterUpgrade::Result upgrade = RegisterUpgrade::run(data.db());
    if (!upgrade.ok) {
        err(QStringLiteral("Die Datenbank kann nicht angepasst werden: %1").arg(upgrade.error));
        return 1;
    }
    const HistoryTakeOver::Result result =
        HistoryTakeOver::run(data.db(), arguments.at(0), SettingsStore::databasePassword());
    const QString report = HistoryTakeOver::report(result);
    // Each report line goes to `out` after success and to `err` after failure, so a failed run's
    // whole report lands on the error stream.
    for (const QString &line : report.split(QLatin1Char('\n')))
        (result.ok ? out : err)(line);
    return result.ok ? 0 : 1;
}
