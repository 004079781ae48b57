#pragma once

#include "instruments/IntervalAdvice.h"
#include "instruments/CalibrationHistory.h"

#include <QDate>
#include <QPointF>
#include <QSqlDatabase>
#include <optional>

// The history of one instrument as the "Verlauf" shows it, without widgets: its calibrations
// (one per record, oldest first), the data series of its charts (one per test point) and the
// interval advice from them.
class InstrumentHistory final {
public:
    using Row = CalibrationHistory::Row;
    struct Calibration {
        QDateTime date;
        QString result, inspector, module, finding;
        qint64 recordNumber = 0;
        QList<Row> points; // the rows with a test point, in grid order
        bool inTolerance() const { return result == QLatin1String("Freigegeben"); }
    };
    // The chart of one test point. x values are milliseconds since the epoch (as the chart's
    // date axis reads them), y values the deviation.
    struct Series {
        QString label;
        QList<QPointF> deviations;      // every calibration with a deviation at this point
        QList<QPointF> failed;          // those judged "Abweichung"
        QList<QPointF> upper, lower;    // the band of ± permitted deviation, at each calibration
    };

    enum class Load { Loaded, Unknown, ReadFailed };
    // Reads the instrument with this identifier (compared without regard to case).
    Load load(QSqlDatabase registerDb, const QString &identifier);

    QString identifier() const { return m_identifier; }
    int interval() const { return m_interval; }
    QDate lastTest() const { return m_lastTest; }
    const QList<Calibration> &calibrations() const { return m_calibrations; }

    // Built from rows as the store reads them (oldest first); for tests and the loader.
    void setRows(const QList<Row> &rows);
    void setInterval(int months) { m_interval = months; }

    QList<Series> series() const;
    QList<IntervalAdvice::Calibration> adviceInput() const;
    IntervalAdvice::Advice advice(const IntervalAdvice::Settings &settings) const;
    // The date of the next calibration by the advice: the last calibration plus the advised
    // months, as the bench reckons the next date (the day after, then whole months).
    std::optional<QDate> advisedNextDate(const IntervalAdvice::Advice &advice) const;

    static qint64 x(const QDateTime &date) { return date.toMSecsSinceEpoch(); }

private:
    QString m_identifier;
    int m_interval = 0;
    QDate m_lastTest;
    QList<Calibration> m_calibrations;
};
