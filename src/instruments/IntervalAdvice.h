#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The advised calibration interval of an instrument from its history, by the methods of the
// guidelines on calibration intervals (ILAC-G24 / OIML D 10). Pure functions: the history and
// the settings go in, months and German reasons come out. The advice never changes a stored
// interval; the user takes it over.
class IntervalAdvice final {
public:
    struct Settings {
        double lengthenFactor = 1.5; // simple response: after a run of in-tolerance results
        double shortenFactor = 0.5;  // simple response: after an out-of-tolerance result
        int run = 3;                 // in-tolerance results in a row before the interval is lengthened
        double safetyShare = 0.2;    // drift: share of the permitted deviation kept in reserve
        int shortest = 1;            // limits of the advice in months
        int longest = 36;
        // The intervals the register offers ("Prüfintervall" of the overview), rising.
        QList<int> allowed{1, 2, 3, 4, 5, 6, 12, 18, 24, 30, 36};

        // The settings of this installation (group "Intervallempfehlung"), these defaults where unset.
        static Settings load();
    };
    // One test point of one calibration.
    struct Point {
        QString label;
        std::optional<double> deviation;
        std::optional<double> permitted;
    };
    struct Calibration {
        QDateTime date;
        bool inTolerance = true; // the record's result "Freigegeben"
        QList<Point> points;
    };
    // What one method gives: months (nothing when it gives no advice) and its reason.
    struct Method {
        std::optional<int> months;
        QString reason;
    };
    struct Advice {
        std::optional<int> months; // the shortest of the methods that gave one
        QStringList reasons;       // one line per method
    };
    // A straight line y = intercept + slope · days.
    struct Line {
        double intercept = 0;
        double slope = 0;
    };

    // Fewest calibrations for the drift method.
    static constexpr int DriftMinimum = 3;

    // The largest allowed interval not above `months`, within the limits; the shortest allowed
    // when `months` is below all of them.
    static int roundDown(double months, const Settings &settings);

    // Simple response: shortened after an out-of-tolerance last result, lengthened after a run of
    // in-tolerance results, else unchanged. `current` is the stored interval in months.
    static Method simpleResponse(int current, const QList<Calibration> &history, const Settings &settings);

    // Least-squares line through (days, value) pairs; nothing for fewer than two distinct days.
    static std::optional<Line> fit(const QList<std::pair<double, double>> &points);

    // Drift: per test point the line of its deviation over time; the months until the first
    // point's line reaches its permitted deviation less the safety share, counted from the last
    // calibration, rounded down to whole months and to an allowed interval.
    static Method drift(const QList<Calibration> &history, const Settings &settings);

    // The shortest of the methods that give an advice, with every method's reason.
    static Advice advise(int current, const QList<Calibration> &history, const Settings &settings);

    // Average length of a month in days, for the months between two dates.
    static constexpr double DaysPerMonth = 365.25 / 12.0;
};
