/*
 * Sets up the storage-places tab on the shared master-table tab with one sort toggle, a read-only
 * help text and clickable column headers. Both ways of sorting only call PlacesController. The
 * toggle's caption is read back from the controller whenever it signals sortChanged, and once
 * during construction before refresh fills the list.
 */
#include "masterdata/ui/PlacesTab.h"

#include "masterdata/PlacesController.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

PlacesTab::PlacesTab(PlacesController &controller, QWidget *parent)
    : MasterTableTab(controller,
                     {QStringLiteral("Lagerortliste"), QStringLiteral("Lagerortliste"), QStringLiteral("Lagerort anlegen"),
                      QStringLiteral("Edit"), QStringLiteral("Lagerort löschen"), QStringLiteral("Lagerort anlegen")},
                     parent),
      m_places(controller)
{
    m_sortToggle = new QPushButton(group());
    m_sortToggle->setToolTip(QStringLiteral("Liste nach Lagerort sortieren oder unsortiert zeigen"));
    groupLayout()->addWidget(m_sortToggle);

    auto *help = new QPlainTextEdit(this);
    help->setReadOnly(true);
    help->setAccessibleName(QStringLiteral("Hinweis"));
    help->setMaximumHeight(150);
    help->setPlainText(QStringLiteral(
        "Siehe auch den Hinweis auf der Seite \"Beigeordnet\".\n\n"
        "Gehen Sie Abteilung für Abteilung vor und geben Sie jeder Abteilung dieselben Lagerfächer. Halten Sie die "
        "Zahl der Lagerorte klein und beschriften Sie jeden Lagerort mit den Kennungen der dort aufbewahrten "
        "Messmittel. Ein Filter auf einen Lagerort zeigt dann alle Messmittel dieses Ortes, gleich wem sie "
        "zugeordnet sind."));
    // As on the persons tab, count() - 1 places the help text before the last item of the side
    // layout.
    sideLayout()->insertWidget(sideLayout()->count() - 1, help);

    grid()->horizontalHeader()->setSectionsClickable(true);
    grid()->horizontalHeader()->setToolTip(QStringLiteral("Klick auf den Spaltentitel sortiert die Liste"));
    // The header reports a column index, which is turned into the field name from the model's
    // record, so the controller sorts by name. For example, a click on section 2 passes the name
    // of field 2.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        m_places.sortByColumn(m_places.model()->record().fieldName(section));
    });
    connect(m_sortToggle, &QPushButton::clicked, &m_places, &PlacesController::toggleSort);
    connect(&m_places, &PlacesController::sortChanged, this, [this] { m_sortToggle->setText(m_places.sortCaption()); });
    m_sortToggle->setText(m_places.sortCaption());
    refresh();
}
