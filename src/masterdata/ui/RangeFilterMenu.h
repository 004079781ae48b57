#pragma once

#include <QMenu>

#include <functional>

class RangeList;

// The group filter menu ("- FILTER  GRUPPE -") shown as context menu wherever the shared range
// list is shown.
class RangeFilterMenu final : public QMenu {
    Q_OBJECT
public:
    RangeFilterMenu(RangeList &ranges, QWidget *parent = nullptr);
    // Makes this menu the context menu of `widget`; with `when`, only while it answers true.
    void attachTo(QWidget *widget, std::function<bool()> when = {});
};
