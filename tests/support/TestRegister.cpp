#include "support/TestRegister.h"

#include "common/SettingsStore.h"
#include "register/NewRegister.h"

#include <QFile>
#include <QTemporaryDir>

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
