/*
 * Drives the users tab: it holds the panel state that the view shows, the grid's model and current
 * row, and turns button presses into UserStore calls. Each open method checks the session's
 * rights, resets the panel through cancel, fills it and sets the mode. The matching action
 * (create, change, remove) does something only in that mode and ends with cancel, which restores a
 * default Panel. Every change of what is shown emits changed, and each successful write emits
 * usersChanged so the grid reads the list again. Passwords reach the store only as PasswordHash
 * output, and an empty hash counts as a failure.
 */
#include "masterdata/UsersController.h"

#include "db/QueryModels.h"

#include "common/DateText.h"
#include "common/PasswordHash.h"
#include "register/RegisterData.h"

#include <QDate>

UsersController::UsersController(RegisterData &data, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_data(data), m_session(session), m_prompter(prompter)
{
    // The callback registered with the register data releases the users' query, so the grid drops
    // its rows when it fires.
    m_data.follow(this, {}, [this] { releaseQuery(m_users); });
}

void UsersController::reloadUsers()
{
    // Reads only while the data sets are open; otherwise the query is released, which leaves an
    // empty grid instead of a failed query.
    if (m_data.dataSetsOpen())
        UserStore(m_data.db()).list(m_users);
    else
        releaseQuery(m_users);
}

QString UsersController::rightsCode(Choice choice)
{
    switch (choice) {
    case Choice::ReadOnly: return QStringLiteral("r");
    case Choice::ReadWrite: return QStringLiteral("rw");
    case Choice::Administrator: return QStringLiteral("rwa");
    }
    // Fallback for a value outside the enum: the least rights.
    return QStringLiteral("r");
}

UsersController::Choice UsersController::choiceOf(const QString &code)
{
    switch (Rights::levelOf(code)) {
    case Rights::Read: return Choice::ReadOnly;
    case Rights::Administrator: return Choice::Administrator;
    // Every level other than Read and Administrator, unknown codes included, maps to ReadWrite.
    default: return Choice::ReadWrite;
    }
}

bool UsersController::mayChange() const
{
    return m_data.mayChange(m_session);
}

void UsersController::clearFields()
{
    m_panel.firstName.clear();
    m_panel.lastName.clear();
    m_panel.loginName.clear();
    m_panel.password.clear();
}

void UsersController::loadRow(const UserStore::User &user)
{
    m_panel.userId = user.id;
    m_panel.firstName = user.firstName;
    m_panel.lastName = user.lastName;
    m_panel.loginName = user.loginName;
    m_panel.password.clear();
    m_panel.choice = choiceOf(user.rights);
}

void UsersController::openCreate()
{
    const int level = m_session.rights().level;
    // Read users get no reaction at all; every other level below 250 gets the refusal message.
    if (level == Rights::Read)
        return;
    if (level < 250) {
        m_prompter.message(Prompter::Kind::Information,
                           QStringLiteral("Sie haben keine Berechtigung \nneue Anwender anzulegen."));
        return;
    }
    // cancel resets any panel that is open, and clearFields empties the fields before the mode is
    // set.
    cancel();
    clearFields();
    m_panel.mode = Mode::Create;
    m_panel.caption = QStringLiteral(" NEU ANLEGEN");
    m_panel.choice = Choice::ReadOnly;
    emit changed();
}

void UsersController::openChange()
{
    const Rights &rights = m_session.rights();
    if (rights.level != Rights::ReadWrite && rights.level != Rights::Administrator)
        return;
    UserStore users(m_data.db());
    // A read-write user changes the own row: the one the login authenticated.
    const int id = rights.level == Rights::ReadWrite ? rights.userId : m_currentUser;
    const auto user = users.byId(id);
    if (!user)
        return;
    cancel();
    clearFields();
    loadRow(*user);
    m_panel.mode = Mode::Change;
    m_panel.caption = QStringLiteral("ÄNDERN");
    // Only an administrator may edit names and rights; the login name and password stay enabled
    // because cancel restored the defaults.
    const bool admin = rights.level == Rights::Administrator;
    m_panel.firstNameEnabled = admin;
    m_panel.lastNameEnabled = admin;
    m_panel.readOnlyEnabled = admin;
    m_panel.readWriteEnabled = admin;
    m_panel.administratorEnabled = admin;
    emit changed();
}

void UsersController::openDelete()
{
    const int level = m_session.rights().level;
    if (level == Rights::Read)
        return;
    // Deleting needs level 200, while opening the create panel needs 250.
    if (level < 200) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Sie haben keine Berechtigung \nAnwender zu löschen."));
        return;
    }
    const auto user = UserStore(m_data.db()).byId(m_currentUser);
    if (!user)
        return;
    cancel();
    clearFields();
    // Only the first name and the rights are shown, and every field and choice is disabled, so the
    // panel only confirms the delete.
    m_panel.userId = user->id;
    m_panel.firstName = user->firstName;
    m_panel.choice = choiceOf(user->rights);
    m_panel.mode = Mode::Delete;
    m_panel.caption = QStringLiteral("LÖSCHEN");
    m_panel.firstNameEnabled = m_panel.lastNameEnabled = m_panel.loginNameEnabled = m_panel.passwordEnabled = false;
    m_panel.readOnlyEnabled = m_panel.readWriteEnabled = m_panel.administratorEnabled = false;
    emit changed();
}

void UsersController::create()
{
    if (m_panel.mode != Mode::Create || m_session.rights().level < 200)
        return;
    auto refuse = [this](const QString &text) { m_prompter.message(Prompter::Kind::Information, text); };
    // The checks run in order; the first that fails shows its message and leaves the panel open
    // with its input. Because setPassword cuts to FieldWidth, a password has 4 to 20 characters.
    if (m_panel.firstName.isEmpty() || m_panel.loginName.isEmpty())
        return refuse(QStringLiteral("Der Anmeldename ist  ungültig "));
    if (m_panel.lastName.isEmpty())
        return refuse(QStringLiteral("Nachname ist  ungültig "));
    if (m_panel.password.size() < 4)
        return refuse(QStringLiteral("Bitte verwenden Sie mindestens vier Zeichen als Kennwort."));
    UserStore users(m_data.db());
    // With the default exceptId any existing row counts, ignoring letter case.
    if (users.loginNameTaken(m_panel.loginName))
        return refuse(QStringLiteral("Der Anmeldename wird schon verwendet"));

    UserStore::User user;
    user.firstName = m_panel.firstName;
    user.lastName = m_panel.lastName;
    user.loginName = m_panel.loginName;
    user.rights = rightsCode(m_panel.choice);
    const QString hash = PasswordHash::hash(m_panel.password);
    // An empty hash is taken as a row failure without touching the database.
    const auto result = hash.isEmpty() ? UserStore::CreateResult::RowFailed
                                       : users.create(user, hash, DateText::format(QDate::currentDate()), m_prompter);
    // The counter's failure was already shown through the prompter by the store.
    if (result == UserStore::CreateResult::CounterFailed)
        return;
    if (result == UserStore::CreateResult::RowFailed) {
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim anlegen "));
        return;
    }
    emit usersChanged();
    const auto more = m_prompter.message(Prompter::Kind::Confirmation,
                                         QStringLiteral("---   Datensatz angelegt  ----\n\n    Möchten Sie noch weitere\n"
                                                        "    Datensätze anlegen "),
                                         Prompter::Buttons::YesNo);
    // Yes keeps the panel in create mode with empty fields; the rights choice stays as it was,
    // because clearFields does not reset it.
    if (more == Prompter::Answer::Yes) {
        clearFields();
        emit changed();
        return;
    }
    cancel();
}

void UsersController::change()
{
    if (m_panel.mode != Mode::Change)
        return;
    // Nothing without a first name.
    if (m_panel.firstName.isEmpty())
        return;
    UserStore users(m_data.db());
    const auto stored = users.byId(m_panel.userId);
    if (!stored) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Fehler"));
        cancel();
        return;
    }
    // A new login name must be free.
    if (m_panel.loginName != stored->loginName && users.loginNameTaken(m_panel.loginName, stored->id)) {
        m_prompter.message(Prompter::Kind::Information, QStringLiteral("Der Anmeldename wird schon verwendet"));
        return;
    }
    // Starting from the stored row keeps its id and, for a read-write user, its rights.
    UserStore::User user = *stored;
    user.firstName = m_panel.firstName;
    user.lastName = m_panel.lastName;
    user.loginName = m_panel.loginName;
    // A read-write user keeps the rights the row had.
    if (m_session.rights().level == Rights::Administrator)
        user.rights = rightsCode(m_panel.choice);
    std::optional<QString> hash;
    // An empty password keeps the current one: update then writes no Kennwort.
    if (!m_panel.password.isEmpty())
        hash = PasswordHash::hash(m_panel.password);
    // Checked in order: a usable hash, then mayChange, then the update itself. Any failure shows
    // "Fehler", and the panel closes in every case.
    const bool ok = (!hash || !hash->isEmpty()) && mayChange() && users.update(user, hash);
    if (!ok) {
        m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Fehler"));
    } else {
        // The logged-in user renamed: the login box follows.
        if (stored->id == m_session.rights().userId)
            m_session.setLoginName(user.loginName);
        emit usersChanged();
    }
    cancel();
}

void UsersController::remove()
{
    // Checked before the question is asked, so a register that may not change gets no prompt.
    if (m_panel.mode != Mode::Delete || !mayChange())
        return;
    const auto answer = m_prompter.message(Prompter::Kind::Warning, QStringLiteral("Möchten Sie diesen Anwender löschen"),
                                           Prompter::Buttons::YesNo);
    if (answer != Prompter::Answer::Yes)
        return;
    // After a Yes the panel closes whether or not the delete succeeded.
    if (!UserStore(m_data.db()).remove(m_panel.userId))
        m_prompter.message(Prompter::Kind::Error, QStringLiteral("Fehler beim löschen "));
    else
        emit usersChanged();
    cancel();
}

void UsersController::cancel()
{
    // Masks the password again, hides the panel, enables the grid and every field and choice.
    m_panel = Panel{};
    emit changed();
}

void UsersController::togglePasswordVisible()
{
    // Only flips the flag; the view decides how the password field is masked.
    m_panel.passwordVisible = !m_panel.passwordVisible;
    emit changed();
}
