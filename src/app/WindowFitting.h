#pragma once

#include <optional>
#include <utility>

class QWidget;

// Fits the main window, laid out for a fixed size, to other screens.
class WindowFitting final {
public:
    // The scale applied at start on a narrow screen, as numerator/denominator:
    // narrower than 1000 pixels 100/130, narrower than 1050 pixels 100/115, otherwise none.
    static std::optional<std::pair<int, int>> startScale(int screenWidth);

    // The factor in percent of "Max. Anpassen" for a screen of the given width and pixels per
    // inch, or nothing for a screen narrower than 1280 pixels.
    static std::optional<int> maxFitFactor(int screenWidth, int dotsPerInch);

    // Scales the window and every control in it by numerator/denominator.
    static void scale(QWidget *window, int numerator, int denominator);
};
