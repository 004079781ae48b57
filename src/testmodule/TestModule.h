#pragma once

#include "db/Connection.h"

#include <QObject>
#include <QSqlDatabase>
#include <memory>

// The open test module: the test-module connection and its check that the file holds the
// module's tables. Code that binds models to the connection clears them on aboutToClose().
class TestModule final : public QObject {
    Q_OBJECT
public:
    enum class Open { Opened, Missing, CannotOpen, FormatError };

    // The reason given for a damaged module, with the engine's findings.
    static QString damagedText(const QString &findings);

    explicit TestModule(QObject *parent = nullptr);
    ~TestModule() override;

    // Opens a module file (closing the one open); a file without the module's tables fails with
    // FormatError and leaves the module closed.
    Open open(const QString &path, const QString &password, QString *error = nullptr);
    void close();

    bool isOpen() const { return m_connection != nullptr; }
    QString path() const { return m_connection ? m_connection->path() : QString(); }
    QSqlDatabase db() const { return m_connection ? m_connection->db() : QSqlDatabase(); }
    int recordCount() const;

signals:
    void aboutToClose();
    void opened();
    void closed();

private:
    std::unique_ptr<Connection> m_connection;
};
