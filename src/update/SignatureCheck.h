#pragma once

#include <QByteArray>
#include <QString>

// Proof that a download comes from the maker: an Ed25519 detached signature (libsodium), kept
// beside the file under the file's name with ".sig" appended, checked against the maker's
// public key.
class SignatureCheck final {
public:
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SignatureBytes = 64;
    static constexpr const char *Suffix = ".sig";

    // True only for a key and a signature of the right size that prove `data`.
    static bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
    // The same for the contents of a file; a file that cannot be read is refused.
    static bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);
    // A key written as 64 hex digits; anything else gives an empty key.
    static QByteArray keyFromHex(const QString &hex);
};
