#pragma once

#include "common/Prompter.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

// An instrument record and what its references show (holder, address, kind, place, state, range).
struct InstrumentDetails {
    int id = -1;
    QString identifier, remark;
    int holderId = -1, addressId = -1, kindId = -1, placeId = -1, stateId = -1, rangeId = -1;
    QString holderFirst, holderSecond, staffNumber, addressName;
    QString kindName, kindCode, place, compartment, state;
    QString range, tolerance;
    std::array<QString, 10> values;
    QString firstInspection, lastInspection;
    QVariant interval;
    QVariant stateValue;  // Status as stored
    int pictureId = -1;   // Bild: the row of Bilder
    QString pictureName;  // its Bildname
    bool warning = false; // the warning picture against today
};

// Table Verwaltung: reading and writing instrument records. Every value reaches a statement as
// a bound parameter; texts are cut to their column's width.
class InstrumentStore final {
public:
    explicit InstrumentStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The columns of Verwaltung in table order.
    QStringList columns() const;
    std::optional<QSqlRecord> record(int id) const;
    // A record with its references; the picture's bytes only when asked for.
    std::optional<InstrumentDetails> details(int id, QByteArray *picture = nullptr) const;
    // True when a record has this identifier, ignoring letter case.
    bool identifierExists(const QString &identifier) const;
    // Changes one column of one record. False (with *error) when the engine refuses.
    bool setValue(int id, const QString &column, const QVariant &value, QString *error = nullptr);
    // Writes the given columns of one record in one statement, with an entry in the change log
    // for every value that changes, in one transaction.
    bool update(int id, const QVariantMap &values, QString *error = nullptr);
    // How a change made from a loaded copy of a record ended.
    enum class Update { Stored, ChangedMeanwhile, Gone, Failed };
    // Stores `values` only while the record still holds what `loaded` shows (the row as it was
    // read before the user changed it), compared inside the writing transaction, so another
    // program's change in between is never overwritten unasked.
    Update updateIfUnchanged(int id, const QVariantMap &values, const QSqlRecord &loaded, QString *error = nullptr);
    // "Intervall übernehmen": sets the interval of the record with this identifier from `from` to
    // `to`, in one transaction with its entry in the change log. ChangedMeanwhile when no record
    // of the identifier holds `from` any more. The one place where an interval taken over from
    // the advice is written.
    Update takeOverInterval(const QString &identifier, int from, int to, QString *error);
    // Deletes one record, in one transaction with its entry in the change log (`reason` is the
    // user's, empty when none was given).
    bool remove(int id, const QString &identifier, const QString &reason);
    // Stores a new record under the next identifier of VerwaltungInc; the counter's failure is
    // shown through `prompter` (and *counterFailed set). Returns the new identifier, or nothing.
    std::optional<int> create(const QVariantMap &values, Prompter &prompter, QString *error = nullptr,
                              bool *counterFailed = nullptr);

    // A text cut to its column's width; other values unchanged.
    static QVariant fitted(const QString &column, const QVariant &value);

private:
    // The UPDATE and its change-log entries, inside the caller's transaction; `before` is the
    // record as it stands before the change.
    bool write(int id, const QVariantMap &values, const std::optional<QSqlRecord> &before, QString *error);
    QSqlDatabase m_db;
};
