#pragma once

#include "common/Prompter.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// The ID counters of table Inc: every new row of a register table takes its identifier from its
// counter. Taking the number and storing the row happen in one transaction, so a failure leaves
// neither a row nor a gap, and numbers are never reused after a delete.
class IdCounter final {
public:
    enum class Counter { Verwaltung, Name, Lagerort, Werkzeuge, Zustand, Pruefwerte, Adressen, Referenzen, Bilder,
                         Dokumente, Schrott, Kenner };

    static QString column(Counter counter);
    // The table whose identifiers the counter hands out, and its identifier column.
    static QString table(Counter counter);
    static QString keyColumn(Counter counter);
    static QList<Counter> all();
    // The message shown when the counter cannot be read or stored; empty for counters that have none.
    static QString failureMessage(Counter counter);

    // Stores the caller's new row. insertRow gets the new identifier, stores the row through
    // the same connection and returns false (setting *error) when it cannot.
    using RowWriter = std::function<bool(int id, QString *error)>;

    struct Result {
        enum class Outcome { Created, CounterFailed, RowFailed } outcome;
        int id = 0;
        QString error;
        bool ok() const { return outcome == Outcome::Created; }
    };

    // Takes the next identifier of `counter` and stores the row in one transaction. When the
    // counter cannot be taken, the counter's message is shown (error, OK) through `prompter`
    // (when given); a failure to store the row is the caller's to report. Either failure leaves
    // the counter and the table as they were.
    static Result create(QSqlDatabase db, Counter counter, const RowWriter &insertRow, Prompter *prompter = nullptr);

    // The counter's current value (the last identifier handed out), or -1.
    static int current(QSqlDatabase db, Counter counter);

    // Raises every counter that lags behind the highest identifier of its table to that
    // identifier, so the next number follows the existing rows; never lowers one. For files
    // written elsewhere (taken over from the older format), inside the caller's transaction.
    static bool catchUp(QSqlDatabase db, QString *error = nullptr);
};
