#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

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
    // Sets (or, with a null value, removes) a setting of the installation (system scope).
    void setSystemSetting(const QString &key, const QVariant &value);

private:
    QTemporaryDir m_dir;
};
