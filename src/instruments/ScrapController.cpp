/*
 * Handles the scrap panel and the deletion of the instrument shown in the overview. openPanel
 * takes a snapshot of the overview's current id and identifier with today's date. scrap writes an
 * entry from that snapshot plus the reason, action and login name, so moving the overview
 * afterwards does not change what is scrapped. deleteRecord asks two questions and optionally a
 * reason, removes the record, then runs the overview search again while keeping the row.
 */
#include "instruments/ScrapController.h"

#include "common/Settings.h"
#include "instruments/InstrumentStore.h"
#include "instruments/OverviewController.h"
#include "instruments/ScrapStore.h"
#include "register/RegisterData.h"

ScrapController::ScrapController(RegisterData &data, OverviewController &overview, Session &session, Prompter &prompter,
                                 QObject *parent)
    : QObject(parent), m_data(data), m_overview(overview), m_session(session), m_prompter(prompter)
{
    // The callback given to follow marks the panel closed and tells views to refresh.
    m_data.follow(this, {}, [this] {
        m_open = false;
        emit changed();
    });
}

void ScrapController::openPanel()
{
    // Nothing opens without change rights or without a current record (id below 0).
    if (!m_data.mayChange(m_session) || m_overview.details().id < 0)
        return;
    m_id = m_overview.details().id;
    m_identifier = m_overview.details().identifier;
    m_date = QDate::currentDate();
    m_open = true;
    emit changed();
}

void ScrapController::closePanel()
{
    m_open = false;
    emit changed();
}

bool ScrapController::scrap()
{
    // Scrapping needs an open panel, so the snapshot fields are always set by openPanel first.
    if (!m_open || !m_data.mayChange(m_session))
        return false;
    const auto result = ScrapStore(m_data.db())
                            .scrap(ScrapStore::Entry{m_id, m_identifier, m_date, m_reason, m_action, m_session.rights().loginName});
    // A failed counter is checked before ok(), so it gets the counter's own message rather than
    // the general one.
    if (result.outcome == IdCounter::Result::Outcome::CounterFailed) {
        m_prompter.message(Prompter::Kind::Error, IdCounter::failureMessage(IdCounter::Counter::Schrott));
        return false;
    }
    if (!result.ok()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen "));
        return false;
    }
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Werkzeug in die Verschrottungsliste eingetragen.\n\nFalls das Werkzeug nicht mit der "
                                      "gleichen Kennung\nersetzt werden soll, löschen Sie die Kennung aus der Liste. "
                                      "(Datensatz löschen)  "));
    // The panel closes only on success; after a failure it stays open with its entries.
    closePanel();
    return true;
}

void ScrapController::deleteRecord()
{
    if (!m_data.mayChange(m_session))
        return;
    const auto details = m_overview.details();
    if (details.id < 0)
        return;
    const auto first = m_prompter.message(Prompter::Kind::Information,
                                          QStringLiteral("Haben Sie das Werkzeug vorher \nin die Verschrottungsliste "
                                                         "aufgenommen?\n\nKlicken Sie auf Abbrechen, falls Sie dieses\n"
                                                         "nachholen wollen."),
                                          Prompter::Buttons::OkCancel);
    // Cancel opens the scrap panel for this record instead of deleting; any other answer goes on
    // to the warning.
    if (first == Prompter::Answer::Cancel) {
        openPanel();
        return;
    }
    const auto second = m_prompter.message(Prompter::Kind::Warning,
                                           QStringLiteral("   -  ACHTUNG -\n\nMöchten Sie den Datensatz\n") + details.remark
                                               + QStringLiteral("\n\nwirklich löschen \n"),
                                           Prompter::Buttons::YesNo);
    if (second != Prompter::Answer::Yes)
        return;
    // The reason goes into the change log; an empty one is allowed, "Abbrechen" keeps the record.
    QString reason;
    // m_settings may be null; the reason is asked only when settings exist and ask for it,
    // otherwise it stays empty.
    if (m_settings && m_settings->askDeletionReason()) {
        const std::optional<QString> answer =
            m_prompter.inputText(QStringLiteral("Datensatz löschen"), QStringLiteral("Grund für das Löschen (freiwillig):"));
        // Cancelling the reason input keeps the record, while an empty answer still deletes.
        if (!answer)
            return;
        reason = answer->trimmed();
    }
    const bool deleted = InstrumentStore(m_data.db()).remove(details.id, details.identifier, reason);
    if (!deleted) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
        return;
    }
    // After a successful removal, the overview is searched again so the deleted row disappears and
    // the position is kept.
    m_overview.searchKeepingRow();
}
