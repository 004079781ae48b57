#pragma once

#include <QString>
#include <QStringList>

// What the system's ODBC driver manager knows: the configured data sources and the settings of
// each, as its configuration (odbc.ini) holds them.
class OdbcCatalog final {
public:
    struct Sources {
        QStringList names; // system data sources first, then the user's
        QString error;     // the driver manager's message when it could not be asked
    };
    static Sources dataSources();

    // The data source's settings as "Name=Wert" lines (driver, description, database, …), the
    // driver first; empty for a name the configuration does not hold.
    static QStringList attributes(const QString &dataSource);
};
