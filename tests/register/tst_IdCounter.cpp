/*
 * Tests IdCounter, which hands out identifiers from per-table counters kept in the Inc table.
 * create takes the next number, passes it to a row-writing callback and keeps the number only when
 * the callback succeeds. init copies a fresh register for each test function and opens a
 * read-write connection, which cleanup closes. The tests cover the first numbers after the
 * template, consecutive numbers that are never reused after a delete, and a failed row that leaves
 * neither its row nor a used number. They also cover the messages shown when a counter cannot be
 * raised, catching counters up to existing rows, and two threads creating rows at once.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "register/IdCounter.h"
#include "support/ScriptedPrompter.h"
#include "support/SqlCheck.h"
#include "support/TestRegister.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using Counter = IdCounter::Counter;

class tst_IdCounter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstIdentifiersAboveTheTemplate_data();
    void firstIdentifiersAboveTheTemplate();
    void consecutiveAndNeverReused();
    void rowFailureLeavesNoGapAndNoRow();
    void readOnlyConnectionRefusesWithMessage();
    void missingCounterRowRefuses();
    void messages_data();
    void messages();
    void catchUpFollowsTheHighestIdentifier();
    void twoProgramsStoringAtOnce();

private:
    // Row count of a table; errors are not checked, so a failed query yields 0.
    int count(const QString &table);
    IdCounter::RowWriter insertPerson(const QString &name);
    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<Connection> m_connection;
    ScriptedPrompter m_prompter;
};

void tst_IdCounter::init()
{
    // Each test function gets its own file, named after it, so one test's changes never carry into
    // the next.
    m_file = TestRegister::fresh(m_dir.filePath(QStringLiteral("%1.czw").arg(QLatin1String(QTest::currentTestFunction()))));
    QVERIFY(!m_file.isEmpty());
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(m_connection);
    m_prompter.clear();
}

void tst_IdCounter::cleanup()
{
    // Closing the connection here releases the file before the next init opens another one.
    m_connection.reset();
}

int tst_IdCounter::count(const QString &table)
{
    QSqlQuery q(m_connection->db());
    Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), "Teststatement");
    q.next();
    return q.value(0).toInt();
}

// Builds a row writer that inserts one person with the given identifier and the name in both name
// columns; on failure it stores the driver's error text and returns false, so create undoes the
// step.
IdCounter::RowWriter tst_IdCounter::insertPerson(const QString &name)
{
    QSqlDatabase db = m_connection->db();
    // The connection handle and the name are captured by value, so the writer can still run after
    // this method has returned.
    return [db, name](int id, QString *error) {
        QSqlQuery q(db);
        Sql::prepare(q, QStringLiteral("INSERT INTO Namen (ID_Namen, [Name 1], [Name 2], Personalnummer) VALUES (?, ?, ?, '.')"), "Teststatement");
        q.addBindValue(id);
        q.addBindValue(name);
        q.addBindValue(name);
        if (!Sql::exec(q, "Teststatement")) {
            *error = q.lastError().text();
            return false;
        }
        return true;
    };
}

// Each expected first number is one above the counter's value in the fresh register: the person
// counter stands at 5, so the first person gets 6, and the scrap counter yields 1 first.
void tst_IdCounter::firstIdentifiersAboveTheTemplate_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("first");
    QTest::newRow("instrument") << int(Counter::Verwaltung) << 9;
    QTest::newRow("person") << int(Counter::Name) << 6;
    QTest::newRow("storage place") << int(Counter::Lagerort) << 5;
    QTest::newRow("kind") << int(Counter::Werkzeuge) << 105;
    QTest::newRow("range") << int(Counter::Pruefwerte) << 5101;
    QTest::newRow("user") << int(Counter::Kenner) << 22;
    QTest::newRow("scrap") << int(Counter::Schrott) << 1;
}

void tst_IdCounter::firstIdentifiersAboveTheTemplate()
{
    QFETCH(int, counter);
    QFETCH(int, first);
    int given = -1;
    // The callback only records the number it receives, which checks that create passes on the
    // same identifier it returns.
    const auto result = IdCounter::create(m_connection->db(), Counter(counter), [&](int id, QString *) {
        given = id;
        return true;
    });
    QVERIFY(result.ok());
    QCOMPARE(result.id, first);
    QCOMPARE(given, first);
    // After success the counter holds the number just handed out, not the next one.
    QCOMPARE(IdCounter::current(m_connection->db(), Counter(counter)), first);
}

void tst_IdCounter::consecutiveAndNeverReused()
{
    const auto a = IdCounter::create(m_connection->db(), Counter::Name, insertPerson(QStringLiteral("Meier")));
    const auto b = IdCounter::create(m_connection->db(), Counter::Name, insertPerson(QStringLiteral("Schulz")));
    QVERIFY(a.ok() && b.ok());
    QCOMPARE(a.id, 6);
    QCOMPARE(b.id, 7);
    QSqlQuery q(m_connection->db());
    // Deleting the newest row must not let its number 7 come back.
    QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Namen WHERE ID_Namen = 7"), "Teststatement"));
    const auto c = IdCounter::create(m_connection->db(), Counter::Name, insertPerson(QStringLiteral("Krause")));
    QVERIFY(c.ok());
    // The result is 8, not 7: numbers follow the counter, not the rows present.
    QCOMPARE(c.id, 8);
    QCOMPARE(count(QStringLiteral("Namen")), 8);
    // No prompter is passed to these calls, and a successful create shows nothing.
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_IdCounter::rowFailureLeavesNoGapAndNoRow()
{
    const int before = count(QStringLiteral("Namen"));
    // The callback writes a real row before reporting failure, so create must undo the insert as
    // well as the counter step.
    const auto failed = IdCounter::create(m_connection->db(), Counter::Name, [this](int id, QString *error) {
        // The row is written, then the writer fails later on: nothing of it may stay.
        insertPerson(QStringLiteral("Halb"))(id, error);
        *error = QStringLiteral("zweiter Schritt gescheitert");
        return false;
    }, &m_prompter);
    QCOMPARE(failed.outcome, IdCounter::Result::Outcome::RowFailed);
    QCOMPARE(failed.error, QStringLiteral("zweiter Schritt gescheitert"));
    QVERIFY(m_prompter.records().isEmpty()); // the caller reports a row failure
    QCOMPARE(count(QStringLiteral("Namen")), before);
    // The counter is back at 5, so the failed attempt used up no number and the next create gets
    // 6.
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Name), 5);
    const auto next = IdCounter::create(m_connection->db(), Counter::Name, insertPerson(QStringLiteral("Ganz")));
    QCOMPARE(next.id, 6);
}

void tst_IdCounter::readOnlyConnectionRefusesWithMessage()
{
    // Replacing the read-write connection closes it; raising the counter through the read-only one
    // fails.
    m_connection = ConnectionFactory::open(m_file, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(m_connection);
    bool called = false;
    const auto result = IdCounter::create(m_connection->db(), Counter::Verwaltung, [&](int, QString *) {
        called = true;
        return true;
    }, &m_prompter);
    QCOMPARE(result.outcome, IdCounter::Result::Outcome::CounterFailed);
    // The row writer is never called when the counter could not be raised.
    QVERIFY(!called);
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("INC Fehler")});
    QCOMPARE(m_prompter.records().first().kind, Prompter::Kind::Error);
    // The Verwaltung counter still stands at the template's 8.
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Verwaltung), 8);
}

void tst_IdCounter::missingCounterRowRefuses()
{
    QSqlQuery q(m_connection->db());
    // With no row in Inc there is no counter to raise, which is also reported as CounterFailed.
    QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Inc"), "Teststatement"));
    const auto result = IdCounter::create(m_connection->db(), Counter::Dokumente, [](int, QString *) { return true; }, &m_prompter);
    QCOMPARE(result.outcome, IdCounter::Result::Outcome::CounterFailed);
    QCOMPARE(m_prompter.messages(), QStringList{QStringLiteral("FEHLER  BEIM INDEX ANLEGEN")});
}

// Each counter's column in Inc and its failure text; Referenzen and Bilder expect an empty failure
// message.
void tst_IdCounter::messages_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("Verwaltung") << int(Counter::Verwaltung) << "VerwaltungInc" << "INC Fehler";
    QTest::newRow("Prüfwerte") << int(Counter::Pruefwerte) << "PrüfwerteInc" << "INC Fehler";
    QTest::newRow("Kenner") << int(Counter::Kenner) << "KennerInc" << "INC Fehler";
    QTest::newRow("Dokumente") << int(Counter::Dokumente) << "DokumenteInc" << "FEHLER  BEIM INDEX ANLEGEN";
    QTest::newRow("Referenzen") << int(Counter::Referenzen) << "ReferenzenInc" << "";
    QTest::newRow("Bilder") << int(Counter::Bilder) << "BilderInc" << "";
}

void tst_IdCounter::messages()
{
    QFETCH(int, counter);
    QFETCH(QString, column);
    QFETCH(QString, message);
    QCOMPARE(IdCounter::column(Counter(counter)), column);
    QCOMPARE(IdCounter::failureMessage(Counter(counter)), message);
}

// A file written elsewhere may hold identifiers above its counters: catching up raises exactly
// those counters, never lowers one, and the next number then follows the existing rows.
void tst_IdCounter::catchUpFollowsTheHighestIdentifier()
{
    QSqlQuery q(m_connection->db());
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Namen (ID_Namen, [Name 1], [Name 2]) VALUES (500, 'Hoch', 'Nummer')"), "Teststatement"));
    // A LagerortInc far above its rows checks that catching up never lowers a counter; a NULL
    // SchrottInc checks that a missing value is taken from the rows.
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Inc SET LagerortInc = 9000, SchrottInc = NULL"), "Teststatement"));
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung) VALUES (3, 'MS 0003')"), "Teststatement"));
    // Werkzeuge gets no new rows, so its counter must stay at the value read here.
    const int kinds = IdCounter::current(m_connection->db(), Counter::Werkzeuge);
    QString error;
    QVERIFY2(IdCounter::catchUp(m_connection->db(), &error), qPrintable(error));
    // Raised to the highest ID_Namen, 500.
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Name), 500);
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Lagerort), 9000);
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Schrott), 3);
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Werkzeuge), kinds);
    const IdCounter::Result created = IdCounter::create(m_connection->db(), Counter::Name, insertPerson(QStringLiteral("Neu")));
    QVERIFY(created.ok());
    // The next person follows the highest existing row: 500 + 1 = 501.
    QCOMPARE(created.id, 501);
}

// Two programs (each its own connection, in its own thread) take identifiers of one counter and
// store rows at the same time: every row arrives, no identifier is handed out twice, the counter
// ends at the last one.
void tst_IdCounter::twoProgramsStoringAtOnce()
{
    // Each thread creates 40 rows, 80 in all.
    constexpr int perProgram = 40;
    const int before = count(QStringLiteral("Namen"));
    const int counterBefore = IdCounter::current(m_connection->db(), Counter::Name);
    // Atomic because both threads increment it; the error lists are kept per thread, so no list is
    // shared between them.
    std::atomic<int> failures{0};
    QStringList errors[2];
    auto program = [&](int number) {
        QString error;
        // Each thread opens its own connection, since a Qt database connection may only be used in
        // the thread that created it.
        auto connection = ConnectionFactory::open(m_file, Connection::Mode::ReadWrite, TestRegister::password(), nullptr, &error);
        if (!connection) {
            errors[number] << error;
            ++failures;
            return;
        }
        QSqlDatabase db = connection->db();
        for (int i = 0; i < perProgram; ++i) {
            const QString name = QStringLiteral("P%1-%2").arg(number).arg(i);
            // The callback captures name and db by reference; both live until this create call
            // returns.
            const auto result = IdCounter::create(db, Counter::Name, [&](int id, QString *rowError) {
                QSqlQuery q(db);
                if (Sql::exec(q, QStringLiteral("INSERT INTO Namen (ID_Namen, [Name 1], [Name 2], Personalnummer) VALUES (?, ?, ?, '.')"),
                              {id, name, name}, "Teststatement"))
                    return true;
                *rowError = q.lastError().text();
                return false;
            });
            if (!result.ok()) {
                errors[number] << result.error;
                ++failures;
            }
        }
    };
    // The thread number, 0 or 1, selects the name prefix and the error list.
    std::unique_ptr<QThread> first(QThread::create(program, 0));
    std::unique_ptr<QThread> second(QThread::create(program, 1));
    first->start();
    second->start();
    QVERIFY(first->wait(120000));
    QVERIFY(second->wait(120000));
    // When any create failed, the errors from both threads are printed.
    QVERIFY2(failures == 0, qPrintable((errors[0] + errors[1]).join(QLatin1Char('\n'))));

    QCOMPARE(count(QStringLiteral("Namen")), before + 2 * perProgram);
    QSqlQuery q(m_connection->db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT COUNT(DISTINCT ID_Namen), MAX(ID_Namen) FROM Namen"), "Teststatement"));
    QVERIFY(q.next());
    // As many distinct identifiers as rows, so no number was handed out twice.
    QCOMPARE(q.value(0).toInt(), before + 2 * perProgram);
    // With 80 new rows and a maximum exactly 80 above the starting counter, the new numbers fill
    // that range without gaps.
    QCOMPARE(q.value(1).toInt(), counterBefore + 2 * perProgram);
    // The counter ends at the last identifier handed out.
    QCOMPARE(IdCounter::current(m_connection->db(), Counter::Name), counterBefore + 2 * perProgram);
}

QTEST_GUILESS_MAIN(tst_IdCounter)
#include "tst_IdCounter.moc"
