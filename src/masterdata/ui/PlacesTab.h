#pragma once

#include "masterdata/ui/MasterTableTab.h"

class PlacesController;

// Tab "Lagerorte": storage places, sorted by a click on a column title or by the toggle.
class PlacesTab final : public MasterTableTab {
    Q_OBJECT
public:
    explicit PlacesTab(PlacesController &controller, QWidget *parent = nullptr);

    QPushButton *sortToggle() const { return m_sortToggle; }

private:
    PlacesController &m_places;
    QPushButton *m_sortToggle;
};
