#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Conditions a register file meets outside the program: another program holding its lock,
// permissions, and the file's bytes to prove nothing was written.

// The SHA-256 of a file's bytes (empty when it cannot be read).
QByteArray fileDigest(const QString &path);

// Writes these bytes as the whole file; false when that fails.
bool writeBytes(const QString &path, const QByteArray &bytes);
// A file's bytes (empty when it cannot be read).
QByteArray readBytes(const QString &path);

// Sets a file's or folder's permission bits; false when that fails.
bool setFileMode(const QString &path, unsigned mode);

// Runs a piece of a test as an ordinary user: permissions mean nothing to root, and the tests
// run as root on the build machines. The effective user goes back at the end.
class AsOrdinaryUser {
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool m_switched = false;
};

// Another program's transaction on a file, outside the program's connections: "BEGIN EXCLUSIVE"
// keeps readers and writers out, "BEGIN IMMEDIATE" only writers.
class ForeignLock {
public:
    explicit ForeignLock(const QString &path, const char *begin = "BEGIN EXCLUSIVE");
    ~ForeignLock();
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;
    bool held() const { return m_held; }
    // Ends the transaction and closes the connection.
    void release();

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};
