/*
 * A register counts as compatible exactly when one query on Schrott.ID_Schrott succeeds; any
 * failure of that query, logged through Sql::exec, means it is not.
 */
#include "register/RegisterStore.h"

#include "db/Sql.h"

#include <QSqlQuery>

bool RegisterStore::compatible(QSqlDatabase db)
{
    QSqlQuery probe(db);
    return Sql::exec(probe, QStringLiteral("SELECT ID_Schrott FROM Schrott"), "Verträglichkeit prüfen");
}
