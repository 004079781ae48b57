// kalidor_sign: the maker's tool for release signatures. Makes the key pair, signs the files
// of a release (each FILE gets FILE.sig beside it, a detached Ed25519 signature) and checks
// them. The secret key stays with the maker; only the public key goes into the program.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>
#include <sodium.h>

namespace {

// Prints the four forms of the call and returns 2, so a wrong call gives a different exit code
// from a failed step, which returns 1 through fail().
int usage()
{
    std::fprintf(stderr, "Aufruf: kalidor_sign --new-key SCHLÜSSELDATEI   (neues Schlüsselpaar, zeigt den öffentlichen Schlüssel)\n"
                         "        kalidor_sign --public-key SCHLÜSSELDATEI\n"
                         "        kalidor_sign SCHLÜSSELDATEI DATEI...      (schreibt DATEI.sig)\n"
                         "        kalidor_sign --verify ÖFFENTLICHER_SCHLÜSSEL DATEI...\n");
    return 2;
}

// Writes the message to stderr as UTF-8 and returns 1; callers either return this value at once or
// keep it as their overall result.
int fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return 1;
}

// The secret key file holds the 32-byte seed as 64 hex digits.
bool readKeys(const QString &path, QByteArray &publicKey, QByteArray &secretKey)
{
    // The file text is trimmed before decoding, so the newline that newKey() writes after the
    // digits is accepted; anything that does not decode to exactly crypto_sign_SEEDBYTES bytes
    // gives false.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    QByteArray seed = QByteArray::fromHex(text.trimmed());
    // The raw hex text is wiped as soon as it has been decoded.
    sodium_memzero(text.data(), static_cast<size_t>(text.size()));
    if (seed.size() != crypto_sign_SEEDBYTES)
        return false;
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    // The key pair is derived from the seed alone, so the same key file always gives the same
    // public key.
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                             reinterpret_cast<unsigned char *>(secretKey.data()),
                             reinterpret_cast<const unsigned char *>(seed.constData()));
    sodium_memzero(seed.data(), static_cast<size_t>(seed.size()));
    return true;
}

int newKey(const QString &path)
{
    // An existing file is refused here; the NewOnly flag below also makes the open fail if the
    // file appears in between.
    if (QFile::exists(path))
        return fail(QStringLiteral("Die Schlüsseldatei besteht schon und wird nicht überschrieben: %1").arg(path));
    QByteArray seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), static_cast<size_t>(seed.size()));
    // Readable for the maker only, from the moment it exists.
    QFile file(path);
    QByteArray text = seed.toHex() + '\n';
    // The owner-only permissions are passed to open(), so the file is created with them rather
    // than changed afterwards.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(text) == text.size() && file.flush();
    // Both buffers are wiped before the write result is checked, so the seed is cleared on the
    // failure path too.
    sodium_memzero(seed.data(), static_cast<size_t>(seed.size()));
    sodium_memzero(text.data(), static_cast<size_t>(text.size()));
    file.close();
    if (!written)
        return fail(QStringLiteral("Die Schlüsseldatei kann nicht geschrieben werden: %1").arg(path));
    QByteArray publicKey, secretKey;
    // The key is read back from disk, so the printed public key comes from the file as written and
    // a file that does not read back is reported.
    if (!readKeys(path, publicKey, secretKey))
        return fail(QStringLiteral("Die Schlüsseldatei kann nicht gelesen werden: %1").arg(path));
    std::printf("%s\n", publicKey.toHex().constData());
    return 0;
}

int sign(const QString &keyPath, const QStringList &files)
{
    QByteArray publicKey, secretKey;
    if (!readKeys(keyPath, publicKey, secretKey))
        return fail(QStringLiteral("Keine gültige Schlüsseldatei: %1").arg(keyPath));
    // Stops at the first unreadable file or unwritable signature; files handled before it already
    // have their .sig.
    for (const QString &path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Datei nicht lesbar: %1").arg(path));
        const QByteArray data = in.readAll();
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        // QSaveFile writes to a temporary file and replaces FILE.sig only on commit(), so an
        // existing signature is swapped whole or left as it was.
        QSaveFile out(path + QStringLiteral(".sig"));
        if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
            return fail(QStringLiteral("Signatur nicht schreibbar: %1.sig").arg(path));
        std::printf("%s.sig\n", qUtf8Printable(path));
    }
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    return 0;
}

int verify(const QString &publicHex, const QStringList &files)
{
    const QByteArray publicKey = QByteArray::fromHex(publicHex.toLatin1());
    // Both checks are needed: QByteArray::fromHex skips characters that are not hex digits, so the
    // text must also be exactly 64 characters long.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || publicHex.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return fail(QStringLiteral("Kein gültiger öffentlicher Schlüssel (64 Hexziffern)."));
    int result = 0;
    for (const QString &path : files) {
        QFile in(path), sig(path + QStringLiteral(".sig"));
        if (!in.open(QIODevice::ReadOnly) || !sig.open(QIODevice::ReadOnly)) {
            // Unlike sign(), a failure is recorded and the loop goes on, so every file is reported
            // and the exit code is 1 if any file failed.
            result = fail(QStringLiteral("Datei oder Signatur nicht lesbar: %1").arg(path));
            continue;
        }
        const QByteArray data = in.readAll();
        const QByteArray signature = sig.readAll();
        // A signature file of the wrong length is rejected before libsodium is called, through the
        // short-circuit of &&.
        const bool valid = signature.size() == crypto_sign_BYTES
            && crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                           reinterpret_cast<const unsigned char *>(data.constData()),
                                           static_cast<unsigned long long>(data.size()),
                                           reinterpret_cast<const unsigned char *>(publicKey.constData()))
                == 0;
        if (!valid)
            result = fail(QStringLiteral("Signatur ungültig: %1").arg(path));
        else
            std::printf("gültig: %s\n", qUtf8Printable(path));
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // libsodium must be initialised before randombytes_buf() or any signing call.
    if (sodium_init() < 0)
        return fail(QStringLiteral("libsodium kann nicht gestartet werden."));
    // mid(1) drops the program name; the checks below are tried in order, and the first one that
    // matches decides the action.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--new-key"))
        return newKey(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("--public-key")) {
        QByteArray publicKey, secretKey;
        if (!readKeys(args[1], publicKey, secretKey))
            return fail(QStringLiteral("Keine gültige Schlüsseldatei: %1").arg(args[1]));
        std::printf("%s\n", publicKey.toHex().constData());
        return 0;
    }
    if (args.size() >= 3 && args[0] == QLatin1String("--verify"))
        return verify(args[1], args.mid(2));
    // Any first argument not starting with "--" is taken as a key path, so "kalidor_sign key.txt
    // a.zip" signs a.zip; "--verify" with a key but no file falls through to usage().
    if (args.size() >= 2 && !args[0].startsWith(QLatin1String("--")))
        return sign(args[0], args.mid(1));
    return usage();
}
