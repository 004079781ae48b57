/*
 * On destruction a connection is dropped from the watch, closed, and its Qt name unregistered.
 */
#include "db/Connection.h"

#include "db/ConnectionWatch.h"

Connection::Connection(QString connectionName, QString path, Mode mode)
    : m_name(std::move(connectionName)), m_path(std::move(path)), m_mode(mode)
{
}

Connection::~Connection()
{
    ConnectionWatch::instance().forget(m_name);
    {
        // The handle lives only in this block, so no copy of it remains when removeDatabase runs.
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        if (database.isOpen())
            database.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
