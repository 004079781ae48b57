#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// "Historie übernehmen": every calibration record of a module file goes into the register's
// history, in one transaction. A record already there (same identifier, same date and time, same
// readings) is not added twice; a record whose date cannot be read or whose identifier the
// register does not know (or knows twice) is skipped and named, never guessed.
class HistoryTakeOver final {
public:
    struct Result {
        bool ok = false;
        QString error;        // why nothing was taken over
        QString module;       // the module's file name
        int records = 0;      // records read
        int taken = 0;        // records written
        int duplicates = 0;   // records already in the history
        QStringList skipped;  // the records skipped for an unreadable date or identifier, one line each
        int skippedCount() const { return duplicates + int(skipped.size()); }
    };
    // Records handled so far and in all.
    using Progress = std::function<void(int done, int total)>;

    static Result run(QSqlDatabase registerDb, const QString &modulePath, const QString &password,
                      const Progress &progress = {});

    // The result in German lines: what was taken over, what was skipped and why.
    static QString report(const Result &result);
};
