#pragma once

#include <QMenu>

class RangeList;

// The group filter menu ("- FILTER  GRUPPE -") shown as context menu wherever the shared range
// list is shown.
class RangeFilterMenu final : public QMenu {
    Q_OBJECT
public:
    RangeFilterMenu(RangeList &ranges, QWidget *parent = nullptr);
    // Makes this menu the context menu of `widget`.
    void attachTo(QWidget *widget);
};
