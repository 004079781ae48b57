/*
 * Maps StoredSettings to fixed keys of a QSettings store and back. load overwrites only the fields
 * whose key is present and reads switches through readSwitch; save writes switches as 1 or 0, so
 * the two agree. Both tidy the inspector list with tidyInspectors. The overloads without a store
 * open the per-user key with system-scope fallbacks off. installationValue and installationHas
 * read the system scope only, and userOrInstallationValue reads the user scope with Qt's default
 * fallbacks.
 */
#include "common/SettingsStore.h"

#include <memory>

namespace {

// Numbered inspector keys in list order; save writes list position i to entry i.
const QString kInspectorKeys[] = {
    QStringLiteral("Prüfer1"), QStringLiteral("Prüfer2"), QStringLiteral("Prüfer3"),
    QStringLiteral("Prüfer4"), QStringLiteral("Prüfer5"),
};
// Key for the text of the inspector name field; load appends its value after the numbered names.
const QString kLastInspector = QStringLiteral("PrüferA");

// The per-user key only: values of the installation (system scope) never stand in for it.
std::unique_ptr<QSettings> userSettings()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QLatin1String(SettingsStore::Organisation),
                                             QLatin1String(SettingsStore::Application));
    // Without this, QSettings would return a system-scope value for a key the user has not set.
    store->setFallbacksEnabled(false);
    return store;
}

} // namespace

// A value is tried as an integer first, so "0" and 0 are off and "2" is on; text that is not a
// number, such as "true", falls through to QVariant::toBool.
bool SettingsStore::readSwitch(const QVariant &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        return number != 0;
    return value.toBool();
}

QStringList SettingsStore::tidyInspectors(const QStringList &list)
{
    if (list.isEmpty())
        return list;
    // Example: A, B, A, C becomes A, B, C; a repeated B would stay, because only the first entry
    // is compared.
    QStringList tidy{list.first()};
    for (qsizetype i = 1; i < list.size(); ++i)
        if (list[i] != list.first())
            tidy << list[i];
    return tidy;
}

StoredSettings SettingsStore::load(QSettings &store)
{
    StoredSettings s;
    // A store that is unreadable or malformed yields the defaults without touching any field.
    if (store.status() != QSettings::NoError)
        return s;
    auto text = [&store](const QString &key, QString &target) {
        if (store.contains(key))
            target = store.value(key).toString();
    };
    auto flag = [&store](const QString &key, bool &target) {
        if (store.contains(key))
            target = readSwitch(store.value(key));
    };
    text(QStringLiteral("Link"), s.link);
    text(QStringLiteral("BacLink"), s.bacLink);
    flag(QStringLiteral("Load"), s.load);
    flag(QStringLiteral("AutoBac"), s.autoBac);
    flag(QStringLiteral("BacDat"), s.bacDat);
    text(QStringLiteral("PruefModul"), s.pruefModul);
    text(QStringLiteral("PruefModulBac"), s.pruefModulBac);
    text(QStringLiteral("MSINNEN"), s.msInnen);
    text(QStringLiteral("MSTIEF"), s.msTief);
    for (const QString &key : kInspectorKeys)
        if (store.contains(key))
            s.inspectors << store.value(key).toString();
    // Example: Prüfer1 = A, Prüfer2 = B and PrüferA = A give A, B, A before tidying and A, B
    // after.
    if (store.contains(kLastInspector))
        s.inspectors << store.value(kLastInspector).toString();
    flag(QStringLiteral("AutoFilter"), s.autoFilter);
    flag(QStringLiteral("GrundFragen"), s.askReason);
    s.inspectors = tidyInspectors(s.inspectors);
    return s;
}

void SettingsStore::save(QSettings &store, const StoredSettings &settings)
{
    const QStringList inspectors = tidyInspectors(settings.inspectors);
    if (!store.isWritable())
        return;
    store.setValue(QStringLiteral("Link"), settings.link);
    store.setValue(QStringLiteral("BacLink"), settings.bacLink);
    store.setValue(QStringLiteral("Load"), settings.load ? 1 : 0);
    store.setValue(QStringLiteral("AutoBac"), settings.autoBac ? 1 : 0);
    store.setValue(QStringLiteral("BacDat"), settings.bacDat ? 1 : 0);
    store.setValue(QStringLiteral("PruefModul"), settings.pruefModul);
    store.setValue(QStringLiteral("PruefModulBac"), settings.pruefModulBac);
    store.setValue(QStringLiteral("MSTIEF"), settings.msTief);
    store.setValue(QStringLiteral("MSINNEN"), settings.msInnen);
    store.setValue(QStringLiteral("AutoFilter"), settings.autoFilter ? 1 : 0);
    store.setValue(QStringLiteral("GrundFragen"), settings.askReason ? 1 : 0);
    // An empty field leaves the stored last inspector as it was.
    if (!settings.inspectorField.isEmpty())
        store.setValue(kLastInspector, settings.inspectorField);
    // The numbered keys are written only when the tidied list holds three or more names, and then
    // at most the first five; numbered keys beyond the list keep their stored values.
    if (inspectors.size() > 2)
        for (qsizetype i = 0; i < inspectors.size() && i < 5; ++i)
            store.setValue(kInspectorKeys[i], inspectors[i]);
    store.sync();
}

StoredSettings SettingsStore::load()
{
    return load(*userSettings());
}

void SettingsStore::save(const StoredSettings &settings)
{
    save(*userSettings(), settings);
}

QVariant SettingsStore::installationValue(const QString &key, const QVariant &fallback)
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QLatin1String(Organisation),
                           QLatin1String(Application));
    return system.value(key, fallback);
}

bool SettingsStore::installationHas(const QString &key)
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QLatin1String(Organisation),
                           QLatin1String(Application));
    return system.contains(key);
}

// Qt's fallbacks stay on here, so a key missing from the user's group is looked up in the system
// scope before fallback is used.
QVariant SettingsStore::userOrInstallationValue(const QString &group, const QString &key, const QVariant &fallback)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(Organisation), QLatin1String(Application));
    store.beginGroup(group);
    return store.value(key, fallback);
}

QString SettingsStore::databasePassword()
{
    return installationValue(QStringLiteral("DatabasePassword"), QLatin1String(DefaultDatabasePassword)).toString();
}
