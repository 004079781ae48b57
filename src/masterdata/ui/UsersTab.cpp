/*
 * Shows the users from the controller's model in a grid on the left and, on the right, the open
 * buttons and a hidden "Person anlegen" panel with name, login and password fields, three access
 * choices and the action buttons. Every edit and click goes to the controller; its changed signal
 * runs refresh, which copies its Panel state into the widgets. Its usersChanged signal and
 * m_data.follow run reload, which re-queries the users, hides the password column, restores the
 * selected row and reports the selected user's ID. m_refreshing keeps the radio buttons' toggles
 * raised by refresh from going back to the controller.
 */
#include "masterdata/ui/UsersTab.h"


#include "masterdata/UsersController.h"
#include "register/RegisterData.h"
#include "common/ui/GridKeys.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

UsersTab::UsersTab(UsersController &controller, RegisterData &data, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_data(data)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("<b>Programmanwender </b>"), this);
    left->addWidget(title);
    // The grid reads this model, and reload, entered and currentRowChanged look up columns and
    // data in it.
    m_model = m_controller.users();
    m_grid = new QTableView(this);
    letTabLeave(m_grid);
    m_grid->setAccessibleName(QStringLiteral("Programmanwender"));
    m_grid->setObjectName(QStringLiteral("usersGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    left->addWidget(m_grid, 1);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *users = new QGroupBox(QStringLiteral("Anwender"), this);
    auto *usersLayout = new QVBoxLayout(users);
    m_openChange = new QPushButton(QStringLiteral("Kennwort ändern"), users);
    m_openChange->setObjectName(QStringLiteral("openChangeButton"));
    m_openDelete = new QPushButton(QStringLiteral("Anwender löschen"), users);
    m_openDelete->setObjectName(QStringLiteral("openDeleteButton"));
    m_openCreate = new QPushButton(QStringLiteral("Anwender anlegen"), users);
    m_openCreate->setObjectName(QStringLiteral("openCreateButton"));
    for (auto *b : {m_openChange, m_openDelete, m_openCreate})
        usersLayout->addWidget(b);
    right->addWidget(users);

    m_panel = new QGroupBox(QStringLiteral("Person anlegen"), this);
    m_panel->setAccessibleName(QStringLiteral("Person anlegen"));
    m_panel->setObjectName(QStringLiteral("userPanel"));
    auto *form = new QFormLayout(m_panel);
    auto field = [this](const QString &name, const QString &objectName) {
        auto *edit = new QLineEdit(m_panel);
        // Every field made here, password included, takes at most 20 characters.
        edit->setMaxLength(20);
        edit->setAccessibleName(name);
        edit->setObjectName(objectName);
        return edit;
    };
    m_firstName = field(QStringLiteral("Vorname"), QStringLiteral("firstNameField"));
    m_lastName = field(QStringLiteral("Nachrname"), QStringLiteral("lastNameField"));
    m_loginName = field(QStringLiteral("Anmeldename"), QStringLiteral("loginNameField"));
    m_password = field(QStringLiteral("Kennwort"), QStringLiteral("passwordField"));
    // refresh switches the echo mode later, following the controller's passwordVisible.
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 120;")); // "x"
    m_showPassword = new QPushButton(QStringLiteral("Kennwort"), m_panel);
    m_showPassword->setObjectName(QStringLiteral("showPasswordButton"));
    m_showPassword->setFlat(true);
    m_showPassword->setToolTip(QStringLiteral("Klick hier für Kennwort sichtbar/unsichtbar"));
    form->addRow(QStringLiteral("Vorname"), m_firstName);
    form->addRow(QStringLiteral("Nachrname"), m_lastName);
    form->addRow(QStringLiteral("Anmeldename"), m_loginName);
    // The flat button stands where the password's label would be, so clicking that label toggles
    // whether the password is visible.
    form->addRow(m_showPassword, m_password);
    m_readOnly = new QRadioButton(QStringLiteral("Nur lesen"), m_panel);
    m_readOnly->setObjectName(QStringLiteral("readOnlyChoice"));
    m_readWrite = new QRadioButton(QStringLiteral("Lesen / schreiben"), m_panel);
    m_readWrite->setObjectName(QStringLiteral("readWriteChoice"));
    m_administrator = new QRadioButton(QStringLiteral("Administrator"), m_panel);
    m_administrator->setObjectName(QStringLiteral("administratorChoice"));
    // The button group keeps the three choices exclusive, so only one can be checked.
    auto *choices = new QButtonGroup(m_panel);
    for (auto *r : {m_readOnly, m_readWrite, m_administrator}) {
        choices->addButton(r);
        form->addRow(QString(), r);
    }
    auto *buttons = new QGridLayout;
    m_create = new QPushButton(QStringLiteral("Anlegen"), m_panel);
    m_create->setObjectName(QStringLiteral("createButton"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_panel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_change = new QPushButton(QStringLiteral("Ändern"), m_panel);
    m_change->setObjectName(QStringLiteral("changeButton"));
    m_delete = new QPushButton(QStringLiteral("Löschen"), m_panel);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    buttons->addWidget(m_create, 0, 0);
    buttons->addWidget(m_cancel, 0, 1);
    buttons->addWidget(m_change, 1, 0);
    buttons->addWidget(m_delete, 1, 1);
    form->addRow(buttons);
    right->addWidget(m_panel);
    right->addStretch();
    layout->addLayout(right);
    // Hidden until refresh finds the controller's panel visible.
    m_panel->hide();

    connect(m_openCreate, &QPushButton::clicked, &m_controller, &UsersController::openCreate);
    connect(m_openChange, &QPushButton::clicked, &m_controller, &UsersController::openChange);
    connect(m_openDelete, &QPushButton::clicked, &m_controller, &UsersController::openDelete);
    connect(m_create, &QPushButton::clicked, &m_controller, &UsersController::create);
    connect(m_change, &QPushButton::clicked, &m_controller, &UsersController::change);
    connect(m_delete, &QPushButton::clicked, &m_controller, &UsersController::remove);
    connect(m_cancel, &QPushButton::clicked, &m_controller, &UsersController::cancel);
    connect(m_showPassword, &QPushButton::clicked, &m_controller, &UsersController::togglePasswordVisible);
    // textEdited fires only when the user types, not on setText in refresh, so these connections
    // need no guard.
    connect(m_firstName, &QLineEdit::textEdited, &m_controller, &UsersController::setFirstName);
    connect(m_lastName, &QLineEdit::textEdited, &m_controller, &UsersController::setLastName);
    connect(m_loginName, &QLineEdit::textEdited, &m_controller, &UsersController::setLoginName);
    connect(m_password, &QLineEdit::textEdited, &m_controller, &UsersController::setPassword);
    // toggled fires for the button being unchecked as well, so only the checked one reports; the
    // guard skips toggles caused by refresh's setChecked.
    connect(m_readOnly, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_refreshing)
            m_controller.setChoice(UsersController::Choice::ReadOnly);
    });
    connect(m_readWrite, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_refreshing)
            m_controller.setChoice(UsersController::Choice::ReadWrite);
    });
    connect(m_administrator, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_refreshing)
            m_controller.setChoice(UsersController::Choice::Administrator);
    });
    connect(&m_controller, &UsersController::changed, this, &UsersTab::refresh);
    connect(&m_controller, &UsersController::usersChanged, this, &UsersTab::reload);
    m_data.follow(this, [this] { reload(); }, {});
    // Each move of the grid's current row sends the selected user's ID to the controller.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &UsersTab::currentRowChanged);
    refresh();
}

UsersTab::~UsersTab() = default;

void UsersTab::reload()
{
    // The row selected before the reload, or 0 when there is none, so the same position can be
    // selected again afterwards.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    m_controller.reloadUsers();
    // While the data sets are closed, the reload stops here: no column is hidden, no row is
    // selected and no user is reported.
    if (!m_data.dataSetsOpen())
        return;
    entered();
    // The old row is clamped to the new row count: row 5 with 3 rows selects row 2.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), 0));
    // Runs even when the model is empty, so the controller then receives -1.
    currentRowChanged();
}

void UsersTab::entered()
{
    // The password column is found by name and hidden; if the model has none, nothing changes.
    const int passwordColumn = m_model->record().indexOf(QStringLiteral("Kennwort"));
    if (passwordColumn >= 0)
        m_grid->setColumnHidden(passwordColumn, true);
}

void UsersTab::currentRowChanged()
{
    const QModelIndex current = m_grid->currentIndex();
    // With no current row or no "ID_User" column, the controller is told -1, meaning no user.
    const int idColumn = m_model->record().indexOf(QStringLiteral("ID_User"));
    if (!current.isValid() || idColumn < 0) {
        m_controller.setCurrentUser(-1);
        return;
    }
    m_controller.setCurrentUser(m_model->data(m_model->index(current.row(), idColumn)).toInt());
}

void UsersTab::refresh()
{
    m_refreshing = true;
    const UsersController::Panel &p = m_controller.panel();
    m_panel->setVisible(p.visible());
    // The title is only set while the panel is shown.
    if (p.visible())
        m_panel->setTitle(p.caption);
    // Sets a field's text only when it differs, so the cursor of the field being typed in is not
    // reset, and always applies the enabled state.
    auto put = [](QLineEdit *edit, const QString &text, bool enabled) {
        if (edit->text() != text)
            edit->setText(text);
        edit->setEnabled(enabled);
    };
    put(m_firstName, p.firstName, p.firstNameEnabled);
    put(m_lastName, p.lastName, p.lastNameEnabled);
    put(m_loginName, p.loginName, p.loginNameEnabled);
    put(m_password, p.password, p.passwordEnabled);
    m_password->setEchoMode(p.passwordVisible ? QLineEdit::Normal : QLineEdit::Password);
    // Each radio button is checked exactly when it matches the controller's choice.
    m_readOnly->setChecked(p.choice == UsersController::Choice::ReadOnly);
    m_readWrite->setChecked(p.choice == UsersController::Choice::ReadWrite);
    m_administrator->setChecked(p.choice == UsersController::Choice::Administrator);
    m_readOnly->setEnabled(p.readOnlyEnabled);
    m_readWrite->setEnabled(p.readWriteEnabled);
    m_administrator->setEnabled(p.administratorEnabled);
    m_create->setEnabled(p.createEnabled());
    m_change->setEnabled(p.changeEnabled());
    m_delete->setEnabled(p.deleteEnabled());
    // The controller decides whether the grid can be used, for example while the panel is being
    // edited.
    m_grid->setEnabled(m_controller.gridEnabled());
    m_refreshing = false;
}
