/*
 * Loads one instrument's record and its calibration history from the register, groups the history
 * rows into calibrations, and derives chart series and interval advice from them. load resolves
 * the identifier without regard to case to exactly one record, reads its Kennung, interval and
 * last test date, then hands the store's rows to setRows. series, adviceInput, advice and
 * advisedNextDate all read the m_calibrations list that setRows builds, so they reflect the last
 * successful load or setRows call; advice also uses the interval that load or setInterval stored.
 */
#include "instruments/InstrumentHistory.h"

#include "common/DateText.h"
#include "db/Sql.h"
#include "instruments/InstrumentLookup.h"
#include "instruments/HistoryStore.h"

#include <QSqlQuery>

InstrumentHistory::Load InstrumentHistory::load(QSqlDatabase registerDb, const QString &identifier)
{
    // Cleared first so an Unknown or ReadFailed result leaves no calibrations of an earlier
    // instrument behind; m_identifier, m_interval and m_lastTest keep their old values until the
    // record is read.
    m_calibrations.clear();
    const auto ids = InstrumentLookup::matching(registerDb, identifier.trimmed());
    if (!ids)
        return Load::ReadFailed;
    // No match and two matches both give Unknown; matching stops at two, so a size of 2 means more
    // than one record and nothing is loaded.
    if (ids->size() != 1)
        return Load::Unknown;
    QSqlQuery q(registerDb);
    if (!Sql::exec(q, QStringLiteral("SELECT Kennung, Intervall, [Letzte-Prüfung] FROM Verwaltung WHERE ID_Verwaltung = ?"),
                   {ids->first()}, "Messmittel für den Verlauf lesen")
        || !q.next())
        return Load::ReadFailed;
    // The Kennung as stored, not as typed, so the history is looked up with the register's own
    // spelling and letter case.
    m_identifier = q.value(0).toString();
    m_interval = q.value(1).toInt();
    // A date text that DateText::parse rejects gives a null QDate rather than a failed load.
    m_lastTest = DateText::parse(q.value(2).toString()).value_or(QDate());
    if (!HistoryStore::available(registerDb))
        return Load::Loaded; // an older register opened read-only: no history yet
    const auto rows = HistoryStore::rowsOf(registerDb, m_identifier);
    if (!rows)
        return Load::ReadFailed;
    setRows(*rows);
    return Load::Loaded;
}

void InstrumentHistory::setRows(const QList<Row> &rows)
{
    m_calibrations.clear();
    for (const Row &r : rows) {
        const bool same = !m_calibrations.isEmpty() && m_calibrations.last().date == r.dateTime
            && m_calibrations.last().module == r.module && m_calibrations.last().recordNumber == r.recordNumber;
        if (!same) {
            Calibration c;
            c.date = r.dateTime;
            c.result = r.result;
            c.inspector = r.inspector;
            c.module = r.module;
            c.finding = r.finding;
            c.recordNumber = r.recordNumber;
            m_calibrations << c;
        }
        if (r.line > 0)
            m_calibrations.last().points << r;
    }
}

QList<InstrumentHistory::Series> InstrumentHistory::series() const
{
    QList<Series> list;
    // Linear search by label, appending an empty series on first sight, so series come out in the
    // order their labels first appear.
    auto seriesOf = [&list](const QString &label) -> Series & {
        for (Series &s : list)
            if (s.label == label)
                return s;
        list.append(Series{label, {}, {}, {}, {}});
        return list.last();
    };
    for (const Calibration &c : m_calibrations) {
        // Every point of one calibration shares this x, the calibration date in epoch
        // milliseconds.
        const double at = double(x(c.date));
        for (const Row &p : c.points) {
            Series &s = seriesOf(p.point);
            // A point without a deviation adds nothing to deviations or failed, but its band is
            // still drawn when permitted is set.
            if (p.deviation) {
                s.deviations << QPointF(at, *p.deviation);
                if (p.verdict == QLatin1String("Abweichung"))
                    s.failed << QPointF(at, *p.deviation);
            }
            if (p.permitted) {
                s.upper << QPointF(at, *p.permitted);
                // The band is symmetric: permitted 0.02 gives 0.02 above and -0.02 below at that
                // date.
                s.lower << QPointF(at, -*p.permitted);
            }
        }
    }
    return list;
}

QList<IntervalAdvice::Calibration> InstrumentHistory::adviceInput() const
{
    QList<IntervalAdvice::Calibration> list;
    for (const Calibration &c : m_calibrations) {
        // The in-tolerance flag comes from the calibration's result text, not from its point
        // deviations.
        IntervalAdvice::Calibration a{c.date, c.inTolerance(), {}};
        for (const Row &p : c.points)
            a.points << IntervalAdvice::Point{p.point, p.deviation, p.permitted};
        list << a;
    }
    return list;
}

IntervalAdvice::Advice InstrumentHistory::advice(const IntervalAdvice::Settings &settings) const
{
    return IntervalAdvice::advise(m_interval, adviceInput(), settings);
}

std::optional<QDate> InstrumentHistory::advisedNextDate(const IntervalAdvice::Advice &advice) const
{
    if (!advice.months || m_calibrations.isEmpty())
        return std::nullopt;
    // Counting starts the day after the last calibration's date, with its time of day dropped, and
    // DateText::addMonths adds the advised months; with no advised months or no calibrations there
    // is no date.
    return DateText::addMonths(m_calibrations.last().date.date().addDays(1), *advice.months);
}
