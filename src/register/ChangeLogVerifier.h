#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Checks the change log of a register: walks the hash chain in the entries' order (reading row by
// row, never the whole log at once) and names the first entry that does not fit, then compares
// every instrument's current values with the values last logged for them and names a value that
// changed without an entry.
class ChangeLogVerifier final {
public:
    struct Result {
        enum class Outcome { Intact, Broken, Cancelled, Failed } outcome = Outcome::Failed;
        qint64 entry = 0;   // the entry that does not fit (0 when the fault is no single entry)
        qint64 entries = 0; // entries checked
        QString message;    // German: what was found
        bool intact() const { return outcome == Outcome::Intact; }
    };
    // Entries checked so far and in all; return false to stop (the result is then Cancelled).
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Runs in one read snapshot of `db`.
    static Result verify(QSqlDatabase db, const Progress &progress = {});
};
