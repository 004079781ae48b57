/*
 * Checks Ed25519 detached signatures with libsodium, for bytes in memory or for a whole file, and
 * parses a public key from hex. Each check refuses wrong sizes before libsodium is called.
 */
#include "update/SignatureCheck.h"

#include "common/Sodium.h"

#include <QFile>
#include <sodium.h>

// The build stops if these sizes differ from libsodium's.
static_assert(SignatureCheck::PublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(SignatureCheck::SignatureBytes == crypto_sign_BYTES);

bool SignatureCheck::verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // libsodium reads fixed lengths through these pointers, so the sizes are checked first.
    if (signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes)
        return false;
    Sodium::ensureInitialised();
    // A return value of zero from libsodium means the signature is valid.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

bool SignatureCheck::verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // A read error could leave partial data, so the file is refused instead of checked.
    if (file.error() != QFileDevice::NoError)
        return false;
    return verify(data, signature, publicKey);
}

QByteArray SignatureCheck::keyFromHex(const QString &hex)
{
    if (hex.size() != 2 * PublicKeyBytes)
        return {};
    // Only digits and a–f in either case pass, because fromHex would skip other characters and
    // return a shorter key.
    for (const QChar c : hex)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
    return QByteArray::fromHex(hex.toLatin1());
}
