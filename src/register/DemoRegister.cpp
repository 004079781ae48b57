/*
 * Keeps one demo register in the user's application data folder; NewRegister::write creates it the
 * first time it is needed, and later calls reuse the file.
 */
#include "register/DemoRegister.h"

#include "register/NewRegister.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DemoRegister::path()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("Kalidor-Demo.czw"));
}

QString DemoRegister::ensure(const QString &password, QString *error)
{
    const QString file = path();
    // An existing file is returned as it is, without checking its content or its password.
    if (QFileInfo(file).isFile())
        return file;
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        if (error)
            *error = QStringLiteral("Ordner kann nicht angelegt werden: %1").arg(QFileInfo(file).absolutePath());
        return {};
    }
    // On failure, error keeps what NewRegister::write set and the result is empty.
    if (!NewRegister::write(file, password, error))
        return {};
    return file;
}
