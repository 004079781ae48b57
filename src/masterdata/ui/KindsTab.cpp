/*
 * Builds the "Werkzeugliste" tab on the shared master-table layout. It adds a note under the grid,
 * a "?" button beside the code field that asks the controller to check the code, and a red warning
 * line in the entry panel. refreshExtras() shows or hides the button and the warning from the
 * controller's state on each refresh.
 */
#include "masterdata/ui/KindsTab.h"

#include "masterdata/KindsController.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KindsTab::KindsTab(KindsController &controller, QWidget *parent)
    : MasterTableTab(controller,
                     {QStringLiteral("Werkzeugliste"), QStringLiteral("Werkzeugliste"), QStringLiteral("Werkzeug anlegen"),
                      QStringLiteral("Edit"), QStringLiteral("Werkzeug löschen"), QStringLiteral("Anlegen")},
                     parent),
      m_kinds(controller)
{
    auto *note = new QLabel(QStringLiteral("Feldname Werkzeug wird ab Version 3 als Filter verwendet "), this);
    listLayout()->addWidget(note);

    m_codeCheck = new QPushButton(QStringLiteral("?"), panel());
    m_codeCheck->setAccessibleName(QStringLiteral("Kennung prüfen"));
    m_codeCheck->setToolTip(QStringLiteral("Ist die Filter - Kennung schon vorhanden?"));
    m_codeCheck->setFixedWidth(28);
    // The button shares the code field's row layout, so it sits to the right of that entry.
    fieldRow(KindsController::Code)->addWidget(m_codeCheck);
    field(KindsController::Group)->setToolTip(QStringLiteral("Ab versio 3.0 Messweitenfilter"));

    m_warningLine = new QLabel(panel());
    m_warningLine->setAccessibleName(QStringLiteral("Warnung"));
    m_warningLine->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_warningLine->setWordWrap(true);
    // Item 0 of the panel layout is the form and item 1 the button grid, so index 1 places the
    // warning between them.
    panelLayout()->insertWidget(1, m_warningLine);

    connect(m_codeCheck, &QPushButton::clicked, &m_kinds, &KindsController::checkCode);
    refresh();
}

void KindsTab::refreshExtras()
{
    m_codeCheck->setVisible(m_kinds.codeCheckVisible());
    m_warningLine->setText(m_kinds.warningLine());
    // An empty warning hides the label so that it takes no space.
    m_warningLine->setVisible(!m_kinds.warningLine().isEmpty());
}
