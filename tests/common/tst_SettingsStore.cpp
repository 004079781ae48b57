/*
 * Tests SettingsStore's load and save on an INI file named after the running test function, which
 * init removes first. load fills a StoredSettings with defaults for missing keys and creates no
 * file. save writes switches as 1 or 0. How it writes the inspector list and the inspector field
 * depends on the list's length after tidyInspectors. A store that cannot be written is left
 * unchanged and no exception is thrown. Each step opens its own QSettings through store(), so
 * every check reads what the file really holds.
 */
#include "common/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

// The per-user store as an INI file the test can look into.
class tst_SettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStartShowsDefaults();
    void valuesReadBack();
    void switchIsOnForAnyNonZero_data();
    void switchIsOnForAnyNonZero();
    void tidy_data();
    void tidy();
    void lastInspectorEqualToFirstLoadsOnce();
    void twoEntriesWriteOnlyLastInspector();
    void moreThanTwoEntriesWriteAtMostFive();
    void emptyFieldLeavesLastInspector();
    void unwritableStoreIsSkipped();
    void databasePasswordDefaultAndSystemValue();

private:
    std::unique_ptr<QSettings> store();
    TestEnvironment m_env;
    // Path of this test's INI file, set by init.
    QString m_file;
};

// Each call opens a new QSettings on the same file. A temporary one writes its changes when it is
// destroyed at the end of the statement, so the next call can read them.
std::unique_ptr<QSettings> tst_SettingsStore::store()
{
    return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
}

void tst_SettingsStore::init()
{
    // Data rows share the function name, and so the file, but init runs before each row and
    // removes the file again.
    m_file = m_env.filePath(QStringLiteral("%1.ini").arg(QLatin1String(QTest::currentTestFunction())));
    QFile::remove(m_file);
}

void tst_SettingsStore::firstStartShowsDefaults()
{
    const StoredSettings s = SettingsStore::load(*store());
    QCOMPARE(s.link, QStringLiteral("ZirezIvaz"));
    QCOMPARE(s.msInnen, QStringLiteral("20"));
    QCOMPARE(s.msTief, QStringLiteral("41,3"));
    QVERIFY(!s.load && !s.autoBac && !s.bacDat && !s.autoFilter);
    QVERIFY(s.bacLink.isEmpty() && s.pruefModul.isEmpty() && s.pruefModulBac.isEmpty());
    QVERIFY(s.inspectors.isEmpty());
    QVERIFY(s.inspectorField.isEmpty());
    // Loading from a missing file returns defaults without writing a file.
    QVERIFY(!QFile::exists(m_file)); // reading creates nothing
}

void tst_SettingsStore::valuesReadBack()
{
    StoredSettings s;
    s.link = QStringLiteral("/daten/Lager Süd.czw");
    s.bacLink = QStringLiteral("/sicherung/");
    s.load = true;
    s.autoBac = true;
    s.bacDat = false;
    s.pruefModul = QStringLiteral("/module/Prüfbericht 2026.kbb");
    s.pruefModulBac = QStringLiteral("/module/kopien");
    s.msInnen = QStringLiteral("25");
    s.msTief = QStringLiteral("50,5");
    s.autoFilter = true;
    SettingsStore::save(*store(), s);

    const StoredSettings back = SettingsStore::load(*store());
    // Every field that was written comes back equal through a fresh QSettings.
    QCOMPARE(back, s);
    // Switches are stored as integers, 1 for on and 0 for off.
    auto raw = store();
    QCOMPARE(raw->value(QStringLiteral("Load")).toString(), QStringLiteral("1"));
    QCOMPARE(raw->value(QStringLiteral("BacDat")).toString(), QStringLiteral("0"));
}

void tst_SettingsStore::switchIsOnForAnyNonZero_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("on");
    // Integers and numeric texts are both read as numbers: zero is off, and any other value,
    // negatives included, is on.
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("7") << QVariant(7) << true;
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("text 2") << QVariant(QStringLiteral("2")) << true;
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
}

void tst_SettingsStore::switchIsOnForAnyNonZero()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, on);
    store()->setValue(QStringLiteral("AutoBac"), stored);
    QCOMPARE(SettingsStore::load(*store()).autoBac, on);
}

// Only later copies of the first entry are removed, and letter case counts. A, B, A, A becomes A,
// B, while a repeated second entry stays.
void tst_SettingsStore::tidy_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("tidy");
    QTest::newRow("empty") << QStringList{} << QStringList{};
    QTest::newRow("first repeated") << QStringList{"Meier", "Schulz", "Meier", "Meier"} << QStringList{"Meier", "Schulz"};
    QTest::newRow("other duplicates stay") << QStringList{"Meier", "Schulz", "Schulz"}
                                           << QStringList{"Meier", "Schulz", "Schulz"};
    QTest::newRow("case counts") << QStringList{"Meier", "meier"} << QStringList{"Meier", "meier"};
}

void tst_SettingsStore::tidy()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, tidy);
    QCOMPARE(SettingsStore::tidyInspectors(list), tidy);
}

void tst_SettingsStore::lastInspectorEqualToFirstLoadsOnce()
{
    {
        auto s = store();
        s->setValue(QStringLiteral("Prüfer1"), QStringLiteral("Jürgen Müller"));
        s->setValue(QStringLiteral("Prüfer2"), QStringLiteral("Sabine Weiß"));
        s->setValue(QStringLiteral("PrüferA"), QStringLiteral("Jürgen Müller"));
    }
    // A PrüferA equal to Prüfer1 is not added again, so the list keeps the two numbered names in
    // their order.
    QCOMPARE(SettingsStore::load(*store()).inspectors, (QStringList{"Jürgen Müller", "Sabine Weiß"}));
}

void tst_SettingsStore::twoEntriesWriteOnlyLastInspector()
{
    {
        auto s = store();
        s->setValue(QStringLiteral("Prüfer1"), QStringLiteral("alt 1"));
        s->setValue(QStringLiteral("Prüfer2"), QStringLiteral("alt 2"));
    }
    StoredSettings s;
    s.inspectors = {QStringLiteral("Neu 1"), QStringLiteral("Neu 2")};
    s.inspectorField = QStringLiteral("Thomas Schäfer");
    SettingsStore::save(*store(), s);
    auto raw = store();
    // With exactly two inspectors, save writes only the field under PrüferA. The numbered keys
    // keep their old values and no third key is added.
    QCOMPARE(raw->value(QStringLiteral("PrüferA")).toString(), QStringLiteral("Thomas Schäfer"));
    QCOMPARE(raw->value(QStringLiteral("Prüfer1")).toString(), QStringLiteral("alt 1"));
    QCOMPARE(raw->value(QStringLiteral("Prüfer2")).toString(), QStringLiteral("alt 2"));
    QVERIFY(!raw->contains(QStringLiteral("Prüfer3")));
}

void tst_SettingsStore::moreThanTwoEntriesWriteAtMostFive()
{
    store()->setValue(QStringLiteral("Prüfer5"), QStringLiteral("bleibt nicht"));
    StoredSettings s;
    s.inspectors = {"A", "B", "A", "C", "D", "E", "F", "G"}; // tidied to A B C D E F G
    // The tidied list has seven names. Only the first five are written, to Prüfer1 through
    // Prüfer5, which replaces the older Prüfer5; nothing goes to Prüfer6.
    SettingsStore::save(*store(), s);
    auto raw = store();
    const QStringList expected{"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(raw->value(QStringLiteral("Prüfer%1").arg(i + 1)).toString(), expected[i]);
    QVERIFY(!raw->contains(QStringLiteral("Prüfer6")));
    QVERIFY(!raw->contains(QStringLiteral("PrüferA"))); // the field was empty
}

void tst_SettingsStore::emptyFieldLeavesLastInspector()
{
    store()->setValue(QStringLiteral("PrüferA"), QStringLiteral("Özlem Bäumer"));
    StoredSettings s = SettingsStore::load(*store());
    // A store that holds only PrüferA loads that name as the single inspector.
    QCOMPARE(s.inspectors, QStringList{QStringLiteral("Özlem Bäumer")});
    s.inspectorField.clear();
    SettingsStore::save(*store(), s);
    // An empty field writes nothing, so the stored PrüferA stays.
    QCOMPARE(store()->value(QStringLiteral("PrüferA")).toString(), QStringLiteral("Özlem Bäumer"));
}

void tst_SettingsStore::unwritableStoreIsSkipped()
{
    store()->setValue(QStringLiteral("Link"), QStringLiteral("/alt.czw"));
    QFile::setPermissions(m_file, QFile::ReadOwner);
    if (QFileInfo(m_file).isWritable())
        QSKIP("running with rights that ignore file permissions");
    StoredSettings s;
    s.link = QStringLiteral("/neu.czw");
    SettingsStore::save(*store(), s); // must neither throw nor write
    // The old value still being there shows that nothing was written.
    QCOMPARE(store()->value(QStringLiteral("Link")).toString(), QStringLiteral("/alt.czw"));
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
}

void tst_SettingsStore::databasePasswordDefaultAndSystemValue()
{
    // With no value set through the environment, a built-in default comes back.
    QCOMPARE(SettingsStore::databasePassword(), QStringLiteral("QTRXVZKW"));
    m_env.setDatabasePassword(QStringLiteral("anders"));
    // A value set through TestEnvironment takes precedence over the default.
    QCOMPARE(SettingsStore::databasePassword(), QStringLiteral("anders"));
    // Leaves the value equal to the default again when the test ends.
    m_env.setDatabasePassword(QStringLiteral("QTRXVZKW"));
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_SettingsStore.moc"
