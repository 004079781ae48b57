#pragma once

#include "testmodule/Tolerance.h"

#include <QString>
#include <array>
#include <optional>

// The fixed sets of test points of the bench's "Messbereich" context menu: 20 / 60 / 100 % of
// the range end (with two decimals or whole), gauge blocks for a 150 mm or 300 mm caliper, and
// the caliper set with inside and depth measurement. A template sets the six references and
// labels and fills in a range or tolerance that is too short to mean anything.
class TestPointTemplates final {
public:
    enum class Template { Percent, PercentWhole, GaugeBlocks150, GaugeBlocks300, CaliperSet };

    enum class Outcome {
        Applied,       // the tolerance computation follows
        RangeMissing,  // percent: the range has fewer than three characters; it turns red
        RangeTooSmall, // percent: the range end is below 0,01; nothing happens
        BadNumber      // the range end is not a number: `badNumber` holds what was collected
    };
    struct Points {
        std::array<QString, 6> labels, references;
    };
    struct Result {
        Outcome outcome = Outcome::Applied;
        std::optional<Points> points;       // what the rows get; none when the rows stay
        QString range;                      // the range field afterwards
        std::optional<Tolerance> tolerance; // the tolerance filled in; none when the field keeps its own
        bool rangeRed = false;
        QString badNumber;
    };

    // `tolerance` is the text of the tolerance field; `inside` and `depth` are the caliper values
    // of group "Messschieber Form A1    (C + D)".
    static Result apply(Template which, const QString &range, const QString &tolerance, const QString &inside,
                        const QString &depth);
};
