#pragma once

#include <QList>
#include <optional>

// How far the main window, laid out for 900 x 725 pixels, is scaled on other screens.
class WindowScaleRule final {
public:
    // A scale as numerator/denominator.
    struct Scale {
        int numerator = 1;
        int denominator = 1;
        bool operator==(const Scale &) const = default;
    };

    // "< Bild >" and ">Bild<": one step larger or smaller by hand.
    static constexpr Scale Larger{106, 100};
    static constexpr Scale Smaller{100, 106};

    // The scale applied at start on a narrow screen: narrower than 1000 pixels 100/130,
    // narrower than 1050 pixels 100/115, otherwise none.
    static std::optional<Scale> startScale(int screenWidth);

    // The factor in percent of "Max. Anpassen" for a screen of the given width and pixels per
    // inch, or nothing for a screen narrower than 1280 pixels.
    static std::optional<int> maxFitFactor(int screenWidth, int dotsPerInch);

    // The scales "Max. Anpassen" applies one after the other: the factor, then back by 100/104.
    // Empty when nothing happens: a screen narrower than 1280 pixels, or the fit already done
    // in this run (firstFitPending false).
    static QList<Scale> maxFitSteps(int screenWidth, int dotsPerInch, bool firstFitPending);
};
