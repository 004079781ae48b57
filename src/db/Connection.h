#pragma once

#include <QSqlDatabase>
#include <QString>

// One open database connection of the program, to a register (.czw) or test-module (.kbb)
// file. It owns its Qt connection name: destroying it closes and removes the connection.
// Clear every model and query bound to it before it goes.
class Connection final {
public:
    enum class Mode { ReadWrite, ReadOnly };

    Connection(QString connectionName, QString path, Mode mode);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    const QString &name() const { return m_name; }
    const QString &path() const { return m_path; }
    Mode mode() const { return m_mode; }
    bool readOnly() const { return m_mode == Mode::ReadOnly; }
    // Why a connection asked for writing is read-only (a write-protected file or folder); empty
    // when the program asked for reading itself or writes.
    const QString &readOnlyReason() const { return m_readOnlyReason; }
    void setReadOnlyReason(const QString &reason) { m_readOnlyReason = reason; }

private:
    QString m_name;
    QString m_path;
    Mode m_mode;
    QString m_readOnlyReason;
};
