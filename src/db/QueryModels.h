#pragma once

#include <QSqlQuery>
#include <QSqlQueryModel>

// Lets go of a model's query before its connection closes. QSqlQueryModel::clear() keeps an
// empty result made by the connection's driver; once the connection is gone, that result points
// at a deleted driver and the next clear() or setQuery() would crash.
inline void releaseQuery(QSqlQueryModel &model)
{
    model.clear();
    model.setQuery(QSqlQuery());
}
