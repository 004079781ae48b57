#include "support/TestRegister.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "common/Sodium.h"
#include "register/NewRegister.h"
#include "register/template/TemplateImage.h"

#include "db/Sql.h"
#include "register/RegisterCopy.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <sodium.h>

QString TestRegister::password()
{
    return QString::fromLatin1(SettingsStore::DefaultDatabasePassword);
}

namespace {

// An Argon2id hash with the smallest work the library allows: a login of a test register checks
// its password in a few milliseconds instead of the tenth of a second a user's hash costs. The
// hash has the form and the checking of any other; only its cost differs.
QString quickHash(const QString &password)
{
    const QByteArray secret = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.constData(), static_cast<unsigned long long>(secret.size()), crypto_pwhash_OPSLIMIT_MIN,
                          crypto_pwhash_MEMLIMIT_MIN)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

// The template written out as "Neue Datenbank" writes it, its default passwords hashed quickly.
bool writeMaster(const QString &file)
{
    Sodium::ensureInitialised();
    QFile out(file);
    const QByteArray image = TemplateImage::bytes();
    if (image.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(image) != image.size())
        return false;
    out.close();
    QString error;
    auto connection = ConnectionFactory::openUnchecked(file, Connection::Mode::ReadWrite, &error);
    if (!connection)
        return false;
    QSqlQuery q(connection->db());
    if (!Sql::exec(q, QStringLiteral("SELECT ID_User, Kennwort FROM Kenner"), "Testregister: Kennwörter"))
        return false;
    QList<QPair<qint64, QString>> users;
    while (q.next())
        users.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    for (const auto &[id, plain] : users) {
        if (plain.isEmpty())
            continue;
        QSqlQuery update(connection->db());
        if (!Sql::exec(update, QStringLiteral("UPDATE Kenner SET Kennwort = ? WHERE ID_User = ?"), {quickHash(plain), id},
                       "Testregister: Kennwörter"))
            return false;
    }
    // The password check, as every new register gets it; the passwords are hashes already.
    if (!NewRegister::seal(connection->db(), TestRegister::password(), &error)) {
        qWarning("Testregister: %s", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

bool TestRegister::create(const QString &path)
{
    static QTemporaryDir masterDir;
    static const QString master = [] {
        const QString file = masterDir.filePath(QStringLiteral("master.czw"));
        return writeMaster(file) ? file : QString();
    }();
    if (master.isEmpty())
        return false;
    QFile::remove(path);
    if (!QFile::copy(master, path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool TestRegister::onServer()
{
    return qEnvironmentVariable("KALIDOR_TEST_REGISTER") == QLatin1String("server");
}

namespace {

// Copies the master file onto a new database of the test server and empties the copy's log (a
// fresh register's log is empty, as a new file's is: the copy's own entry goes). Its name, or
// empty.
QString convertMaster()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("master.czw"));
    QString error;
    const auto database = TestServer::createDatabase(&error);
    if (!TestRegister::create(file) || !database || !RegisterCopy::convert(file, *database, TestRegister::password(), &error)) {
        qWarning("Testregister auf dem Server: %s", qPrintable(error));
        return {};
    }
    {
        auto c = ConnectionFactory::openUnchecked(*database, Connection::Mode::ReadWrite, &error);
        QSqlQuery q(c ? c->db() : QSqlDatabase());
        if (!c || !Sql::exec(q, QStringLiteral("DELETE FROM [Änderungsprotokoll]"), "Testregister: Protokoll leeren")
            || !Sql::exec(q, QStringLiteral("UPDATE Inc SET [ÄnderungsprotokollInc] = 0"), "Testregister: Protokoll leeren")) {
            qWarning("Testregister auf dem Server: Protokoll nicht geleert");
            return {};
        }
    }
    return QUrl(*database).path().mid(1);
}

// The master register on the server that every fresh one is copied from. A test run that names
// itself (KALIDOR_TEST_RUN, letters and digits; scripts/test sets it) makes it once for all its
// programs: the first program to ask makes it under the server's advisory lock while the others
// wait, and gives it its shared name only when it is whole. Without a run name each program makes
// its own.
QString serverMaster()
{
    QString run = qEnvironmentVariable("KALIDOR_TEST_RUN");
    run.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    if (run.isEmpty())
        return convertMaster();
    const QString shared = QStringLiteral("kt_master_%1").arg(run.left(40).toLower());
    QString error;
    auto maintenance = ConnectionFactory::openUnchecked(TestServer::uri(QStringLiteral("postgres")), Connection::Mode::ReadWrite, &error);
    if (!maintenance)
        return {};
    QSqlQuery q(maintenance->db());
    constexpr qint64 kLock = 0x4b616c69; // "Kali"
    if (!Sql::exec(q, QStringLiteral("SELECT pg_advisory_lock(?)"), {kLock}, "Testregister: warten"))
        return {};
    QString master;
    if (Sql::exec(q, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {shared}, "Testregister: suchen") && q.next()) {
        master = shared;
    } else if (const QString made = convertMaster(); !made.isEmpty()) {
        // Names made here of letters, digits and underscores only.
        if (q.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(made, shared)))
            master = shared;
        else
            qWarning("Testregister auf dem Server: %s", qPrintable(q.lastError().text()));
    }
    q.finish();
    Sql::exec(q, QStringLiteral("SELECT pg_advisory_unlock(?)"), {kLock}, "Testregister: freigeben");
    return master;
}

} // namespace

QString TestRegister::fresh(const QString &path)
{
    if (!onServer())
        return create(path) ? path : QString();
    // Every fresh register is a copy of the master database, made by the server file by file.
    static const QString master = serverMaster();
    if (master.isEmpty())
        return {};
    static int counter = 0;
    const QString name = QStringLiteral("kt_%1_%2_%3")
                             .arg(QCoreApplication::applicationName().toLower().remove(QRegularExpression(QStringLiteral("[^a-z0-9]"))))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++counter);
    QString error;
    auto maintenance = ConnectionFactory::openUnchecked(TestServer::uri(QStringLiteral("postgres")), Connection::Mode::ReadWrite, &error);
    if (!maintenance)
        return {};
    QSqlQuery q(maintenance->db());
    // Names made here of letters, digits and underscores only. The server copies the master's
    // files (a register is small; writing its every page into the log costs more).
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, master))) {
        qWarning("Testregister auf dem Server: %s", qPrintable(q.lastError().text()));
        return {};
    }
    return TestServer::uri(name);
}
