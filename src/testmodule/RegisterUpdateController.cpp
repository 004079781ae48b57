/*
 * Carries the calibration records of the open test module into the register.
 * updateRegisterFromModule first makes sure a module is open, offering m_openModule if not. It
 * then collects the records, either as the record list shows them or all of them through
 * BenchStore, and passes each one to BenchStore::updateInstrument together with its date, its
 * state from CalibrationRecord::stateOf and a history writer built by historyWriter. Every record
 * adds one line to m_log. registerUpdated is emitted only when at least one instrument was
 * updated, and changed is emitted at the end of every run that gets past the open check.
 */
#include "testmodule/RegisterUpdateController.h"

#include "common/DateText.h"
#include "register/RegisterData.h"
#include "testmodule/BenchStore.h"
#include "instruments/CalibrationHistory.h"
#include "testmodule/CalibrationRecord.h"
#include "instruments/HistoryStore.h"
#include "testmodule/ModuleRecordsModel.h"
#include "testmodule/TestModule.h"

#include <QSqlRecord>

// By default m_openModule only reports whether a module is open. Without setOpenModuleAction, a
// "Yes" to the load question therefore opens nothing and the update stops.
RegisterUpdateController::RegisterUpdateController(TestModule &module, RegisterData &data, Prompter &prompter,
                                                   QObject *parent)
    : QObject(parent), m_module(module), m_data(data), m_prompter(prompter),
      m_openModule([this] { return m_module.isOpen(); })
{
}

BenchStore::AlsoWrite RegisterUpdateController::historyWriter(const QVariantMap &record) const
{
    // The record goes into the register's history with the update (unless it is there already).
    const qint64 number = record.value(QStringLiteral("IDKB")).toLongLong();
    // The rows are worked out once, from the record and the module's source for its IDKB, and the
    // callback captures them by value. The callback also captures this, so it must not be called
    // after the controller is gone.
    const auto rows = CalibrationHistory::rowsOf(record, CalibrationHistory::sourceOf(m_module.db(), m_module.path(), number));
    return [rows, this](int instrumentId, QString *reason) {
        // When rowsOf yields nothing, the writer fails with "Datum unlesbar" and writes nothing to
        // the history.
        if (!rows) {
            *reason = QStringLiteral("Datum unlesbar");
            return false;
        }
        // The instrument id comes from BenchStore::updateInstrument, so the rows go to the
        // register row that is being updated.
        return HistoryStore::appendForInstrument(m_data.db(), instrumentId, *rows, reason);
    };
}

void RegisterUpdateController::updateRegisterFromModule()
{
    // A module to read from: offered to be opened.
    if (!m_module.isOpen()) {
        if (m_prompter.message(Prompter::Kind::Information,
                               QStringLiteral("Bitte laden Sie  das Prüfmodul.\n\n\nMöchten Sie das Prüfmodul jetzt laden"),
                               Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
            return;
        // The return value of the open action is ignored; only the module's own isOpen decides
        // whether the update goes on.
        m_openModule();
        if (!m_module.isOpen())
            return;
    }

    // The records as the record list shows them (its filter decides), else all of them.
    QList<BenchStore::RecordResult> entries;
    // A list with no columns has no query bound, so the update falls back to all records of the
    // module.
    if (m_records && m_records->columnCount() > 0) {
        // The model loads its rows in batches; without this loop rowCount would miss the records
        // not yet fetched.
        while (m_records->canFetchMore())
            m_records->fetchMore();
        for (int i = 0; i < m_records->rowCount(); ++i) {
            const QSqlRecord r = m_records->record(i);
            // Every column goes into the map, because historyWriter reads IDKB and the history
            // rows from it.
            QVariantMap columns;
            for (int c = 0; c < r.count(); ++c)
                columns.insert(r.fieldName(c), r.value(c));
            entries.append({r.value(QStringLiteral("Kennung")).toString(), r.value(QStringLiteral("Datum")),
                            r.value(QStringLiteral("Ergebnis")).toString(), columns});
        }
    } else {
        entries = BenchStore::recordResults(m_module.db());
    }

    // The log is replaced, not extended, so each run starts a fresh log. For 12 entries it begins
    // with "12  Prüfmodul - Datensätze" and an empty line.
    m_log = {QString::number(entries.size()) + QStringLiteral("  Prüfmodul - Datensätze"), QString()};

    // In list order: with several records of one instrument the last one decides.
    bool updated = false;
    for (int i = 0; i < entries.size(); ++i) {
        const BenchStore::RecordResult &e = entries.at(i);
        const QString number = QStringLiteral("   #") + QString::number(i + 1);
        // A null or unparsable date logs "Lesefehler" and skips the record without touching the
        // register.
        const auto dateTime = e.date.isNull() ? std::nullopt : DateText::parseDateTime(e.date.toString());
        if (!dateTime) {
            m_log << QStringLiteral("Lesefehler  ") + e.identifier;
            continue;
        }
        const QString date = DateText::format(dateTime->date());
        const int state = CalibrationRecord::stateOf(e.result);
        const BenchStore::UpdateResult update =
            BenchStore::updateInstrument(m_data.db(), e.identifier, dateTime->date(), state, historyWriter(e.columns));
        switch (update.outcome) {
        case BenchStore::Update::Updated:
            updated = true;
            m_log << e.identifier + QStringLiteral("  Am ") + date + QStringLiteral("  ") + e.result + number;
            break;
        case BenchStore::Update::NotFound:
            m_log << e.identifier + QStringLiteral(" in der Datenbank nicht gefunden   ") + number;
            break;
        case BenchStore::Update::ReadFailed:
            m_log << QStringLiteral("Lesefehler  ") + e.identifier;
            break;
        case BenchStore::Update::WriteFailed:
            m_log << e.identifier + QStringLiteral("Fehler beim aktualisieren");
            break;
        }
    }

    // The end marker is written even when there were no entries at all.
    m_log << QString() << QStringLiteral("HABE FERTIG");
    if (updated)
        emit registerUpdated();
    emit changed();
}
