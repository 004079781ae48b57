#include "app/ui/WindowFitting.h"

#include <QHeaderView>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {

int scaled(int value, WindowScaleRule::Scale s)
{
    return static_cast<int>(std::lround(double(value) * s.numerator / s.denominator));
}

// The font with its size scaled; nothing happens to a font whose size is not its own.
QFont scaledFont(QFont font, WindowScaleRule::Scale s)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(4.0, font.pointSizeF() * s.numerator / s.denominator));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(5, scaled(font.pixelSize(), s)));
    return font;
}

void scaleSizes(QWidget *w, WindowScaleRule::Scale s)
{
    // A window's limits come from its layout.
    if (w->isWindow())
        return;
    const QSize min = w->minimumSize();
    const QSize max = w->maximumSize();
    if (min.width() > 0 || min.height() > 0)
        w->setMinimumSize(scaled(min.width(), s), scaled(min.height(), s));
    if (max.width() < QWIDGETSIZE_MAX)
        w->setMaximumWidth(std::min(QWIDGETSIZE_MAX, scaled(max.width(), s)));
    if (max.height() < QWIDGETSIZE_MAX)
        w->setMaximumHeight(std::min(QWIDGETSIZE_MAX, scaled(max.height(), s)));
}

} // namespace

void WindowFitting::scaleContents(QWidget *window, WindowScaleRule::Scale s)
{
    // Controls inherit the window's font; those with a size of their own are scaled one by one.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (w->testAttribute(Qt::WA_SetFont) && (w->font().resolveMask() & QFont::SizeResolved))
            w->setFont(scaledFont(w->font(), s));
        scaleSizes(w, s);
        // Grid rows have a set height.
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->orientation() == Qt::Vertical)
            header->setDefaultSectionSize(std::max(header->minimumSectionSize(), scaled(header->defaultSectionSize(), s)));
    }
    QFont font = window->font();
    if (font.pointSizeF() <= 0 && font.pixelSize() <= 0)
        font.setPointSizeF(9.0);
    window->setFont(scaledFont(font, s));
}

void WindowFitting::scale(QWidget *window, WindowScaleRule::Scale s)
{
    scaleContents(window, s);
    QSize size(scaled(window->width(), s), scaled(window->height(), s));
    if (const QScreen *screen = window->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    window->resize(size);
}
