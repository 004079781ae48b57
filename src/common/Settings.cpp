/*
 * Settings keeps one StoredSettings value and leaves reading and writing to SettingsStore.
 * setValues compares the whole struct, so loading unchanged values sends no changed().
 */
#include "common/Settings.h"

void Settings::setValues(const StoredSettings &values)
{
    if (m_values == values)
        return;
    m_values = values;
    emit changed();
}

void Settings::load()
{
    setValues(SettingsStore::load());
}

void Settings::load(QSettings &store)
{
    setValues(SettingsStore::load(store));
}

void Settings::save() const
{
    SettingsStore::save(m_values);
}

void Settings::save(QSettings &store) const
{
    SettingsStore::save(store, m_values);
}
