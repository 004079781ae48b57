/*
 * Works out what a bench template would put into the six rows, together with the range and
 * tolerance the fields should show afterwards; the caller applies the returned Result. Percent
 * templates take 20, 60 and 100 % of the range end as three test points. Gauge-block templates and
 * the caliper set use fixed block sizes. They fill a tolerance shorter than three characters with
 * the gauge tolerance, and they fill a missing range, or one that does not fit the blocks, with
 * the caliper's default. In the three-point templates each point fills two rows with the same
 * reference.
 */
#include "testmodule/TestPointTemplates.h"

#include "common/NumberText.h"
#include "testmodule/ToleranceRule.h"

namespace {

// The labels read point.repetition, pairing rows 0/1, 2/3 and 4/5.
const std::array<QString, 6> kThreePointLabels{QStringLiteral("1.1"), QStringLiteral("1.2"), QStringLiteral("2.1"),
                                               QStringLiteral("2.2"), QStringLiteral("3.1"), QStringLiteral("3.2")};

// The tolerance of a caliper checked with gauge blocks.
const Tolerance &gaugeTolerance()
{
    // It is parsed once, on first use. The dereference holds because Tolerance::parse returns
    // nothing only for blank text.
    static const Tolerance tolerance = *Tolerance::parse(QStringLiteral("0,05 mm v.M."));
    return tolerance;
}

// The default range of a 150 mm or a 300 mm caliper.
QString rangeDefault(bool small)
{
    return small ? QStringLiteral("0 - 150 mm  0,5") : QStringLiteral("0 - 300 mm  0,5");
}

// Three test points, each measured twice (rows 0/1, 2/3, 4/5).
TestPointTemplates::Points threePoints(const std::array<QString, 3> &values)
{
    TestPointTemplates::Points points;
    points.labels = kThreePointLabels;
    for (size_t point = 0; point < 3; ++point)
        points.references[2 * point] = points.references[2 * point + 1] = values[point];
    return points;
}

} // namespace

TestPointTemplates::Result TestPointTemplates::apply(Template which, const QString &range, const QString &tolerance,
                                                     const QString &inside, const QString &depth)
{
    Result result;
    result.range = range;

    switch (which) {
    case Template::Percent:
    case Template::PercentWhole: {
        if (range.size() < 3) {
            result.outcome = Outcome::RangeMissing;
            result.rangeRed = true;
            return result;
        }
        // rangeNumber collects the text it read into badNumber. It is cleared on success, so only
        // a failure leaves that text in the result.
        const auto end = ToleranceRule::rangeNumber(range, &result.badNumber);
        if (!end) {
            result.outcome = Outcome::BadNumber;
            return result;
        }
        result.badNumber.clear();
        if (*end < 0.01) {
            result.outcome = Outcome::RangeTooSmall;
            return result;
        }
        // Whole numbers only where they say enough: below 8 they would be 2 / 5 / 8.
        const int decimals = (which == Template::PercentWhole && *end >= 8) ? 0 : 2;
        // For example, a range end of 300 gives 60, 180 and 300.
        const double values[] = {*end / 100 * 20, *end / 100 * 60, *end};
        std::array<QString, 3> texts;
        for (size_t point = 0; point < 3; ++point)
            texts[point] = NumberText::fixed(values[point], decimals) + QLatin1Char(' ');
        result.points = threePoints(texts);
        return result;
    }
    case Template::GaugeBlocks150:
    case Template::GaugeBlocks300: {
        const bool small = which == Template::GaugeBlocks150;
        // A 150 mm caliper gets the blocks 0, 41,3 and 131,4; a 300 mm caliper gets 0, 131,4 and
        // 281,2.
        result.points = threePoints({QStringLiteral("0"), small ? QStringLiteral("41,3") : QStringLiteral("131,4"),
                                     small ? QStringLiteral("131,4") : QStringLiteral("281,2")});
        if (tolerance.size() < 3)
            result.tolerance = gaugeTolerance();
        // A range that does not fit the blocks becomes the caliper's default range.
        if (range.size() > 3) {
            // A BadNumber outcome is returned with the points already set.
            const auto end = ToleranceRule::rangeNumber(range, &result.badNumber);
            if (!end) {
                result.outcome = Outcome::BadNumber;
                return result;
            }
            result.badNumber.clear();
            // For example, the 150 template with a range ending at 300 falls back to "0 - 150 mm
            // 0,5", and the 300 template with an end of 250 falls back to the 300 mm default. A
            // range of exactly three characters is left unchecked.
            if ((small && *end > 150) || (!small && *end < 290))
                result.range = rangeDefault(small);
        } else if (range.size() < 3) {
            result.range = rangeDefault(small);
            result.rangeRed = true;
        }
        return result;
    }
    case Template::CaliperSet: {
        Points points;
        // The fourth row gets an empty label and an empty reference; inside and depth are passed
        // through as typed.
        const char *labels[] = {"1", "2", "3", "", "Innen", "Tief"};
        for (size_t i = 0; i < 6; ++i)
            points.labels[i] = QString::fromLatin1(labels[i]);
        points.references = {QStringLiteral("0"), QStringLiteral("41,3"), QStringLiteral("131,4"), QString(), inside, depth};
        result.points = points;
        if (tolerance.size() < 3)
            result.tolerance = gaugeTolerance();
        // Unlike the gauge-block templates, a short range here is replaced without turning red.
        if (range.size() < 3)
            result.range = rangeDefault(true);
        return result;
    }
    }
    // This is reached only for a value outside the enum, and it gives Applied with no points.
    return result;
}
