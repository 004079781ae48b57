/*
 * Builds the group filter menu from RangeList's static heading and entries, with each action
 * calling choose with its own caption on the given list. attachTo hooks the menu up as a widget's
 * custom context menu.
 */
#include "masterdata/ui/RangeFilterMenu.h"

#include "masterdata/RangeList.h"

RangeFilterMenu::RangeFilterMenu(RangeList &ranges, QWidget *parent) : QMenu(parent)
{
    QAction *heading = addAction(RangeList::menuHeading());
    heading->setEnabled(false);
    addSeparator();
    for (const auto &entry : RangeList::menuEntries()) {
        const QString caption = entry.caption;
        // ranges is captured by reference, so the list must outlive this menu.
        addAction(caption, this, [&ranges, caption] { ranges.choose(caption); });
    }
}

void RangeFilterMenu::attachTo(QWidget *widget, std::function<bool()> when)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, when = std::move(when)](const QPoint &pos) {
        if (!when || when())
            popup(widget->mapToGlobal(pos));
    });
}
