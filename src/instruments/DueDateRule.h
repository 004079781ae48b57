#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// When an instrument is due for its next inspection, reckoned from the last inspection
// (Letzte-Prüfung), the interval in months (Intervall) and the state (Status). Only instruments
// in order (state 1) are judged by their dates.
class DueDateRule final {
public:
    // The overview's row colours.
    enum class Colour {
        InOrder,      // green: within the limit
        Due,          // red: "Dat. überschritten"
        Implausible,  // #FF9595: last inspection after the reference date
        Missing,      // yellow: state 4 "Fehlt"
        Repair,       // #7777FF: state 7 "Zur Reparatur"
        NotInOrder,   // cyan: any other state
        Unreadable,   // #01CCB3: the date or the interval cannot be read
    };

    static constexpr int StateInOrder = 1;
    static constexpr int StateMissing = 4;
    static constexpr int StateRepair = 7;

    // interval × 30,4 + interval / 2 (interval 12: 370,8 days); used for the overview's colours.
    static double exactLimit(int interval) { return interval * 30.4 + interval / 2.0; }
    // interval × 30 + (interval div 2) (interval 12: 366 days); used for the warning picture and the Info page.
    static int wholeLimit(int interval) { return interval * 30 + interval / 2; }

    // The interval of a record, or nothing when it cannot be read.
    static std::optional<int> interval(const QVariant &value);

    // The overview's colour of a record against the reference date.
    static Colour overviewColour(const QString &lastInspection, const QVariant &interval, const QVariant &status,
                                 const QDate &reference);
    // Whether the current record shows the warning picture against today: not in order, last
    // inspection in the future, due by the whole limit, or date or interval unreadable.
    static bool warning(const QString &lastInspection, const QVariant &interval, const QVariant &status, const QDate &today);

    // The last day a record in order stays within the exact limit (the overview turns it red
    // the day after); nothing when the date or the interval cannot be read.
    static std::optional<QDate> dueDate(const QString &lastInspection, const QVariant &interval);

    // What an instrument's label says about its next inspection: "Nächste Prüfung MM/yyyy"
    // (with the year, for the label's colour) for a record in order, due or not; "Keine Prüfung"
    // for state 4; otherwise the overview's caption of the record's colour, and "Datum unlesbar"
    // where the overview has none.
    struct NextInspection {
        QString text;
        int year = 0; // 0: no date
    };
    static NextInspection nextInspection(const QString &lastInspection, const QVariant &interval, const QVariant &status,
                                         const QDate &today);

    static QColor colour(Colour colour);
    // The legend's captions, for the colours that have one.
    static QString caption(Colour colour);
};
