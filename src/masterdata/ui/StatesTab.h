#pragma once

#include "masterdata/ui/MasterTableTab.h"

class StatesController;

// Tab "Zustand": the states of an instrument.
class StatesTab final : public MasterTableTab {
    Q_OBJECT
public:
    explicit StatesTab(StatesController &controller, QWidget *parent = nullptr);
};
