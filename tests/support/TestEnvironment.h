#pragma once

#include <QString>
#include <QTemporaryDir>

// Sends the per-user and the system settings of a test program to a temporary folder, so
// tests never touch real settings. Create one at the start of initTestCase().
class TestEnvironment final {
public:
    TestEnvironment();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Empties the per-user settings (a "first start").
    void clearUserSettings();
    // Sets the installation's database password (system scope).
    void setDatabasePassword(const QString &password);

private:
    QTemporaryDir m_dir;
};
