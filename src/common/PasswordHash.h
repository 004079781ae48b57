#pragma once

#include <QString>

// User passwords are stored as salted Argon2id hashes ("$argon2id$..."). Older files hold plain
// text of at most ten characters; such a value is recognised by not having the hash form.
class PasswordHash final {
public:
    // A fresh salted hash of `password`; empty on failure (out of memory).
    static QString hash(const QString &password);
    static bool isHash(const QString &stored);
    // Checks `password` against a stored hash, or compares it as text with a legacy plain value.
    static bool matches(const QString &password, const QString &stored);
    // Width the Kennwort column needs for the hash form.
    static constexpr int StoredWidth = 128;
};
