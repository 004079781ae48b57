/*
 * Configures the shared master table tab with the captions for states, then puts a red note at the
 * top of its group.
 */
#include "masterdata/ui/StatesTab.h"

#include "masterdata/StatesController.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

StatesTab::StatesTab(StatesController &controller, QWidget *parent)
    : MasterTableTab(controller,
                     {QStringLiteral("Zustand"), QStringLiteral("Zustand"), QStringLiteral("Zustand anlegen"),
                      QStringLiteral("Edit"), QStringLiteral("Zustand löschen"), QStringLiteral("Anlegen")},
                     parent)
{
    auto *note = new QLabel(QStringLiteral("Bitte nach Möglichkeit nicht ändern."), group());
    note->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Index 0 puts the note above the widgets the group's layout already holds.
    groupLayout()->insertWidget(0, note);
    refresh();
}
