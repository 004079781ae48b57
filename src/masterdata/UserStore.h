#pragma once

#include "common/Prompter.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <optional>

// Table Kenner: the users of a register. Passwords go in and out of here only as hashes or,
// for older files, as the stored plain value; nothing here logs or shows them.
class UserStore final {
public:
    struct User {
        int id = -1;            // ID_User
        QString firstName;      // Name
        QString lastName;       // Nachname
        QString loginName;      // Benutzername
        QString rights;         // Rechte: "r", "rw", "rwa"
        QString storedPassword; // Kennwort: hash, or plain text in older files
    };

    explicit UserStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The users' list of tab "Benutzerverwaltung" (every column; the page hides "Kennwort").
    bool list(QSqlQueryModel &model) const;

    // The user whose login name is exactly `loginName` (letter case included).
    std::optional<User> findExact(const QString &loginName) const;
    std::optional<User> byId(int id) const;
    // True when another user than `exceptId` has this login name, ignoring letter case.
    bool loginNameTaken(const QString &loginName, int exceptId = -1) const;

    // Stores the time of a successful login, and the hash that replaces a plain-text password.
    // False with the reason in German when nothing was stored.
    bool recordLogin(int id, const QString &datLog, const std::optional<QString> &newHash, QString *error = nullptr);
    // Creates a user with the next identifier of KennerInc; `hash` is the salted password hash.
    // The counter's failure message is shown through `prompter`; a row failure is returned.
    enum class CreateResult { Created, CounterFailed, RowFailed };
    CreateResult create(const User &user, const QString &hash, const QString &created, Prompter &prompter, int *newId = nullptr);
    // Changes names and rights; the password only when `newHash` holds one.
    bool update(const User &user, const std::optional<QString> &newHash);
    bool remove(int id);

    static constexpr int FieldWidth = 20;

private:
    std::optional<User> readOne(const QString &where, const QVariant &value) const;
    QSqlDatabase m_db;
};
