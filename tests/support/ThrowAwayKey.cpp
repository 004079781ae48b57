/*
 * Generates a fresh libsodium signing key pair on construction and signs with its secret half, so
 * tests can make signatures that the public half verifies.
 */
#include "support/ThrowAwayKey.h"

#include "common/Sodium.h"

#include <sodium.h>

ThrowAwayKey::ThrowAwayKey() : m_public(crypto_sign_PUBLICKEYBYTES, '\0'), m_secret(crypto_sign_SECRETKEYBYTES, '\0')
{
    // libsodium must be initialised before a key pair is generated.
    Sodium::ensureInitialised();
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_public.data()),
                        reinterpret_cast<unsigned char *>(m_secret.data()));
}

QByteArray ThrowAwayKey::sign(const QByteArray &data) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    // A null length pointer is passed because the buffer already has the detached signature's
    // fixed size.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(m_secret.constData()));
    return signature;
}
