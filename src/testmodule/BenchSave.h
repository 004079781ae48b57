#pragma once

#include "common/Prompter.h"
#include "testmodule/BenchState.h"
#include "testmodule/CalibrationRecord.h"
#include "testmodule/TestModuleController.h"

#include <QObject>

class CurrentSelection;
class RegisterData;
class TestModule;

// "Speichern" on the bench: the summary box (when the option asks for it), then the calibration
// record appended to the open module and the instrument's last test date and state set in the
// register, and what the status line and the boxes say of each outcome.
class BenchSave final : public QObject {
    Q_OBJECT
public:
    BenchSave(BenchState &state, TestModule &module, RegisterData &data, CurrentSelection &selection, Prompter &prompter,
              QObject *parent = nullptr);

    void save();            // "Speichern"
    void confirmSummary();  // OK of the summary box
    void cancelSummary();   // Cancel of the summary box

signals:
    void changed();
    // No module is open (the module management tab).
    void showTab(TestModuleController::Tab tab);
    // A calibration record was appended to the open module.
    void recordStored();
    // The instrument's record in the register changed.
    void registerUpdated();

private:
    CalibrationRecord record() const; // the record of the bench as it stands
    void saveNow();
    void finishSave(const QString &status);
    void numberError(const QString &text);

    BenchState &m_state;
    TestModule &m_module;
    RegisterData &m_data;
    CurrentSelection &m_selection;
    Prompter &m_prompter;
};
