#include "db/ConnectionFactory.h"
#include "register/IdCounter.h"
#include "support/TestRegister.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// A writer killed in the middle of its work leaves a sound file: no half-written row and no
// counter out of step with its table.
class tst_KilledWriter : public QObject {
    Q_OBJECT
private slots:
    void killedMidRunLeavesASoundFile();
};

namespace {

// The writer: creates instruments one after another, each with its identifier from the counter,
// until it is killed.
int runWriter(const QString &path)
{
    auto connection = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
    if (!connection)
        return 1;
    QSqlDatabase db = connection->db();
    std::printf("bereit\n");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        IdCounter::create(db, IdCounter::Counter::Verwaltung, [&](int id, QString *error) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Bemerkung) VALUES (?, ?, ?)"));
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("KW %1").arg(id));
            q.addBindValue(QString(150, QLatin1Char('x')));
            if (!q.exec()) {
                *error = QStringLiteral("insert");
                return false;
            }
            return true;
        });
    }
}

} // namespace

void tst_KilledWriter::killedMidRunLeavesASoundFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(path));
    for (int round = 0; round < 3; ++round) {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), path});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(10000));
        QTest::qWait(150 + 70 * round);
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());

        auto connection = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(connection);
        QSqlQuery q(connection->db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        // The counter equals the newest identifier: every number handed out has its row.
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT VerwaltungInc FROM Inc), (SELECT MAX(ID_Verwaltung) FROM Verwaltung), "
                                      "(SELECT COUNT(*) FROM Verwaltung WHERE Kennung LIKE 'KW %')")) && q.next());
        const int counter = q.value(0).toInt();
        QCOMPARE(counter, q.value(1).toInt());
        QCOMPARE(q.value(2).toInt(), counter - 8); // the template's eight, then one row per number
        QVERIFY(counter > 8);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Verwaltung WHERE length(Bemerkung) <> 150 AND Kennung LIKE 'KW %'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]));
    tst_KilledWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KilledWriter.moc"
