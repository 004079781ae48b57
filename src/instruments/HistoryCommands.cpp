/*
 * Runs the interval advice from the command line by opening the register read-only, loading one
 * instrument's calibration history and printing the advised interval with its reasons. A usage
 * error exits with 2, and an unreadable register or unknown identifier exits with 1. An instrument
 * without calibrations exits with 0 after its message.
 */
#include "instruments/HistoryCommands.h"

#include "instruments/InstrumentHistory.h"
#include "register/CommandRegister.h"
#include "register/RegisterData.h"

int HistoryCommands::intervalAdvice(const QStringList &arguments, const Line &out, const Line &err)
{
    // One or two arguments are accepted, the identifier and then an optional register file;
    // anything else exits with 2.
    if (arguments.isEmpty() || arguments.size() > 2) {
        err(QStringLiteral("Aufruf: kalidor --interval-advice KENNUNG [DATEI.czw]"));
        return 2;
    }
    RegisterData data;
    // When no file is given, arguments.value(1) yields an empty string, which is passed on to
    // CommandRegister::open.
    if (!CommandRegister::open(data, arguments.value(1), Connection::Mode::ReadOnly, err))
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
    // Having no calibrations is not a failure: the message goes to err, but the exit status stays
    // 0.
    if (history.calibrations().isEmpty()) {
        err(QStringLiteral("Für %1 gibt es noch keine Kalibrierung in der Historie; eine Empfehlung ist nicht möglich.")
                .arg(history.identifier()));
        return 0;
    }
    // The settings are loaded fresh on each call; the reasons are printed whether or not months
    // holds a value.
    const IntervalAdvice::Advice advice = history.advice(IntervalAdvice::Settings::load());
    if (advice.months)
        out(QStringLiteral("Empfohlenes Prüfintervall: %1 Monate").arg(*advice.months));
    else
        out(QStringLiteral("Keine Empfehlung für %1.").arg(history.identifier()));
    for (const QString &reason : advice.reasons)
        out(reason);
    return 0;
}
