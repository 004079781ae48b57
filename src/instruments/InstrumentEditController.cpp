/*
 * Builds one instrument record as a draft, step by step, and stores it as a new record or over a
 * record loaded for change. startStep picks which list the shared grid shows and sets the status
 * line. chooseRow copies the clicked row into the draft and turns that step's lamp green. store
 * checks the draft, writes it through InstrumentStore and selects the result in the overview.
 * Every visible change is announced through changed, which the page reads back through the
 * getters.
 */
#include "instruments/InstrumentEditController.h"

#include "db/QueryModels.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "instruments/InstrumentStore.h"
#include "instruments/OverviewController.h"
#include "masterdata/RangeList.h"
#include "register/RegisterData.h"
#include "register/template/RegisterSchema.h"

#include <QSqlRecord>

namespace {

const QString kDuplicate = QStringLiteral(
    "\n\n\n\nDie Kennung ist schon vorhanden \n\nÄndern Sie die Kennung \nÜberprüfen Sie die Kennung auf dem Messwerkzeug\n\n\n");

// store parses every identifier field through this helper, so a field that does not read as an
// integer stops the whole write.
std::optional<int> identifier(const QString &text)
{
    return NumberText::parseInt(text);
}

} // namespace

InstrumentEditController::InstrumentEditController(RegisterData &data, OverviewController &overview, RangeList &ranges,
                                                   Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_overview(overview), m_ranges(ranges), m_session(session), m_prompter(prompter)
{
    // Whenever m_data reports a change, the private list model drops its query and the grid falls
    // back to the help text, so rows read earlier are never shown again.
    m_data.follow(this, {}, [this] {
        releaseQuery(m_listModel);
        m_list = List::None;
        emit changed();
    });
}

bool InstrumentEditController::mayChange() const
{
    return m_data.mayChange(m_session);
}

QAbstractItemModel *InstrumentEditController::listModel()
{
    // Ranges and instruments use models owned by RangeList and the overview; all master lists
    // share m_listModel. A null model means the help text is shown in the grid's place.
    switch (m_list) {
    case List::Ranges: return m_ranges.model();
    case List::Instruments: return m_overview.model();
    case List::None: return nullptr;
    default: return &m_listModel;
    }
}

QString InstrumentEditController::keyColumn() const
{
    switch (m_list) {
    case List::Kinds: return QStringLiteral("ID_Werkzeug");
    case List::Persons: return QStringLiteral("ID_Namen");
    case List::Places: return QStringLiteral("ID_Lagerort");
    case List::States: return QStringLiteral("ID_Zustand");
    case List::Ranges: return QStringLiteral("ID_Messwerte");
    case List::Addresses: return QStringLiteral("Adressen_inc");
    case List::Instruments: return QStringLiteral("ID_Verwaltung");
    case List::None: break;
    }
    return {};
}

// While the data sets are closed the grid still switches to the list, but m_listModel is not
// reread and shows whatever it held.
void InstrumentEditController::show(List list, MasterLists::Table table, const QString &status)
{
    m_list = list;
    if (m_data.dataSetsOpen())
        MasterLists(m_data.db()).read(table, m_listModel);
    m_statusLine = status;
    emit changed();
}

void InstrumentEditController::startStep(Step step)
{
    // stepStarted is emitted before anything else, so a master-data tab can cancel its unfinished
    // edit before the grid changes.
    emit stepStarted(step);
    switch (step) {
    case Step::Kind:
        if (m_mode == Mode::New) {
            // A placeholder that makes the new instrument due at once.
            m_draft.lastInspection = placeholderDate();
            m_draft.firstInspection = QDate::currentDate();
        }
        show(List::Kinds, MasterLists::Table::Kinds, QStringLiteral("Auswahl: - Messwerkzeug - "));
        break;
    case Step::Holder:
        show(List::Persons, MasterLists::Table::Persons,
             QStringLiteral("Auswahl: - Anwender oder Abteilung -"));
        break;
    case Step::Place:
        show(List::Places, MasterLists::Table::Places,
             QStringLiteral("Auswahl: - Lagerort Lagerfach - "));
        break;
    case Step::State:
        show(List::States, MasterLists::Table::States, QStringLiteral("Auswahl:  - Prüfstatus - "));
        break;
    case Step::Range:
        // The range list has no master-list table here; it comes from RangeList, filtered by
        // preselectRanges.
        m_list = List::Ranges;
        m_statusLine = QStringLiteral("Auswahl: - Messbereich Prüfschritte  - ");
        preselectRanges();
        emit changed();
        break;
    case Step::Address:
        show(List::Addresses, MasterLists::Table::Addresses,
             QStringLiteral("Auswahl: - Externe Adresse für Kalibrier oder Reparaturarbeiten  - "));
        break;
    }
}

// The list starts unfiltered and the filter is switched on. With the auto filter, the kind's group
// text from chooseRow filters the list and no question is asked. Otherwise MS and TM ask about a
// digital display and every other kind code picks its filter from the table, falling back to
// "Alles".
void InstrumentEditController::preselectRanges()
{
    m_ranges.choose(QStringLiteral("Alles"));
    m_filterEnabled = true;
    if (m_autoFilter) {
        rangeFilter();
        return;
    }
    const QString code = m_draft.kindCode;
    QString filter = QStringLiteral("Alles");
    if (code == QLatin1String("MS") || code == QLatin1String("TM")) {
        const QString question = code == QLatin1String("MS") ? QStringLiteral("Messschieber mit Digitalanzeige")
                                                             : QStringLiteral("Tiefenmaß mit Digitalanzeige");
        if (m_prompter.message(Prompter::Kind::Confirmation, question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes) {
            // The word is added only once, so repeating step 5 does not stack it.
            if (!m_draft.remark.contains(QLatin1String("Digital")))
                m_draft.remark.prepend(QStringLiteral("Digital "));
            filter = QStringLiteral("Digital");
        } else {
            const qsizetype at = m_draft.remark.indexOf(QLatin1String("Digital"));
            if (at >= 0)
                m_draft.remark.remove(at, 8); // the word and the character after it
            filter = QStringLiteral("0,05 mm");
        }
    } else {
        static const QHash<QString, QString> byCode{
            {QStringLiteral("MK"), QStringLiteral("Mikrometer")}, {QStringLiteral("DZ"), QStringLiteral("Dehzahlmesser")},
            {QStringLiteral("MU"), QStringLiteral("Messuhr")},    {QStringLiteral("DM"), QStringLiteral("Bar")},
            {QStringLiteral("DS"), QStringLiteral("Nm")},         {QStringLiteral("DF"), QStringLiteral("dm³/min")},
            {QStringLiteral("TP"), QStringLiteral("°C")},         {QStringLiteral("ML"), QStringLiteral("V      Volt")},
        };
        filter = byCode.value(code, QStringLiteral("Alles"));
    }
    m_ranges.choose(filter);
}

void InstrumentEditController::rangeFilter()
{
    m_ranges.showForText(m_filterText);
    emit changed();
}

void InstrumentEditController::chooseAddress()
{
    startStep(Step::Address);
}

void InstrumentEditController::chooseInstrument()
{
    // On a connection that may not change, the grid stays as it was.
    if (!mayChange())
        return;
    m_list = List::Instruments;
    m_statusLine = QStringLiteral("Auswahl:Datensatz ändern (Falls Datensatz fehlt!Tab-Übersicht)");
    emit changed();
}

QVariant InstrumentEditController::rowValue(int row, const QString &column)
{
    // Range rows are read from RangeList's model; every other list reads m_listModel.
    if (m_list == List::Ranges) {
        QSqlQueryModel *m = m_ranges.model();
        return m->record(row).value(column);
    }
    return m_listModel.record(row).value(column);
}

void InstrumentEditController::chooseRow(int row)
{
    // A negative row means no row was clicked and nothing changes.
    if (row < 0)
        return;
    auto text = [&](const char *column) { return rowValue(row, QString::fromUtf8(column)).toString(); };
    switch (m_list) {
    case List::Kinds:
        m_draft.kindCode = text("Typ").toUpper();
        m_draft.kindName = text("Werkzeugname");
        m_draft.kindId = text("ID_Werkzeug");
        m_filterText = text("Werkzeug");
        // Choosing a kind makes the number field red, asking for an identifier number to be typed.
        m_numberRed = true;
        m_lamps[size_t(Step::Kind)] = Lamp::Green;
        m_statusLine = QStringLiteral("Oben im roten Feld die Kennung eintragen");
        break;
    case List::Persons:
        m_draft.holderSecond = text("Name 2");
        m_draft.holderFirst = text("Name 1");
        m_draft.staffNumber = text("Personalnummer");
        m_draft.holderId = text("ID_Namen");
        m_lamps[size_t(Step::Holder)] = Lamp::Green;
        break;
    case List::Places:
        m_draft.place = text("Lagerort");
        m_draft.compartment = text("Lagerfach");
        m_draft.placeId = text("ID_Lagerort");
        m_lamps[size_t(Step::Place)] = Lamp::Green;
        break;
    case List::States:
        m_draft.state = text("Zustand");
        m_draft.stateId = text("ID_Zustand");
        m_lamps[size_t(Step::State)] = Lamp::Green;
        m_statusLine = QStringLiteral("Einstellen: - Datum und Prüfintervall - ");
        break;
    case List::Ranges:
        m_draft.range = text("Messbereich");
        // The ten test values come from the columns "Prüfwert 1" to "Prüfwert 10".
        for (int i = 0; i < 10; ++i)
            m_draft.values[size_t(i)] = rowValue(row, QStringLiteral("Prüfwert %1").arg(i + 1)).toString();
        m_draft.rangeId = text("ID_Messwerte");
        m_draft.tolerance = text("Toleranz");
        m_lamps[size_t(Step::Range)] = Lamp::Green;
        break;
    // The address sets no lamp, because there are only five lamps, one for each of steps 0 to 4.
    case List::Addresses:
        m_draft.addressId = text("Adressen_inc");
        m_statusLine = text("Vorname") + QStringLiteral("  ") + text("Name");
        break;
    case List::Instruments:
        // loadRecord emits changed itself, so this case returns; if the record cannot be loaded,
        // nothing is emitted.
        m_overview.setCurrentRow(row);
        loadRecord(m_overview.model()->idAt(row), false);
        return;
    case List::None:
        return;
    }
    emit changed();
}

// Fills every draft field from the stored record and switches to change mode. A negative id,
// closed data sets or a record that is not found leave everything as it was.
void InstrumentEditController::loadRecord(int id, bool fromOverview)
{
    if (id < 0 || !m_data.dataSetsOpen())
        return;
    const auto details = InstrumentStore(m_data.db()).details(id);
    if (!details)
        return;
    const InstrumentDetails &r = *details;
    // A negative id, which means none, becomes empty text, so store's integer check rejects it.
    auto idText = [](int value) { return value < 0 ? QString() : QString::number(value); };
    Draft &d = m_draft;
    d.kindId = idText(r.kindId);
    d.kindCode = r.kindCode.toUpper();
    d.kindName = r.kindName;
    // The number is the identifier after the kind code and its blank: with code "MS" and
    // identifier "MS 0012", mid(3) gives "0012".
    d.number = r.identifier.mid(d.kindCode.size() + 1);
    d.remark = r.remark;
    d.holderId = idText(r.holderId);
    d.holderFirst = r.holderFirst;
    d.holderSecond = r.holderSecond;
    d.staffNumber = r.staffNumber;
    d.placeId = idText(r.placeId);
    d.place = r.place;
    d.compartment = r.compartment;
    d.rangeId = idText(r.rangeId);
    d.range = r.range;
    d.tolerance = r.tolerance;
    d.stateId = idText(r.stateId);
    d.state = r.state;
    d.interval = r.interval.toString();
    // A date that cannot be parsed becomes an invalid QDate, which store rejects with "Ein
    // Datenfeld ist ungültig".
    d.lastInspection = DateText::parse(r.lastInspection).value_or(QDate());
    d.firstInspection = DateText::parse(r.firstInspection).value_or(QDate());
    d.addressId = idText(r.addressId);
    d.values = r.values;
    m_editId = id;
    // The stored row is kept as loaded, so that store can notice whether another program changed
    // it in the meantime.
    m_loadedRecord = InstrumentStore(m_data.db()).record(id);
    m_loadedFromOverview = fromOverview;
    m_prompter.message(Prompter::Kind::Information,
                       QStringLiteral("Sie können jetzt den Datensatz bearbeiten.\nVerwenden Sie die Button 1 bis 5 \n\n"
                                      "Die geänderten Daten speichern Sie mit\neinem  Klick auf\n")
                           + (fromOverview ? QStringLiteral("6. DATENSATZ - ÄNDERN") : QStringLiteral("DATENSATZ  - ÄNDERN")));
    m_statusLine = QStringLiteral("Datensatz bearbeiten");
    m_mode = Mode::Change;
    emit changed();
}

void InstrumentEditController::numberTyped(const QString &text)
{
    m_draft.number = text;
    m_numberRed = false;
}

bool InstrumentEditController::checkIdentifier()
{
    if (!m_data.dataSetsOpen())
        return false;
    m_numberRed = false;
    if (m_draft.zeroFill) {
        QString number = m_draft.number;
        // Leading zeros are added up to four digits, at most four of them: "12" becomes "0012" and
        // an empty number becomes "0000".
        for (int added = 0; number.size() < 4 && added < 4; ++added)
            number.prepend(QLatin1Char('0'));
        m_draft.number = number;
        if (number.size() > 4) {
            const qsizetype zero = number.indexOf(QLatin1Char('0'));
            // Only when the first zero is at position 0 or 1 is shortening offered: number.size()
            // - 4 characters are removed there. For example, "00123" becomes "0123" and "10234"
            // becomes "1234". Numbers without an early zero are kept as they are.
            if (zero == 0 || zero == 1) {
                const QString shortened = QString(number).remove(zero, number.size() - 4);
                if (shortened.size() == 4) {
                    const QString code = m_draft.kindCode;
                    const auto answer = m_prompter.message(
                        Prompter::Kind::Confirmation,
                        QStringLiteral("Die Kennung ist länger als  vier Zeichen soll\nich so ändern ?\n") + code
                            + QLatin1Char(' ') + number + QLatin1Char('\n') + code + QLatin1Char(' ') + shortened,
                        Prompter::Buttons::YesNo);
                    if (answer == Prompter::Answer::Yes)
                        m_draft.number = shortened;
                }
            }
        }
    }
    if (!identifierFits())
        return false;
    // The full identifier is the kind code, one blank and the number, as store writes it.
    const bool taken = InstrumentStore(m_data.db()).identifierExists(m_draft.kindCode + QLatin1Char(' ') + m_draft.number);
    if (taken) {
        m_numberRed = true;
        emit changed();
        m_prompter.message(Prompter::Kind::Warning, kDuplicate);
        return false;
    }
    emit changed();
    return true;
}

bool InstrumentEditController::identifierFits()
{
    const QString identifier = m_draft.kindCode + QLatin1Char(' ') + m_draft.number;
    // A width of zero or less means the schema gives no limit, and any length passes. For example,
    // "MS 0012" has 7 characters.
    const int width = RegisterSchema::width(QStringLiteral("Verwaltung"), QStringLiteral("Kennung"));
    if (width <= 0 || identifier.size() <= width)
        return true;
    m_numberRed = true;
    emit changed();
    m_prompter.message(Prompter::Kind::Warning,
                       QStringLiteral("Die Kennung ist zu lang:\n\n%1\n\nEine Kennung hat höchstens %2 Zeichen "
                                      "(Typ, Leerzeichen und Nummer).\nBitte kürzen Sie die Nummer.")
                           .arg(identifier)
                           .arg(width));
    return false;
}

void InstrumentEditController::cancelChange()
{
    // Leaves change mode and forgets the loaded record. Kind, holder, place, state and range stay
    // in the draft, but all lamps turn red again.
    m_mode = Mode::New;
    m_editId = -1;
    m_loadedRecord.reset();
    m_draft.addressId = QStringLiteral("0");
    m_draft.number = QStringLiteral("0");
    m_lamps.fill(Lamp::Red);
    m_statusLine = QStringLiteral(" Vorgang abgebrochen ");
    m_list = List::None;
    emit changed();
}

void InstrumentEditController::showHelpText()
{
    // Nothing is emitted when the help text is already shown.
    if (m_list == List::None)
        return;
    m_list = List::None;
    emit changed();
}

void InstrumentEditController::changeCurrentRecord()
{
    // The draft is first reset to new mode. If chooseInstrument refuses because the connection may
    // not change, the grid stays on the help text and nothing is loaded.
    cancelChange();
    chooseInstrument();
    if (m_list != List::Instruments)
        return;
    const int row = m_overview.currentRow();
    loadRecord(m_overview.model()->idAt(row), true);
}

void InstrumentEditController::resetAfterStore()
{
    // Chosen ids stay in the draft, so the next new record passes store's "x" checks without
    // redoing the steps, even though the lamps are red.
    m_draft.remark.clear();
    m_draft.addressId = QStringLiteral("0");
    m_lamps.fill(Lamp::Red);
    m_draft.number = QStringLiteral("0");
}

void InstrumentEditController::store()
{
    // Nothing on a read-only connection.
    if (!mayChange())
        return;
    // The number zero is no identifier.
    if (m_draft.number == QLatin1String("0")) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Ungültige Kennung  0"));
        return;
    }
    // A changed record keeps its mode while its identifier is too long to be stored whole.
    if (m_mode == Mode::Change && !identifierFits())
        return;
    // Back to new mode.
    const Mode mode = m_mode;
    // From here on the page is in new mode, even when a check below fails or the change is
    // declined.
    m_mode = Mode::New;
    emit changed();

    if (mode == Mode::New) {
        // A free identifier and every step done.
        if (!checkIdentifier())
            return;
        // The steps are checked in this order, and only the first one still holding "x" is
        // reported; its step is started again.
        const struct { const QString &id; const char *message; Step step; } checks[] = {
            {m_draft.kindId, "Werkzeugname fehlt", Step::Kind}, {m_draft.holderId, "Name fehlt", Step::Holder},
            {m_draft.placeId, "Lagerort fehlt", Step::Place},   {m_draft.rangeId, "Messbereich fehlt", Step::Range},
            {m_draft.stateId, "Status fehlt", Step::State},
        };
        for (const auto &c : checks) {
            if (c.id == QLatin1String("x")) {
                m_prompter.message(Prompter::Kind::Error, QString::fromUtf8(c.message));
                startStep(c.step);
                return;
            }
        }
    } else {
        // A change is confirmed; its identifier and steps are not checked.
        const auto answer = m_prompter.message(Prompter::Kind::Information, QStringLiteral("Möchten Sie den Datensatz wirklich ändern"),
                                               Prompter::Buttons::YesNo);
        if (answer == Prompter::Answer::No)
            return;
    }

    // Every value is read before anything is written: an invalid one stores nothing.
    const auto kind = identifier(m_draft.kindId), holder = identifier(m_draft.holderId),
               place = identifier(m_draft.placeId), range = identifier(m_draft.rangeId),
               state = identifier(m_draft.stateId), interval = identifier(m_draft.interval),
               address = identifier(m_draft.addressId);
    // Both dates must be valid too, so a date left unparsed by loadRecord stops the write here.
    if (!kind || !holder || !place || !range || !state || !interval || !address || !m_draft.lastInspection.isValid()
        || !m_draft.firstInspection.isValid()) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Ein Datenfeld ist ungültig"));
        return;
    }
    const QString identifierText = m_draft.kindCode + QLatin1Char(' ') + m_draft.number;
    // Dates are written as text through DateText::format, and the identifier as the kind code, a
    // blank and the number.
    QVariantMap values{
        {QStringLiteral("Letzte-Prüfung"), DateText::format(m_draft.lastInspection)},
        {QStringLiteral("Erste-Prüfung"), DateText::format(m_draft.firstInspection)},
        {QStringLiteral("Kennung"), identifierText},
        {QStringLiteral("Typ"), *kind},
        {QStringLiteral("Anwender"), *holder},
        {QStringLiteral("Lagerort"), *place},
        {QStringLiteral("Prüfschritte"), *range},
        {QStringLiteral("Status"), *state},
        {QStringLiteral("Intervall"), *interval},
        {QStringLiteral("Bemerkung"), m_draft.remark},
        {QStringLiteral("ID_Adresse"), *address},
    };
    InstrumentStore store(m_data.db());
    int id = -1;
    if (mode == Mode::New) {
        // The grid goes back to the help text before creating. The prompter is handed on so the
        // store can show its own messages.
        m_list = List::None;
        QString error;
        bool counterFailed = false;
        const auto created = store.create(values, m_prompter, &error, &counterFailed);
        if (!created) {
            // The counter's own message ("INC Fehler") was shown; a failed row is reported here.
            if (!counterFailed)
                m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen \n") + error);
            emit changed();
            return;
        }
        id = *created;
    } else {
        QString error;
        // With the loaded row kept, the write happens only if the stored row still matches it.
        // Without one, a plain update succeeds or fails with no check for a change in between.
        InstrumentStore::Update result = m_loadedRecord ? store.updateIfUnchanged(m_editId, values, *m_loadedRecord, &error)
                                         : store.update(m_editId, values, &error) ? InstrumentStore::Update::Stored
                                                                                   : InstrumentStore::Update::Failed;
        if (result == InstrumentStore::Update::ChangedMeanwhile) {
            // Another program stored this record after it was loaded here: the user decides.
            const auto answer = m_prompter.message(
                Prompter::Kind::Warning,
                QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Programm geändert.\n\n"
                               "Ja:  Ihre Angaben überschreiben die Änderung.\n"
                               "Nein:  Der gespeicherte Datensatz wird neu geladen.\n\n"
                               "Möchten Sie den Datensatz überschreiben?"),
                Prompter::Buttons::YesNo);
            if (answer != Prompter::Answer::Yes) {
                // Declining reloads the stored record into the draft, which shows the edit message
                // again and restores change mode.
                loadRecord(m_editId, m_loadedFromOverview);
                return;
            }
            // Overwriting is a plain update, without comparing against the loaded row again.
            result = store.update(m_editId, values, &error) ? InstrumentStore::Update::Stored : InstrumentStore::Update::Failed;
        }
        if (result == InstrumentStore::Update::Gone)
            error = QStringLiteral("Der Datensatz ist nicht mehr in der Datenbank.");
        if (result != InstrumentStore::Update::Stored) {
            // The values were checked above: what fails here is the file (locked, read-only,
            // full) or the record, and that is what the message says.
            m_prompter.message(Prompter::Kind::Error, QStringLiteral("Der Datensatz kann nicht gespeichert werden.\n") + error);
            emit changed();
            return;
        }
        id = m_editId;
    }

    // The overview shows the stored record.
    m_overview.search();
    const int row = m_overview.model()->rowOf(id);
    if (row >= 0)
        m_overview.setCurrentRow(row);
    // Ready for the next one.
    const QString number = m_draft.number;
    resetAfterStore();
    m_statusLine = m_draft.kindCode + QLatin1Char(' ') + number + QLatin1Char(' ') + m_draft.kindName
                   + (mode == Mode::New ? QStringLiteral(" ANGELEGT ") : QStringLiteral(" Datensatz überschrieben"));
    m_editId = -1;
    m_loadedRecord.reset();
    emit changed();
    // stored comes after changed, once the page shows the reset draft.
    emit stored(id);
}

void InstrumentEditController::disableFilter()
{
    // The range list keeps its current filter; only the filter controls are marked off until step
    // 5 turns them on again.
    m_filterEnabled = false;
    emit changed();
}
