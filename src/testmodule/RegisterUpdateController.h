#pragma once

#include "common/Prompter.h"
#include "testmodule/BenchStore.h"

#include <QObject>
#include <QStringList>
#include <functional>

class ModuleRecordsModel;
class RegisterData;
class TestModule;

// "Messmitteldatenbank  mit Prüfmodul aktualisieren" on the module tab: every calibration
// record of the open module (as the record list shows them) sets the date of the last test and
// the state of its instrument in the register, and the log says what became of each record.
class RegisterUpdateController final : public QObject {
    Q_OBJECT
public:
    RegisterUpdateController(TestModule &module, RegisterData &data, Prompter &prompter, QObject *parent = nullptr);

    // Runs the module's open action ("Prüfmodul laden") and returns whether a module is open
    // afterwards. Without it the update only checks whether one is open.
    void setOpenModuleAction(std::function<bool()> open) { m_openModule = std::move(open); }
    // The module's record list; the update works on the records it lists (its filter).
    void setRecordList(ModuleRecordsModel *records) { m_records = records; }

    // The log, first line "Übergabeprotokoll:" until the first update.
    QStringList updateLog() const { return m_log; }

    void updateRegisterFromModule();

signals:
    void changed();
    // Instrument records of the register changed (refresh the overview).
    void registerUpdated();

private:
    // Writes a record's rows into the register's history, in the update's transaction.
    BenchStore::AlsoWrite historyWriter(const QVariantMap &record) const;

    TestModule &m_module;
    RegisterData &m_data;
    Prompter &m_prompter;
    std::function<bool()> m_openModule;
    ModuleRecordsModel *m_records = nullptr;
    QStringList m_log{QStringLiteral("Übergabeprotokoll:")};
};
