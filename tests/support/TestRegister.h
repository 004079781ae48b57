#pragma once

#include <QString>

// Fresh register files for tests, made from the template with this installation's password
// check, as "Neue Datenbank" makes them, but with the default passwords hashed at the least cost
// Argon2id allows (a login then takes milliseconds). The first call writes one; later calls copy
// it.
class TestRegister final {
public:
    // Writes a new register file at `path` and returns true on success.
    static bool create(const QString &path);
    // True when the test registers of this run live on the test server: KALIDOR_TEST_REGISTER is
    // "server" (the same test programs then run against PostgreSQL).
    static bool onServer();
    // A fresh register: a file at `path`, or with onServer() a new database on the test server.
    // Returns its location (the path or the server URI), empty on failure.
    static QString fresh(const QString &path);
    // The password every test register is stamped with.
    static QString password();
};
