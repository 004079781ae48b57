#pragma once

#include "db/Connection.h"

#include <QString>
#include <memory>

// Opens register and test-module files through QSQLITE. Every connection it makes has the
// program's SQL functions (see SqlFunctions) and the settings the program relies on: rollback
// journal, full durability, foreign keys off (references are kept by the program).
class ConnectionFactory final {
public:
    enum class Failure { None, Missing, CannotOpen };

    // Opens an existing file and checks the installation's password against the check stored in
    // it; a missing file, a file that is no database, a foreign file and a file of another
    // password all fail. Nothing is written to the file.
    static std::unique_ptr<Connection> open(const QString &path, Connection::Mode mode, const QString &password,
                                            Failure *failure = nullptr, QString *error = nullptr);
    // Opens (and with ReadWrite creates) a file without the password check: for files the
    // program is writing itself (a new register, a new test module).
    static std::unique_ptr<Connection> openUnchecked(const QString &path, Connection::Mode mode,
                                                     QString *error = nullptr);
    // The text for the label "Accessversion ".
    static QString engineVersion();

private:
    static std::unique_ptr<Connection> connect(const QString &path, Connection::Mode mode, QString *error);
};
