#pragma once

#include "instruments/CalibrationHistory.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// Table Kalibrierhistorie of the register: writing the rows of a calibration record (inside the
// caller's transaction), finding a record that is there already, and reading one instrument's
// history.
class HistoryStore final {
public:
    using Row = CalibrationHistory::Row;

    // Whether the register has the table (an older one opened read-only may lack it).
    static bool available(QSqlDatabase registerDb);

    // Writes the rows of one record under the register's spelling of the identifier. Texts are
    // cut to their column's width. Runs in the caller's transaction.
    static bool append(QSqlDatabase registerDb, const QString &identifier, const QList<Row> &rows, QString *error = nullptr);

    // Whether the history holds a record of this identifier with the same date and time and the
    // same readings (row by row); nothing when the register cannot be read.
    static std::optional<bool> contains(QSqlDatabase registerDb, const QString &identifier, const QList<Row> &rows);

    // Writes the rows unless contains() finds them. True when written, false when there already;
    // nothing (and *error) on a failure.
    static std::optional<bool> appendNew(QSqlDatabase registerDb, const QString &identifier, const QList<Row> &rows,
                                         QString *error = nullptr);

    // The rows of one record for the instrument record `instrumentId` (the bench's save and the
    // register update from a module), unless they are there already. Runs in the caller's
    // transaction.
    static bool appendForInstrument(QSqlDatabase registerDb, int instrumentId, const QList<Row> &rows,
                                    QString *error = nullptr);

    // One instrument's rows, oldest calibration first, each record's rows in grid order; nothing
    // when the register cannot be read.
    static std::optional<QList<Row>> rowsOf(QSqlDatabase registerDb, const QString &identifier);

    // The identifier of an instrument record.
    static std::optional<QString> identifierOf(QSqlDatabase registerDb, int instrumentId);

    // Every identifier of the register by its upper-case form, each with its spellings (more than
    // one means the identifier is not unique); nothing when the register cannot be read.
    static std::optional<QHash<QString, QStringList>> identifiers(QSqlDatabase registerDb);
};
