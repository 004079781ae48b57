/*
 * Copies a seeded sample register with RegisterCopy::convert from file to file and, when a test
 * server is configured, from file to server and back, then compares every table row by row.
 * initTestCase seeds the source once with awkward values and three change-log entries, and the
 * copy tests read it as their source. dump reads a table ordered by its key and reduces each value
 * to NULL, a whole number, a double, text or bytes, so different driver types still compare.
 * compareAllTables lets the change log and its counter differ by exactly the entries the copies
 * added, and logIntact checks the log chain and its length in the result.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/SqlDialect.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogVerifier.h"
#include "register/RegisterCopy.h"
#include "db/Transaction.h"
#include "register/template/RegisterSchema.h"
#include "support/SqlCheck.h"
#include "support/TestEnvironment.h"
#include "support/TestRegister.h"
#include "support/TestServer.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Moving a register between a file and a server: every table comes back row for row, value for
// value; targets that hold data are refused.
class tst_RegisterCopy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileToFileKeepsEveryValue();
    void roundTripThroughTheServer();
    void refusesTargetsThatHoldData();
    void missingSourceIsNamed();

private:
    // Every row of every table, in key order, as typed values.
    // Every row of every table, in key order, as typed values; `leaveOut` a column left NULL.
    static QList<QVariantList> dump(const QString &location, const QString &table, const QString &leaveOut = {});
    // Expects an intact change-log chain with exactly `entries` entries: 3 seeded plus one per
    // copy, so 4 after one copy and 5 after the round trip.
    void logIntact(const QString &location, int entries);
    // `b` holds what `a` holds, and its change log `copies` entries more: one for each copy,
    // naming its source.
    void compareAllTables(const QString &a, const QString &b, int copies);
    // Set once in initTestCase and shared by all tests.
    QString m_source;
    TestEnvironment m_env;
    // Lives for the whole test case, so the source and every copy sit side by side; each test uses
    // its own file names.
    QTemporaryDir m_dir;
};

void tst_RegisterCopy::initTestCase()
{
    m_source = m_dir.filePath(QStringLiteral("Quelle.czw"));
    QVERIFY(TestRegister::create(m_source));
    auto c = ConnectionFactory::open(m_source, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(c);
    QSqlQuery q(c->db());
    // The traps: NULL beside empty text, umlauts and signs, bytes of every value, a long remark.
    QVERIFY_SQL(q, exec(QStringLiteral("UPDATE Verwaltung SET Bemerkung = NULL WHERE ID_Verwaltung = 1")));
    QVERIFY_SQL(q, exec(QStringLiteral("UPDATE Verwaltung SET Bemerkung = '' WHERE ID_Verwaltung = 2")));
    QVERIFY_SQL(q, prepare(QStringLiteral("UPDATE Verwaltung SET Bemerkung = ? WHERE ID_Verwaltung = 3")));
    // A prefix of symbols and quotes followed by 150 'z' characters.
    const QString remark = QStringLiteral("Prüfung „außen“ – 5 € µm 'Zoll' \"x\" ") + QString(150, QLatin1Char('z'));
    q.addBindValue(remark);
    QVERIFY_SQL(q, exec());
    // 768 bytes running 0 to 255 three times.
    QByteArray bytes;
    for (int i = 0; i < 3 * 256; ++i)
        bytes.append(char(i % 256));
    QVERIFY_SQL(q, prepare(QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (7, ?, 'Bytes', 'b.jpg')")));
    q.addBindValue(bytes);
    QVERIFY_SQL(q, exec());
    QVERIFY_SQL(q, prepare(QStringLiteral("INSERT INTO Dokumente (ID_Dokumente, Dokumentname, Dokumentdatei, Dokumentspeicher) "
                                          "VALUES (3, 'Leer', 'leer.txt', ?)")));
    // An empty byte array, which must stay distinct from NULL.
    q.addBindValue(QByteArray(""));
    QVERIFY_SQL(q, exec());
    // The history's numbers travel as numbers, to the last bit; NULL stays NULL.
    QVERIFY_SQL(q, prepare(QStringLiteral("INSERT INTO Kalibrierhistorie (Kennung, Datum, Modul, Satznummer, Zeile, [Prüfpunkt], "
                                          "Sollwert, Messwert, [Zulässige Abweichung], Abweichung, Prozent, Urteil, Ergebnis) "
                                          "VALUES (?, ?, 'Prüfbericht.kbb', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Freigegeben')")));
    // Eleven values for the eleven placeholders; in row 2 typed null QVariants give NULLs, and 0.1
    // + 0.2 is not exactly 0.3, so a copy that rounds doubles would fail the exact comparison.
    const QList<QVariantList> history{
        {QStringLiteral("MS 0001"), QStringLiteral("2024-03-05 10:30:00"), 1, 1, QStringLiteral("1.1"), 131.4, 131.43, 0.02,
         0.1 + 0.2, QStringLiteral("0,02 %  v.M."), QStringLiteral("in Ordnung")},
        {QStringLiteral("MS 0001"), QStringLiteral("2025-03-05 00:00:00"), 2, QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>()),
         QVariant(QMetaType::fromType<double>()), -0.001, 1e-7, -12345.678901234567, QString(), QStringLiteral("Abweichung")}};
    for (const QVariantList &values : history) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        QVERIFY_SQL(q, exec());
    }
    // Change-log entries: the chain must hold in the copy as well.
    Transaction transaction(c->db());
    QString error;
    QVERIFY2(ChangeLog::append(c->db(),
                               {ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 3, QStringLiteral("DS 0001"),
                                            QStringLiteral("Bemerkung"), QVariant(), remark, {}},
                                ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Verwaltung"), 2, QStringLiteral("DM 0001"),
                                            QStringLiteral("Bemerkung"), QStringLiteral("x"), QStringLiteral(""), QStringLiteral("Grund")},
                                ChangeEntry{QStringLiteral("Import"), QStringLiteral("Verwaltung"), {}, {}, {}, {}, 12, {}}},
                               &error),
             qPrintable(error));
    QVERIFY(transaction.commit());
}

void tst_RegisterCopy::logIntact(const QString &location, int entries)
{
    auto c = ConnectionFactory::open(location, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(c);
    const auto result = ChangeLogVerifier::verify(c->db());
    QVERIFY2(result.intact(), qPrintable(result.message));
    QCOMPARE(result.entries, entries);
}

// Opens the location read-only and returns an empty list if it cannot; compareAllTables then fails
// on tables that should hold rows.
QList<QVariantList> tst_RegisterCopy::dump(const QString &location, const QString &table, const QString &leaveOut)
{
    QList<QVariantList> rows;
    auto c = ConnectionFactory::open(location, Connection::Mode::ReadOnly, TestRegister::password());
    if (!c)
        return rows;
    // Column and table names are quoted for the location's engine, so the same query runs on a
    // file and a server.
    const QStringList columns = SqlDialect::columns(c->db(), table);
    QStringList quoted;
    for (const QString &column : columns)
        quoted << SqlDialect::quoted(column, SqlDialect::engineOf(c->db()));
    QSqlQuery q(c->db());
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
               .arg(quoted.join(QStringLiteral(", ")), SqlDialect::quoted(table, SqlDialect::engineOf(c->db())),
                    SqlDialect::quoted(RegisterSchema::keyOf(table), SqlDialect::engineOf(c->db()))));
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i) {
            // The left-out column reads as NULL in every row, so it compares equal on both sides
            // whatever it holds.
            const QVariant v = columns.at(i) == leaveOut ? QVariant() : q.value(i);
            // Compared as what they hold: NULL, a whole number, text or bytes.
            if (v.isNull())
                row << QVariant();
            else if (v.typeId() == QMetaType::QByteArray)
                row << v.toByteArray();
            else if (v.typeId() == QMetaType::Double)
                row << v.toDouble();
            else if (v.typeId() == QMetaType::QString)
                row << v.toString();
            else
                row << v.toLongLong();
        }
        rows << row;
    }
    return rows;
}

// Compares every table of the schema in both locations, then the log counter on its own.
void tst_RegisterCopy::compareAllTables(const QString &a, const QString &b, int copies)
{
    const QString log = QStringLiteral("Änderungsprotokoll");
    const QString counter = QStringLiteral("ÄnderungsprotokollInc");
    for (const QString &table : RegisterSchema::tableNames()) {
        // The log's counter differs by the copies' entries, and is compared on its own below.
        const auto left = dump(a, table, table == QLatin1String("Inc") ? counter : QString());
        auto right = dump(b, table, table == QLatin1String("Inc") ? counter : QString());
        // Every table except these three must have rows, so two empty dumps, e.g. from a failed
        // open, cannot pass as equal.
        QVERIFY2(!left.isEmpty() || table == QLatin1String("FILTERTA") || table == QLatin1String("Schrott")
                     || table == QLatin1String("Referenzen"),
                 qPrintable(table));
        if (table == log) {
            // The copies' entries sort last, so the target has exactly `copies` extra rows at the
            // end.
            QCOMPARE(right.size(), left.size() + copies);
            // The last entry names the copy's source and what it held.
            const QVariantList last = right.constLast();
            QCOMPARE(last.at(5).toString(), QStringLiteral("kopiert"));
            QCOMPARE(last.at(6).toString(), QStringLiteral("Verzeichnis"));
            QVERIFY2(last.at(11).toString().startsWith(QStringLiteral("Verzeichnis aus ")), qPrintable(last.at(11).toString()));
            // The summary counts the 8 instruments of the sample register.
            QVERIFY2(last.at(11).toString().contains(QStringLiteral(" kopiert: 8 Messmittel, ")), qPrintable(last.at(11).toString()));
            // Cuts off the extra entries so the remaining rows are compared one for one.
            right.resize(left.size());
        }
        QCOMPARE(right.size(), left.size());
        for (qsizetype i = 0; i < left.size(); ++i)
            QVERIFY2(left[i] == right[i], qPrintable(QStringLiteral("%1, Zeile %2: %3 / %4")
                                                         .arg(table).arg(i)
                                                         .arg(QDebug::toString(left[i]), QDebug::toString(right[i]))));
    }
    // Yields -1 when the query fails; with copies = 1 two failures give -1 against 0, so the check
    // still fails.
    const auto counterOf = [&counter](const QString &location) {
        auto c = ConnectionFactory::open(location, Connection::Mode::ReadOnly, TestRegister::password());
        QSqlQuery q(c->db());
        return Sql::exec(q, QStringLiteral("SELECT [%1] FROM Inc").arg(counter), "Test") && q.next() ? q.value(0).toLongLong() : -1;
    };
    QCOMPARE(counterOf(b), counterOf(a) + copies);
}

// Also records the last progress report of the copy.
void tst_RegisterCopy::fileToFileKeepsEveryValue()
{
    const QString copy = m_dir.filePath(QStringLiteral("Kopie.czw"));
    QString error;
    qint64 lastDone = -1, lastTotal = -1;
    QVERIFY2(RegisterCopy::convert(m_source, copy, TestRegister::password(), &error,
                                   [&](qint64 done, qint64 total) {
                                       lastDone = done;
                                       lastTotal = total;
                                   }),
             qPrintable(error));
    QVERIFY(lastTotal > 5000); // the measuring ranges alone are thousands of rows
    // The last report has done equal to total, so progress ends at completion.
    QCOMPARE(lastDone, lastTotal);
    compareAllTables(m_source, copy, 1);
    // 3 seeded entries plus 1 for this copy.
    logIntact(copy, 4);
}

// Copies the file to an empty server database and back to a file; skipped when no test server is
// configured.
void tst_RegisterCopy::roundTripThroughTheServer()
{
    if (!TestServer::available())
        QSKIP("no test server (KALIDOR_TEST_SERVER)");
    QString error;
    const auto server = TestServer::createDatabase(&error);
    QVERIFY2(server, qPrintable(error));
    QVERIFY2(RegisterCopy::convert(m_source, *server, TestRegister::password(), &error), qPrintable(error));
    compareAllTables(m_source, *server, 1);
    logIntact(*server, 4);
    const QString back = m_dir.filePath(QStringLiteral("Zurück.czw"));
    QVERIFY2(RegisterCopy::convert(*server, back, TestRegister::password(), &error), qPrintable(error));
    // The file that came back carries two copy entries, one for each hop, so its log holds 5.
    compareAllTables(m_source, back, 2);
    logIntact(back, 5);
    // The server register carries this installation's check: another password is refused.
    QVERIFY(ConnectionFactory::open(*server, Connection::Mode::ReadOnly, TestRegister::password()));
    QVERIFY(!ConnectionFactory::open(*server, Connection::Mode::ReadOnly, QStringLiteral("anders")));
}

// Even a freshly created register counts as a target that holds data; the server half runs only
// when a server is available, and there a second copy into the same database is refused.
void tst_RegisterCopy::refusesTargetsThatHoldData()
{
    QString error;
    const QString existing = m_dir.filePath(QStringLiteral("Da.czw"));
    QVERIFY(TestRegister::create(existing));
    QVERIFY(!RegisterCopy::convert(m_source, existing, TestRegister::password(), &error));
    QVERIFY2(error.contains(QStringLiteral("nicht überschrieben")), qPrintable(error));
    if (!TestServer::available())
        return;
    const auto server = TestServer::createDatabase(&error);
    QVERIFY2(server, qPrintable(error));
    QVERIFY2(RegisterCopy::convert(m_source, *server, TestRegister::password(), &error), qPrintable(error));
    error.clear();
    QVERIFY(!RegisterCopy::convert(m_source, *server, TestRegister::password(), &error));
    QVERIFY2(error.contains(QStringLiteral("enthält bereits ein Verzeichnis")), qPrintable(error));
}

// A missing source fails with an error naming the file, and no target file is created.
void tst_RegisterCopy::missingSourceIsNamed()
{
    QString error;
    QVERIFY(!RegisterCopy::convert(m_dir.filePath(QStringLiteral("fehlt.czw")), m_dir.filePath(QStringLiteral("x.czw")),
                                   TestRegister::password(), &error));
    QVERIFY2(error.startsWith(QLatin1String("Die Quelle")) && error.contains(QLatin1String("fehlt.czw")), qPrintable(error));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.czw"))));
}

QTEST_GUILESS_MAIN(tst_RegisterCopy)
#include "tst_RegisterCopy.moc"
