/*
 * Drives the overview page: it holds the search settings, the current row and its detail record,
 * the lock and date-mode flags, and turns user actions into OverviewModel queries and
 * InstrumentStore writes. Each search reopens the model and selects its first row, and selecting a
 * row reloads that record's details and due-date warning. Changes go through store, which checks
 * rights, writes one column, refreshes the model's row and reloads the details. Look-up lists come
 * from MasterLists, on an invalid connection while data sets are closed. State changes end in the
 * changed signal, and model failures reach the Prompter through queued connections.
 */
#include "instruments/OverviewController.h"

#include "common/DateText.h"
#include "instruments/DueDateRule.h"
#include "instruments/InstrumentLookup.h"
#include "instruments/InstrumentStore.h"
#include "masterdata/RangeList.h"
#include "register/RegisterData.h"


OverviewController::OverviewController(RegisterData &data, RangeList &ranges, Session &session, Prompter &prompter,
                                       QObject *parent)
    : QObject(parent), m_data(data), m_model(new OverviewModel(this)), m_ranges(ranges), m_session(session), m_prompter(prompter)
{
    // The overview opens last of the register's data sets, listing every record by identifier.
    m_data.attach(QStringLiteral("Verwaltung"), [this](QSqlDatabase db) {
        OverviewModel::Search first;
        first.sorted = true;
        // The model's open result is handed back as the result of the attach callback.
        return m_model->open(db, first);
    });
    m_data.follow(
        this,
        [this] {
            // The first callback brings read-only state, colouring, the count and the current row
            // in line with the model. The second drops the current record and empties the model.
            m_model->setReadOnly(m_data.readOnly());
            m_model->setColouring(m_colouring, m_reference);
            m_countText = QStringLiteral("Anzahl  %1").arg(m_model->rowCount());
            // Row 0 when there are rows, otherwise -1, which loadDetails treats as no record.
            setCurrentRow(m_model->rowCount() > 0 ? 0 : -1);
        },
        [this] {
            // reset clears the record and the lock state, and emits changed, before the model is
            // emptied.
            reset();
            m_model->clear();
        });
    connect(&m_session, &Session::rightsChanged, this, [this] { m_model->setReadOnly(m_data.readOnly()); });
    // The rest of a long list arrived (or could not be read): the count follows.
    connect(m_model, &OverviewModel::listCompleted, this, [this] {
        m_countText = QStringLiteral("Anzahl  %1").arg(m_model->rowCount());
        // A current row past the end of the completed list moves back to the first row, and an
        // empty list gives -1. A row still inside the list, or -1 on a non-empty list, is kept.
        if (m_model->rowCount() == 0 || currentRow() >= m_model->rowCount())
            setCurrentRow(m_model->rowCount() > 0 ? 0 : -1);
        emit changed();
    });
    // Failures are said after the statement (or the painting that asked for a page) is over.
    connect(m_model, &OverviewModel::readFailed, this, [this](const QString &reason) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Übersicht kann nicht gelesen werden.\n\n") + reason);
    }, Qt::QueuedConnection);
    connect(m_model, &OverviewModel::storeFailed, this, [this](const QString &reason) {
        m_prompter.message(Prompter::Kind::Error, storeFailedMessage(reason));
    }, Qt::QueuedConnection);
}

QString OverviewController::storeFailedMessage(const QString &reason)
{
    return QStringLiteral("Die Änderung kann nicht gespeichert werden.\n\n") + reason;
}

bool OverviewController::mayChange() const
{
    return m_data.mayChange(m_session);
}

void OverviewController::reset()
{
    // Every group locks again and the date mode and picture choice end, so a new record never
    // inherits unlocked groups.
    m_currentRow = -1;
    m_details = Details{};
    m_picture.clear();
    m_unlocked = {false, false, false};
    m_pictureChoiceUnlocked = false;
    m_dateMode = false;
    emit changed();
}

void OverviewController::setSorted(bool on)
{
    // Sorting takes effect at once by searching again, while setSearchText and setByName only
    // store their value until search runs.
    m_sorted = on;
    search();
}

void OverviewController::search()
{
    // With the data sets closed nothing is searched and nothing changes.
    if (!m_data.dataSetsOpen())
        return;
    OverviewModel::Search s;
    s.text = m_searchText;
    s.byName = m_byName;
    s.sorted = m_sorted;
    m_model->open(m_data.db(), s);
    m_model->setReadOnly(m_data.readOnly());
    // The count is the row count right after open. For a long list this may be only its first
    // rows, and the listCompleted handler updates it.
    m_countText = QStringLiteral("Anzahl  %1").arg(m_model->rowCount());
    setCurrentRow(m_model->rowCount() > 0 ? 0 : -1);
}

OverviewController::Entered OverviewController::enterSearch(const QString &text)
{
    if (!m_data.dataSetsOpen())
        return Entered::Unknown;
    const InstrumentLookup lookup(m_data.db());
    int id = -1;
    QString error;
    // On a failed look-up the error is shown and the search text, list and row stay as they were.
    switch (lookup.find(text, &id, &error)) {
    case InstrumentLookup::Found::Failed:
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Die Kennung lässt sich nicht suchen:\n%1").arg(error));
        return Entered::Unknown;
    case InstrumentLookup::Found::Yes: {
        // An exact identifier switches the search to identifier mode with that text, so the
        // instrument is among the results. rowOf may wait for the rest of a long list.
        m_searchText = text;
        m_byName = false;
        search();
        const int row = m_model->rowOf(id);
        // A row of -1 means the record is not in the new list, so the first row chosen by search
        // stays selected.
        if (row >= 0)
            setCurrentRow(row);
        return Entered::Selected;
    }
    case InstrumentLookup::Found::No:
        break;
    }
    // In identifier mode, non-empty text that begins no identifier is refused with a message, and
    // nothing changes. In name mode, or for empty text, it searches as Find does.
    if (!text.isEmpty() && !m_byName && !lookup.anyBeginsWith(text)) {
        m_prompter.message(Prompter::Kind::Information, InstrumentLookup::unknownMessage(text));
        return Entered::Unknown;
    }
    m_searchText = text;
    search();
    return Entered::Searched;
}

QStringList OverviewController::searchList() const
{
    // The empty entry always comes first, and with closed data sets it is the only one.
    QStringList list{QString()};
    if (!m_data.dataSetsOpen())
        return list;
    list << (m_byName ? lists().kindNames() : lists().kindCodes());
    return list;
}

void OverviewController::setColouring(bool on)
{
    m_colouring = on;
    // The model always gets colouring and reference date together, so switching colouring on uses
    // the current reference date.
    m_model->setColouring(on, m_reference);
    emit changed();
}

void OverviewController::setReferenceDate(const QDate &date)
{
    m_reference = date;
    m_model->setColouring(m_colouring, m_reference);
    emit changed();
}

bool OverviewController::writeProtected() const
{
    return m_model->writeProtected();
}

void OverviewController::setWriteProtected(bool on)
{
    m_model->setWriteProtected(on);
    emit changed();
}

void OverviewController::searchKeepingRow()
{
    // The row is saved here because search() resets the current row to 0 or -1.
    const int row = m_currentRow;
    search();
    // A row beyond the first rows of a long list that is still coming: wait for the rest.
    if (row >= m_model->rowCount())
        m_model->waitForWholeList();
    // qMin keeps the row inside the list. For example, row 10 of a list that now has 8 rows
    // selects row 7, and an empty list gives -1, which means no record.
    setCurrentRow(qMin(row, m_model->rowCount() - 1));
}

void OverviewController::setCurrentRow(int row)
{
    m_currentRow = row;
    loadDetails();
    emit changed();
}

void OverviewController::loadDetails()
{
    // Details and picture are cleared first, so an invalid row, closed data sets or a failed read
    // all leave an empty record.
    m_details = Details{};
    m_picture.clear();
    const int id = m_model->idAt(m_currentRow);
    if (id < 0 || !m_data.dataSetsOpen())
        return;
    // Picture bytes are read only while the picture panel is shown; otherwise m_picture stays
    // empty.
    const auto details = InstrumentStore(m_data.db()).details(id, m_pictureShown ? &m_picture : nullptr);
    if (!details)
        return;
    m_details = *details;
    // The warning is computed against today's date, not against the reference date used for the
    // row colours.
    m_details.warning = DueDateRule::warning(m_details.lastInspection, m_details.interval, m_details.stateValue, QDate::currentDate());
}

void OverviewController::identifierClicked()
{
    m_prompter.message(Prompter::Kind::Warning,
                       QStringLiteral("Achtung\n\nÄndern Sie die Kennung nur im Notfall.\n\nDas Zahlenformat wird hier nicht "
                                      "überprüft.\n\nFalls Sie dieses nicht beachten, kann das\nProgramm das Werkzeug nicht "
                                      "ordnungsgemäß\nFiltern und Sortieren.\n\nDas Format\n\nz. B.\n\nMessschieber 0002\n\nMS 0002"));
}

Lamp OverviewController::lamp(Group group) const
{
    // In date mode the calibration lamp is blue whatever its lock state; otherwise green means
    // unlocked.
    if (group == Group::Calibration && m_dateMode)
        return Lamp::Blue;
    return groupUnlocked(group) ? Lamp::Green : Lamp::Off;
}

void OverviewController::toggleLock(Group group)
{
    // On a read-only connection no group can be unlocked or locked.
    if (m_data.readOnly())
        return;
    const int i = static_cast<int>(group);
    // The warning appears only when calibration is being unlocked, not when it is locked. It does
    // not stop the toggle.
    if (!m_unlocked[i] && group == Group::Calibration)
        m_prompter.message(Prompter::Kind::Warning,
                           QStringLiteral("Achtung das Ändern der Prüfwerte und des Messbereichs wirkt sich auf \n"
                                          "alle Messmittel mit den gleichen Prüfschritten aus."));
    m_unlocked[i] = !m_unlocked[i];
    emit changed();
}

MasterLists OverviewController::lists() const
{
    // Closed data sets: an invalid connection, whose reads give empty lists.
    return MasterLists(m_data.dataSetsOpen() ? m_data.db() : QSqlDatabase());
}

QVector<OverviewController::Item> OverviewController::holdersByFirstName() const
{
    return lists().holdersByFirstName();
}

QVector<OverviewController::Item> OverviewController::holdersBySecondName(bool narrowed) const
{
    // Narrowing needs a current holder; with a holderId below 0 the full list is returned.
    if (narrowed && m_details.holderId >= 0)
        return lists().holdersBySecondName(m_details.holderFirst);
    return lists().holdersBySecondName();
}

QVector<OverviewController::Item> OverviewController::addresses() const
{
    return lists().addresses();
}

QVector<OverviewController::Item> OverviewController::kinds() const
{
    return lists().kinds();
}

QVector<OverviewController::Item> OverviewController::places() const
{
    return lists().places();
}

QVector<OverviewController::Item> OverviewController::compartments() const
{
    // The compartments depend on the current record's place text, so they change with the selected
    // row.
    return lists().compartments(m_details.place);
}

QVector<OverviewController::Item> OverviewController::states() const
{
    return lists().states();
}

bool OverviewController::store(const QString &column, const QVariant &value)
{
    // Nothing is written without change rights or without a loaded record (an id below 0).
    if (!mayChange() || m_details.id < 0)
        return false;
    QString error;
    if (!InstrumentStore(m_data.db()).setValue(m_details.id, column, value, &error)) {
        m_prompter.message(Prompter::Kind::Error, storeFailedMessage(error));
        return false;
    }
    // After a write, the model drops its cached page of this row so the row is read again. The
    // details are reloaded so the groups show the stored value and a warning computed from it.
    m_model->refreshRow(m_currentRow);
    loadDetails();
    emit changed();
    return true;
}

// Each setter writes one column of the current record through store. Failures are shown to the
// user, not returned.
void OverviewController::setHolder(int id) { store(QStringLiteral("Anwender"), id); }
void OverviewController::setAddress(int id) { store(QStringLiteral("ID_Adresse"), id); }
void OverviewController::setKind(int id) { store(QStringLiteral("Typ"), id); }
void OverviewController::setPlace(int id) { store(QStringLiteral("Lagerort"), id); }
void OverviewController::setState(int id) { store(QStringLiteral("Status"), id); }
void OverviewController::setRange(int id) { store(QStringLiteral("Prüfschritte"), id); }
void OverviewController::setInterval(int months) { store(QStringLiteral("Intervall"), months); }
void OverviewController::setRemark(const QString &text) { store(QStringLiteral("Bemerkung"), text); }
void OverviewController::setIdentifier(const QString &text) { store(QStringLiteral("Kennung"), text); }

void OverviewController::toggleDateMode()
{
    // Entering date mode needs a writable connection, but leaving it is always allowed.
    if (!m_dateMode && m_data.readOnly())
        return;
    m_dateMode = !m_dateMode;
    // Leaving the date mode leaves the calibration group locked, whatever it was before.
    if (!m_dateMode)
        m_unlocked[static_cast<int>(Group::Calibration)] = false;
    emit changed();
}

void OverviewController::storeLastInspection(const QDate &date)
{
    // Dates are stored only in date mode, as text formatted by DateText.
    if (m_dateMode)
        store(QStringLiteral("Letzte-Prüfung"), DateText::format(date));
}

void OverviewController::storeFirstInspection(const QDate &date)
{
    if (!m_dateMode)
        return;
    // Changing the first inspection asks for a Yes first. Any other answer stores nothing.
    const auto answer = m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Möchten Sie wirklich erste Prüfung ändern?"),
                                           Prompter::Buttons::YesNo);
    if (answer == Prompter::Answer::Yes)
        store(QStringLiteral("Erste-Prüfung"), DateText::format(date));
}

void OverviewController::setPictureShown(bool on)
{
    m_pictureShown = on;
    loadDetails();
    emit changed();
}

QVector<OverviewController::Item> OverviewController::pictures() const
{
    return lists().pictures();
}

void OverviewController::setPictureChoiceUnlocked(bool on)
{
    // Unlocking is refused without change rights, while locking always works.
    m_pictureChoiceUnlocked = on && mayChange();
    emit changed();
}

void OverviewController::setPicture(int id)
{
    // Choosing a picture while the choice is locked is ignored.
    if (m_pictureChoiceUnlocked)
        store(QStringLiteral("Bild"), id);
}

void OverviewController::picturesChanged()
{
    // With closed data sets there is no record to show again.
    if (!m_data.dataSetsOpen())
        return;
    loadDetails();
    emit changed();
}
