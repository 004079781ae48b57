#pragma once

#include "db/Connection.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// Opens registers and test-module files. A register is a file (QSQLITE) or, given as a libpq
// connection URI ("postgresql://[user@]host[:port]/dbname[?param=value…]"), a database on a
// PostgreSQL server (QPSQL); libpq's own conventions supply what the URI leaves out (PGPASSWORD,
// ~/.pgpass, the service file), so the program never keeps a server password. A read-only
// connection to the server works in read-only transactions.
//
// Files are opened through QSQLITE. Every connection it makes has the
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
    // The text for the label "Accessversion ": the engine and its version.
    static QString engineVersion();
    static QString engineVersion(const QSqlDatabase &db);

    // How long the server may take, installation settings (system scope) "ServerConnectTimeout"
    // (seconds), "ServerStatementTimeout" and "ServerLockTimeout" (milliseconds).
    struct ServerTimeouts {
        int connectSeconds = 10;
        int statementMilliseconds = 60000;
        int lockMilliseconds = 15000;
    };
    static ServerTimeouts serverTimeouts();

    // True for a PostgreSQL connection URI.
    static bool isServerAddress(const QString &path);
    // A server's refusal to connect (libpq's words) said in German: the cause a user can act on,
    // followed by the server's own text.
    static QString serverFailureReason(const QString &engineText);
    // True when a register may be at `path`: an existing file, or a server address (whether the
    // server has it shows when connecting).
    static bool mayExist(const QString &path);
    // A register's location as shown to users: a file path as it is, a URI without its password.
    static QString displayName(const QString &path);
    // The same for a caption: a file's absolute path in the system's form.
    static QString displayLocation(const QString &path);
    // The name of a register without its folder (a file's name, a server database's name).
    static QString shortName(const QString &path);

private:
    static std::unique_ptr<Connection> connect(const QString &path, Connection::Mode mode, QString *error);
    static std::unique_ptr<Connection> connectServer(const QString &uri, Connection::Mode mode, QString *error);
};
