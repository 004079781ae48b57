/*
 * Tests for the module-file helpers, driven against real files in one temporary directory that
 * lasts for the whole test object. Most tests build a file with TestModuleFile::create, whose
 * empty return string means success, and then open it with TestModule::open using
 * TestRegister::password(). After opening, they inspect the tables through module.db() with plain
 * SQL. Other tests check the pure name helpers withSuffix and copyName, and that create and copy
 * never damage a file already at the target.
 */
#include "db/ConnectionFactory.h"
#include "support/TestRegister.h"
#include "testmodule/TestModule.h"
#include "testmodule/TestModuleFile.h"
#include "testmodule/TestModuleSchema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Test-module files: their tables, creating, opening and copying.
class tst_TestModuleFile : public QObject {
    Q_OBJECT
private slots:
    void suffix_data();
    void suffix();
    void newModuleHasItsTablesAndOneAddress();
    void firstIdentifiersAreOne();
    void createNeverReplaces();
    void openRefusesForeignFiles_data();
    void openRefusesForeignFiles();
    void copyNameAndSameDayReplacement();

private:
    // Shared by every test function, so each test uses its own file name (Neu, Ids, Da, Quelle,
    // Kopie and so on) to keep files from earlier tests out of the way.
    QTemporaryDir m_dir;
};

void tst_TestModuleFile::suffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // A name without the suffix gets ".kbb" appended. The "KBB" row shows the existing suffix is
    // matched without regard to case, and the "txt" row shows a different suffix is kept and
    // ".kbb" is added after it.
    QTest::newRow("plain") << "Prüfbericht 2012" << "Prüfbericht 2012.kbb";
    QTest::newRow("kbb") << "abc.kbb" << "abc.kbb";
    QTest::newRow("KBB") << "abc.KBB" << "abc.KBB";
    QTest::newRow("txt") << "abc.txt" << "abc.txt.kbb";
}

void tst_TestModuleFile::suffix()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(TestModuleFile::withSuffix(name), file);
}

void tst_TestModuleFile::newModuleHasItsTablesAndOneAddress()
{
    const QString path = m_dir.filePath(QStringLiteral("Neu.kbb"));
    // The five address values fill the address row. Telefon is not among them, which is why it is
    // checked as NULL below.
    const QString error = TestModuleFile::create(path, TestRegister::password(),
                                                 {QStringLiteral("Herr"), QStringLiteral("Jürgen"), QStringLiteral("Müller"),
                                                  QStringLiteral("70173 Stuttgart"), QStringLiteral("Königstraße 5")});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    TestModule module;
    QCOMPARE(module.open(path, TestRegister::password()), TestModule::Open::Opened);
    QSqlDatabase db = module.db();
    QStringList columns;
    const QSqlRecord records = db.record(QStringLiteral("Kalibrierliste"));
    for (int i = 0; i < records.count(); ++i)
        columns << records.fieldName(i);
    // The order of the columns matters, not only the set. The fixed indexes pin for example "1
    // Messwert" at 6 directly followed by "1B Messwert" at 7.
    QCOMPARE(columns, TestModuleSchema::recordColumns());
    QCOMPARE(columns.size(), 65);
    QCOMPARE(columns.at(6), QStringLiteral("1 Messwert"));
    QCOMPARE(columns.at(7), QStringLiteral("1B Messwert"));
    QCOMPARE(columns.at(36), QStringLiteral("Colorfeld1"));
    QCOMPARE(columns.at(64), QStringLiteral("Anwendername"));
    QCOMPARE(db.record(QStringLiteral("Referenzliste")).count(), 12);
    QCOMPARE(module.recordCount(), 0);
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Referenzliste")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The new file holds exactly one address row; the final !q.next() confirms there is no second
    // one.
    QVERIFY(q.exec(QStringLiteral("SELECT Anrede, Vorname, Nachname, Ort, Strasse, Telefon FROM Adresse")));
    QVERIFY(q.next());
    QCOMPARE(q.value(2).toString(), QStringLiteral("Müller"));
    QVERIFY(q.value(5).isNull());
    QVERIFY(!q.next());
    // Another installation cannot open it.
    TestModule other;
    // A wrong password gives CannotOpen, not FormatError, so a caller cannot tell it apart from an
    // unreadable file.
    QCOMPARE(other.open(path, QStringLiteral("ANDERES")), TestModule::Open::CannotOpen);
}

void tst_TestModuleFile::firstIdentifiersAreOne()
{
    const QString path = m_dir.filePath(QStringLiteral("Ids.kbb"));
    // An empty address list is still accepted by create.
    QVERIFY(TestModuleFile::create(path, TestRegister::password(), {}).isEmpty());
    TestModule module;
    QCOMPARE(module.open(path, TestRegister::password()), TestModule::Open::Opened);
    QSqlQuery q(module.db());
    // Only Kennung is given, so IDKB comes from the table itself.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Kalibrierliste (Kennung) VALUES ('MS 0001')")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Referenzliste ([Satz Nr]) VALUES ('1')")));
    QVERIFY(q.exec(QStringLiteral("SELECT IDKB FROM Kalibrierliste")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec(QStringLiteral("SELECT ReferenzID FROM Referenzliste")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // Numbers are never reused after a delete.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM Kalibrierliste")));
    // After the delete the table is empty, yet the new row gets 2 rather than 1. The counter
    // therefore survives deletes instead of following the highest remaining row.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Kalibrierliste (Kennung) VALUES ('MS 0002')")));
    QVERIFY(q.exec(QStringLiteral("SELECT IDKB FROM Kalibrierliste")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void tst_TestModuleFile::createNeverReplaces()
{
    const QString path = m_dir.filePath(QStringLiteral("Da.kbb"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("schon da");
    }
    // A non-empty error string is required when the path already exists, and the old bytes must
    // stay untouched.
    QVERIFY(!TestModuleFile::create(path, TestRegister::password(), {}).isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("schon da"));
    // QDir::Hidden is included so dot-prefixed leftovers also count. No name containing ".neu" may
    // remain after the refused create.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".neu")).size(), 0);
}

void tst_TestModuleFile::openRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("result");
    // "missing" creates nothing on disk, "text" writes plain bytes, and "register" writes a valid
    // file of the wrong kind.
    QTest::newRow("missing") << "missing" << int(TestModule::Open::Missing);
    QTest::newRow("text") << "text" << int(TestModule::Open::CannotOpen);
    QTest::newRow("register instead of module") << "register" << int(TestModule::Open::FormatError);
}

void tst_TestModuleFile::openRefusesForeignFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, result);
    const QString path = m_dir.filePath(kind + QStringLiteral(".kbb"));
    if (kind == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Modul");
    } else if (kind == QLatin1String("register")) {
        QVERIFY(TestRegister::create(path));
    }
    TestModule module;
    QCOMPARE(int(module.open(path, TestRegister::password())), result);
    // Whatever the failure, the module must not be left open.
    QVERIFY(!module.isOpen());
}

void tst_TestModuleFile::copyNameAndSameDayReplacement()
{
    // The copy name is the date as dd.MM.yyyy, an underscore, and the source's file name without
    // its directory.
    QCOMPARE(TestModuleFile::copyName(QStringLiteral("/a/Prüfbericht 2012.kbb"), QDate(2012, 12, 14)),
             QStringLiteral("14.12.2012_Prüfbericht 2012.kbb"));
    const QString source = m_dir.filePath(QStringLiteral("Quelle.kbb"));
    QVERIFY(TestModuleFile::create(source, TestRegister::password(), {}).isEmpty());
    const QString target = m_dir.filePath(QStringLiteral("Kopie.kbb"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The target already exists, so the copy below must overwrite it.
        f.write("erste Kopie");
    }
    QVERIFY(TestModuleFile::copy(source, target));
    QFile a(source), b(target);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
    // A failed copy leaves the earlier one.
    QVERIFY(!TestModuleFile::copy(m_dir.filePath(QStringLiteral("fehlt.kbb")), target));
    QCOMPARE(QFileInfo(target).size(), QFileInfo(source).size());
}

QTEST_GUILESS_MAIN(tst_TestModuleFile)
#include "tst_TestModuleFile.moc"
