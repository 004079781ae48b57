#include "db/ConnectionFactory.h"
#include "instruments/InstrumentStore.h"
#include "register/IdCounter.h"
#include "support/ScriptedPrompter.h"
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

// The writer: creates instruments one after another through the program's own create path
// (identifier from the counter, row in the same transaction), and says the identifier of each
// record once storing has returned, until it is killed. First it says how its connection keeps
// the file: journal and durability.
int runWriter(const QString &path)
{
    auto connection = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
    if (!connection)
        return 1;
    QSqlDatabase db = connection->db();
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode"));
        q.next();
        const QString journal = q.value(0).toString();
        q.exec(QStringLiteral("PRAGMA synchronous"));
        q.next();
        std::printf("bereit %s %d\n", qPrintable(journal), q.value(0).toInt());
        std::fflush(stdout);
    }
    ScriptedPrompter prompter;
    InstrumentStore store(db);
    for (int i = 0;; ++i) {
        const auto id = store.create({{QStringLiteral("Kennung"), QStringLiteral("KW %1").arg(i)},
                                      {QStringLiteral("Bemerkung"), QString(150, QLatin1Char('x'))}},
                                     prompter);
        if (!id)
            return 2;
        std::printf("%d\n", *id);
        std::fflush(stdout);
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
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        // The program's connection keeps a rollback journal and waits for the disk at each commit.
        QCOMPARE(lines.value(0), QByteArray("bereit delete 2"));
        QList<int> acknowledged;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            bool ok = false;
            const int id = lines.at(i).toInt(&ok);
            if (ok)
                acknowledged << id;
        }
        QVERIFY(!acknowledged.isEmpty());

        auto connection = ConnectionFactory::open(path, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(connection);
        QSqlQuery q(connection->db());
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        // Every record the writer was told was stored is there, whole.
        for (const int id : acknowledged) {
            QVERIFY(q.exec(QStringLiteral("SELECT length(Bemerkung) FROM Verwaltung WHERE ID_Verwaltung = %1").arg(id)));
            QVERIFY2(q.next(), qPrintable(QStringLiteral("record %1 lost").arg(id)));
            QCOMPARE(q.value(0).toInt(), 150);
        }
        // The counter equals the newest identifier: every number handed out has its row.
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT VerwaltungInc FROM Inc), (SELECT MAX(ID_Verwaltung) FROM Verwaltung), "
                                      "(SELECT COUNT(*) FROM Verwaltung WHERE Kennung LIKE 'KW %')")) && q.next());
        const int counter = q.value(0).toInt();
        QCOMPARE(counter, q.value(1).toInt());
        QCOMPARE(q.value(2).toInt(), counter - 8); // the template's eight, then one row per number
        QVERIFY(counter >= acknowledged.last());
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
