/*
 * Creates a fresh register file or server database, points the controller at it and opens it as
 * the program does, then offers raw SQL helpers and a way to make the engine reject an operation
 * on a table.
 */
#include "support/OpenRegister.h"

#include "db/Sql.h"
#include "db/SqlDialect.h"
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
    // Success is judged by the session, not by the controller's call.
    return session.registerOpen();
}

bool OpenRegister::logIn(const QString &name, const QString &password)
{
    const bool ok = login.login(name, password);
    // Cleared even when the login fails; this also drops any answers the test had queued.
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
    // An invalid QVariant means the statement failed or returned no row; only the first column of
    // the first row is read.
    if (!Sql::exec(q, sql, "Teststatement") || !q.next())
        return {};
    return q.value(0);
}

bool OpenRegister::refuse(const QString &table, const QString &operation)
{
    // Table and operation are the test's own words; triggers are written for each engine.
    QSqlQuery q(data.db());
    if (SqlDialect::engineOf(data.db()) == SqlDialect::Engine::PostgreSQL) {
        return q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION kalidor_test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN RAISE EXCEPTION 'gesperrt'; END $$"))
               && q.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON \"%2\" FOR EACH ROW EXECUTE FUNCTION kalidor_test_refuse()")
                             .arg(operation, table));
    }
    // The trigger is named after the operation alone, and SQLite trigger names are unique per
    // database, so refusing the same operation on a second table fails here.
    return q.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON [%2] BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                      .arg(operation, table));
}
