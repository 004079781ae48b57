#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

// What the calibration bench reads and writes: the calibration records of the open module and
// the date of the last test and the state of an instrument record of the register.
class BenchStore final {
public:
    // Number of calibration records of the module with this identifier, ignoring letter case;
    // nothing when the module cannot be read.
    static std::optional<int> countRecords(QSqlDatabase module, const QString &identifier);

    // Appends one calibration record. Keys are column names of Kalibrierliste; texts are cut to
    // their column's width and written even when empty; columns not named stay NULL.
    static bool appendRecord(QSqlDatabase module, const QVariantMap &values, QString *error = nullptr);

    // The register's instrument records with this identifier, ignoring letter case (at most two
    // are reported: one means "exactly one"). Nothing when the register cannot be read.
    static std::optional<QList<int>> matchingInstruments(QSqlDatabase registerDb, const QString &identifier);

    // Sets `Letzte-Prüfung` and `Status` of the one instrument record with this identifier, both
    // in one statement inside one transaction.
    enum class Update { Updated, NotFound, ReadFailed, WriteFailed };
    struct UpdateResult {
        Update outcome = Update::WriteFailed;
        int matches = 0;
        QString error;
    };
    static UpdateResult updateInstrument(QSqlDatabase registerDb, const QString &identifier, const QDate &testDate,
                                         int status);

    // State values of the register: 1 "In Ordnung", 2 "Defekt".
    static constexpr int StateInOrder = 1;
    static constexpr int StateDefective = 2;
};
