#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// What the calibration bench reads and writes: the calibration records and the reference list
// of the open module, the kinds of instrument of the register, and the date of the last test
// and the state of an instrument record of the register.
class BenchStore final {
public:
    // Number of calibration records of the module with this identifier, ignoring letter case;
    // nothing when the module cannot be read.
    static std::optional<int> countRecords(QSqlDatabase module, const QString &identifier);

    // Appends one calibration record. Keys are column names of Kalibrierliste; texts are cut to
    // their column's width and written even when empty; columns not named stay NULL.
    // *number receives the record's IDKB.
    static bool appendRecord(QSqlDatabase module, const QVariantMap &values, QString *error = nullptr,
                             qint64 *number = nullptr);
    // One calibration record as stored (column name -> value); nothing when it cannot be read.
    static std::optional<QVariantMap> record(QSqlDatabase module, qint64 number);

    // Identifier, date and result of a calibration record.
    struct RecordResult {
        QString identifier;
        QVariant date;
        QString result;
        QVariantMap columns; // the whole record
    };
    // Those of every calibration record of the module, in the order they were stored; an
    // unreadable module lists none.
    static QList<RecordResult> recordResults(QSqlDatabase module);

    // The first standard of the module's reference list named for an identifier prefix such as
    // "TM;" (in its column Messwerkzeug-Kennungen, ignoring letter case); nothing when there is
    // none or the list cannot be read.
    struct Reference {
        QString id, name, size; // ReferenzID, Bezeichnung, Nenngröße
    };
    static std::optional<Reference> referenceFor(QSqlDatabase module, const QString &prefix);

    // The kinds of instrument of the register (Werkzeugname, in the order of their number);
    // nothing when the register cannot be read.
    static std::optional<QStringList> kinds(QSqlDatabase registerDb);


    // Sets `Letzte-Prüfung` and `Status` of the one instrument record with this identifier, both
    // in one statement inside one transaction.
    enum class Update { Updated, NotFound, ReadFailed, WriteFailed };
    struct UpdateResult {
        Update outcome = Update::WriteFailed;
        int matches = 0;
        QString error;
    };
    // Runs in the same transaction after the update, with the instrument record's ID_Verwaltung;
    // false (with a reason) rolls the update back.
    using AlsoWrite = std::function<bool(int instrumentId, QString *error)>;
    static UpdateResult updateInstrument(QSqlDatabase registerDb, const QString &identifier, const QDate &testDate,
                                         int status, const AlsoWrite &alsoWrite = {});

    // State values of the register: 1 "In Ordnung", 2 "Defekt".
    static constexpr int StateInOrder = 1;
    static constexpr int StateDefective = 2;
};
