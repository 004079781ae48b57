/*
 * Works out an advised calibration interval in months from an instrument's history with two
 * methods and keeps the shorter. simpleResponse shortens after an out-of-tolerance calibration and
 * lengthens after a run of in-tolerance ones; drift fits a straight line per test point and
 * estimates when a deviation reaches its permitted limit less a safety share. Both snap their
 * result to the allowed steps through roundDown and each yields a German reason text.
 * Settings::load reads the factors and bounds from the user's or installation's settings.
 */
#include "instruments/IntervalAdvice.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "common/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

QString monthsText(int months)
{
    // Gives the plain plural "Monate"; inMonths below gives the form used after "in" and "bei".
    return months == 1 ? QStringLiteral("1 Monat") : QStringLiteral("%1 Monate").arg(months);
}

QString inMonths(int months)
{
    return months == 1 ? QStringLiteral("1 Monat") : QStringLiteral("%1 Monaten").arg(months);
}

QList<IntervalAdvice::Calibration> sorted(QList<IntervalAdvice::Calibration> history)
{
    // A stable sort keeps calibrations of equal date in their input order.
    std::stable_sort(history.begin(), history.end(),
                     [](const IntervalAdvice::Calibration &a, const IntervalAdvice::Calibration &b) { return a.date < b.date; });
    return history;
}

} // namespace

IntervalAdvice::Settings IntervalAdvice::Settings::load()
{
    Settings s;
    const auto value = [](const QString &key, double fallback) {
        return SettingsStore::userOrInstallationValue(QStringLiteral("Intervallempfehlung"), key, fallback);
    };
    auto positive = [&value](const QString &key, double fallback) {
        bool ok = false;
        const double v = value(key, fallback).toDouble(&ok);
        // A missing, non-numeric or non-positive setting falls back to the default.
        return ok && v > 0 ? v : fallback;
    };
    // Clamped so lengthening never shortens and shortening never lengthens; a stored lengthening
    // factor of 0.8 becomes 1.0.
    s.lengthenFactor = std::max(1.0, positive(QStringLiteral("Verlängerungsfaktor"), s.lengthenFactor));
    s.shortenFactor = std::min(1.0, positive(QStringLiteral("Verkürzungsfaktor"), s.shortenFactor));
    s.run = int(positive(QStringLiteral("Folge"), s.run));
    // The safety share may be 0 but must stay below 1; anything else keeps the default.
    const double share = value(QStringLiteral("Sicherheitsanteil"), s.safetyShare).toDouble();
    s.safetyShare = share >= 0 && share < 1 ? share : s.safetyShare;
    s.shortest = int(positive(QStringLiteral("Kürzestes"), s.shortest));
    // longest is raised to shortest when stored below it.
    s.longest = std::max(s.shortest, int(positive(QStringLiteral("Längstes"), s.longest)));
    return s;
}

int IntervalAdvice::roundDown(double months, const Settings &settings)
{
    // Takes the largest allowed step within shortest..longest not above `months`, with 1e-9 slack
    // against rounding; if none fits, the smallest allowed step in range, else shortest. With
    // allowed 3, 6, 12, 24 and range 3..24: 10.8 gives 6, and 2 gives 3.
    int best = 0;
    int smallest = 0;
    for (const int a : settings.allowed) {
        if (a < settings.shortest || a > settings.longest)
            continue;
        if (smallest == 0 || a < smallest)
            smallest = a;
        if (a <= months + 1e-9 && a > best)
            best = a;
    }
    if (best == 0)
        best = smallest > 0 ? smallest : settings.shortest;
    return best;
}

IntervalAdvice::Method IntervalAdvice::simpleResponse(int current, const QList<Calibration> &history, const Settings &settings)
{
    const QString name = QStringLiteral("Einfaches Reaktionsverfahren: ");
    if (history.isEmpty())
        return {std::nullopt, name + QStringLiteral("keine Kalibrierung vorhanden")};
    if (current <= 0)
        return {std::nullopt, name + QStringLiteral("kein Prüfintervall gespeichert")};
    const QList<Calibration> ordered = sorted(history);
    const Calibration &last = ordered.last();
    if (!last.inTolerance) {
        // min keeps a shortening from lengthening: with current 2 and smallest step 3, roundDown
        // gives 3 but the result stays 2. With current 12 and factor 0.5 the result is
        // roundDown(6) = 6.
        const int months = std::min(current, roundDown(current * settings.shortenFactor, settings));
        return {months, name + QStringLiteral("Kalibrierung vom %1 nicht in der Toleranz, Intervall von %2 auf %3 verkürzt")
                                   .arg(DateText::format(last.date.date()))
                                   .arg(current)
                                   .arg(monthsText(months))};
    }
    int run = 0;
    // Counts the in-tolerance calibrations back from the latest; the latest is in tolerance here,
    // so run is at least 1.
    for (auto it = ordered.crbegin(); it != ordered.crend() && it->inTolerance; ++it)
        ++run;
    const QString runText = run == 1 ? QStringLiteral("1 Kalibrierung") : QStringLiteral("%1 Kalibrierungen in Folge").arg(run);
    if (run < settings.run)
        return {current, name + QStringLiteral("%1 in der Toleranz (verlängert wird nach %2), Intervall bleibt bei %3")
                                    .arg(runText)
                                    .arg(settings.run)
                                    .arg(inMonths(current))};
    // The largest allowed step within the factor, at least the next one above the current interval.
    int months = roundDown(current * settings.lengthenFactor, settings);
    // Example: current 12, factor 1.5, allowed 3, 6, 12, 24, longest 24: roundDown(18) gives 12,
    // so the loop picks the smallest allowed step above 12, which is 24.
    if (months <= current) {
        for (const int a : settings.allowed)
            if (a > current && a <= settings.longest && (months <= current || a < months))
                months = a;
    }
    // No allowed step above the current one within longest: the interval stays.
    if (months <= current)
        return {current, name + QStringLiteral("%1 in der Toleranz, Intervall bleibt beim Höchstwert von %2")
                                    .arg(runText, inMonths(current))};
    return {months, name + QStringLiteral("%1 in der Toleranz, Intervall von %2 auf %3 verlängert")
                               .arg(runText)
                               .arg(current)
                               .arg(monthsText(months))};
}

std::optional<IntervalAdvice::Line> IntervalAdvice::fit(const QList<std::pair<double, double>> &points)
{
    const double n = double(points.size());
    if (points.size() < 2)
        return std::nullopt;
    double sx = 0, sy = 0;
    for (const auto &[x, y] : points) {
        sx += x;
        sy += y;
    }
    // Least squares: slope = Σ(x−mx)(y−my) / Σ(x−mx)², intercept = my − slope·mx. sxx is 0 when
    // every x is equal, e.g. all calibrations on one day, and then there is no line.
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0;
    for (const auto &[x, y] : points) {
        sxx += (x - mx) * (x - mx);
        sxy += (x - mx) * (y - my);
    }
    if (sxx <= 0)
        return std::nullopt;
    const double slope = sxy / sxx;
    return Line{my - slope * mx, slope};
}

IntervalAdvice::Method IntervalAdvice::drift(const QList<Calibration> &history, const Settings &settings)
{
    const QString name = QStringLiteral("Driftverfahren: ");
    // At least DriftMinimum calibrations in all, and below as many deviations at a single point.
    if (history.size() < DriftMinimum)
        return {std::nullopt, name + QStringLiteral("zu wenig Kalibrierungen (%1, nötig sind %2)").arg(history.size()).arg(DriftMinimum)};
    const QList<Calibration> ordered = sorted(history);
    const QDateTime first = ordered.first().date;
    // x values are whole days since the first calibration; lastDay is the last one's position.
    const double lastDay = double(first.daysTo(ordered.last().date));

    // Per point (in the order the points first appear): its deviations over time and its latest
    // permitted deviation.
    QStringList labels;
    std::map<QString, QList<std::pair<double, double>>> series;
    std::map<QString, double> permitted;
    for (const Calibration &c : ordered) {
        const double day = double(first.daysTo(c.date));
        for (const Point &p : c.points) {
            if (!labels.contains(p.label))
                labels << p.label;
            if (p.deviation)
                series[p.label].append({day, *p.deviation});
            // Later calibrations overwrite, so the latest positive permitted value counts; a point
            // that never has one is skipped below.
            if (p.permitted && *p.permitted > 0)
                permitted[p.label] = *p.permitted;
        }
    }
    std::optional<double> soonest; // days from the last calibration
    QString soonestLabel;
    double soonestLimit = 0;
    for (const QString &label : labels) {
        const auto &points = series[label];
        if (points.size() < DriftMinimum || !permitted.count(label))
            continue;
        const auto line = fit(points);
        if (!line || line->slope == 0)
            continue;
        // Permitted 0.05 with a safety share of 0.2 gives a limit of 0.04.
        const double limit = permitted[label] * (1.0 - settings.safetyShare);
        // Solves intercept + slope·day = ±limit for the bound the line heads towards: intercept
        // 0.01, slope 0.0001 per day and limit 0.04 give day 300. A crossing already passed gives
        // 0 days below.
        const double reachedAt = ((line->slope > 0 ? limit : -limit) - line->intercept) / line->slope;
        const double days = std::max(0.0, reachedAt - lastDay);
        if (!soonest || days < *soonest) {
            soonest = days;
            soonestLabel = label;
            soonestLimit = limit;
        }
    }
    if (!soonest)
        return {std::nullopt, name + QStringLiteral("kein Prüfpunkt driftet auf seine Grenze zu")};
    // Days become whole months through DaysPerMonth, rounded down; roundDown then snaps them, so 0
    // months falls back to the smallest allowed step.
    const int reached = int(std::floor(*soonest / DaysPerMonth + 1e-9));
    const int months = roundDown(reached, settings);
    // The share shown as a percentage with one decimal: a safety share of 0.2 gives 80.
    const QString share = NumberText::general(std::round((1.0 - settings.safetyShare) * 1000.0) / 10.0);
    return {months, name + QStringLiteral("Prüfpunkt %1 erreicht %2 % der zulässigen Abweichung (± %3) in %4, Intervall %5")
                               .arg(soonestLabel, share, NumberText::general(NumberText::roundHalfEven(soonestLimit, 6)),
                                    inMonths(reached), monthsText(months))};
}

IntervalAdvice::Advice IntervalAdvice::advise(int current, const QList<Calibration> &history, const Settings &settings)
{
    Advice advice;
    // Both methods always run so both reasons are reported; the shorter advised interval wins, and
    // a method without months does not compete.
    for (const Method &m : {simpleResponse(current, history, settings), drift(history, settings)}) {
        advice.reasons << m.reason;
        if (m.months && (!advice.months || *m.months < *advice.months))
            advice.months = m.months;
    }
    return advice;
}
