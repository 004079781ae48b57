/*
 * Points QStandardPaths at its test locations and every QSettings scope and format at subfolders
 * of one temporary folder, then writes the application's settings directly, as a test needs them
 * before the program reads them.
 */
#include "support/TestEnvironment.h"

#include "common/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

TestEnvironment::TestEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(m_dir.path()).mkpath(QStringLiteral("user"));
    QDir(m_dir.path()).mkpath(QStringLiteral("system"));
    // Both formats and both scopes are redirected, so a QSettings of either kind lands here;
    // QSettings objects made before this constructor keep their old paths.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.filePath(QStringLiteral("system")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_dir.filePath(QStringLiteral("system")));
}

void TestEnvironment::clearUserSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(SettingsStore::Organisation),
                    QLatin1String(SettingsStore::Application));
    store.clear();
    // sync() writes the change out at once, so the next QSettings opened on these files sees it.
    store.sync();
}

void TestEnvironment::setDatabasePassword(const QString &password)
{
    QSettings store(QSettings::NativeFormat, QSettings::SystemScope, QLatin1String(SettingsStore::Organisation),
                    QLatin1String(SettingsStore::Application));
    store.setValue(QStringLiteral("DatabasePassword"), password);
    store.sync();
}

void TestEnvironment::setSystemSetting(const QString &key, const QVariant &value)
{
    QSettings store(QSettings::NativeFormat, QSettings::SystemScope, QLatin1String(SettingsStore::Organisation),
                    QLatin1String(SettingsStore::Application));
    if (value.isNull())
        store.remove(key);
    else
        store.setValue(key, value);
    store.sync();
}
