/*
 * Declares the tab widget for user records: a grid over a query model, and a panel with name,
 * login and password fields, three radio-button choices and the buttons that open and act on the
 * panel. Every child widget is reachable through a getter, so other code can read the fields and
 * connect the buttons. The tab holds its controller and its data only by reference.
 */
#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class RegisterData;
class UsersController;

// Tab "Benutzerverwaltung" of "Datenspeicher": the users' grid and the panel "Person anlegen".
class UsersTab final : public QWidget {
    Q_OBJECT
public:
    // Both references are kept for the tab's whole life, so the controller and the data must
    // outlive the tab.
    UsersTab(UsersController &controller, RegisterData &data, QWidget *parent = nullptr);
    ~UsersTab() override;

    // Each getter returns the stored pointer as it is; none creates or copies a widget.
    QTableView *grid() const { return m_grid; }
    QSqlQueryModel *model() const { return m_model; }
    QGroupBox *panel() const { return m_panel; }
    QLineEdit *firstNameField() const { return m_firstName; }
    QLineEdit *lastNameField() const { return m_lastName; }
    QLineEdit *loginNameField() const { return m_loginName; }
    QLineEdit *passwordField() const { return m_password; }
    QRadioButton *readOnlyChoice() const { return m_readOnly; }
    QRadioButton *readWriteChoice() const { return m_readWrite; }
    QRadioButton *administratorChoice() const { return m_administrator; }
    // Group "Anwender": the buttons that open the panel.
    QPushButton *openChangeButton() const { return m_openChange; }
    QPushButton *openDeleteButton() const { return m_openDelete; }
    QPushButton *openCreateButton() const { return m_openCreate; }
    // The panel's buttons.
    QPushButton *showPasswordButton() const { return m_showPassword; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }

    // Entering the tab hides the password column again.
    void entered();
    void reload();

private:
    void refresh();
    void currentRowChanged();

    UsersController &m_controller;
    RegisterData &m_data;
    QSqlQueryModel *m_model;
    QTableView *m_grid;
    QGroupBox *m_panel;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    QLineEdit *m_loginName;
    QLineEdit *m_password;
    QRadioButton *m_readOnly;
    QRadioButton *m_readWrite;
    QRadioButton *m_administrator;
    QPushButton *m_openChange;
    QPushButton *m_openDelete;
    QPushButton *m_openCreate;
    QPushButton *m_showPassword;
    QPushButton *m_create;
    QPushButton *m_cancel;
    QPushButton *m_change;
    QPushButton *m_delete;
    bool m_refreshing = false;
};
