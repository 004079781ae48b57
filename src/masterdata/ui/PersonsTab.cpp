/*
 * Sets up the persons tab on the shared master-table tab. The base class gets the six captions,
 * and this constructor adds two sort toggles to the base group box and a read-only help text to
 * the side column. The toggles only call PersonsController. Their captions come back through the
 * controller's sortChanged signal into showSort, so the buttons follow the controller's sort state
 * instead of tracking clicks themselves. showSort runs once at the end so the buttons have text
 * before any signal arrives, and refresh then fills the list.
 */
#include "masterdata/ui/PersonsTab.h"

#include "masterdata/PersonsController.h"

#include <QColor>
#include <QGroupBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

PersonsTab::PersonsTab(PersonsController &controller, QWidget *parent)
    : MasterTableTab(controller,
                     {QStringLiteral("Personenliste"), QStringLiteral("Personenliste"), QStringLiteral("Person/Abteilung anlegen"),
                      QStringLiteral("Edit"), QStringLiteral("Datensatz löschen"), QStringLiteral("Person oder Objekt anlegen")},
                     parent),
      m_persons(controller)
{
    m_name2Toggle = new QPushButton(group());
    m_name1Toggle = new QPushButton(group());
    m_name2Toggle->setToolTip(QStringLiteral("Liste nach Name 2 sortieren oder unsortiert zeigen"));
    m_name1Toggle->setToolTip(QStringLiteral("Liste nach Name 1 sortieren oder unsortiert zeigen"));
    // Only the Name 1 toggle gets the blue button text. The palette is copied from the button
    // itself, so its other colours stay as they were.
    QPalette blue = m_name1Toggle->palette();
    blue.setColor(QPalette::ButtonText, QColor(0x1f, 0x4e, 0x9c));
    m_name1Toggle->setPalette(blue);
    groupLayout()->addWidget(m_name2Toggle);
    groupLayout()->addWidget(m_name1Toggle);

    auto *help = new QPlainTextEdit(this);
    help->setReadOnly(true);
    help->setAccessibleName(QStringLiteral("Hinweis"));
    help->setMaximumHeight(230);
    help->setPlainText(QStringLiteral(
        "Diese Tabelle nimmt Personen, Abteilungen und Objekte (Maschinen, Fahrzeuge, Prüfstände) auf, denen ein "
        "Messmittel zugeordnet ist.\n\n"
        "Bewährt hat sich: In Name 1 steht die Abteilung oder der Bereich, in Name 2 die Person oder das Objekt, "
        "z. B. Bereich \"Prüfhalle\" mit den Einträgen \"Einrichtung\", \"Prüfstand Nr.1\" oder einem Kfz-Kennzeichen. "
        "Legen Sie zu jedem Bereich einen passenden Lagerort an.\n\n"
        "Abteilungen erhalten ein Leerzeichen vor Name 2 und stehen dadurch in der Liste vor den Personen.\n\n"
        "Probieren Sie das Schema zuerst in einer Testdatenbank aus: spätere Änderungen sind mühsam."));
    // Inserting at count() - 1 puts the help text just before the last item of the base's side
    // layout instead of after it.
    sideLayout()->insertWidget(sideLayout()->count() - 1, help);

    connect(m_name2Toggle, &QPushButton::clicked, &m_persons, &PersonsController::toggleName2);
    connect(m_name1Toggle, &QPushButton::clicked, &m_persons, &PersonsController::toggleName1);
    connect(&m_persons, &PersonsController::sortChanged, this, &PersonsTab::showSort);
    showSort();
    refresh();
}

void PersonsTab::showSort()
{
    m_name2Toggle->setText(m_persons.name2Caption());
    m_name1Toggle->setText(m_persons.name1Caption());
}
