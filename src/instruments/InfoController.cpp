/*
 * Drives the Info page's list. One InfoListModel is refilled from InfoStore for the chosen list.
 * The controller keeps which list is shown, the marking state and date, and whether a reread is
 * pending. In the first callback given to RegisterData::follow, the list is reread at once when it
 * is on screen; otherwise the query is released and the list is marked stale. setOnScreen() and
 * find() perform a pending reread. Every state change emits changed so the page redraws.
 */
#include "instruments/InfoController.h"

#include "db/QueryModels.h"
#include "instruments/InfoStore.h"
#include "instruments/ScrapStore.h"
#include "register/RegisterData.h"

#include <QSqlError>
#include <QSqlRecord>

InfoController::InfoController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
    // Opening a register shows the Info list with the statement chosen last (the status list at first).
    m_data.follow(
        this,
        [this] {
            // On screen, the list is reread at once with the last chosen statement. Off screen,
            // only the old query is released and the list is marked stale until it is shown or
            // searched.
            if (m_onScreen) {
                reopen();
                return;
            }
            releaseQuery(m_model);
            m_stale = true;
            emit changed();
        },
        [this] {
            // The second callback drops both a pending reread and the model's query.
            m_stale = false;
            releaseQuery(m_model);
        });
}

namespace {

InfoStore::List listOf(InfoController::Shown shown)
{
    switch (shown) {
    case InfoController::Shown::Status: return InfoStore::List::Status;
    case InfoController::Shown::Users: return InfoStore::List::Users;
    case InfoController::Shown::Scrap: return InfoStore::List::Scrap;
    case InfoController::Shown::CountByKind: return InfoStore::List::CountByKind;
    }
    // Reached only with a value outside the enum; it falls back to the status list.
    return InfoStore::List::Status;
}

} // namespace

bool InfoController::open(Shown shown)
{
    // The delete entry shows only with the scrap list, and setMarking() hides it again afterwards.
    m_deleteVisible = shown == Shown::Scrap;
    m_shown = shown;
    m_stale = false;
    releaseQuery(m_model);
    // With no data sets open, the model stays empty and false is returned, but the page still
    // redraws.
    if (!m_data.dataSetsOpen()) {
        emit changed();
        return false;
    }
    const bool ok = InfoStore(m_data.db()).read(listOf(shown), m_model);
    // The marking is applied again to the refilled model after each read.
    m_model.setMarking(m_marking, m_markingDate);
    emit changed();
    // Success needs both InfoStore's read and no error left on the model.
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
    open(m_shown);
}

void InfoController::showStatus()
{
    open(Shown::Status);
}

void InfoController::showUsers()
{
    // Users and scrap lists switch marking off before reading, while status and count keep the
    // current marking.
    m_marking = false;
    open(Shown::Users);
}

bool InfoController::showScrap()
{
    m_marking = false;
    return open(Shown::Scrap);
}

bool InfoController::showCountByKind()
{
    if (!open(Shown::CountByKind)) {
        m_prompter.message(Prompter::Kind::Error, QString());
        return false;
    }
    return true;
}

void InfoController::setMarking(bool on)
{
    m_marking = on;
    reopen();
    // Rereads the current list with the new marking, then hides the delete entry even when the
    // scrap list is shown.
    m_deleteVisible = false;
    emit changed();
}

void InfoController::setMarkingDate(const QDate &date)
{
    m_markingDate = date;
    // Only the model's marking changes; the list is not reread.
    m_model.setMarking(m_marking, m_markingDate);
    emit changed();
}

int InfoController::find(const QString &text)
{
    // A stale list is read first, so the search never runs over the released, empty model.
    if (m_stale)
        reopen();
    const int column = m_model.record().indexOf(QStringLiteral("Kennung"));
    if (column >= 0) {
        // All rows are fetched first, because rowCount() counts only the rows fetched so far.
        while (m_model.canFetchMore())
            m_model.fetchMore();
        // Case folding lets "ab-1" find "AB-1", and the first equal row wins. A list without a
        // Kennung column always ends with the message and -1.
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
    // Does nothing unless the scrap list is shown, the session may change the register and the row
    // exists.
    if (m_shown != Shown::Scrap || !m_data.mayChange(m_session) || row < 0 || row >= m_model.rowCount())
        return;
    const QVariant id = m_model.record(row).value(QStringLiteral("ID_Schrott"));
    const auto answer = m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Möchten Sie wirklich diesen Datensatz löschen"),
                                           Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes)
        return;
    // The ID was read before the question. After a successful delete the list is reread, so the
    // row disappears.
    const bool deleted = ScrapStore(m_data.db()).remove(id);
    if (!deleted) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
        return;
    }
    reopen();
}
