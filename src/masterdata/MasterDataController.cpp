/*
 * Shared engine of the master-data panels. It keeps a list of one table's rows, read through a
 * replaceable statement, and an entry panel that opens in create, change or delete mode and writes
 * through MasterTableStore. Each store step checks the mode and the rights, runs the subclass
 * hooks (checkCreate, mayAlter, confirmTexts, changeFailed), writes, emits rowStored and reloads.
 * The defaults of all hooks let everything through. The panel's texts hold at least one entry per
 * field, so texts can be indexed by field number.
 */
#include "masterdata/MasterDataController.h"

#include "register/RegisterData.h"

#include <QSqlRecord>

MasterDataController::MasterDataController(RegisterData &data, Session &session, Prompter &prompter, MasterTable table,
                                           QList<Field> fields, QString defaultStatement, QObject *parent)
    : QObject(parent),
      m_data(data),
      m_session(session),
      m_prompter(prompter),
      m_table(std::move(table)),
      m_fields(std::move(fields)),
      m_defaultStatement(std::move(defaultStatement)),
      m_statement(m_defaultStatement),
      m_list(m_table.key)
{
    // One empty text per field, so index access by field number is valid before any panel opens.
    m_panel.texts = QStringList(m_fields.size(), QString());
    // The first callback restores the default statement and rereads from the first row. The second
    // closes an open panel and releases the list.
    m_data.follow(
        this,
        [this] { // closing let go of the list: it starts at its first row
            m_statement = m_defaultStatement;
            listReset();
            reload();
        },
        [this] {
            closeSilently();
            releaseList();
        });
    // A controller created while the data sets are already open reads its list immediately.
    if (m_data.dataSetsOpen())
        reload();
}

MasterDataController::~MasterDataController()
{
    releaseList();
}

QString MasterDataController::moreQuestion()
{
    return QStringLiteral("---   Datensatz angelegt  ----\n\n    Möchten Sie noch weitere\n    Datensätze anlegen ");
}

QString MasterDataController::deleteWarning()
{
    return QStringLiteral("Achtung!\n\nLöschen Sie ein Feld nur im Notfall.\nDie Haupttabelle verwendet diese \nTabelle für die "
                          "Datenanzeige.\n\nFalls sich Namen oder Werte geändert\nhaben, ändern Sie doch einfach nur den\n"
                          "Datensatz.\nSo wird auch gleich automatich die Verwaltung\naktuallisiert.\n\nMöchten Sie den "
                          "Datensatz wirklich  löschen.");
}

int MasterDataController::fieldIndex(const QString &column) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).column == column)
            return i;
    // Returns -1 when the column is not one of this panel's fields.
    return -1;
}

MasterTableStore MasterDataController::store() const
{
    return MasterTableStore(m_data.db(), m_table);
}

bool MasterDataController::mayChange() const
{
    return m_data.mayChange(m_session);
}

// ---- the list ----

void MasterDataController::releaseList()
{
    m_list.release();
}

int MasterDataController::currentId() const
{
    return m_list.currentId();
}

int MasterDataController::rowOf(int id) const
{
    return m_list.rowOf(id);
}

void MasterDataController::setCurrentRow(int row)
{
    m_list.setCurrentRow(row);
}

void MasterDataController::setStatement(const QString &statement)
{
    m_statement = statement;
    reload();
}

void MasterDataController::reload()
{
    // With the data sets closed, the list is released and listReloaded is still emitted, so views
    // show it empty.
    if (!m_data.dataSetsOpen()) {
        releaseList();
        emit listReloaded();
        return;
    }
    // After a failed read no signal is emitted, and the list keeps the rows it had.
    if (!m_list.read(m_data.db(), m_statement, "Stammdaten lesen"))
        return; // the list keeps what it showed
    emit listReloaded();
}

// ---- the panel ----

bool MasterDataController::gridEnabled() const
{
    // The grid is usable when the panel is closed, or while creating if the subclass allows it;
    // change and delete lock it.
    switch (m_panel.mode) {
    case Mode::Closed: return true;
    case Mode::Create: return gridEnabledWhileCreating();
    case Mode::Change:
    case Mode::Delete: return false;
    }
    // Reached only for values outside the enum.
    return true;
}

void MasterDataController::setText(int field, const QString &text)
{
    if (field < 0 || field >= m_fields.size())
        return;
    const int limit = m_fields.at(field).entryLimit;
    // A limit of 0 or less means no cut; with limit 15, a 20-character text keeps its first 15.
    // Field numbers out of range are ignored.
    m_panel.texts[field] = limit > 0 ? text.left(limit) : text;
}

void MasterDataController::open(Mode mode, const QString &caption, int rowId, const QStringList &texts)
{
    m_panel.mode = mode;
    m_panel.caption = caption;
    m_panel.rowId = rowId;
    m_panel.texts = texts;
    // Short or empty text lists are padded; openCreate passes an empty list and gets one empty
    // text per field.
    while (m_panel.texts.size() < m_fields.size())
        m_panel.texts << QString();
    panelOpened(mode);
    emit changed();
}

bool MasterDataController::rowOpensForChange(int) const
{
    return true;
}

void MasterDataController::openCreate()
{
    if (!mayChange())
        return;
    // A rowId of -1 marks a row that does not exist yet.
    open(Mode::Create, QStringLiteral(" NEU ANLEGEN"), -1, {});
}

void MasterDataController::openChange()
{
    if (!mayChange())
        return;
    const int id = currentId();
    if (id < 0 || !rowOpensForChange(id))
        return;
    const auto texts = store().row(id);
    if (!texts)
        return;
    open(Mode::Change, QStringLiteral("ÄNDERN"), id, *texts);
}

void MasterDataController::openDelete()
{
    if (!mayChange())
        return;
    const int id = currentId();
    // A negative id means no current row.
    if (id <= 0) // row 0 is the placeholder the instruments without an entry point to
        return;
    auto texts = store().row(id);
    if (!texts)
        return;
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_fields.at(i).shownOnDelete)
            (*texts)[i].clear();
    open(Mode::Delete, QStringLiteral("LÖSCHEN"), id, *texts);
}

QStringList MasterDataController::withPlaceholders(QStringList texts) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).placeholder && texts.value(i).isEmpty())
            texts[i] = placeholder();
    return texts;
}

bool MasterDataController::checkCreate(const QStringList &)
{
    return true;
}

bool MasterDataController::mayAlter(const QStringList &, int)
{
    return true;
}

bool MasterDataController::confirmTexts(QStringList &)
{
    return true;
}

void MasterDataController::create()
{
    if (m_panel.mode != Mode::Create || !mayChange())
        return;
    // A refused check leaves the panel with the texts as typed.
    QStringList texts = withPlaceholders(m_panel.texts);
    if (!checkCreate(texts))
        return;
    // confirmTexts may edit the texts. The result is written back to the panel, and changed() is
    // emitted before storing so the panel shows what is stored.
    if (!confirmTexts(texts))
        return;
    m_panel.texts = texts;
    emit changed();

    const IdCounter::Result result = store().create(texts, &m_prompter);
    // After a counter failure no further message is shown, and the panel stays open in create
    // mode.
    if (result.outcome == IdCounter::Result::Outcome::CounterFailed)
        return; // "INC Fehler" was shown; nothing was stored
    if (result.outcome == IdCounter::Result::Outcome::RowFailed) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen "));
        return;
    }
    emit rowStored(m_table.name);
    reload();
    // The new row becomes current when the reloaded list contains it; otherwise rowOf gives -1 and
    // the selection stays.
    const int row = rowOf(result.id);
    if (row >= 0) {
        m_list.setCurrentRow(row);
        emit listReloaded();
    }
    const auto more = m_prompter.message(Prompter::Kind::Information, moreQuestion(), Prompter::Buttons::YesNo);
    // On Yes the panel stays in create mode with the stored texts still filled in; any other
    // answer closes it.
    if (more != Prompter::Answer::Yes)
        cancel();
}

void MasterDataController::change()
{
    if (m_panel.mode != Mode::Change || !mayChange())
        return;
    // mayAlter sees the texts as typed, before placeholders are filled in.
    if (!mayAlter(m_panel.texts, m_panel.rowId))
        return;
    QStringList texts = withPlaceholders(m_panel.texts);
    if (!confirmTexts(texts))
        return;
    m_panel.texts = texts;
    emit changed();
    QString error;
    if (!store().update(m_panel.rowId, texts, &error)) {
        // By default changeFailed shows a fixed message and closes the panel. showEngineFailure
        // shows the engine's text and leaves the panel open.
        changeFailed(error);
        return;
    }
    emit rowStored(m_table.name);
    reload();
    cancel();
}

void MasterDataController::changeFailed(const QString &)
{
    showFixedFailure(QStringLiteral("Fehler beim ändern"));
}

void MasterDataController::showFixedFailure(const QString &text)
{
    m_prompter.message(Prompter::Kind::Error, text);
    cancel();
}

void MasterDataController::showEngineFailure(const QString &error)
{
    m_prompter.message(Prompter::Kind::Error, error);
}

void MasterDataController::remove()
{
    if (m_panel.mode != Mode::Delete || !mayChange())
        return;
    if (!mayAlter(m_panel.texts, m_panel.rowId))
        return;
    // The warning is asked only after mayAlter has agreed; No returns and leaves the delete panel
    // open.
    const auto answer = m_prompter.message(Prompter::Kind::Warning, deleteWarning(), Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes)
        return;
    // Instruments that still point at the row then show nothing for it; the warning is the guard.
    if (!store().remove(m_panel.rowId))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
    else
        reload();
    // The panel closes after the delete, whether it succeeded or failed.
    cancel();
}

void MasterDataController::cancel()
{
    // Resets the panel to the default Panel (closed) and pads its texts. It then runs the subclass
    // hook, rereads the list and tells the instrument pages to read the record again.
    m_panel = Panel{};
    m_panel.texts = QStringList(m_fields.size(), QString());
    panelClosed();
    reload();
    emit changed();
    emit instrumentViewStale();
}

void MasterDataController::closeSilently()
{
    // Does nothing when no panel is visible. Unlike cancel, it neither reloads nor emits
    // instrumentViewStale.
    if (!m_panel.visible())
        return;
    m_panel = Panel{};
    m_panel.texts = QStringList(m_fields.size(), QString());
    panelClosed();
    emit changed();
}
