#pragma once

#include "common/Prompter.h"
#include "testmodule/BenchState.h"

#include <QObject>

// The rules of the bench's entry grid, on the bench state: the permitted deviation of every row
// from range and tolerance, a reading judged when Enter is pressed in its row (with where the
// cursor goes next) and the overall verdict that sets status, finding, visual check and release.
class BenchRows final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Stopped, BadNumber };

    BenchRows(BenchState &state, Prompter &prompter, QObject *parent = nullptr);

    // "Toleranz  berechnen": checks range and tolerance, warns of references beyond the range
    // end, rewrites a percent tolerance as the option says and fills the permitted deviations.
    Outcome computeTolerance();
    // A key in a measured-value field: any key clears the row's result; Enter evaluates it and
    // moves the cursor.
    void measuredKey(int row, bool enter);
    // The overall verdict (after a reading).
    void runVerdict();
    // "Auswerten": the overall verdict; while a reading is missing, the status line names its row.
    void evaluate();
    // Tells the user that a text is not a number (the page shows the bench first).
    void numberError(const QString &text);

signals:
    // Emitted before every message box, so the page shows what the box speaks of, and after
    // each change.
    void changed();

private:
    BenchState &m_state;
    Prompter &m_prompter;
};
