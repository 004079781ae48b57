#pragma once

#include <functional>
#include <map>
#include <vector>

// The ordered closing steps of the program. Each subsystem registers what it must do when the
// main window closes; the steps run stage by stage in the order below, within a stage in the
// order they were added.
class ShutdownSequence final {
public:
    enum class Stage {
        SpreadsheetConnection, // close the connection used to read spreadsheets
        TestModule,            // close the test module as its "Modul schließen" does
        Register,              // close the register as "Schließen" does
        Connections,           // close whatever connection is still open
        Backup,                // automatic backup copy of the start database
        Settings,              // tidy the inspector list and write the settings store
        Help,                  // close the help viewer
    };

    void add(Stage stage, std::function<void()> step) { m_steps[stage].push_back(std::move(step)); }

    void run()
    {
        auto steps = std::move(m_steps);
        m_steps.clear();
        for (auto &[stage, list] : steps)
            for (auto &step : list)
                step();
    }

private:
    std::map<Stage, std::vector<std::function<void()>>> m_steps;
};
