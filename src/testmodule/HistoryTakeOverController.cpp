/*
 * Runs the history take-over from the window. It refuses when the register is closed or read-only,
 * asks for a module file through the `Prompter`, and runs `HistoryTakeOver` with the password from
 * `m_password`. Progress is passed on as signals, `finished` is emitted, and the report is shown
 * as information or error.
 */
#include "testmodule/HistoryTakeOverController.h"

#include "common/SettingsStore.h"
#include "register/RegisterData.h"
#include "testmodule/HistoryTakeOver.h"

HistoryTakeOverController::HistoryTakeOverController(RegisterData &data, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_prompter(prompter), m_password([] { return SettingsStore::databasePassword(); })
{
}

void HistoryTakeOverController::takeOver()
{
    if (!m_data.db().isOpen()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte öffnen Sie zuerst die Messmittel-Datenbank."));
        return;
    }
    if (m_data.readOnly()) {
        m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Die Messmittel-Datenbank ist schreibgeschützt; die Historie kann nicht übernommen werden."));
        return;
    }
    const auto chosen = m_prompter.openFile(QStringLiteral("Prüfmodul für die Historie wählen"),
                                            QStringLiteral("Prüfmodul|*.kbb|Alles|*"));
    // Cancelling or choosing an empty name ends here silently, without emitting `finished`.
    if (!chosen || chosen->isEmpty())
        return;
    int lastShown = -1;
    const HistoryTakeOver::Result result =
        HistoryTakeOver::run(m_data.db(), *chosen, m_password(), [this, &lastShown](int done, int total) {
            // Every percent, not every record.
            const int percent = total > 0 ? done * 100 / total : 100;
            if (percent != lastShown) {
                lastShown = percent;
                emit progress(done, total);
            }
        });
    // Emitted whether the run succeeded or not, before the report is shown.
    emit finished();
    m_prompter.message(result.ok ? Prompter::Kind::Information : Prompter::Kind::Error, HistoryTakeOver::report(result));
}
