#pragma once

#include <QGroupBox>

class AddressesController;
class QLabel;

// Page "Druck - Prüfvorlage": the address printed in form headers, as the address list stands.
class PrintAddressBox final : public QGroupBox {
    Q_OBJECT
public:
    explicit PrintAddressBox(AddressesController &addresses, QWidget *parent = nullptr);

    QLabel *addressLabel() const { return m_address; }
    void refresh();

private:
    AddressesController &m_addresses;
    QLabel *m_address;
};
