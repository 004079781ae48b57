/*
 * Tests the register's change log, each test on a fresh register file. Entries go in through
 * ChangeLog::append inside a Transaction and are read back with plain SQL or walked with
 * ChangeLogVerifier. init() opens a read-write connection and sets the actor, user 1 "Admin",
 * which appended entries record; cleanup() closes the connection and clears the actor. The helpers
 * scalar() and exec() run ad-hoc statements on that same connection. appendMany() fills the log in
 * batches so the verifier has long chains to walk. Several tests then alter rows directly and
 * check which entry the verifier names and what it says.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogVerifier.h"
#include "support/SqlCheck.h"
#include "support/TestRegister.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

class tst_ChangeLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryCarriesWhoWhereWhatAndItsHash();
    void serialisationIsUnambiguous_data();
    void serialisationIsUnambiguous();
    void rolledBackChangeLeavesNoEntry();
    void measurementPauseIsScoped();
    void chainHoldsOverThousandsOfEntries();
    void verifyingReportsProgressAndStops();
    void tamperingBreaksTheChainAtTheRightEntry_data();
    void tamperingBreaksTheChainAtTheRightEntry();
    void instrumentValueChangedWithoutEntryIsNamed_data();
    void instrumentValueChangedWithoutEntryIsNamed();
    void twoProgramsAppendingAtOnce();
    void connectionOpenedAgainStillLogs();

private:
    QVariant scalar(const QString &sql);
    void exec(const QString &sql);
    void appendMany(int count, int perTransaction);
    // One temporary directory for the whole run; init() names each register file in it after the
    // current test function.
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<Connection> m_connection;
};

void tst_ChangeLog::init()
{
    // The file name is the current test function plus .czw. An empty result from fresh() means no
    // register was made, and the test stops before opening one.
    m_file = TestRegister::fresh(m_dir.filePath(QStringLiteral("%1.czw").arg(QLatin1String(QTest::currentTestFunction()))));
    QVERIFY(!m_file.isEmpty());
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(m_connection);
    // Entries appended from here on record user 1, "Admin", as who made them; cleanup() clears it
    // so no actor carries into the next test.
    ChangeLog::setActor(1, QStringLiteral("Admin"));
}

void tst_ChangeLog::cleanup()
{
    m_connection.reset();
    ChangeLog::clearActor();
}

// Returns the first column of the first row, or an invalid QVariant when the statement fails or
// yields no row; callers reading toInt() then get 0.
QVariant tst_ChangeLog::scalar(const QString &sql)
{
    QSqlQuery q(m_connection->db());
    if (!Sql::exec(q, sql, "Teststatement") || !q.next())
        return QVariant();
    return q.value(0);
}

// Runs a statement that must succeed; on failure the database's error text becomes the failure
// message.
void tst_ChangeLog::exec(const QString &sql)
{
    QSqlQuery q(m_connection->db());
    QVERIFY2(Sql::exec(q, sql, "Teststatement"), qPrintable(q.lastError().text()));
}

// Appends count entries in transactions of at most perTransaction each, the last one taking the
// remainder. Entry n (counted from 0) gets row n % 7 + 1, key "Person n % 7", old value "alt n",
// and a NULL new value when n % 5 == 0. For example, n = 12 gives row 6, "Person 5", "neu 12". On
// an empty log entry n becomes ID_Protokoll n + 1, which the tampering data relies on.
void tst_ChangeLog::appendMany(int count, int perTransaction)
{
    for (int done = 0; done < count;) {
        Transaction transaction(m_connection->db());
        QVERIFY(transaction.active());
        QList<ChangeEntry> entries;
        // done advances together with i, so the outer loop ends as soon as count entries are
        // queued, whatever perTransaction is.
        for (int i = 0; i < perTransaction && done < count; ++i, ++done)
            entries << ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Namen"), done % 7 + 1, QStringLiteral("Person %1").arg(done % 7),
                                   QStringLiteral("Name 1"), QStringLiteral("alt %1").arg(done),
                                   done % 5 == 0 ? QVariant() : QVariant(QStringLiteral("neu %1").arg(done)), {}};
        QString error;
        QVERIFY2(ChangeLog::append(m_connection->db(), entries, &error), qPrintable(error));
        // Each batch commits before the next one opens, so appendMany(5000, 250) makes 20
        // transactions whose entries the chain must link across commits.
        QVERIFY(transaction.commit());
    }
}

void tst_ChangeLog::entryCarriesWhoWhereWhatAndItsHash()
{
    // Set one millisecond back so that an entry written within the same millisecond, stored with
    // millisecond precision, still counts as not earlier than the start.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    {
        Transaction transaction(m_connection->db());
        QString error;
        // ChangeEntry takes action, table, row, key, field, old value, new value and reason, in
        // that order. The second entry passes a null QString as old value and an empty literal as
        // new value.
        QVERIFY2(ChangeLog::append(m_connection->db(),
                                   {ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 1, QStringLiteral("TM 0001"),
                                                QStringLiteral("Intervall"), 12, 24, QStringLiteral("Herstellerangabe")},
                                    ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 1, QStringLiteral("TM 0001"),
                                                QStringLiteral("Bemerkung"), QString(), QStringLiteral(""), {}}},
                                   &error),
                 qPrintable(error));
        QVERIFY(transaction.commit());
    }
    QSqlQuery q(m_connection->db());
    // columnList() fixes the order read below: 0 number, 1 time, 2 user id, 3 user, 4 computer, 5
    // action, 6 table, 7 row, 8 key, 9 field, 10 old, 11 new, 12 reason, 13 hash.
    QVERIFY2(Sql::exec(q, QStringLiteral("SELECT %1 FROM [Änderungsprotokoll] ORDER BY ID_Protokoll").arg(ChangeLog::columnList()),
                       "Teststatement"),
             qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // The time is stored as ISO text with milliseconds and a Z suffix, so it parses back with a
    // UTC time spec.
    const QDateTime time = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
    QVERIFY(time.isValid());
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QVERIFY(time >= before && time <= QDateTime::currentDateTimeUtc());
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toString(), QStringLiteral("Admin"));
    // The computer name is cut to its first 64 characters before it is stored.
    QCOMPARE(q.value(4).toString(), QSysInfo::machineHostName().left(64));
    QCOMPARE(q.value(5).toString(), QStringLiteral("geändert"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("Verwaltung"));
    QCOMPARE(q.value(7).toInt(), 1);
    QCOMPARE(q.value(8).toString(), QStringLiteral("TM 0001"));
    QCOMPARE(q.value(9).toString(), QStringLiteral("Intervall"));
    // Integer values come back as text: the old value 12 reads as "12".
    QCOMPARE(q.value(10).toString(), QStringLiteral("12"));
    QCOMPARE(q.value(11).toString(), QStringLiteral("24"));
    QCOMPARE(q.value(12).toString(), QStringLiteral("Herstellerangabe"));
    // The hash: SHA-256 over the fields, each length-prefixed, and the (empty) previous hash.
    const QByteArray firstHash = q.value(13).toString().toLatin1();
    // Each field is written as S, its length in UTF-8 bytes, a colon and the text, in column order
    // up to the reason, followed by the previous hash. "geändert" has 8 characters, but ä takes
    // two bytes, hence S9. The first entry ends in S0: because its previous hash is empty. Time
    // and computer name are taken from the row, since they differ from run to run.
    const QByteArray expected =
        QStringLiteral("S1:1S%1:%2S1:1S5:AdminS%3:%4S9:geändertS10:VerwaltungS1:1S7:TM 0001S9:IntervallS2:12S2:24S16:HerstellerangabeS0:")
            .arg(q.value(1).toString().toUtf8().size())
            .arg(q.value(1).toString())
            .arg(QSysInfo::machineHostName().left(64).toUtf8().size())
            .arg(QSysInfo::machineHostName().left(64))
            .toUtf8();
    // A SHA-256 in hex is 64 characters long, which is the S64 prefix the second entry carries for
    // this hash.
    QCOMPARE(firstHash, QCryptographicHash::hash(expected, QCryptographicHash::Sha256).toHex());
    // The second entry: an old NULL, a new empty text, no reason; chained to the first.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    // A NULL old value stays NULL, and an empty new value stays an empty, non-NULL text.
    QVERIFY(q.isNull(10));
    QVERIFY(!q.isNull(11));
    QCOMPARE(q.value(11).toString(), QString());
    QVERIFY(q.isNull(12));
    // storedFrom() rebuilds the entry from the current query row, so its hash can be recomputed
    // from the row plus the first entry's hash alone.
    const ChangeLog::Stored second = ChangeLog::storedFrom(q);
    QCOMPARE(second.number, qint64(2));
    QCOMPARE(second.hash, q.value(13).toString().toLatin1());
    QCOMPARE(second.hash, ChangeLog::hashOf(second, firstHash));
    // The tail reads N for the NULL old value, S0: for the empty new value, N for the missing
    // reason, then S64: with the first hash. The link to the previous entry is therefore part of
    // what gets hashed.
    QVERIFY(ChangeLog::serialised(second, firstHash).endsWith("NS0:NS64:" + firstHash));
    // The counter in Inc rises with each entry written: two entries here.
    QCOMPARE(scalar(QStringLiteral("SELECT [ÄnderungsprotokollInc] FROM Inc")).toInt(), 2);
}

void tst_ChangeLog::serialisationIsUnambiguous_data()
{
    QTest::addColumn<QVariant>("oldA");
    QTest::addColumn<QVariant>("newA");
    QTest::addColumn<QVariant>("oldB");
    QTest::addColumn<QVariant>("newB");
    // NULL serialises as N and empty text as S0:, so this pair differs although both old values
    // read as nothing.
    QTest::newRow("NULL against empty text") << QVariant() << QVariant(QStringLiteral("x")) << QVariant(QStringLiteral(""))
                                             << QVariant(QStringLiteral("x"));
    // ab|c and a|bc join to the same abc; the length prefixes make them S2:abS1:c against
    // S1:aS2:bc.
    QTest::newRow("border between fields") << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("c"))
                                           << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("bc"));
    // One old value aS1:b with a NULL new value gives S5:aS1:bN, against S1:aS1:b for old a and
    // new b.
    QTest::newRow("a field holding the form of two") << QVariant(QStringLiteral("aS1:b")) << QVariant()
                                                     << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("b"));
}

void tst_ChangeLog::serialisationIsUnambiguous()
{
    QFETCH(QVariant, oldA);
    QFETCH(QVariant, newA);
    QFETCH(QVariant, oldB);
    QFETCH(QVariant, newB);
    // Both copies share number, time, action and table, so only the values under test can make
    // them differ.
    ChangeLog::Stored a;
    a.number = 7;
    a.time = QStringLiteral("2026-01-02T03:04:05.000Z");
    a.action = QStringLiteral("geändert");
    a.table = QStringLiteral("Verwaltung");
    ChangeLog::Stored b = a;
    a.oldValue = oldA;
    a.newValue = newA;
    b.oldValue = oldB;
    b.newValue = newB;
    // "00" is a fixed previous hash shared by both, so the fields alone decide the comparison.
    QVERIFY(ChangeLog::serialised(a, "00") != ChangeLog::serialised(b, "00"));
    QVERIFY(ChangeLog::hashOf(a, "00") != ChangeLog::hashOf(b, "00"));
}

void tst_ChangeLog::rolledBackChangeLeavesNoEntry()
{
    {
        Transaction transaction(m_connection->db());
        QVERIFY(ChangeLog::append(m_connection->db(), ChangeEntry{QStringLiteral("neu"), QStringLiteral("Namen"), 9, {}, {}, {}, {}, {}}));
        // not committed
    }
    // The transaction was never committed, so both the entry and the counter must be back to zero.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT [ÄnderungsprotokollInc] FROM Inc")).toInt(), 0);
    // An empty log verifies as intact, with 0 entries checked.
    const auto result = ChangeLogVerifier::verify(m_connection->db());
    QVERIFY2(result.intact(), qPrintable(result.message));
    QCOMPARE(result.message, QStringLiteral("Das Änderungsprotokoll ist unversehrt: 0 Einträge geprüft."));
}

void tst_ChangeLog::measurementPauseIsScoped()
{
    QSqlDatabase db = m_connection->db();
    int name = 0;
    // Each call appends one entry for the next row number in its own transaction. name counts
    // calls whether or not an entry gets written, so the row number shows which call wrote an
    // entry.
    auto appendOne = [&db, &name]() {
        Transaction transaction(db);
        QString error;
        const bool appended =
            ChangeLog::append(db, ChangeEntry{QStringLiteral("neu"), QStringLiteral("Namen"), ++name, {}, {}, {}, {}, {}}, &error);
        if (!appended)
            qWarning("%s", qPrintable(error));
        return appended && transaction.commit();
    };
    auto entries = [this]() { return scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(); };
    // IFNULL reads a NULL counter as 0.
    auto counter = [this]() { return scalar(QStringLiteral("SELECT IFNULL([ÄnderungsprotokollInc], 0) FROM Inc")).toInt(); };
    QVERIFY(appendOne());
    QCOMPARE(entries(), 1);
    {
        // While a pause object lives, append() still returns true, but it writes no entry and
        // leaves the counter alone.
        ChangeLog::MeasurementPause outer;
        QVERIFY(appendOne());
        QCOMPARE(entries(), 1);
        {
            ChangeLog::MeasurementPause inner;
            QVERIFY(appendOne());
        }
        // The inner pause ended; the outer one still holds.
        QVERIFY(appendOne());
        QCOMPARE(entries(), 1);
        QCOMPARE(counter(), 1);
    }
    // Every pause ended: entries are written again, and the chain goes on unbroken.
    QVERIFY(appendOne());
    QCOMPARE(entries(), 2);
    QCOMPARE(counter(), 2);
    // Calls 2 to 4 fell inside pauses, so the next entry is ID 2 for row 5. The numbers have no
    // gap, and the verifier below confirms that the hash links to entry 1.
    QCOMPARE(scalar(QStringLiteral("SELECT Zeile FROM [Änderungsprotokoll] WHERE ID_Protokoll = 2")).toInt(), 5);
    const auto result = ChangeLogVerifier::verify(db);
    QVERIFY2(result.intact(), qPrintable(result.message));
    QCOMPARE(result.entries, 2);
}

void tst_ChangeLog::chainHoldsOverThousandsOfEntries()
{
    // Twenty transactions of 250 entries each, so the chain is checked across many commits.
    appendMany(5000, 250);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 5000);
    const auto result = ChangeLogVerifier::verify(m_connection->db());
    QVERIFY2(result.intact(), qPrintable(result.message));
    QCOMPARE(result.entries, 5000);
    QCOMPARE(result.message, QStringLiteral("Das Änderungsprotokoll ist unversehrt: 5000 Einträge geprüft."));
}

void tst_ChangeLog::verifyingReportsProgressAndStops()
{
    // Ten transactions of 1000 entries each.
    appendMany(10000, 1000);
    QList<qint64> seen;
    // The callback gets the number of entries checked so far and the total, and returning false
    // stops the check. A wrong total therefore shows up as a result that is not intact.
    auto result = ChangeLogVerifier::verify(m_connection->db(), [&](qint64 done, qint64 total) {
        if (total != 10000)
            return false;
        seen << done;
        return true;
    });
    QVERIFY2(result.intact(), qPrintable(result.message));
    // At least a start, a middle and an end report, the first at 0 and the last at the full count.
    QVERIFY(seen.size() >= 3);
    QCOMPARE(seen.first(), 0);
    QCOMPARE(seen.last(), 10000);
    QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));

    // This callback returns false once 4000 or more entries are done, so the check stops early and
    // reports Cancelled with fewer than 10000 entries.
    result = ChangeLogVerifier::verify(m_connection->db(), [](qint64 done, qint64) { return done < 4000; });
    QCOMPARE(result.outcome, ChangeLogVerifier::Result::Outcome::Cancelled);
    QVERIFY(result.entries < 10000);
}

void tst_ChangeLog::tamperingBreaksTheChainAtTheRightEntry_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("message");
    // A whole entry written with plain SQL, with its ID as the only parameter.
    const QString insert = QStringLiteral(
        "INSERT INTO [Änderungsprotokoll] (ID_Protokoll, Zeit, ID_User, Benutzer, Rechner, Vorgang, Tabelle, Zeile, Kennung, Feld, Alt, Neu, Hash) "
        "VALUES (%1, '2026-01-01T00:00:00.000Z', 1, 'Admin', 'pc', 'geändert', 'Verwaltung', 1, 'TM 0001', 'Intervall', '12', '24', "
        "'0000000000000000000000000000000000000000000000000000000000000000')");
    // After appendMany(3000, 500), ID n holds entry n - 1, so ID 1234 had the new value "neu
    // 1233". Rewriting it must make the verifier name 1234 itself.
    QTest::newRow("a new value edited") << QStringList{"UPDATE [Änderungsprotokoll] SET Neu = 'neu 0' WHERE ID_Protokoll = 1234"} << 1234
                                        << "Eintrag 1234 wurde außerhalb des Programms verändert.";
    QTest::newRow("the time edited") << QStringList{"UPDATE [Änderungsprotokoll] SET Zeit = '2020-01-01T00:00:00.000Z' WHERE ID_Protokoll = 1"}
                                     << 1 << "Eintrag 1 wurde außerhalb des Programms verändert.";
    // ID 2001 is entry 2000, and 2000 % 5 == 0, so its new value was NULL. '' serialises as S0:
    // instead of N, and the stored hash no longer fits.
    QTest::newRow("NULL made empty") << QStringList{"UPDATE [Änderungsprotokoll] SET Neu = '' WHERE ID_Protokoll = 2001"} << 2001
                                     << "Eintrag 2001 wurde außerhalb des Programms verändert.";
    QTest::newRow("the last hash edited")
        << QStringList{"UPDATE [Änderungsprotokoll] SET Hash = '0000000000000000000000000000000000000000000000000000000000000000' "
                       "WHERE ID_Protokoll = 3000"}
        << 3000 << "Eintrag 3000 wurde außerhalb des Programms verändert.";
    // A gap is reported at the first entry after it, together with the missing range. The text
    // names 1235, while result.entry is the missing 1234.
    QTest::newRow("an entry deleted") << QStringList{"DELETE FROM [Änderungsprotokoll] WHERE ID_Protokoll = 1234"} << 1234
                                      << "Vor Eintrag 1235 wurden Einträge entfernt (Eintrag 1234 bis 1234 fehlen).";
    QTest::newRow("the first entries deleted") << QStringList{"DELETE FROM [Änderungsprotokoll] WHERE ID_Protokoll <= 10"} << 1
                                               << "Vor Eintrag 11 wurden Einträge entfernt (Eintrag 1 bis 10 fehlen).";
    // Entries missing at the end leave no later entry to reveal a gap. The message names them by
    // comparing against the 3000 entries written, and the first missing ID, 2991, is the entry
    // reported.
    QTest::newRow("the last entries deleted") << QStringList{"DELETE FROM [Änderungsprotokoll] WHERE ID_Protokoll > 2990"} << 2991
                                              << "Nach Eintrag 2990 wurden Einträge entfernt (Eintrag 2991 bis 3000 fehlen).";
    // A row beyond what the program wrote is reported as inserted, and the message names the 3000
    // entries the program wrote.
    QTest::newRow("an entry inserted") << QStringList{insert.arg(3001)} << 3001
                                       << "Eintrag 3001 wurde eingefügt: das Programm hat nur 3000 Einträge geschrieben.";
    // With the counter raised to match, the inserted row is judged by its hash instead and
    // reported as changed.
    QTest::newRow("an entry inserted with the counter raised")
        << QStringList{insert.arg(3001), "UPDATE Inc SET [ÄnderungsprotokollInc] = 3001"} << 3001
        << "Eintrag 3001 wurde außerhalb des Programms verändert.";
    // Deleting and reinserting 1500 leaves no gap, so only the hash reveals the replacement.
    QTest::newRow("an entry replaced") << QStringList{"DELETE FROM [Änderungsprotokoll] WHERE ID_Protokoll = 1500", insert.arg(1500)} << 1500
                                       << "Eintrag 1500 wurde außerhalb des Programms verändert.";
}

void tst_ChangeLog::tamperingBreaksTheChainAtTheRightEntry()
{
    QFETCH(QStringList, statements);
    QFETCH(int, entry);
    QFETCH(QString, message);
    // A fresh chain of 3000 entries in six transactions, verified intact first so that any break
    // comes from the statements alone.
    appendMany(3000, 500);
    const auto intact = ChangeLogVerifier::verify(m_connection->db());
    QVERIFY2(intact.intact(), qPrintable(intact.message));
    for (const QString &statement : statements)
        exec(statement);
    const auto result = ChangeLogVerifier::verify(m_connection->db());
    QCOMPARE(result.outcome, ChangeLogVerifier::Result::Outcome::Broken);
    QCOMPARE(result.entry, entry);
    QCOMPARE(result.message, message);
}

void tst_ChangeLog::instrumentValueChangedWithoutEntryIsNamed_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing changed") << QString() << 0 << "Das Änderungsprotokoll ist unversehrt: 4 Einträge geprüft.";
    // The last logged Intervall for TM 0001 is entry 3, with the value 24. Setting it to 6 without
    // an entry is reported against entry 3.
    QTest::newRow("interval changed") << "UPDATE Verwaltung SET Intervall = 6 WHERE ID_Verwaltung = 1" << 3
                                      << "Gerät TM 0001: Intervall ist „6“, zuletzt protokolliert „24“ (Eintrag 3); die Änderung hat keinen Eintrag.";
    // Emptying the remark is compared against entry 4, "geprüft", and the now-NULL value is shown
    // as (leer).
    QTest::newRow("remark emptied") << "UPDATE Verwaltung SET Bemerkung = NULL WHERE ID_Verwaltung = 1" << 4
                                    << "Gerät TM 0001: Bemerkung ist (leer), zuletzt protokolliert „geprüft“ (Eintrag 4); die Änderung hat keinen Eintrag.";
    // Row 2 has no entry at all, so a change there has no logged value to compare against and the
    // log still counts as intact.
    QTest::newRow("a value without any entry changed") << "UPDATE Verwaltung SET Intervall = 6 WHERE ID_Verwaltung = 2" << 0
                                                       << "Das Änderungsprotokoll ist unversehrt: 4 Einträge geprüft.";
    // A deleted instrument is named by its row number together with its last entry, 4.
    QTest::newRow("instrument deleted") << "DELETE FROM Verwaltung WHERE ID_Verwaltung = 1" << 4
                                        << "Das Gerät mit der Nummer 1 wurde ohne Eintrag entfernt (zuletzt Eintrag 4).";
}

void tst_ChangeLog::instrumentValueChangedWithoutEntryIsNamed()
{
    QFETCH(QString, statement);
    QFETCH(int, entry);
    QFETCH(QString, message);
    // The program's own changes: each with its entry in the same transaction.
    {
        // Entries 1 and 2: TM 0001 (row 1) gets interval 12 and DS 0001 (row 3) gets 6, each
        // appended beside its own UPDATE.
        Transaction transaction(m_connection->db());
        exec(QStringLiteral("UPDATE Verwaltung SET Intervall = 12 WHERE ID_Verwaltung = 1"));
        QVERIFY(ChangeLog::append(m_connection->db(), ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 1,
                                                                  QStringLiteral("TM 0001"), QStringLiteral("Intervall"), {}, 12, {}}));
        exec(QStringLiteral("UPDATE Verwaltung SET Intervall = 6 WHERE ID_Verwaltung = 3"));
        QVERIFY(ChangeLog::append(m_connection->db(), ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 3,
                                                                  QStringLiteral("DS 0001"), QStringLiteral("Intervall"), {}, 6, {}}));
        QVERIFY(transaction.commit());
    }
    {
        // Entries 3 and 4: TM 0001's interval goes from 12 to 24 and its remark to "geprüft", both
        // in one transaction.
        Transaction transaction(m_connection->db());
        exec(QStringLiteral("UPDATE Verwaltung SET Intervall = 24, Bemerkung = 'geprüft' WHERE ID_Verwaltung = 1"));
        QVERIFY(ChangeLog::append(m_connection->db(),
                                  {ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 1, QStringLiteral("TM 0001"),
                                               QStringLiteral("Intervall"), 12, 24, {}},
                                   ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 1, QStringLiteral("TM 0001"),
                                               QStringLiteral("Bemerkung"), {}, QStringLiteral("geprüft"), {}}}));
        QVERIFY(transaction.commit());
    }
    // The "nothing changed" row carries an empty statement and runs nothing.
    if (!statement.isEmpty())
        exec(statement);
    const auto result = ChangeLogVerifier::verify(m_connection->db());
    QCOMPARE(result.message, message);
    QCOMPARE(result.entry, entry);
    // Entry 0 means no entry is named, and that is the case in which the result must be intact.
    QCOMPARE(result.intact(), entry == 0);
}

void tst_ChangeLog::twoProgramsAppendingAtOnce()
{
    // Two threads each write 40 transactions of two entries, so the log ends with 4 * perProgram =
    // 160 entries.
    constexpr int perProgram = 40;
    // One error list per thread, so the two threads never write to the same list.
    QStringList errors[2];
    auto program = [&](int number) {
        QString error;
        // Each thread opens its own connection to the same file, because a QSqlDatabase connection
        // may only be used in the thread that created it.
        auto connection = ConnectionFactory::open(m_file, Connection::Mode::ReadWrite, TestRegister::password(), nullptr, &error);
        if (!connection) {
            errors[number] << error;
            return;
        }
        QSqlDatabase db = connection->db();
        for (int i = 0; i < perProgram; ++i) {
            Transaction transaction(db);
            // A transaction that cannot begin is recorded and skipped, and the loop carries on
            // with the next one.
            if (!transaction.active()) {
                errors[number] << transaction.error();
                continue;
            }
            const QList<ChangeEntry> entries{
                ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Namen"), number, {}, QStringLiteral("Name 1"), i, i + 1, {}},
                ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Namen"), number, {}, QStringLiteral("Name 2"), i, i + 1, {}}};
            if (!ChangeLog::append(db, entries, &error) || !transaction.commit())
                errors[number] << (error.isEmpty() ? transaction.error() : error);
        }
    };
    std::unique_ptr<QThread> first(QThread::create(program, 0));
    std::unique_ptr<QThread> second(QThread::create(program, 1));
    first->start();
    second->start();
    // wait() returns false if the thread has not finished within 120000 ms.
    QVERIFY(first->wait(120000));
    QVERIFY(second->wait(120000));
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable((errors[0] + errors[1]).join(QLatin1Char('\n'))));
    // Interleaved appends from two connections must still form one unbroken chain.
    const auto result = ChangeLogVerifier::verify(m_connection->db());
    QVERIFY2(result.intact(), qPrintable(result.message));
    QCOMPARE(result.entries, 4 * perProgram);
}

// The macro needs only the class declaration, so the slot defined below it is still among the
// tests that run.
QTEST_GUILESS_MAIN(tst_ChangeLog)
// The log keeps its statements prepared per connection: a register closed and opened again still
// gets every entry (a lost server connection opened again: tst_ServerConnection).
void tst_ChangeLog::connectionOpenedAgainStillLogs()
{
    // Takes the database by value, so each call uses whichever connection is passed in at that
    // moment.
    auto appendOne = [](QSqlDatabase db, int row) {
        Transaction transaction(db);
        QString error;
        const bool appended =
            ChangeLog::append(db, ChangeEntry{QStringLiteral("neu"), QStringLiteral("Namen"), row, {}, {}, {}, {}, {}}, &error);
        if (!appended)
            qWarning("%s", qPrintable(error));
        return appended && transaction.commit();
    };
    // Each row is appended on a connection that is then closed and replaced, so rows 2 and 3 go
    // through connections opened after the previous one closed.
    for (int row = 1; row <= 3; ++row) {
        QVERIFY(appendOne(m_connection->db(), row));
        m_connection.reset();
        m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(m_connection);
    }
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM [Änderungsprotokoll]")).toInt(), 3);
    const ChangeLogVerifier::Result result = ChangeLogVerifier::verify(m_connection->db());
    QVERIFY2(result.intact(), qPrintable(result.message));
}

#include "tst_ChangeLog.moc"
