#include "support/OpenRegister.h"

#include "db/Sql.h"
#include "support/TestRegister.h"

#include <QSqlQuery>

bool OpenRegister::open(const QString &name)
{
    path = TestRegister::fresh(dir.filePath(name));
    if (path.isEmpty())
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
    return Sql::exec(q, sql, "Teststatement");
}

QVariant OpenRegister::scalar(const QString &sql)
{
    QSqlQuery q(data.db());
    if (!Sql::exec(q, sql, "Teststatement") || !q.next())
        return {};
    return q.value(0);
}
