/*
 * Runs the built program as a separate process with the --backup, --compact and --new-register
 * switches, then checks its exit code, its stderr text and the files it leaves. initTestCase
 * builds one environment for all runs, with the display variables removed and the home and
 * configuration folders pointed into a temporary folder. Each command row gets a freshly created
 * register and an empty target folder. When a row asks for it, a second connection holds an open
 * write transaction while the program runs, and the program must refuse to work. A failed run must
 * leave the register unchanged byte for byte, and any copy made must pass a quick integrity check.
 */
#include "common/DateText.h"
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/SqliteFile.h"
#include "db/Transaction.h"
#include "support/TestRegister.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// "kalidor --backup" and "kalidor --compact" as a nightly job runs them: no display, German
// messages on stderr ending with a line break, the exit status telling success, and a file
// another program is writing left alone.
class tst_FileServicesCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void command_data();
    void command();
    void newRegisterWithoutDisplay();

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

void tst_FileServicesCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the program has no display to connect to, which matches a nightly
    // job.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(QString::fromLatin1(name));
    // Home and configuration folders point into the temporary folder, so the settings of whoever
    // runs the tests cannot change the outcome.
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("system")));
}

void tst_FileServicesCommand::command_data()
{
    // Arguments: FILE stands for the register, DIR for an existing folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("locked"); // another connection holds a write transaction meanwhile
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // file expected in DIR afterwards ("dated": today's copy)
    // A plain backup keeps the register's file name for its copy.
    QTest::newRow("backup") << QStringList{"--backup", "FILE", "DIR"} << false << 0 << "Kopie erstellt" << "Lager.czw";
    QTest::newRow("backup dated") << QStringList{"--backup", "FILE", "DIR", "--dated"} << false << 0 << "Kopie erstellt"
                                  << "dated";
    // Rows with status 1 expect no copy in the target folder and, through the final check in
    // command, an unchanged register.
    QTest::newRow("backup, folder missing") << QStringList{"--backup", "FILE", "DIR/fehlt"} << false << 1
                                            << "Keine Kopie erstellt" << "";
    QTest::newRow("backup, register missing") << QStringList{"--backup", "DIR/Fehlt.czw", "DIR"} << false << 1
                                              << "Datei nicht gefunden" << "";
    QTest::newRow("backup while written") << QStringList{"--backup", "FILE", "DIR"} << true << 1
                                          << "von einem anderen Programm beschrieben" << "";
    QTest::newRow("compact") << QStringList{"--compact", "FILE"} << false << 0 << "DER VORGANG IST ABGESCHLOSSEN" << "";
    QTest::newRow("compact while written") << QStringList{"--compact", "FILE"} << true << 1
                                           << "von einem anderen Programm beschrieben" << "";
    QTest::newRow("compact, register missing") << QStringList{"--compact", "DIR/Fehlt.czw"} << false << 1
                                               << "Fehler beim kompaktieren" << "";
    // Given a server address instead of a file, compacting is refused with a message containing
    // "Server".
    QTest::newRow("compact on a server") << QStringList{"--compact", "postgresql://pruef/lager"} << false << 1
                                         << "Server" << "";
}

void tst_FileServicesCommand::command()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, locked);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, written);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(file));
    const QString target = folder.filePath(QStringLiteral("Sicherung"));
    QVERIFY(QDir().mkdir(target));
    // DIR is replaced after FILE, so "DIR/Fehlt.czw" becomes a file that does not exist inside the
    // target folder.
    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("FILE"), file);
        argument.replace(QStringLiteral("DIR"), target);
    }
    // Opened in every row, locked or not, and before the file is read, so the saved bytes match
    // the state the program starts from.
    auto writer = ConnectionFactory::open(file, Connection::Mode::ReadWrite, TestRegister::password());
    QVERIFY(writer);
    // Snapshot of the register before any change; it is compared at the end whenever the run
    // fails.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    std::optional<Transaction> transaction;
    if (locked) {
        // The open transaction and its uncommitted DELETE keep a write lock on the file for the
        // whole run of the process.
        transaction.emplace(writer->db());
        QVERIFY(transaction->active());
        QSqlQuery q(writer->db());
        QVERIFY(Sql::exec(q, QStringLiteral("DELETE FROM Lagerort"), "Test löscht"));
    }

    // Taken before the process starts; a second date taken after it finishes covers a run that
    // crosses midnight.
    const QString today = DateText::format(QDate::currentDate());
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(KALIDOR_PROGRAM), arguments);
    // Waits at most two minutes for the program to end.
    QVERIFY(process.waitForFinished(120000));
    // The lock is held until the process has finished; then the transaction and the connection are
    // released before the file is compared.
    transaction.reset();
    writer.reset();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Every message must end with a line break; the raw stderr text is printed when it does not.
    QVERIFY2(errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QCOMPARE(process.exitCode(), status);

    // Hidden files are listed too, so a leftover temporary file in the target would also fail the
    // comparison.
    const QStringList copies = QDir(target).entryList(QDir::Files | QDir::Hidden);
    if (written.isEmpty()) {
        QCOMPARE(copies, QStringList());
    } else {
        QCOMPARE(copies.size(), 1);
        if (written == QLatin1String("dated")) {
            // Made around midnight, the copy may carry either day.
            const QString later = DateText::format(QDate::currentDate());
            QVERIFY2(copies.first() == today + QStringLiteral("_Lager.czw")
                         || copies.first() == later + QStringLiteral("_Lager.czw"),
                     qPrintable(copies.first()));
        } else {
            QCOMPARE(copies.first(), written);
        }
        QString error;
        // The copy must be a readable SQLite file, not merely present; the check's error text is
        // shown on failure.
        QVERIFY2(SqliteFile::quickCheck(QDir(target).filePath(copies.first()), &error), qPrintable(error));
    }
    // A refused or failed run leaves the register as it was.
    if (status != 0) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared as raw bytes: a refused run must not touch the file at all, not even in ways
        // that keep the data the same.
        QCOMPARE(f.readAll(), before);
    }
}

// "kalidor --new-register" is a switch without window work: it runs without a display.
void tst_FileServicesCommand::newRegisterWithoutDisplay()
{
    const QString path = m_dir.filePath(QStringLiteral("Neu.czw"));
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(KALIDOR_PROGRAM), {QStringLiteral("--new-register"), path});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    // Opened unchecked and read-only; eight rows in Verwaltung show the new register was filled
    // from the template.
    auto connection = ConnectionFactory::openUnchecked(path, Connection::Mode::ReadOnly);
    QVERIFY(connection);
    QSqlQuery q(connection->db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT COUNT(*) FROM Verwaltung"), "Test"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 8);
}

QTEST_GUILESS_MAIN(tst_FileServicesCommand)
#include "tst_FileServicesCommand.moc"
