#include "support/TestRegister.h"

#include "common/SettingsStore.h"
#include "db/ConnectionFactory.h"
#include "register/NewRegister.h"

#include "db/Sql.h"
#include "register/RegisterCopy.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

QString TestRegister::password()
{
    return QString::fromLatin1(SettingsStore::DefaultDatabasePassword);
}

bool TestRegister::create(const QString &path)
{
    static QTemporaryDir masterDir;
    static const QString master = [] {
        const QString file = masterDir.filePath(QStringLiteral("master.czw"));
        return NewRegister::write(file, password()) ? file : QString();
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

QString TestRegister::fresh(const QString &path)
{
    if (!onServer())
        return create(path) ? path : QString();
    // One register is copied to the server once; every fresh one is a copy of that database.
    static const QString master = []() -> QString {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("master.czw"));
        QString error;
        const auto database = TestServer::createDatabase(&error);
        if (!create(file) || !database || !RegisterCopy::convert(file, *database, password(), &error)) {
            qWarning("Testregister auf dem Server: %s", qPrintable(error));
            return {};
        }
        // A fresh register's log is empty, as a new file's is: the copy's own entry goes.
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
    }();
    if (master.isEmpty())
        return {};
    static int counter = 0;
    const QString name = QStringLiteral("%1_%2").arg(master).arg(++counter);
    QString error;
    auto maintenance = ConnectionFactory::openUnchecked(TestServer::uri(QStringLiteral("postgres")), Connection::Mode::ReadWrite, &error);
    if (!maintenance)
        return {};
    QSqlQuery q(maintenance->db());
    // Names made here of letters, digits and underscores only.
    if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, master))) {
        qWarning("Testregister auf dem Server: %s", qPrintable(q.lastError().text()));
        return {};
    }
    return TestServer::uri(name);
}
