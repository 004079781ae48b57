#pragma once

#include <QSqlDatabase>
#include <QString>

// A write transaction that rolls back unless committed. It starts with BEGIN IMMEDIATE, so a
// transaction that reads before it writes (an ID counter) holds the write lock from the start.
class Transaction final {
public:
    enum class Kind {
        Write,    // holds the write lock from the start
        Snapshot, // reads one consistent state of the whole database, writes nothing
    };
    explicit Transaction(QSqlDatabase db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool active() const { return m_active; }
    bool commit();
    void rollback();
    const QString &error() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_error;
};
