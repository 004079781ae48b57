/*
 * Checks the update signature rules: `SignatureCheck::verify` must accept only a raw Ed25519
 * signature made by the matching key over exactly the given bytes, and `verifyFile` applies the
 * same rule to a file on disk. `keyFromHex` must turn exactly 64 hex digits into a 32-byte key.
 * `UpdateSettings::load` must take the public key from the installation's setting, or use the
 * built-in key when the setting is absent. Two throw-away keys supply both the good signatures and
 * the foreign ones.
 */
#include "support/TestEnvironment.h"
#include "support/ThrowAwayKey.h"
#include "update/SignatureCheck.h"
#include "update/UpdateSettings.h"

#include <QFile>
#include <QTest>

// Downloads count only with the maker's Ed25519 signature; the key may come from the
// installation's settings.
class tst_SignatureCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verify_data();
    void verify();
    void verifyFile();
    void keyFromHex_data();
    void keyFromHex();
    void installationKeyReplacesBuiltIn();

private:
    TestEnvironment m_env;
    ThrowAwayKey m_key;
    ThrowAwayKey m_otherKey;
};

void tst_SignatureCheck::initTestCase()
{
    // The rows signed with the other key only prove something if the two generated key pairs
    // really differ.
    QVERIFY(m_key.publicKey() != m_otherKey.publicKey());
}

void tst_SignatureCheck::verify_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("valid");

    const QByteArray program = QByteArrayLiteral("\x7f" "ELF neues Programm\0mit Nullbytes");
    const QByteArray signature = m_key.sign(program);
    QByteArray flipped = program;
    // XOR with 0x01 flips the lowest bit of byte 5, so the data differs from the signed program by
    // a single bit.
    flipped[5] = flipped[5] ^ 0x01;
    QByteArray badSignature = signature;
    // Flipping bit 6 of byte 10 keeps the signature at its full 64 bytes, so only its content is
    // wrong.
    badSignature[10] = badSignature[10] ^ 0x40;

    QTest::newRow("signed by the maker") << program << signature << m_key.publicKey() << true;
    QTest::newRow("empty file, signed") << QByteArray() << m_key.sign({}) << m_key.publicKey() << true;
    QTest::newRow("one bit of the file changed") << flipped << signature << m_key.publicKey() << false;
    QTest::newRow("one bit of the signature changed") << program << badSignature << m_key.publicKey() << false;
    QTest::newRow("signed with another key") << program << m_otherKey.sign(program) << m_key.publicKey() << false;
    QTest::newRow("signature missing") << program << QByteArray() << m_key.publicKey() << false;
    // Ed25519 signatures are 64 bytes, so 63 bytes and 65 bytes must both fail, even though the
    // leading bytes are the true signature.
    QTest::newRow("signature cut short") << program << signature.left(63) << m_key.publicKey() << false;
    QTest::newRow("signature too long") << program << signature + 'x' << m_key.publicKey() << false;
    // An empty key must reject even a correct signature; the damaged-setting case further down
    // relies on this rule.
    QTest::newRow("no key") << program << signature << QByteArray() << false;
    // The hex form of the same signature is 128 characters long, so the signature must be the raw
    // bytes, not text.
    QTest::newRow("signature as hex text") << program << signature.toHex() << m_key.publicKey() << false;
}

void tst_SignatureCheck::verify()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, key);
    QFETCH(bool, valid);
    QCOMPARE(SignatureCheck::verify(data, signature, key), valid);
}

void tst_SignatureCheck::verifyFile()
{
    const QString path = m_env.filePath(QStringLiteral("datei"));
    // 200000 bytes make the file much larger than the signature, so the whole file content has to
    // go into the check.
    const QByteArray content(200000, 'k');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(SignatureCheck::verifyFile(path, m_key.sign(content), m_key.publicKey()));
    QVERIFY(!SignatureCheck::verifyFile(path, m_key.sign(content + 'x'), m_key.publicKey()));
    // A missing file fails even against a signature over empty data, so a file that cannot be read
    // is not treated as empty.
    QVERIFY(!SignatureCheck::verifyFile(m_env.filePath(QStringLiteral("fehlt")), m_key.sign({}), m_key.publicKey()));
}

void tst_SignatureCheck::keyFromHex_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("accepted");
    // 32 bytes of 0xab give the 64-digit string "abab…ab", which the accepted rows must decode
    // back to those same 32 bytes.
    const QString good = QString::fromLatin1(QByteArray(32, '\xab').toHex());
    QTest::newRow("64 hex digits") << good << true;
    QTest::newRow("upper case") << good.toUpper() << true;
    QTest::newRow("one digit short") << good.left(63) << false;
    QTest::newRow("one digit more") << good + QLatin1Char('a') << false;
    QTest::newRow("not hex") << QString(good).replace(0, 1, QLatin1Char('g')) << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_SignatureCheck::keyFromHex()
{
    QFETCH(QString, hex);
    QFETCH(bool, accepted);
    const QByteArray key = SignatureCheck::keyFromHex(hex);
    // Any rejected text yields an empty array rather than a partly decoded key.
    QCOMPARE(key.size(), accepted ? 32 : 0);
    if (accepted)
        QCOMPARE(key, QByteArray(32, '\xab'));
}

void tst_SignatureCheck::installationKeyReplacesBuiltIn()
{
    // A null QVariant removes the setting, so `load` falls back to the program's built-in key.
    m_env.setSystemSetting(QStringLiteral("UpdatePublicKey"), QVariant());
    QCOMPARE(UpdateSettings::load().publicKey, UpdateSettings::builtInPublicKey());

    m_env.setSystemSetting(QStringLiteral("UpdatePublicKey"), m_key.publicHex());
    QCOMPARE(UpdateSettings::load().publicKey, m_key.publicKey());

    // A damaged key setting refuses everything rather than falling back to another key.
    m_env.setSystemSetting(QStringLiteral("UpdatePublicKey"), QStringLiteral("kein Schlüssel"));
    QVERIFY(UpdateSettings::load().publicKey.isEmpty());
    // The setting is removed again so the broken key does not remain in the shared environment.
    m_env.setSystemSetting(QStringLiteral("UpdatePublicKey"), QVariant());
}

QTEST_GUILESS_MAIN(tst_SignatureCheck)
#include "tst_SignatureCheck.moc"
