/*
 * Pure scale arithmetic with no access to any window; callers apply the scales that are returned.
 */
#include "common/WindowScaleRule.h"

#include <cmath>

std::optional<WindowScaleRule::Scale> WindowScaleRule::startScale(int screenWidth)
{
    if (screenWidth < 1000)
        return Scale{100, 130};
    if (screenWidth < 1050)
        return Scale{100, 115};
    return std::nullopt;
}

std::optional<int> WindowScaleRule::maxFitFactor(int screenWidth, int dotsPerInch)
{
    if (screenWidth < 1280)
        return std::nullopt;
    // Example: 1920 pixels at 96 dpi give d = 0 and 150 percent. 1280 pixels at 120 dpi give 76.
    // Wider than 1280 with d above zero stays at 100.
    const int d = dotsPerInch - 96;
    // std::nearbyint rounds halves to the even neighbour (the default rounding mode).
    if (screenWidth > 1280)
        return d <= 0 ? static_cast<int>(std::nearbyint(100.0 * screenWidth / 1280.0)) : 100;
    return static_cast<int>(std::nearbyint(100.0 - d));
}

QList<WindowScaleRule::Scale> WindowScaleRule::maxFitSteps(int screenWidth, int dotsPerInch, bool firstFitPending)
{
    if (!firstFitPending)
        return {};
    const auto factor = maxFitFactor(screenWidth, dotsPerInch);
    if (!factor)
        return {};
    return {Scale{*factor, 100}, Scale{100, 104}};
}
