#include "instruments/InfoController.h"

#include "db/QueryModels.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"

#include "register/RegisterData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

InfoController::InfoController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
    m_statement = statusStatement();
    // Opening a register shows the Info list with the statement chosen last (the status list at first).
    m_data.follow(
        this,
        [this] {
            if (m_onScreen) {
                reopen();
                return;
            }
            releaseQuery(m_model);
            m_stale = true;
            emit changed();
        },
        [this] {
            m_stale = false;
            releaseQuery(m_model);
        });
}

QString InfoController::statusStatement()
{
    return QStringLiteral("SELECT * FROM [Prüfdatum]");
}

QString InfoController::usersStatement()
{
    return QStringLiteral("SELECT Verwaltung.Kennung, Werkzeug.Werkzeugname, Namen.[Name 1], Namen.[Name 2]\n"
                          "FROM Namen INNER JOIN (Werkzeug INNER JOIN Verwaltung\n"
                          "ON Werkzeug.ID_Werkzeug = Verwaltung.Typ)\n"
                          "ON (Namen.ID_Namen = Verwaltung.Anwender)\n"
                          "ORDER BY [Name 2] COLLATE DE");
}

QString InfoController::scrapStatement()
{
    return QStringLiteral("SELECT *\nFROM Schrott\nORDER BY Verschrottet");
}

QString InfoController::countByKindStatement()
{
    // An empty kind code counts nothing, as a missing one does.
    return QStringLiteral("SELECT Werkzeug.Werkzeugname, count(NULLIF(Werkzeug.Typ, '')) AS Anzahl\n"
                          "FROM Verwaltung INNER JOIN Werkzeug\n"
                          "ON Werkzeug.ID_Werkzeug = Verwaltung.Typ\n"
                          "GROUP BY Werkzeug.Werkzeugname");
}

bool InfoController::open(Shown shown, const QString &statement)
{
    m_deleteVisible = shown == Shown::Scrap;
    m_shown = shown;
    m_statement = statement;
    m_stale = false;
    releaseQuery(m_model);
    if (!m_data.dataSetsOpen()) {
        emit changed();
        return false;
    }
    QSqlQuery q(m_data.db());
    const bool ok = Sql::exec(q, statement, "Info-Liste lesen");
    if (ok)
        m_model.setQuery(std::move(q));
    m_model.setMarking(m_marking, m_markingDate);
    emit changed();
    return ok && !m_model.lastError().isValid();
}

void InfoController::setOnScreen(bool on)
{
    m_onScreen = on;
    if (on && m_stale)
        reopen();
}

void InfoController::reopen()
{
    open(m_shown, m_statement);
}

void InfoController::showStatus()
{
    open(Shown::Status, statusStatement());
}

void InfoController::showUsers()
{
    m_marking = false;
    open(Shown::Users, usersStatement());
}

bool InfoController::showScrap()
{
    m_marking = false;
    return open(Shown::Scrap, scrapStatement());
}

bool InfoController::showCountByKind()
{
    if (!open(Shown::CountByKind, countByKindStatement())) {
        m_prompter.message(Prompter::Kind::Error, QString());
        return false;
    }
    return true;
}

void InfoController::setMarking(bool on)
{
    m_marking = on;
    reopen();
    m_deleteVisible = false;
    emit changed();
}

void InfoController::setMarkingDate(const QDate &date)
{
    m_markingDate = date;
    m_model.setMarking(m_marking, m_markingDate);
    emit changed();
}

int InfoController::find(const QString &text)
{
    if (m_stale)
        reopen();
    const int column = m_model.record().indexOf(QStringLiteral("Kennung"));
    if (column >= 0) {
        while (m_model.canFetchMore())
            m_model.fetchMore();
        const QString wanted = text.toCaseFolded();
        for (int row = 0; row < m_model.rowCount(); ++row)
            if (m_model.data(m_model.index(row, column)).toString().toCaseFolded() == wanted)
                return row;
    }
    m_prompter.message(Prompter::Kind::Information, QStringLiteral("Datensatz nicht gefunden "));
    return -1;
}

void InfoController::deleteScrapEntry(int row)
{
    if (m_shown != Shown::Scrap || !m_data.mayChange(m_session) || row < 0 || row >= m_model.rowCount())
        return;
    const QVariant id = m_model.record(row).value(QStringLiteral("ID_Schrott"));
    const auto answer = m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Möchten Sie wirklich diesen Datensatz löschen"),
                                           Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes)
        return;
    // The entry and its line in the change log go together; the line names the scrapped
    // instrument's identifier as the row holds it.
    QSqlDatabase db = m_data.db();
    Transaction transaction(db);
    QSqlQuery read(db);
    read.setForwardOnly(true);
    QSqlQuery q(db);
    const bool deleted = transaction.active()
        && Sql::exec(read, QStringLiteral("SELECT Kennung FROM Schrott WHERE ID_Schrott = ?"), {id}, "Schrotteintrag lesen")
        && read.next()
        && Sql::exec(q, QStringLiteral("DELETE FROM Schrott WHERE ID_Schrott = ?"), {id}, "Schrotteintrag löschen")
        && q.numRowsAffected() == 1
        && ChangeLog::append(db, ChangeEntry{QStringLiteral("gelöscht"), QStringLiteral("Schrott"), id, read.value(0).toString(),
                                             {}, {}, {}, {}})
        && transaction.commit();
    if (!deleted) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
        return;
    }
    reopen();
}
