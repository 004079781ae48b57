/*
 * Hashes passwords with libsodium's Argon2id string API at its interactive limits and checks them
 * against stored values. Values without the "$argon2id$" prefix are compared as plain text.
 * libsodium is initialised before each use.
 */
#include "common/PasswordHash.h"

#include "common/Sodium.h"

#include <sodium.h>

QString PasswordHash::hash(const QString &password)
{
    Sodium::ensureInitialised();
    const QByteArray secret = password.toUtf8();
    // The string holds the algorithm, its parameters, the salt and the hash, ending in a NUL.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.constData(), static_cast<unsigned long long>(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool PasswordHash::matches(const QString &password, const QString &stored)
{
    // A legacy value is compared exactly, with letter case.
    if (!isHash(stored))
        return password == stored;
    Sodium::ensureInitialised();
    const QByteArray secret = password.toUtf8();
    const QByteArray hashed = stored.toLatin1();
    // Verification reads the salt and limits from the stored string itself.
    return crypto_pwhash_str_verify(hashed.constData(), secret.constData(),
                                    static_cast<unsigned long long>(secret.size())) == 0;
}
