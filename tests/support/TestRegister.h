#pragma once

#include <QString>

// Fresh register files for tests, made from the template with this installation's password
// check. The first call writes one through NewRegister; later calls copy it (hashing the
// default passwords takes a while).
class TestRegister final {
public:
    // Writes a new register at `path` and returns true on success.
    static bool create(const QString &path);
    // The password every test register is stamped with.
    static QString password();
};
