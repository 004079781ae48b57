#pragma once

#include "common/Prompter.h"
#include "common/Session.h"
#include "masterdata/UserStore.h"

#include <QObject>
#include "db/CheckedQueryModel.h"
#include <QSqlQueryModel>
#include <functional>

class RegisterData;

// Tab "Benutzerverwaltung": creating users, changing passwords and deleting users, with the
// checks and refusals of the rights model. The panel "Person anlegen" is held here.
class UsersController final : public QObject {
    Q_OBJECT
public:
    enum class Mode { Closed, Create, Change, Delete };
    enum class Choice { ReadOnly, ReadWrite, Administrator };

    struct Panel {
        Mode mode = Mode::Closed;
        QString caption;
        QString firstName, lastName, loginName, password;
        Choice choice = Choice::ReadOnly;
        bool firstNameEnabled = true, lastNameEnabled = true, loginNameEnabled = true, passwordEnabled = true;
        bool readOnlyEnabled = true, readWriteEnabled = true, administratorEnabled = true;
        bool passwordVisible = false;
        int userId = -1; // the row being changed or deleted

        bool visible() const { return mode != Mode::Closed; }
        bool createEnabled() const { return mode == Mode::Create; }
        bool changeEnabled() const { return mode == Mode::Change; }
        bool deleteEnabled() const { return mode == Mode::Delete; }
    };

    UsersController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent = nullptr);

    // The users of the register, as last read (cleared when the register closes).
    QSqlQueryModel *users() { return &m_users; }
    void reloadUsers();

    const Panel &panel() const { return m_panel; }
    bool gridEnabled() const { return m_panel.mode != Mode::Change && m_panel.mode != Mode::Delete; }
    // The grid's current row.
    void setCurrentUser(int id) { m_currentUser = id; }

    // What the user types into the panel.
    void setFirstName(const QString &text) { m_panel.firstName = text.left(UserStore::FieldWidth); }
    void setLastName(const QString &text) { m_panel.lastName = text.left(UserStore::FieldWidth); }
    void setLoginName(const QString &text) { m_panel.loginName = text.left(UserStore::FieldWidth); }
    void setPassword(const QString &text) { m_panel.password = text.left(UserStore::FieldWidth); }
    void setChoice(Choice choice) { m_panel.choice = choice; }

    // The buttons of group "Anwender" and of the panel.
    void openCreate();     // "Anwender anlegen"
    void openChange();     // "Kennwort ändern"
    void openDelete();     // "Anwender löschen"
    void create();         // "Anlegen"
    void change();         // "Ändern"
    void remove();         // "Löschen"
    void cancel();         // "Abbrechen"
    void togglePasswordVisible(); // click on the label "Kennwort"

    static QString rightsCode(Choice choice);
    static Choice choiceOf(const QString &rightsCode);

signals:
    void changed();
    // The users' list changed in the file: the grid reads it again.
    void usersChanged();

private:
    void clearFields();
    void loadRow(const UserStore::User &user);
    bool mayChange() const;

    RegisterData &m_data;
    Session &m_session;
    Prompter &m_prompter;
    Panel m_panel;
    int m_currentUser = -1;
    CheckedQueryModel m_users;
};
