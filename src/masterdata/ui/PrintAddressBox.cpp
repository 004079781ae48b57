/*
 * Shows the current entry of the address list as a three-line header address. It rebuilds the text
 * whenever the list's current row moves or the list is reloaded.
 */
#include "masterdata/ui/PrintAddressBox.h"

#include "masterdata/AddressesController.h"

#include <QLabel>
#include <QVBoxLayout>

PrintAddressBox::PrintAddressBox(AddressesController &addresses, QWidget *parent)
    : QGroupBox(QStringLiteral("Formular - Kopfadresse"), parent), m_addresses(addresses)
{
    auto *layout = new QVBoxLayout(this);
    m_address = new QLabel(this);
    m_address->setAccessibleName(QStringLiteral("Formular - Kopfadresse"));
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_address);
    connect(&m_addresses, &AddressesController::currentMoved, this, &PrintAddressBox::refresh);
    connect(&m_addresses, &MasterDataController::listReloaded, this, &PrintAddressBox::refresh);
    refresh();
}

void PrintAddressBox::refresh()
{
    const QStringList lines = m_addresses.currentAddressLines();
    // Anrede, Vorname, Name, Ort, Strasse: the first three on one line.
    if (lines.size() < 5) {
        m_address->clear();
        return;
    }
    // The order becomes name line, street, town. For lines A, B, C, Town, Street the label reads
    // "A B C", then "Street", then "Town".
    m_address->setText(QStringList{QStringList{lines.at(0), lines.at(1), lines.at(2)}.join(QLatin1Char(' ')), lines.at(4),
                                   lines.at(3)}
                           .join(QLatin1Char('\n')));
}
