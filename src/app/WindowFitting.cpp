#include "app/WindowFitting.h"

#include <QWidget>
#include <cmath>

std::optional<std::pair<int, int>> WindowFitting::startScale(int screenWidth)
{
    if (screenWidth < 1000)
        return std::make_pair(100, 130);
    if (screenWidth < 1050)
        return std::make_pair(100, 115);
    return std::nullopt;
}

std::optional<int> WindowFitting::maxFitFactor(int screenWidth, int dotsPerInch)
{
    if (screenWidth < 1280)
        return std::nullopt;
    const int d = dotsPerInch - 96;
    if (screenWidth > 1280)
        return d <= 0 ? static_cast<int>(std::nearbyint(100.0 * screenWidth / 1280.0)) : 100;
    return static_cast<int>(std::nearbyint(100.0 - d));
}

void WindowFitting::scale(QWidget *window, int numerator, int denominator)
{
    // Qt lays controls out from their fonts: scaling the window's font scales every control
    // that inherits it, and the window's size follows.
    QFont font = window->font();
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    font.setPointSizeF(std::max<qreal>(4.0, points * numerator / denominator));
    window->setFont(font);
    window->resize(window->width() * numerator / denominator, window->height() * numerator / denominator);
}
