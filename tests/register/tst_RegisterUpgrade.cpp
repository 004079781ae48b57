/*
 * Checks RegisterUpgrade::run, which adds the missing parts of an older register schema to an open
 * connection and reports the parts it applied. Each test creates a fresh register named after the
 * test function. makeOlder removes chosen columns, rows, tables or an index to fake an older file,
 * then the test runs the upgrade. The tests check the applied list, the restored data, and a
 * SHA-256 digest of the whole file that proves whether any byte changed. A failed or read-only run
 * must leave the file as it was. A current file, or a second run, must apply nothing.
 */
#include "db/ConnectionFactory.h"
#include "db/SqlDialect.h"
#include "register/RegisterUpgrade.h"
#include "support/TestRegister.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Older register files are brought up to the schema once, completely or not at all.
class tst_RegisterUpgrade : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void currentFileNeedsNothing();
    void olderFileGetsEveryPiece();
    void onlyTheMissingPieceIsAdded_data();
    void onlyTheMissingPieceIsAdded();
    void failureLeavesTheFileAsItWas();
    void readOnlyConnectionChangesNothing();
    void readOnlyFileOpensWithoutTheSpeedIndex();

private:
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    void makeOlder(const QStringList &remove);
    QByteArray digest();
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<Connection> m_connection;
};

void tst_RegisterUpgrade::init()
{
    // The file is named after the running test, for example olderFileGetsEveryPiece.czw, so no
    // test reuses another's file.
    m_file = m_dir.filePath(QStringLiteral("%1.czw").arg(QLatin1String(QTest::currentTestFunction())));
    QVERIFY(TestRegister::create(m_file));
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(m_connection);
}

void tst_RegisterUpgrade::cleanup()
{
    m_connection.reset();
}

void tst_RegisterUpgrade::exec(const QString &sql)
{
    QSqlQuery q(m_connection->db());
    // On failure the SQL text is printed with the driver's error.
    QVERIFY2(q.exec(sql), qPrintable(sql + QLatin1String(": ") + q.lastError().text()));
}

QVariant tst_RegisterUpgrade::scalar(const QString &sql)
{
    QSqlQuery q(m_connection->db());
    // Gives an invalid QVariant when the statement fails or returns no row; toInt on it yields 0.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

QByteArray tst_RegisterUpgrade::digest()
{
    QFile f(m_file);
    f.open(QIODevice::ReadOnly);
    // Hashes the whole file, so any write to the file changes the digest.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Turns the fresh register into a file of an older layout.
void tst_RegisterUpgrade::makeOlder(const QStringList &remove)
{
    // Each known name removes one piece, and names not listed here are ignored. The
    // Änderungsprotokoll entry removes both the table and the counter column in Inc.
    if (remove.contains(QLatin1String("ID_Adresse")))
        exec(QStringLiteral("ALTER TABLE Verwaltung DROP COLUMN ID_Adresse"));
    if (remove.contains(QLatin1String("Telefon")))
        exec(QStringLiteral("ALTER TABLE Adressen DROP COLUMN Telefon"));
    if (remove.contains(QLatin1String("Adresse 0")))
        exec(QStringLiteral("DELETE FROM Adressen WHERE Adressen_inc = 0"));
    if (remove.contains(QLatin1String("Einstellung")))
        exec(QStringLiteral("DROP TABLE Einstellung"));
    if (remove.contains(QLatin1String("Index besonders")))
        exec(QStringLiteral("DROP INDEX Verwaltung_Kennung_besonders"));
    if (remove.contains(QLatin1String("Kalibrierhistorie")))
        exec(QStringLiteral("DROP TABLE Kalibrierhistorie"));
    if (remove.contains(QStringLiteral("Änderungsprotokoll"))) {
        exec(QStringLiteral("DROP TABLE [Änderungsprotokoll]"));
        exec(QStringLiteral("ALTER TABLE Inc DROP COLUMN [ÄnderungsprotokollInc]"));
    }
}

void tst_RegisterUpgrade::currentFileNeedsNothing()
{
    const QByteArray before = digest();
    // Running on a fresh, current file must report success with nothing applied and leave the file
    // unchanged.
    const auto result = RegisterUpgrade::run(m_connection->db());
    QVERIFY(result.ok);
    QVERIFY(result.applied.isEmpty());
    QCOMPARE(digest(), before);
}

void tst_RegisterUpgrade::olderFileGetsEveryPiece()
{
    makeOlder({"ID_Adresse", "Telefon", "Adresse 0", "Einstellung", "Kalibrierhistorie", "Änderungsprotokoll"});
    const auto result = RegisterUpgrade::run(m_connection->db());
    QVERIFY2(result.ok, qPrintable(result.error));
    // The applied names follow the order in which run adds the pieces. The change log adds two:
    // the table and the Inc column.
    QCOMPARE(result.applied, (QStringList{"Verwaltung.ID_Adresse", "Adressen.Telefon", "Adressen 0", "Einstellung",
                                          "Kalibrierhistorie", "Änderungsprotokoll", "Inc.ÄnderungsprotokollInc"}));
    // The history with its index for the read of one instrument.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Kalibrierhistorie")).toInt(), 0);
    QVERIFY(SqlDialect::hasIndex(m_connection->db(), QStringLiteral("Kalibrierhistorie_Kennung_Datum")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT [ÄnderungsprotokollInc] FROM Inc")).toInt(), 0);
    // The re-added ID_Adresse column is filled with 0 in 8 rows.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE ID_Adresse = 0")).toInt(), 8);
    QCOMPARE(scalar(QStringLiteral("SELECT Anrede || '|' || Vorname || '|' || Name || '|' || Ort || '|' || Strasse || '|' || Telefon "
                                   "FROM Adressen WHERE Adressen_inc = 0")).toString(),
             QStringLiteral("_|_|_ |_|_| ."));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Einstellung")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT Daten_ID || '|' || [1u1] || '|' || Innen || '|' || Tief FROM Einstellung ORDER BY Daten_ID")).toString(),
             QStringLiteral("1|0|20|41,3"));
    // A second opening changes nothing.
    const QByteArray after = digest();
    const auto again = RegisterUpgrade::run(m_connection->db());
    QVERIFY(again.ok);
    QVERIFY(again.applied.isEmpty());
    QCOMPARE(digest(), after);
}

void tst_RegisterUpgrade::onlyTheMissingPieceIsAdded_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("applied");
    QTest::newRow("only Einstellung") << QStringList{"Einstellung"} << QStringList{"Einstellung"};
    QTest::newRow("only the placeholder address") << QStringList{"Adresse 0"} << QStringList{"Adressen 0"};
    QTest::newRow("only Telefon") << QStringList{"Telefon"} << QStringList{"Adressen.Telefon"};
    QTest::newRow("repair addresses") << QStringList{"ID_Adresse"} << QStringList{"Verwaltung.ID_Adresse"};
    QTest::newRow("index of unusual identifiers") << QStringList{"Index besonders"} << QStringList{"Index besondere Kennungen"};
    QTest::newRow("only the history") << QStringList{"Kalibrierhistorie"} << QStringList{"Kalibrierhistorie"};
    QTest::newRow("change log") << QStringList{"Änderungsprotokoll"}
                                << QStringList{"Änderungsprotokoll", "Inc.ÄnderungsprotokollInc"};
}

void tst_RegisterUpgrade::onlyTheMissingPieceIsAdded()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, applied);
    // The third sample keeps its repair address unless the column itself was missing.
    makeOlder(missing);
    const auto result = RegisterUpgrade::run(m_connection->db());
    QVERIFY(result.ok);
    QCOMPARE(result.applied, applied);
    // Only when ID_Adresse was not dropped can sample 3 still have its old value, 22.
    if (!missing.contains(QLatin1String("ID_Adresse")))
        QCOMPARE(scalar(QStringLiteral("SELECT ID_Adresse FROM Verwaltung WHERE ID_Verwaltung = 3")).toInt(), 22);
    // Adressen must end with 4 rows in every case. When Adresse 0 was deleted, the upgrade brings
    // the count back to 4.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Adressen")).toInt(), 4);
}

void tst_RegisterUpgrade::failureLeavesTheFileAsItWas()
{
    // Something named Einstellung that is no table: creating the table fails after the
    // earlier pieces already ran inside the transaction.
    makeOlder({"ID_Adresse", "Einstellung"});
    // A view named Einstellung takes the table's name, so creating the table fails.
    exec(QStringLiteral("CREATE VIEW Einstellung AS SELECT 1 AS x"));
    // The digest is taken with the view in place, so the compare shows the failed run left the
    // file as it stood before run.
    const QByteArray before = digest();
    const auto result = RegisterUpgrade::run(m_connection->db());
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // The ID_Adresse column added earlier in the same run is gone again, so the earlier pieces
    // were rolled back with the failure.
    QVERIFY(!RegisterUpgrade::hasColumn(m_connection->db(), QStringLiteral("Verwaltung"), QStringLiteral("ID_Adresse")));
    QCOMPARE(digest(), before);
}

void tst_RegisterUpgrade::readOnlyConnectionChangesNothing()
{
    makeOlder({"Telefon"});
    // Reopens the file read-only. A missing Telefon column must be added, which cannot be done
    // without writing, so run reports failure.
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadOnly, TestRegister::password());
    const QByteArray before = digest();
    const auto result = RegisterUpgrade::run(m_connection->db());
    QVERIFY(!result.ok);
    QCOMPARE(digest(), before);
}

// The index of unusual identifiers only makes long lists come faster: a file that cannot be
// written opens without it.
void tst_RegisterUpgrade::readOnlyFileOpensWithoutTheSpeedIndex()
{
    makeOlder({"Index besonders"});
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(m_connection);
    const QByteArray before = digest();
    const auto result = RegisterUpgrade::run(m_connection->db());
    QVERIFY2(result.ok, qPrintable(result.error));
    // Unlike the missing Telefon column, a missing speed index is skipped: the run succeeds and
    // applies nothing.
    QVERIFY(result.applied.isEmpty());
    QCOMPARE(digest(), before);
}

QTEST_GUILESS_MAIN(tst_RegisterUpgrade)
#include "tst_RegisterUpgrade.moc"
