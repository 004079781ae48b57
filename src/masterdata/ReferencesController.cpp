#include "masterdata/ReferencesController.h"

#include "db/QueryModels.h"
#include "db/Sql.h"
#include "masterdata/MasterTableStore.h"
#include "register/RegisterData.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

MasterTable referencesTable()
{
    return MasterTable{QStringLiteral("Referenzen"), QStringLiteral("ID_Referenz"), IdCounter::Counter::Referenzen,
                       {QStringLiteral("Referenz"), QStringLiteral("Herkunft"), QStringLiteral("Name")}};
}

} // namespace

ReferencesController::ReferencesController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
    m_data.follow(
        this,
        [this] {
            m_currentRow = -1;
            reload();
        },
        [this] {
            releaseList();
            emit listReloaded();
        });
    if (m_data.dataSetsOpen())
        reload();
}

ReferencesController::~ReferencesController()
{
    releaseList();
}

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

void ReferencesController::releaseList()
{
    releaseQuery(m_model);
    m_currentRow = -1;
}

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
    return {m_reference, m_origin, m_keeper};
}

int ReferencesController::currentId() const
{
    if (m_currentRow < 0 || m_currentRow >= m_model.rowCount())
        return -1;
    const QVariant id = m_model.record(m_currentRow).value(QStringLiteral("ID_Referenz"));
    return id.isNull() ? -1 : id.toInt();
}

void ReferencesController::setCurrentRow(int row)
{
    m_currentRow = (row >= 0 && row < m_model.rowCount()) ? row : -1;
}

void ReferencesController::reload()
{
    if (!m_data.dataSetsOpen()) {
        releaseList();
        emit listReloaded();
        return;
    }
    const int id = currentId();
    const int previous = m_currentRow;
    QSqlQuery query(m_data.db());
    if (!Sql::exec(query, QStringLiteral("SELECT * FROM Referenzen"), "Referenzen lesen"))
        return;
    m_model.setQuery(std::move(query));
    while (m_model.canFetchMore())
        m_model.fetchMore();
    const int rows = m_model.rowCount();
    int row = -1;
    for (int r = 0; r < rows && id >= 0; ++r)
        if (m_model.record(r).value(QStringLiteral("ID_Referenz")).toInt() == id)
            row = r;
    if (row < 0 && rows > 0)
        row = qBound(0, previous, rows - 1);
    m_currentRow = row;
    emit listReloaded();
}

void ReferencesController::take(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QSqlRecord record = m_model.record(row);
    m_currentRow = row;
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
    reload();
    for (int r = 0; r < m_model.rowCount(); ++r)
        if (m_model.record(r).value(QStringLiteral("ID_Referenz")).toInt() == result.id)
            m_currentRow = r;
    emit listReloaded();
}

void ReferencesController::change()
{
    if (!mayChange())
        return;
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
    if (answer != Prompter::Answer::Yes)
        return;
    if (!MasterTableStore(m_data.db(), referencesTable()).remove(id)) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler"));
        return;
    }
    reload();
}
