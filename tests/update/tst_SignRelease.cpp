/*
 * Runs the release signing script as a separate process and checks its results against the
 * program's own signature check. The script makes a key file and prints the public key in hex,
 * signs each named file into a ".sig" beside it, and verifies files against a hex key. Each test
 * works in its own temporary folder, which is removed when the test ends.
 */
#include "support/FileConditions.h"
#include "update/SignatureCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The code stays -1 when the script does not finish or does not exit normally.
struct Output {
    int code = -1;
    QByteArray out;
};

// Runs scripts/sign-release with the tool of this build.
Output signRelease(const QStringList &arguments)
{
    // KALIDOR_SIGN tells the script which signing tool of this build to call.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KALIDOR_SIGN"), QStringLiteral(KALIDOR_SIGN_PATH));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SIGN_RELEASE_SCRIPT), arguments);
    // After 60 seconds without an end, an empty Output with code -1 comes back.
    if (!process.waitForFinished(60000))
        return {};
    // Only standard output is kept, since that is where the public key appears.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

} // namespace

// The maker's signing script: a throw-away key pair, release files signed with it, and the
// signatures accepted by the program's own check.
class tst_SignRelease : public QObject {
    Q_OBJECT
private slots:
    void signsWhatTheProgramAccepts();
    void keyFileIsPrivateAndNeverOverwritten();
    void verifyRefusesChangedFile();
};

void tst_SignRelease::signsWhatTheProgramAccepts()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("hersteller.key"));
    const Output made = signRelease({QStringLiteral("--new-key"), key});
    QCOMPARE(made.code, 0);
    // Trimmed standard output is the hex public key, which must decode to the key length the check
    // expects.
    const QByteArray publicKey = SignatureCheck::keyFromHex(QString::fromLatin1(made.out.trimmed()));
    QCOMPARE(publicKey.size(), SignatureCheck::PublicKeyBytes);
    // Asking the same key file for its public key again prints the same hex.
    QCOMPARE(signRelease({QStringLiteral("--public-key"), key}).out.trimmed(), made.out.trimmed());

    const QString program = dir.filePath(QStringLiteral("Kalidor"));
    const QString version = dir.filePath(QStringLiteral("Kalidorversion"));
    QVERIFY(writeBytes(program, QByteArray(100000, '\x7f')));
    QVERIFY(writeBytes(version, "3.0.4.0\nNeu: schnellere Listen\n"));
    // The key file comes first, followed by every file to sign.
    QCOMPARE(signRelease({key, program, version}).code, 0);
    for (const QString &file : {program, version}) {
        const QByteArray signature = readBytes(file + QStringLiteral(".sig"));
        QCOMPARE(signature.size(), SignatureCheck::SignatureBytes);
        QVERIFY(SignatureCheck::verify(readBytes(file), signature, publicKey));
    }
    // The script's own verify step accepts the pair as well.
    QCOMPARE(signRelease({QStringLiteral("--verify"), QString::fromLatin1(made.out.trimmed()), program, version}).code, 0);
}

void tst_SignRelease::keyFileIsPrivateAndNeverOverwritten()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("hersteller.key"));
    QCOMPARE(signRelease({QStringLiteral("--new-key"), key}).code, 0);
    // No group or other read or write bit may be set on the key file.
    QCOMPARE(QFileInfo(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                             | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    const QByteArray before = readBytes(key);
    // A second run on an existing key file must fail and leave its bytes as they were.
    QVERIFY(signRelease({QStringLiteral("--new-key"), key}).code != 0);
    QCOMPARE(readBytes(key), before);
    // A file that is no key signs nothing.
    const QString program = dir.filePath(QStringLiteral("Kalidor"));
    QVERIFY(writeBytes(program, "x"));
    QVERIFY(signRelease({program, program}).code != 0);
    // The failed run must not leave a signature file behind.
    QVERIFY(!QFileInfo::exists(program + QStringLiteral(".sig")));
}

void tst_SignRelease::verifyRefusesChangedFile()
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("hersteller.key"));
    const Output made = signRelease({QStringLiteral("--new-key"), key});
    const QString program = dir.filePath(QStringLiteral("Kalidor"));
    QVERIFY(writeBytes(program, "Programm"));
    QCOMPARE(signRelease({key, program}).code, 0);
    // Appending one byte is enough for verification to fail.
    QVERIFY(writeBytes(program, "Programm!"));
    QVERIFY(signRelease({QStringLiteral("--verify"), QString::fromLatin1(made.out.trimmed()), program}).code != 0);
}

QTEST_GUILESS_MAIN(tst_SignRelease)
#include "tst_SignRelease.moc"
