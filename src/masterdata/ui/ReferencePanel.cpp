/*
 * Builds a "ReferenzED" toggle button over a hidden group box that holds the origin, keeper and
 * reference fields, the create, change, delete and close buttons, and a list bound to the
 * controller's model. Every user action goes straight to the controller, and the controller's
 * changed and listReloaded signals call refresh and listReloaded, which copy its state back into
 * the widgets. Both of those methods set m_refreshing while they update widgets, so signals raised
 * by those updates are not sent back to the controller. The constructor runs listReloaded and then
 * refresh so that the first view already matches the controller.
 */
#include "masterdata/ui/ReferencePanel.h"

#include "masterdata/ReferencesController.h"
#include "common/ui/GridKeys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

ReferencePanel::ReferencePanel(ReferencesController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    m_toggle = new QPushButton(QStringLiteral("ReferenzED"), this);
    m_toggle->setToolTip(QStringLiteral("Messreferenzen zeigen oder ausblenden"));
    top->addWidget(m_toggle);
    top->addStretch();
    layout->addLayout(top);

    m_panel = new QGroupBox(QStringLiteral("       Messreferenz           Rückführbarkeit nicht für Prüfmodul gültg"), this);
    m_panel->setAccessibleName(QStringLiteral("Messreferenz"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    auto *entry = new QVBoxLayout;
    auto *form = new QFormLayout;
    m_origin = new QLineEdit(m_panel);
    // The length limits come from the controller, so the fields accept no more than it is set up
    // to take.
    m_origin->setMaxLength(ReferencesController::OriginLimit);
    m_origin->setAccessibleName(QStringLiteral("Herkunft"));
    m_keeper = new QLineEdit(m_panel);
    m_keeper->setMaxLength(ReferencesController::KeeperLimit);
    m_keeper->setAccessibleName(QStringLiteral("Verwalter"));
    m_reference = new QComboBox(m_panel);
    m_reference->setEditable(true);
    m_reference->addItems(ReferencesController::suggestions());
    // Index -1 leaves the field empty instead of showing the first suggestion.
    m_reference->setCurrentIndex(-1);
    // lineEdit() only exists once the combo box is editable, so this must come after
    // setEditable(true).
    m_reference->lineEdit()->setMaxLength(ReferencesController::ReferenceLimit);
    m_reference->setAccessibleName(QStringLiteral("Referenz"));
    m_reference->setMinimumWidth(220);
    form->addRow(QStringLiteral("Herkunft"), m_origin);
    form->addRow(QStringLiteral("Verwalter"), m_keeper);
    form->addRow(QStringLiteral("Referenz"), m_reference);
    entry->addLayout(form);
    auto *buttons = new QHBoxLayout;
    m_create = new QPushButton(QStringLiteral("<< Anlegen"), m_panel);
    m_change = new QPushButton(QStringLiteral("Ändern"), m_panel);
    m_delete = new QPushButton(QStringLiteral("Löschen"), m_panel);
    m_close = new QPushButton(QStringLiteral("X"), m_panel);
    m_close->setAccessibleName(QStringLiteral("Messreferenz schließen"));
    m_close->setFixedWidth(28);
    for (QPushButton *b : {m_create, m_change, m_delete, m_close})
        buttons->addWidget(b);
    buttons->addStretch();
    entry->addLayout(buttons);
    panelLayout->addLayout(entry);

    auto *choice = new QGroupBox(QStringLiteral("Referenzauswahl                     -  Bitte mit Doppelklick übermehmen -"), m_panel);
    auto *choiceLayout = new QVBoxLayout(choice);
    m_list = new QTableView(choice);
    letTabLeave(m_list);
    m_list->setAccessibleName(QStringLiteral("Referenzauswahl"));
    m_list->setToolTip(QStringLiteral("Auswahl mit Doppelklick "));
    // The list shows the controller's own model, so row numbers sent back through take and
    // setCurrentRow match the controller's rows.
    m_list->setModel(m_controller.model());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->setDefaultSectionSize(22);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumHeight(90);
    choiceLayout->addWidget(m_list);
    panelLayout->addWidget(choice, 1);
    layout->addWidget(m_panel);
    // The panel starts hidden; refresh shows it whenever the controller reports panelVisible().
    m_panel->hide();

    connect(m_toggle, &QPushButton::clicked, &m_controller, &ReferencesController::togglePanel);
    connect(m_close, &QPushButton::clicked, &m_controller, &ReferencesController::hidePanel);
    connect(m_create, &QPushButton::clicked, &m_controller, &ReferencesController::create);
    connect(m_change, &QPushButton::clicked, &m_controller, &ReferencesController::change);
    connect(m_delete, &QPushButton::clicked, &m_controller, &ReferencesController::remove);
    // textEdited fires only on typing, not on setText, so these two connections need no
    // m_refreshing guard.
    connect(m_origin, &QLineEdit::textEdited, &m_controller, &ReferencesController::setOrigin);
    connect(m_keeper, &QLineEdit::textEdited, &m_controller, &ReferencesController::setKeeper);
    // currentTextChanged also fires when refresh calls setEditText, so the guard keeps the
    // controller's own value from being sent back to it.
    connect(m_reference, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (!m_refreshing)
            m_controller.setReference(text);
    });
    // A double click hands the clicked row to the controller's take.
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { m_controller.take(index.row()); });
    // setCurrentIndex in listReloaded also emits this signal, hence the guard; an invalid index is
    // reported as row -1.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_refreshing)
            m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
    });
    connect(&m_controller, &ReferencesController::changed, this, &ReferencePanel::refresh);
    connect(&m_controller, &ReferencesController::listReloaded, this, &ReferencePanel::listReloaded);
    listReloaded();
    refresh();
}

// Copies the controller's visibility and field values into the widgets.
void ReferencePanel::refresh()
{
    m_refreshing = true;
    m_panel->setVisible(m_controller.panelVisible());
    // Each value is compared before it is set, so a field that already holds the controller's text
    // keeps its cursor position and emits no change signal.
    if (m_origin->text() != m_controller.origin())
        m_origin->setText(m_controller.origin());
    if (m_keeper->text() != m_controller.keeper())
        m_keeper->setText(m_controller.keeper());
    if (m_reference->currentText() != m_controller.reference())
        m_reference->setEditText(m_controller.reference());
    m_refreshing = false;
}

// Moves the list's current row to the controller's row after its model was reloaded, and fits the
// columns to the new contents.
void ReferencePanel::listReloaded()
{
    m_refreshing = true;
    const int row = m_controller.currentRow();
    // A negative row clears the current index; otherwise column 0 of that row becomes current.
    m_list->setCurrentIndex(row >= 0 ? m_controller.model()->index(row, 0) : QModelIndex());
    m_list->resizeColumnsToContents();
    m_refreshing = false;
}
