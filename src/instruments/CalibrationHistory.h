#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The rows of table Kalibrierhistorie that one calibration record of a module makes: one per test
// point with a reading, or a single row without a point for a record without readings. The
// module keeps its numbers as the bench's German texts; here they are read once, exactly as the
// bench reads them, and stay numbers from then on.
class CalibrationHistory final {
public:
    // Where a record comes from.
    struct Source {
        QString module;        // the module's file name
        QString client;        // the module's client (its address row)
        qint64 recordNumber = 0; // IDKB of the record in the module
    };
    struct Row {
        QString identifier;
        QDateTime dateTime;
        QString module, client;
        qint64 recordNumber = 0;
        QString inspector, toleranceClass;
        int line = 0;              // 1..6, the row of the entry grid; 0 for a record without readings
        QString point;             // the row's label ("1.1", "2", "Innen")
        std::optional<double> nominal, reading;
        QString reference;         // RefID, the standard used
        std::optional<double> permitted, deviation;
        QString percent;           // "0,01 %  v.M."
        QString verdict;           // "in Ordnung", "Abweichung" or empty
        QString result;            // "Freigegeben" / "Nicht freigegeben"
        QString finding;           // Messbefund
    };

    // The client of an open module: the names and town of its address row, joined.
    static QString clientOf(QSqlDatabase module);
    // The source of record `number` of the module file at `path`.
    static Source sourceOf(QSqlDatabase module, const QString &path, qint64 number);

    // A record read from Kalibrierliste (column name -> value, as CalibrationRecord::columns()
    // writes it or a SELECT * reads it). Nothing when its date cannot be read.
    static std::optional<QList<Row>> rowsOf(const QVariantMap &record, const Source &source);

    // The date and time of a record's Datum value; nothing for an empty or unreadable one.
    static std::optional<QDateTime> dateOf(const QVariant &value);

    // The stored form of a date and time: "2024-03-05 10:30:00".
    static QString dateText(const QDateTime &dateTime);

    // A number text of the module read as the bench reads it; nothing for an empty text, "." or
    // anything that is not a number.
    static std::optional<double> number(const QString &text);
};
