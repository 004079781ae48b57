/*
 * Builds the "Adressen" tab on the shared master-table layout and adds two address actions that go
 * straight to the controller. "Sortier Name" joins the group of opening buttons. "Adresse  -
 * Verwenden" sits in its own group in the side column. When the controller reports that its
 * current record moved, the grid's current index follows it.
 */
#include "masterdata/ui/AddressesTab.h"

#include "masterdata/AddressesController.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

AddressesTab::AddressesTab(AddressesController &controller, QWidget *parent)
    : MasterTableTab(controller,
                     {QStringLiteral("Adressen"), QStringLiteral("Adressen"), QStringLiteral("Adresse anlegen"),
                      QStringLiteral("Edit"), QStringLiteral("Adresse löschen"), QStringLiteral("Adresse anlegen")},
                     parent),
      m_addresses(controller)
{
    m_sortByName = new QPushButton(QStringLiteral("Sortier Name"), group());
    groupLayout()->addWidget(m_sortByName);
    connect(m_sortByName, &QPushButton::clicked, &m_addresses, &AddressesController::sortByName);

    auto *shortcuts = new QGroupBox(QStringLiteral("Formular - Kopfadresse"), this);
    auto *shortcutsLayout = new QVBoxLayout(shortcuts);
    m_use = new QPushButton(QStringLiteral("Adresse  -  Verwenden "), shortcuts);
    m_use->setToolTip(QStringLiteral("Die gewählte Adresse wird in die Kopfzeile der Formulare gedruckt"));
    shortcutsLayout->addWidget(m_use);
    // count() - 1 inserts the group before the last side item, which in the base layout is the
    // trailing stretch, so the group stays above the empty space.
    sideLayout()->insertWidget(sideLayout()->count() - 1, shortcuts);
    connect(m_use, &QPushButton::clicked, &m_addresses, &AddressesController::usePrintAddress);
    connect(&m_addresses, &AddressesController::currentMoved, this, [this] {
        const int row = m_addresses.currentRow();
        // A row below zero means there is no current record, and the grid's index is then left as
        // it is.
        if (row >= 0)
            grid()->setCurrentIndex(m_addresses.model()->index(row, 0));
    });
    refresh();
}
