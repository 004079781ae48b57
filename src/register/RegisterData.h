#pragma once

#include "db/Connection.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

class OverviewModel;
class QSqlQueryModel;

// The register connection and the register data sets bound to it: the overview query, the ID
// counters, the detail look-ups, the filter table and the master-data queries. Before the
// connection goes (closing, reopening read-only) every data set is cleared; code that binds
// models or queries of its own to the connection clears them on aboutToClose().
class RegisterData final : public QObject {
    Q_OBJECT
public:
    enum class Connect { Connected, Missing, CannotOpen };

    // Names of the data sets, in the order they are opened.
    static const QStringList &dataSetNames();

    explicit RegisterData(QObject *parent = nullptr);
    ~RegisterData() override;

    // Connects to a file, checking the installation's password. Closes what was open first.
    Connect connectTo(const QString &path, const QString &password, Connection::Mode mode = Connection::Mode::ReadWrite);
    // Reconnects to the same file in another mode (a read-only login); data sets open again if
    // they were open. False when the new connection fails: then nothing is connected.
    bool reconnect(Connection::Mode mode, const QString &password);
    // Opens every data set in order; stops at the first that fails and names it in *failed.
    bool openDataSets(QString *failed = nullptr);
    void closeDataSets();
    // Closes the data sets and the connection.
    void disconnect();

    bool connected() const { return m_connection != nullptr; }
    bool dataSetsOpen() const { return m_dataSetsOpen; }
    bool readOnly() const { return m_connection && m_connection->readOnly(); }
    QString path() const { return m_connection ? m_connection->path() : QString(); }
    QSqlDatabase db() const { return m_connection ? m_connection->db() : QSqlDatabase(); }

    // A master-data set by name; null while closed.
    QSqlQueryModel *dataSet(const QString &name) const;
    // The overview query ("Verwaltung"): the instrument records of the last search. It lives as
    // long as this object; it is empty while the data sets are closed.
    OverviewModel *overview() const { return m_overview.get(); }

signals:
    void aboutToClose();   // clear every model and query bound to the connection now
    void dataSetsOpened();
    void disconnected();

private:
    struct DataSet;
    std::unique_ptr<Connection> m_connection;
    std::vector<std::unique_ptr<DataSet>> m_dataSets;
    std::unique_ptr<OverviewModel> m_overview;
    bool m_dataSetsOpen = false;
};
