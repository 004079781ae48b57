/*
 * Runs the bench's save on the shared BenchState. save() checks that a module is open, then either
 * saves at once or fills the summary box and leaves it open; the box's OK (confirmSummary) or
 * Cancel (cancelSummary) decides what follows. saveNow() checks again and asks before adding
 * another record for an identifier already in the module. It then appends the record built by
 * record() and sets the instrument's test date and state in the register, together with the stored
 * record's history, in one register transaction. Each outcome sets the status line, and changed()
 * is emitted before each message box so the page shows the bench the box speaks of.
 */
#include "testmodule/BenchSave.h"

#include "common/DateText.h"
#include "register/RegisterData.h"
#include "instruments/CurrentSelection.h"
#include "testmodule/BenchLists.h"
#include "testmodule/BenchStore.h"
#include "instruments/CalibrationHistory.h"
#include "instruments/HistoryStore.h"
#include "testmodule/TestModule.h"

#include <QFileInfo>

BenchSave::BenchSave(BenchState &state, TestModule &module, RegisterData &data, CurrentSelection &selection,
                     Prompter &prompter, QObject *parent)
    : QObject(parent), m_state(state), m_module(module), m_data(data), m_selection(selection), m_prompter(prompter)
{
}

// Emits changed() first so the page is redrawn before the modal box opens.
void BenchSave::numberError(const QString &text)
{
    emit changed();
    m_prompter.message(Prompter::Kind::Error, BenchLists::notANumber(text));
}

// Copies the bench as it stands into a CalibrationRecord; rows 0 to 5 map one to one onto points 0
// to 5, and the tolerance is the value parsed by setTolerance, not the field's text.
CalibrationRecord BenchSave::record() const
{
    const BenchState &s = m_state;
    CalibrationRecord::Values values;
    values.identifier = s.identifier.text;
    values.kind = s.kind.text;
    values.range = s.range.text;
    values.tolerance = s.toleranceValue;
    values.referenceId = s.referenceId.text;
    values.inspector = s.inspector.text;
    values.visualCheck = s.visual.text;
    values.finding = s.finding;
    values.instrumentData = s.instrumentData;
    values.address = s.address;
    for (size_t i = 0; i < 6; ++i) {
        const BenchState::Row &r = s.rows[i];
        values.points[i] = {r.label, r.measured, r.reference, r.permitted, r.deviation, r.percent, r.result};
    }
    values.released = s.released;
    values.testDate = s.testDate;
    values.interval = s.interval.text;
    values.toleranceSign = s.options.toleranceSign;
    return CalibrationRecord(values);
}

void BenchSave::save()
{
    BenchState &s = m_state;
    // A module to save into.
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
        emit showTab(TestModuleController::Tab::ModuleManagement);
        return;
    }
    // Any box from an earlier save is closed, and "Zuletzt kalibriert" stays blank until saveNow
    // stores a record.
    s.summary = BenchState::Summary{};
    s.lastCalibrated.clear();
    // Without the summary option the record is saved at once.
    if (!s.options.summary) {
        saveNow();
        return;
    }
    // The summary box: each value, red where it is empty.
    bool badInterval = false;
    // The interval is checked here and again in saveNow; it only counts when the instrument is
    // released and the interval is not blank, so a non-numeric interval on a not-released
    // instrument passes.
    const auto next = record().nextTestDate(&badInterval);
    if (badInterval) {
        numberError(s.interval.text);
        return;
    }
    // A summary line is red exactly when its value is empty; for example, no inspector gives
    // "Geprüft von    " in red.
    auto line = [](const QString &caption, const QString &value) {
        return BenchState::SummaryLine{caption + value, value.isEmpty()};
    };
    BenchState::Summary &summary = s.summary;
    summary.database = line(QStringLiteral("Datenbankmodul:   "), QFileInfo(m_module.path()).fileName());
    summary.testDate = line(QStringLiteral("Prüfdatum            "), DateText::format(s.testDate));
    // This line carries only the caption; its date sits in nextTestDate, which is an invalid date
    // when the record is not released or the interval is blank.
    summary.nextTest = {QStringLiteral("Nächste Prü."), s.interval.text.trimmed().isEmpty()};
    summary.nextTestDate = next.value_or(QDate());
    summary.inspector = line(QStringLiteral("Geprüft von    "), s.inspector.text);
    summary.referenceId = line(QStringLiteral("Referenz ID    "), s.referenceId.text);
    summary.identifier = line(QStringLiteral("Kennung        "), s.identifier.text);
    summary.kind = line(QStringLiteral("Messmittelname       - "), s.kind.text);
    summary.visualCheck = line(QStringLiteral("Visuelle Prüfung    - "), s.visual.text);
    summary.finding = line(QStringLiteral("Kalibrier Prüfung    "), s.finding);
    // The release state always has a value, so this line is never red.
    summary.state = {s.released ? QStringLiteral("Prüfstatus:  Freigegeben") : QStringLiteral("Prüfstatus:  Nicht Freigegeben"),
                     false};
    summary.interval = line(QStringLiteral("Prüfintervall "), s.interval.text);
    // Nothing is saved here; the record is written only when the box's OK calls confirmSummary.
    summary.visible = true;
    emit changed();
}

void BenchSave::confirmSummary()
{
    saveNow();
}

void BenchSave::cancelSummary()
{
    m_state.summary.visible = false;
    emit changed();
}

void BenchSave::finishSave(const QString &status)
{
    // The clear comes first, so the status line keeps saying what became of the record and
    // the register.
    if (m_state.options.clearAfterSave)
        m_state.clear();
    m_state.status = status;
}

// The actual write; both save() without the summary option and confirmSummary end here.
void BenchSave::saveNow()
{
    BenchState &s = m_state;
    // The summary closes; the module may have been closed meanwhile.
    s.summary.visible = false;
    // Checked again because the module can be closed while the summary box is open.
    if (!m_module.isOpen()) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
        emit showTab(TestModuleController::Tab::ModuleManagement);
        emit changed();
        return;
    }
    bool badInterval = false;
    record().nextTestDate(&badInterval);
    if (badInterval) {
        numberError(s.interval.text);
        return;
    }
    const QString identifier = s.identifier.text;

    // Saved before?
    if (const auto count = BenchStore::countRecords(m_module.db(), identifier); count && *count > 0) {
        emit changed();
        const QString question =
            QStringLiteral("Die Kennung ") + identifier + QStringLiteral(" wurde schon ") + QString::number(*count)
            + QStringLiteral(" mal im Prüfmodul gespeichert.") + QStringLiteral("\n\n")
            + QStringLiteral("Möchten Sie ein weiteren Kalibrierbericht für ") + identifier + QStringLiteral(" eintragen.")
            + QStringLiteral("\n\n") + QStringLiteral(" Sie haben die Möglichkeit die Datensätze nachträglich")
            + QStringLiteral("\n") + QStringLiteral(" in der Prüfmodul - Verwaltung zu ändern oder zu löschen. ");
        // Any answer but Yes abandons the save and leaves the bench unchanged.
        if (m_prompter.message(Prompter::Kind::Warning, question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
            emit changed();
            return;
        }
    }

    // The calibration record.
    const CalibrationRecord calibration = record();
    QString error;
    qint64 number = 0;
    // number receives the new record's IDKB, which is used below to read the record back for the
    // register's history.
    if (!BenchStore::appendRecord(m_module.db(), calibration.columns(), &error, &number)) {
        // Nothing stored, the register untouched.
        s.released = false;
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim Abspeichern.\n"));
        finishSave(QStringLiteral("Datensatz Fehler "));
        // Runs after finishSave, so the visual check is blank whether or not the clear option
        // emptied the bench.
        s.visual.text.clear();
        emit changed();
        return;
    }

    // Stored: the counters, and the address goes with the record.
    s.status = QStringLiteral("Daten gespeichert");
    s.recordCount = m_module.recordCount();
    s.lastCalibrated = identifier;
    // Resetting the address keeps it out of the next record saved from this bench.
    s.address = BenchState::noAddress();
    emit recordStored();

    // The register: last test date and state together, or neither.
    const CalibrationRecord::InstrumentUpdate instrument = calibration.instrumentUpdate();
    // The record as stored goes into the register's history in the same transaction.
    const auto stored = BenchStore::record(m_module.db(), number);
    // The history rows are built from the record as read back from the module; when it cannot be
    // read, history is nullopt and the lambda below fails.
    const auto history = stored ? CalibrationHistory::rowsOf(*stored, CalibrationHistory::sourceOf(m_module.db(), m_module.path(), number))
                                : std::nullopt;
    const BenchStore::UpdateResult update = BenchStore::updateInstrument(
        m_data.db(), instrument.identifier, instrument.testDate, instrument.state, [&](int instrumentId, QString *reason) {
            if (!history) {
                *reason = QStringLiteral("Der gespeicherte Kalibrierbericht kann nicht gelesen werden.");
                return false;
            }
            return HistoryStore::appendForInstrument(m_data.db(), instrumentId, *history, reason);
        });
    switch (update.outcome) {
    case BenchStore::Update::Updated: {
        const QString status = QStringLiteral("Daten gespeichert und die Messmittel - Datenbank mit Kalibrierdatum und Zustand "
                                              "aktualisiert");
        // Set before the reminder box so the page shows it, and set again by finishSave because
        // the clear option would otherwise blank it.
        s.status = status;
        emit registerUpdated();
        // Rebuilds the current selection so it reflects the new test date.
        if (s.options.refreshSelection)
            m_selection.build(CurrentSelection::Kind::Pruefliste);
        emit changed();
        if (s.options.reminder)
            m_prompter.message(Prompter::Kind::Information,
                               QStringLiteral("Daten gespeichert und die Messmittel-Datenbank aktualisiert\n--- Alte Prüfmarke "
                                              "entfernen \n--- Falls Messmittel i. O. neue Prüfmarke anbringen.  "));
        // Comes after the reminder box, so the bench stays filled while the box is shown.
        finishSave(status);
        emit changed();
        m_prompter.beep();
        break;
    }
    // No register record, or more than one, matches the identifier. The calibration record is
    // already stored, but the bench shows it as not released and the status names the identifier.
    case BenchStore::Update::NotFound:
        s.released = false;
        finishSave(QStringLiteral("Daten gespeichert :  Unbekannten Kennung ") + identifier
                   + QStringLiteral(" Datum und Status nicht Aktualisiert"));
        emit changed();
        break;
    // WriteFailed also covers a transaction that could not be started or committed, and a failed
    // read of old values, history write or change-log write, since updateInstrument keeps its
    // default outcome for those.
    case BenchStore::Update::ReadFailed:
    case BenchStore::Update::WriteFailed: {
        const QString status = QStringLiteral("Daten gespeichert: Datenbank nicht Aktualisiert");
        s.status = status;
        emit changed();
        m_prompter.message(Prompter::Kind::Error, status);
        finishSave(status);
        emit changed();
        m_prompter.beep();
        // Two beeps mark this failure, against one for a full save.
        m_prompter.beep();
        break;
    }
    }
}
