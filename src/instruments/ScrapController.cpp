#include "instruments/ScrapController.h"

#include "common/DateText.h"
#include "common/Settings.h"
#include "db/Sql.h"
#include "instruments/OverviewController.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/IdCounter.h"
#include "register/RegisterData.h"

#include <QSqlError>
#include <QSqlQuery>

ScrapController::ScrapController(RegisterData &data, OverviewController &overview, Session &session, Prompter &prompter,
                                 QObject *parent)
    : QObject(parent), m_data(data), m_overview(overview), m_session(session), m_prompter(prompter)
{
    m_data.follow(this, {}, [this] {
        m_open = false;
        emit changed();
    });
}

void ScrapController::openPanel()
{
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
    if (!m_open || !m_data.mayChange(m_session))
        return false;
    QSqlDatabase db = m_data.db();
    const QString scrapper = m_session.rights().loginName;
    const auto result = IdCounter::create(
        db, IdCounter::Counter::Schrott,
        [&](int id, QString *error) {
            QSqlQuery q(db);
            Sql::prepare(q, QStringLiteral(
                "INSERT INTO Schrott (ID_Schrott, Kennung, Verschrottet, [Erste-Prüfung], [Begründung], Vorgang, Werkzeug, "
                "[Letzter Anwender], Verschrotter) "
                "SELECT ?, ?, ?, v.[Erste-Prüfung], ?, ?, substr(w.Werkzeugname, 1, 20), substr(n.[Name 2], 1, 20), ? "
                "FROM Verwaltung v LEFT JOIN Werkzeug w ON w.ID_Werkzeug = v.Typ "
                "LEFT JOIN Namen n ON n.ID_Namen = v.Anwender WHERE v.ID_Verwaltung = ?"), "Verschrotten");
            q.addBindValue(id);
            q.addBindValue(m_identifier.left(20));
            q.addBindValue(DateText::format(m_date));
            q.addBindValue(m_reason.left(50));
            q.addBindValue(m_action.left(30));
            q.addBindValue(scrapper.left(20));
            q.addBindValue(m_id);
            if (!Sql::exec(q, "Verschrotten") || q.numRowsAffected() != 1) {
                *error = q.lastError().isValid() ? Sql::germanReason(q.lastError()) : QStringLiteral("Datensatz fehlt");
                return false;
            }
            return ChangeLog::append(db,
                                     ChangeEntry{QStringLiteral("verschrottet"), QStringLiteral("Verwaltung"), m_id, m_identifier, {},
                                                 {}, m_action.isEmpty() ? QVariant() : QVariant(m_action), m_reason},
                                     error);
        },
        &m_prompter);
    if (result.outcome == IdCounter::Result::Outcome::CounterFailed)
        return false;
    if (!result.ok()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen "));
        return false;
    }
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Werkzeug in die Verschrottungsliste eingetragen.\n\nFalls das Werkzeug nicht mit der "
                                      "gleichen Kennung\nersetzt werden soll, löschen Sie die Kennung aus der Liste. "
                                      "(Datensatz löschen)  "));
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
    if (m_settings && m_settings->askDeletionReason()) {
        const std::optional<QString> answer =
            m_prompter.inputText(QStringLiteral("Datensatz löschen"), QStringLiteral("Grund für das Löschen (freiwillig):"));
        if (!answer)
            return;
        reason = answer->trimmed();
    }
    // The record and its entry in the change log go together.
    Transaction transaction(m_data.db());
    QSqlQuery q(m_data.db());
    const bool deleted = transaction.active()
        && Sql::exec(q, QStringLiteral("DELETE FROM Verwaltung WHERE ID_Verwaltung = ?"), {details.id}, "Datensatz löschen")
        && q.numRowsAffected() == 1
        && ChangeLog::append(m_data.db(), ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Verwaltung"), details.id,
                                                      details.identifier, {}, {}, {}, reason})
        && transaction.commit();
    if (!deleted) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
        return;
    }
    m_overview.searchKeepingRow();
}
