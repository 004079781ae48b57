#pragma once

#include <QString>
#include <optional>

// The throw-away PostgreSQL cluster a test run may bring (scripts/test starts one and sets
// KALIDOR_TEST_SERVER=1 with libpq's PGHOST, PGPORT, PGUSER and PGPASSWORD). Tests of a register
// on a server skip without it.
class TestServer final {
public:
    static bool available();
    // A new, empty database on the test server; its connection URI (no password in it).
    static std::optional<QString> createDatabase(QString *error = nullptr);
    // New connections to the database of `uri` are refused from now on (the open ones stay): the
    // server's way of a register that has gone away.
    static bool refuseNewConnections(const QString &uri);
    // The URI of an existing database on the test server.
    static QString uri(const QString &database);
};
