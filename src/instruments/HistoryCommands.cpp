#include "instruments/HistoryCommands.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "instruments/InstrumentHistory.h"
#include "register/RegisterData.h"
#include "register/RegisterUpgrade.h"
#include "testmodule/HistoryTakeOver.h"

namespace {

bool openRegister(RegisterData &data, const QString &file, Connection::Mode mode, const HistoryCommands::Line &err)
{
    const QString path = file.isEmpty() ? SettingsStore::load().link : file;
    if (path.isEmpty()) {
        err(QStringLiteral("Keine Datenbank angegeben."));
        return false;
    }
    switch (data.connectTo(path, SettingsStore::databasePassword(), mode)) {
    case RegisterData::Connect::Connected:
        return true;
    case RegisterData::Connect::Missing:
        err(QStringLiteral("Datenbank nicht gefunden: %1").arg(ConnectionFactory::displayName(path)));
        return false;
    case RegisterData::Connect::CannotOpen:
        break;
    }
    err(QStringLiteral("Die Datenbank kann nicht geöffnet werden: %1").arg(ConnectionFactory::displayName(path)));
    return false;
}

} // namespace

int HistoryCommands::importHistory(const QStringList &arguments, const Line &out, const Line &err)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        err(QStringLiteral("Aufruf: kalidor --import-history PRÜFMODUL.kbb [DATEI.czw]"));
        return 2;
    }
    RegisterData data;
    if (!openRegister(data, arguments.value(1), Connection::Mode::ReadWrite, err))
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
    for (const QString &line : report.split(QLatin1Char('\n')))
        (result.ok ? out : err)(line);
    return result.ok ? 0 : 1;
}

int HistoryCommands::intervalAdvice(const QStringList &arguments, const Line &out, const Line &err)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        err(QStringLiteral("Aufruf: kalidor --interval-advice KENNUNG [DATEI.czw]"));
        return 2;
    }
    RegisterData data;
    if (!openRegister(data, arguments.value(1), Connection::Mode::ReadOnly, err))
        return 1;
    InstrumentHistory history;
    switch (history.load(data.db(), arguments.at(0))) {
    case InstrumentHistory::Load::Loaded:
        break;
    case InstrumentHistory::Load::Unknown:
        err(QStringLiteral("Die Kennung %1 gibt es im Verzeichnis nicht.").arg(arguments.at(0)));
        return 1;
    case InstrumentHistory::Load::ReadFailed:
        err(QStringLiteral("Die Kalibrierhistorie von %1 kann nicht gelesen werden.").arg(arguments.at(0)));
        return 1;
    }
    if (history.calibrations().isEmpty()) {
        err(QStringLiteral("Für %1 gibt es noch keine Kalibrierung in der Historie; eine Empfehlung ist nicht möglich.")
                .arg(history.identifier()));
        return 0;
    }
    const IntervalAdvice::Advice advice = history.advice(IntervalAdvice::Settings::load());
    if (advice.months)
        out(QStringLiteral("Empfohlenes Prüfintervall: %1 Monate").arg(*advice.months));
    else
        out(QStringLiteral("Keine Empfehlung für %1.").arg(history.identifier()));
    for (const QString &reason : advice.reasons)
        out(reason);
    return 0;
}
