#pragma once

#include "common/Prompter.h"
#include "testmodule/BenchState.h"
#include "testmodule/TestModuleController.h"

#include <QObject>
#include <QSqlRecord>
#include <functional>

class BenchRows;
class CurrentSelection;
class NormalsController;
class TestModule;

// Loading an instrument onto the bench: a click on a row of the current selection. It makes
// sure a module is open and the selection is a "Prüfliste", asks whether an instrument already
// in the module gets another record, runs the visual and functional check, looks up the
// reference standard for the identifier's prefix and fills the test points (from the register,
// the alternative normals or the caliper values; three or six) with their permitted deviations.
class BenchInstrumentLoader final : public QObject {
    Q_OBJECT
public:
    BenchInstrumentLoader(BenchState &state, BenchRows &rows, TestModule &module, CurrentSelection &selection,
                          NormalsController &normals, Prompter &prompter, QObject *parent = nullptr);

    // Runs the module's open action ("Prüfmodul laden") and returns whether a module is open
    // afterwards. Without it the loader only checks whether one is open.
    void setOpenModuleAction(std::function<bool()> open) { m_openModule = std::move(open); }

    void selectInstrument(int selectionRow);

signals:
    void changed();
    // A module is to be created first (the module setup tab).
    void showTab(TestModuleController::Tab tab);

private:
    bool moduleReady();
    bool offerPruefliste();
    void loadPoints(const QSqlRecord &record, bool moreThanThree);

    BenchState &m_state;
    BenchRows &m_rows;
    TestModule &m_module;
    CurrentSelection &m_selection;
    NormalsController &m_normals;
    Prompter &m_prompter;
    std::function<bool()> m_openModule;
};
