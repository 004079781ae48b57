#include "support/OpenRegister.h"

#include "support/TestRegister.h"

#include <QSqlQuery>

bool OpenRegister::open(const QString &name)
{
    path = dir.filePath(name);
    if (!TestRegister::create(path))
        return false;
    controller.setPasswordSource([] { return TestRegister::password(); });
    controller.setDirectPath(path);
    controller.open(RegisterController::Group::Direct);
    return session.registerOpen();
}

bool OpenRegister::logIn(const QString &name, const QString &password)
{
    const bool ok = login.login(name, password);
    prompter.clear();
    return ok;
}

bool OpenRegister::exec(const QString &sql)
{
    QSqlQuery q(data.db());
    return q.exec(sql);
}

QVariant OpenRegister::scalar(const QString &sql)
{
    QSqlQuery q(data.db());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}
