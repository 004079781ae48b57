#pragma once

#include "testmodule/Tolerance.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// Judging the readings of the calibration bench: one row (deviation, percent, verdict), where
// the cursor goes after a row, and the overall verdict over the six rows.
//
// Rows are numbered 0 to 5 here (the page's rows 1 to 6). In the three-point layout rows 0/1,
// 2/3 and 4/5 are the first measurement and the re-measurement of one test point.
class PointEvaluation final {
public:
    static const QString &passText();   // "in Ordnung"
    static const QString &failText();   // "Abweichung"

    // One evaluated row. `badNumber` holds a text that had to be a number and is not; then
    // nothing else is set.
    struct Row {
        std::optional<QString> badNumber;
        QString deviation; // number text of the deviation rounded to 4 decimals
        QString percent;   // number text of the percent followed by " %  v.E." or " %  v.M."
        bool pass = false;
    };

    // Compares a measured value with its reference. A deviation exactly equal to the permitted
    // one passes; the deviation is rounded before the comparison, so floating-point noise never
    // fails a point. The percent is of row 6's reference for a tolerance of the end value
    // (Tolerance::percentOfEndValue()), otherwise of the row's own reference.
    static Row evaluate(const QString &measured, const QString &reference, const QString &permitted,
                        const std::optional<Tolerance> &tolerance, const QString &lastReference);

    // What happens after an evaluated row, in order.
    enum class Step { Verdict, Row0, Row1, Row2, Row3, Row4, Row5, VisualCheck };
    struct Layout {
        std::array<QString, 6> labels;
        std::array<QString, 6> references;
        bool sixChosen = false;    // option "6" selected
        bool nachpruefung = true;  // option "Nachprüfung"
    };
    static QList<Step> after(int row, bool pass, const Layout &layout);

    // The overall verdict.
    enum class Verdict {
        Incomplete,  // not every point is in: nothing changes
        PassPoints,  // three-point layout: every test point passed
        PassAll,     // every row with a reference is green
        Fail,        // every point is settled and one failed
        None         // nothing to decide: nothing changes
    };
    struct Counts {
        int references = 0; // A: rows with a reference
        int green = 0;      // G
        int red = 0;        // R
        int redRepeats = 0; // Rb: red rows among the re-measurement rows (2, 4, 6)
        int points() const { return references / 2; } // P
    };
    static Counts count(const std::array<QString, 6> &references, const std::array<QString, 6> &results);
    static bool threePoint(const std::array<QString, 6> &labels) { return labels[1] == QLatin1String("1.2"); }
    static bool sixPoint(const std::array<QString, 6> &labels) { return labels[2] == QLatin1String("3"); }
    // The first row that still lacks its reading for a verdict: in the three-point layout the
    // first measurement of a point without any result, or (with "Nachprüfung") the
    // re-measurement of a failed first measurement; otherwise the first row with a reference and
    // no result. Nothing when no reading is missing.
    static std::optional<int> missingRow(const std::array<QString, 6> &labels, const std::array<QString, 6> &references,
                                         const std::array<QString, 6> &results, bool nachpruefung);
    static Verdict verdict(const std::array<QString, 6> &labels, const std::array<QString, 6> &references,
                           const std::array<QString, 6> &results, bool nachpruefung);
};
