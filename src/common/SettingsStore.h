#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the program remembers per user between runs. The defaults are the controls' initial
// contents, so a value absent from the store leaves its control as it starts.
struct StoredSettings {
    QString link = QStringLiteral("ZirezIvaz"); // start database
    QString bacLink;                            // backup folder, ends in a separator
    bool load = false;                          // "Nach Programmstart sofort öffnen"
    bool autoBac = false;                       // automatic backup copy at program end
    bool bacDat = false;                        // date in front of the backup file name
    QString pruefModul;                         // last opened test module
    QString pruefModulBac;                      // folder for test-module copies
    QString msInnen = QStringLiteral("20");     // caliper extra test value "Innen mm"
    QString msTief = QStringLiteral("41,3");    // caliper extra test value "Tief mm"
    QStringList inspectors;                     // the inspector name list, list order
    QString inspectorField;                     // text of the inspector name field (starts empty)
    bool autoFilter = false;                    // "Messweiten automatisch"
    bool askReason = false;                     // ask for a reason when an instrument is deleted

    bool operator==(const StoredSettings &) const = default;
};

// Reads and writes the per-user settings key ("Software\Sarvik\Kalidor" on Windows, the
// per-user Sarvik/Kalidor.conf elsewhere), and the installation's database password.
class SettingsStore final {
public:
    static constexpr const char *Organisation = "Sarvik";
    static constexpr const char *Application = "Kalidor";

    // Reads every value present, in the store's order; absent values keep their defaults.
    // A store that cannot be read leaves every default.
    static StoredSettings load(QSettings &store);
    static StoredSettings load();
    // Writes the values the program keeps; a store that cannot be written is skipped.
    static void save(QSettings &store, const StoredSettings &settings);
    static void save(const StoredSettings &settings);

    // Removes every entry after the first that equals the first (exact comparison).
    static QStringList tidyInspectors(const QStringList &list);
    // A switch is on for any non-zero integer.
    static bool readSwitch(const QVariant &value);

    // A value of the installation (system scope: on Linux $XDG_CONFIG_DIRS/Sarvik/Kalidor.conf,
    // on Windows HKEY_LOCAL_MACHINE\Software\Sarvik\Kalidor); `fallback` when absent.
    static QVariant installationValue(const QString &key, const QVariant &fallback = {});
    static bool installationHas(const QString &key);
    // A value of a group of the user's own key, where an installation may give the default for
    // every user (the user's value first, then the installation's, then `fallback`).
    static QVariant userOrInstallationValue(const QString &group, const QString &key, const QVariant &fallback);

    // The one password of every database file of this installation: a system-scope setting
    // ("DatabasePassword"), on Linux read from $XDG_CONFIG_DIRS/Sarvik/Kalidor.conf.
    static QString databasePassword();
    static constexpr const char *DefaultDatabasePassword = "QTRXVZKW";
};
