/*
 * Checks the live Settings object together with a QSettings INI file. Setters send changed only
 * when a value really differs. load replaces every value and sends a single signal. save writes
 * the store keys that a later load reads back.
 */
#include "common/Settings.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// The live settings object: one change signal per real change, and the store's rules when it
// is read and written.
class tst_Settings : public QObject {
    Q_OBJECT
private slots:
    void changedOnlyOnRealChange();
    void loadReplacesEveryValue();
    void saveWritesWhatTheObjectHolds();

private:
    TestEnvironment m_env;
};

void tst_Settings::changedOnlyOnRealChange()
{
    Settings settings;
    QSignalSpy spy(&settings, &Settings::changed);
    // Both calls set values that a new object already holds, so neither sends a signal.
    settings.setStartDatabase(QStringLiteral("ZirezIvaz")); // the default: no change
    settings.setAutomaticBackup(false);
    QCOMPARE(spy.count(), 0);
    settings.setStartDatabase(QStringLiteral("/daten/Lager.czw"));
    settings.setAutomaticBackup(true);
    settings.setInspectors({QStringLiteral("Meier")});
    QCOMPARE(spy.count(), 3);
    // values() holds the same data under the store's field names: startDatabase as link and
    // automaticBackup as autoBac.
    QCOMPARE(settings.values().link, QStringLiteral("/daten/Lager.czw"));
    QVERIFY(settings.values().autoBac);
}

void tst_Settings::loadReplacesEveryValue()
{
    const QString file = m_env.filePath(QStringLiteral("laden.ini"));
    {
        QSettings store(file, QSettings::IniFormat);
        store.setValue(QStringLiteral("Link"), QStringLiteral("/stamm.czw"));
        store.setValue(QStringLiteral("AutoBac"), 5);
        store.setValue(QStringLiteral("Prüfer1"), QStringLiteral("Jürgen Müller"));
        store.setValue(QStringLiteral("PrüferA"), QStringLiteral("Jürgen Müller"));
    }
    Settings settings;
    // Set to something else first, so the test can see that load puts the default back.
    settings.setCaliperDepth(QStringLiteral("99")); // replaced by the default, as the store has none
    QSignalSpy spy(&settings, &Settings::changed);
    QSettings store(file, QSettings::IniFormat);
    settings.load(store);
    // One signal for the whole load, not one per value.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(settings.startDatabase(), QStringLiteral("/stamm.czw"));
    // A stored 5 reads as on.
    QVERIFY(settings.automaticBackup());
    QCOMPARE(settings.caliperDepth(), QStringLiteral("41,3"));
    // The first inspector and the last inspector are equal, so the name appears only once.
    QCOMPARE(settings.inspectors(), QStringList{QStringLiteral("Jürgen Müller")});
}

void tst_Settings::saveWritesWhatTheObjectHolds()
{
    const QString file = m_env.filePath(QStringLiteral("schreiben.ini"));
    // Removes any file left by an earlier run, so only the keys from this save are present.
    QFile::remove(file);
    Settings settings;
    settings.setBackupFolder(QStringLiteral("/sicherung/"));
    settings.setDateInBackupName(true);
    settings.setAutomaticRanges(true);
    settings.setAskDeletionReason(true);
    settings.setInspectorField(QStringLiteral("Thomas Schäfer"));
    {
        QSettings store(file, QSettings::IniFormat);
        settings.save(store);
    }
    QSettings back(file, QSettings::IniFormat);
    // Key names in the store: backupFolder goes under BacLink, dateInBackupName under BacDat as
    // "1", automaticRanges under AutoFilter, askDeletionReason under GrundFragen and
    // inspectorField under PrüferA.
    QCOMPARE(back.value(QStringLiteral("BacLink")).toString(), QStringLiteral("/sicherung/"));
    QCOMPARE(back.value(QStringLiteral("BacDat")).toString(), QStringLiteral("1"));
    QCOMPARE(back.value(QStringLiteral("AutoFilter")).toString(), QStringLiteral("1"));
    QCOMPARE(back.value(QStringLiteral("PrüferA")).toString(), QStringLiteral("Thomas Schäfer"));
    Settings reread;
    reread.load(back);
    QCOMPARE(reread.values().bacLink, settings.values().bacLink);
    QCOMPARE(reread.values().autoFilter, true);
    QCOMPARE(back.value(QStringLiteral("GrundFragen")).toString(), QStringLiteral("1"));
    QCOMPARE(reread.askDeletionReason(), true);
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_Settings.moc"
