/*
 * Keeps the reference panel's three typed texts, each cut to its limit, beside a keyed list of
 * table Referenzen read from the register's database. Create, change and remove each write through
 * a MasterTableStore built from referencesTable() and then reload the list. The hooks given to
 * RegisterData::follow reload the list when data sets open and release it when they close. Every
 * write first checks the register's mayChange for the session. The signal changed reports panel
 * visibility and field texts; listReloaded reports a new list or current row.
 */
#include "masterdata/ReferencesController.h"

#include "masterdata/MasterTableStore.h"
#include "register/RegisterData.h"

#include <QSqlRecord>

namespace {

// Create, change and remove all describe the table this way: its name, its key column, the counter
// that hands out new identifiers, and the written columns in the order texts() returns its values.
MasterTable referencesTable()
{
    return MasterTable{QStringLiteral("Referenzen"), QStringLiteral("ID_Referenz"), IdCounter::Counter::Referenzen,
                       {QStringLiteral("Referenz"), QStringLiteral("Herkunft"), QStringLiteral("Name")}};
}

} // namespace

// The first hook reloads on opening; the second runs on closing.
ReferencesController::ReferencesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
    // Closing lets go of the list, so that the next register's list starts at its first row.
    m_data.follow(this, [this] { reload(); },
                  [this] {
                      m_list.release();
                      // Views are told that the model was released, so they do not go on showing
                      // the old register's rows.
                      emit listReloaded();
                  });
    // Reads at once when data sets are already open, so the list is filled without waiting for the
    // opening hook.
    if (m_data.dataSetsOpen())
        reload();
}

ReferencesController::~ReferencesController() = default;

QStringList ReferencesController::suggestions()
{
    return {QStringLiteral("WIKA - Manometer "), QStringLiteral("Endmasskasten "), QStringLiteral("Drehmomentaufnehmer")};
}

QString ReferencesController::deleteQuestion()
{
    return QStringLiteral("Möchten Sie diesen Datensatz \n\nwirklich löschen.\n");
}

bool ReferencesController::mayChange() const
{
    return m_data.mayChange(m_session);
}

// Each of the three panel methods emits changed even when the visibility stays the same.
void ReferencesController::togglePanel()
{
    m_visible = !m_visible;
    emit changed();
}

void ReferencesController::showPanel()
{
    m_visible = true;
    emit changed();
}

void ReferencesController::hidePanel()
{
    m_visible = false;
    emit changed();
}

void ReferencesController::setReference(const QString &text)
{
    // QString::left returns a shorter text whole; a 120-character text keeps its first 99.
    m_reference = text.left(ReferenceLimit);
}

void ReferencesController::setOrigin(const QString &text)
{
    m_origin = text.left(OriginLimit);
}

void ReferencesController::setKeeper(const QString &text)
{
    m_keeper = text.left(KeeperLimit);
}

QStringList ReferencesController::texts() const
{
    // The texts come in the same order as the columns named in referencesTable().
    return {m_reference, m_origin, m_keeper};
}

int ReferencesController::currentId() const
{
    return m_list.currentId();
}

void ReferencesController::setCurrentRow(int row)
{
    m_list.setCurrentRow(row);
}

void ReferencesController::reload()
{
    if (!m_data.dataSetsOpen()) {
        m_list.release();
        emit listReloaded();
        return;
    }
    // A failed read returns without listReloaded, so views keep whatever the list holds.
    if (!m_list.read(m_data.db(), QStringLiteral("SELECT * FROM Referenzen"), "Referenzen lesen"))
        return;
    emit listReloaded();
}

void ReferencesController::take(int row)
{
    // A row outside 0 to rowCount()-1, such as -1 for no selection, changes nothing.
    if (row < 0 || row >= m_list.rowCount())
        return;
    const QSqlRecord record = m_list.model()->record(row);
    m_list.setCurrentRow(row);
    setReference(record.value(QStringLiteral("Referenz")).toString());
    setOrigin(record.value(QStringLiteral("Herkunft")).toString());
    setKeeper(record.value(QStringLiteral("Name")).toString());
    emit changed();
}

void ReferencesController::create()
{
    if (!mayChange())
        return;
    // The texts as typed: no placeholder for empty fields, and no follow-up question.
    const MasterTableStore store(m_data.db(), referencesTable());
    const IdCounter::Result result = store.create(texts(), nullptr);
    if (!result.ok()) {
        // This counter has no message of its own: a failure of either step is reported alike.
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen"));
        return;
    }
    // reload() has emitted listReloaded once already; the second emit below carries the selection
    // of the new row.
    reload();
    // If the new identifier is not found in the reloaded list, the current row is left as reload()
    // set it.
    if (const int row = m_list.rowOf(result.id); row >= 0)
        m_list.setCurrentRow(row);
    emit listReloaded();
}

void ReferencesController::change()
{
    if (!mayChange())
        return;
    // A negative identifier means there is no current row, so nothing is written.
    const int id = currentId();
    if (id < 0)
        return;
    if (!MasterTableStore(m_data.db(), referencesTable()).update(id, texts())) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim ändern"));
        return;
    }
    reload();
}

void ReferencesController::remove()
{
    if (!mayChange())
        return;
    const int id = currentId();
    if (id < 0)
        return;
    const auto answer = m_prompter.message(Prompter::Kind::Warning, deleteQuestion(), Prompter::Buttons::YesNo);
    // Any answer other than Yes, including closing the box, leaves the row in place.
    if (answer != Prompter::Answer::Yes)
        return;
    if (!MasterTableStore(m_data.db(), referencesTable()).remove(id)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler"));
        return;
    }
    reload();
}
