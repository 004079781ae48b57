#pragma once

#include "common/WindowScaleRule.h"

class QWidget;

// Fits the main window, laid out for a fixed size, to other screens: scales fonts and the sizes
// given to controls, so that the layouts lay everything out anew at the new size (no bitmap zoom).
class WindowFitting final {
public:
    // Scales the fonts of the window and of every control in it, and every minimum, maximum or
    // fixed size a control was given, by the scale. The window's own size is left to the caller.
    static void scaleContents(QWidget *window, WindowScaleRule::Scale scale);
    // scaleContents(), then the window's size by the same scale, kept within the screen.
    static void scale(QWidget *window, WindowScaleRule::Scale scale);
};
