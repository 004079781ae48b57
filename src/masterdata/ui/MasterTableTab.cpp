/*
 * Implements the shared master-data tab: a read-only single-row grid on the controller's model,
 * three opening buttons, and an entry panel with one QLineEdit or editable QComboBox per
 * controller field. Typed text and chosen list entries go to the controller by field index, and
 * the buttons call its slots. The controller's changed signal drives refresh(), which copies the
 * panel state back into the widgets. listReloaded reselects the controller's current row.
 * m_refreshing is set while code moves the widgets, so the grid's row change and a combo's
 * activation are not sent back to the controller.
 */
#include "masterdata/ui/MasterTableTab.h"

#include "common/ui/TextEditOf.h"
#include "masterdata/MasterDataController.h"
#include "common/ui/GridKeys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

MasterTableTab::MasterTableTab(MasterDataController &controller, const Captions &captions, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_closedCaption(captions.panel)
{
    auto *layout = new QHBoxLayout(this);
    m_listLayout = new QVBoxLayout;
    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(captions.list);
    // The grid views the controller's own model, so model reloads show in it directly.
    m_grid->setModel(m_controller.model());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_listLayout->addWidget(m_grid, 1);
    layout->addLayout(m_listLayout, 1);

    m_sideLayout = new QVBoxLayout;
    m_group = new QGroupBox(captions.group, this);
    m_groupLayout = new QVBoxLayout(m_group);
    m_openCreate = new QPushButton(captions.openCreate, m_group);
    m_openChange = new QPushButton(captions.openChange, m_group);
    m_openDelete = new QPushButton(captions.openDelete, m_group);
    for (QPushButton *b : {m_openCreate, m_openChange, m_openDelete})
        m_groupLayout->addWidget(b);
    m_sideLayout->addWidget(m_group);

    m_panel = new QGroupBox(captions.panel, this);
    m_panel->setAccessibleName(captions.panel);
    m_panelLayout = new QVBoxLayout(m_panel);
    auto *form = new QFormLayout;
    const auto &fields = m_controller.fields();
    // Field i is also the position in m_fields and m_fieldRows, which field(), lineEdit() and
    // fieldRow() use, and each lambda captures this index.
    for (int i = 0; i < fields.size(); ++i) {
        const MasterDataController::Field &f = fields.at(i);
        QWidget *editor = nullptr;
        if (f.choices.isEmpty()) {
            auto *edit = new QLineEdit(m_panel);
            edit->setMaxLength(f.entryLimit);
            // textEdited fires only for user typing, not for setText, so refresh() writing a field
            // does not echo back to the controller.
            connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) { m_controller.setText(i, text); });
            editor = edit;
        } else {
            auto *list = new QComboBox(m_panel);
            list->setEditable(true);
            list->addItems(f.choices);
            // Index -1 leaves the combo empty instead of preselecting its first choice.
            list->setCurrentIndex(-1);
            list->lineEdit()->setMaxLength(f.entryLimit);
            connect(list->lineEdit(), &QLineEdit::textEdited, this,
                    [this, i](const QString &text) { m_controller.setText(i, text); });
            // A chosen entry's text is passed on as if typed; activated fires even when the same
            // item is chosen again.
            connect(list, &QComboBox::activated, this, [this, i, list](int index) {
                if (!m_refreshing)
                    m_controller.setText(i, list->itemText(index));
            });
            editor = list;
        }
        editor->setAccessibleName(f.label);
        // Each field gets its own row layout so a derived tab can place widgets beside it through
        // fieldRow().
        auto *row = new QHBoxLayout;
        row->addWidget(editor, 1);
        auto *label = new QLabel(f.label, m_panel);
        label->setBuddy(editor);
        form->addRow(label, row);
        m_fields << editor;
        m_fieldRows << row;
    }
    m_panelLayout->addLayout(form);
    auto *buttons = new QGridLayout;
    m_create = new QPushButton(QStringLiteral("Anlegen"), m_panel);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_panel);
    m_change = new QPushButton(QStringLiteral("Ändern"), m_panel);
    m_delete = new QPushButton(QStringLiteral("Löschen"), m_panel);
    buttons->addWidget(m_create, 0, 0);
    buttons->addWidget(m_cancel, 0, 1);
    buttons->addWidget(m_change, 1, 0);
    buttons->addWidget(m_delete, 1, 1);
    m_panelLayout->addLayout(buttons);
    m_sideLayout->addWidget(m_panel);
    m_sideLayout->addStretch();
    layout->addLayout(m_sideLayout);
    // The panel starts hidden; refresh() shows it whenever the controller's panel is visible.
    m_panel->hide();

    connect(m_openCreate, &QPushButton::clicked, &m_controller, &MasterDataController::openCreate);
    connect(m_openChange, &QPushButton::clicked, &m_controller, &MasterDataController::openChange);
    connect(m_openDelete, &QPushButton::clicked, &m_controller, &MasterDataController::openDelete);
    connect(m_create, &QPushButton::clicked, &m_controller, &MasterDataController::create);
    connect(m_change, &QPushButton::clicked, &m_controller, &MasterDataController::change);
    connect(m_delete, &QPushButton::clicked, &m_controller, &MasterDataController::remove);
    connect(m_cancel, &QPushButton::clicked, &m_controller, &MasterDataController::cancel);
    connect(&m_controller, &MasterDataController::changed, this, &MasterTableTab::refresh);
    connect(&m_controller, &MasterDataController::listReloaded, this, &MasterTableTab::listReloaded);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &MasterTableTab::currentRowChanged);
    // Selects the controller's current row once before any reload signal arrives.
    listReloaded();
}

MasterTableTab::~MasterTableTab() = default;

QLineEdit *MasterTableTab::lineEdit(int index) const
{
    return textEditOf(field(index));
}

void MasterTableTab::listReloaded()
{
    m_refreshing = true;
    const int row = m_controller.currentRow();
    // A negative row clears the grid's current index instead of selecting row 0.
    if (row >= 0)
        m_grid->setCurrentIndex(m_controller.model()->index(row, 0));
    else
        m_grid->setCurrentIndex(QModelIndex());
    // Columns are resized after every reload because new contents can change their width.
    m_grid->resizeColumnsToContents();
    m_refreshing = false;
}

void MasterTableTab::currentRowChanged()
{
    // Row changes caused by listReloaded or refresh are dropped, so the controller is not told of
    // a row it chose itself.
    if (m_refreshing)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // An invalid index, as on an empty model, is passed on as -1.
    m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
}

void MasterTableTab::refresh()
{
    m_refreshing = true;
    const MasterDataController::Panel &p = m_controller.panel();
    m_panel->setVisible(p.visible());
    // When closed, the panel returns to the caption given at construction.
    m_panel->setTitle(p.visible() ? p.caption : m_closedCaption);
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit *edit = lineEdit(i);
        // QList::value yields an empty string for a field with no text, which clears it.
        const QString text = p.texts.value(i);
        // Only differing text is set, so a field the user is typing in keeps its cursor position.
        if (edit->text() != text)
            edit->setText(text);
        m_fields.at(i)->setEnabled(p.fieldsEnabled());
    }
    m_create->setEnabled(p.createEnabled());
    m_change->setEnabled(p.changeEnabled());
    m_delete->setEnabled(p.deleteEnabled());
    m_grid->setEnabled(m_controller.gridEnabled());
    // Derived tabs update their extra widgets inside the same m_refreshing window.
    refreshExtras();
    m_refreshing = false;
}
