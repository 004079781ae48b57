#pragma once

#include "masterdata/ui/MasterTableTab.h"

class AddressesController;

// Tab "Adressen": postal addresses, and the choice of the address printed in form headers.
class AddressesTab final : public MasterTableTab {
    Q_OBJECT
public:
    explicit AddressesTab(AddressesController &controller, QWidget *parent = nullptr);

    QPushButton *usePrintAddressButton() const { return m_use; }
    QPushButton *sortByNameButton() const { return m_sortByName; }

private:
    AddressesController &m_addresses;
    QPushButton *m_use;
    QPushButton *m_sortByName;
};
