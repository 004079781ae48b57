/*
 * Runs the kalidor program as a separate process against small registers built on disk, then
 * checks its exit status, its stderr text and any CSV it writes. initTestCase prepares a process
 * environment with no display, and with its home and config folders inside a temporary directory.
 * makeRegister builds a register holding three log entries, and run starts the program with that
 * environment and collects its status and stderr. command works through a table of argument lists,
 * optionally tampering with the register by SQL first, while exportedFile checks the exact CSV
 * layout field by field.
 */
#include "db/ConnectionFactory.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "register/ChangeLog.h"
#include "register/ChangeLogExport.h"
#include "support/TestRegister.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// "kalidor --audit-verify" and "kalidor --audit-export" as a script or an auditor runs them: no
// display, German messages on stderr, the exit status telling the outcome.
class tst_ChangeLogCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void command_data();
    void command();
    void exportedFile();

private:
    QString makeRegister(const QString &name);
    struct Run {
        int status = -1;
        QString errors;
    };
    Run run(const QStringList &arguments);
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

void tst_ChangeLogCommand::initTestCase()
{
    // Every register, config folder and CSV file lives under m_dir, so nothing else can run
    // without it.
    QVERIFY(m_dir.isValid());
    m_environment = QProcessEnvironment::systemEnvironment();
    // With these removed the program sees no display at all, as when a script runs it.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(QString::fromLatin1(name));
    // Home and both config locations point into the temporary folder, so the program reads none of
    // the tester's settings and writes none outside it.
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("system")));
}

// A register with three entries: a person renamed (with a semicolon and a quote in the value)
// and a storage place added.
QString tst_ChangeLogCommand::makeRegister(const QString &name)
{
    // Any failure returns an empty string, which the callers check with isEmpty.
    const QString file = m_dir.filePath(name);
    if (!TestRegister::create(file))
        return {};
    auto c = ConnectionFactory::open(file, Connection::Mode::ReadWrite, TestRegister::password());
    if (!c)
        return {};
    // The actor set here is what the entries record, and exportedFile expects user number 1 and
    // "Admin" in the user columns; clearing it afterwards keeps later appends from inheriting it.
    ChangeLog::setActor(1, QStringLiteral("Admin"));
    Transaction transaction(c->db());
    // The first entry's new value holds a semicolon and quotes, which the export must quote; the
    // third has an empty new value, which gives empty fields in the CSV.
    const bool ok = ChangeLog::append(
        c->db(), {ChangeEntry{QStringLiteral("geändert"), QStringLiteral("Namen"), 2, QStringLiteral("Müller"), QStringLiteral("Name 1"),
                              QStringLiteral("Meier"), QStringLiteral("Müller; \"Jun.\""), {}},
                  ChangeEntry{QStringLiteral("neu"), QStringLiteral("Lagerort"), 9, QStringLiteral("Keller"), QStringLiteral("Lagerort"),
                              {}, QStringLiteral("Keller"), {}},
                  ChangeEntry{QStringLiteral("neu"), QStringLiteral("Lagerort"), 9, QStringLiteral("Keller"), QStringLiteral("Lagerfach"),
                              {}, QStringLiteral(""), {}}});
    ChangeLog::clearActor();
    if (!ok || !transaction.commit())
        return {};
    return file;
}

tst_ChangeLogCommand::Run tst_ChangeLogCommand::run(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    // KALIDOR_PROGRAM is a string-literal macro naming the program to start.
    process.start(QStringLiteral(KALIDOR_PROGRAM), arguments);
    Run result;
    // On a timeout after 120 s or a crash, the result keeps status -1 and empty errors, so the
    // checks in command fail.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void tst_ChangeLogCommand::command_data()
{
    // FILE stands for the register, OUT for a CSV file in the test's folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("tamper"); // a statement run on the register first
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows"); // rows of OUT after the head line; -1: no file
    // Dates are given in the dd.MM.yyyy form that --since takes; entries written today fall after
    // yesterday and before tomorrow.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    QTest::newRow("verify intact") << QStringList{"--audit-verify", "FILE"} << QString() << 0
                                   << "Das Änderungsprotokoll ist unversehrt: 3 Einträge geprüft.\n" << -1;
    QTest::newRow("verify an edited entry") << QStringList{"--audit-verify", "FILE"}
                                            << "UPDATE [Änderungsprotokoll] SET Alt = 'Schulze' WHERE ID_Protokoll = 1" << 1
                                            << "Eintrag 1 wurde außerhalb des Programms verändert.\n" << -1;
    // With entry 2 deleted, entries 1 and 3 remain, and the gap is reported when entry 3 is
    // reached.
    QTest::newRow("verify a removed entry") << QStringList{"--audit-verify", "FILE"}
                                            << "DELETE FROM [Änderungsprotokoll] WHERE ID_Protokoll = 2" << 1
                                            << "Vor Eintrag 3 wurden Einträge entfernt (Eintrag 2 bis 2 fehlen).\n" << -1;
    // "OUT.czw" becomes the CSV path plus ".czw", a file that is never created.
    QTest::newRow("verify, register missing") << QStringList{"--audit-verify", "OUT.czw"} << QString() << 1
                                              << "Datei nicht gefunden" << -1;
    // Usage errors give status 2, apart from status 1 for a failed check or a missing register.
    QTest::newRow("verify without a file") << QStringList{"--audit-verify"} << QString() << 2 << "kalidor --audit-verify DATEI.czw" << -1;
    QTest::newRow("export") << QStringList{"--audit-export", "OUT", "FILE"} << QString() << 0
                            << "3 Einträge geschrieben nach" << 3;
    QTest::newRow("export since yesterday") << QStringList{"--audit-export", "OUT", "--since", yesterday, "FILE"} << QString() << 0
                                            << "3 Einträge geschrieben nach" << 3;
    QTest::newRow("export since tomorrow") << QStringList{"--audit-export", "OUT", "--since", tomorrow, "FILE"} << QString() << 0
                                           << "0 Einträge geschrieben nach" << 0;
    // The 31st of February does not exist, so the argument counts as no date rather than as a
    // later day.
    QTest::newRow("export, no date") << QStringList{"--audit-export", "OUT", "--since", "31.02.2026", "FILE"} << QString() << 2
                                     << "31.02.2026 ist kein Datum der Form TT.MM.JJJJ.\n" << -1;
    QTest::newRow("export, register missing") << QStringList{"--audit-export", "OUT", "OUT.czw"} << QString() << 1
                                              << "Datei nicht gefunden" << -1;
}

void tst_ChangeLogCommand::command()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, tamper);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(int, rows);
    // Each row gets its own register, so tampering in one row cannot reach another; commas become
    // underscores, so "verify, register missing" yields "verify_ register missing.czw".
    const QString file = makeRegister(QStringLiteral("%1.czw").arg(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('_')));
    QVERIFY(!file.isEmpty());
    if (!tamper.isEmpty()) {
        auto c = ConnectionFactory::open(file, Connection::Mode::ReadWrite, TestRegister::password());
        QVERIFY(c);
        QSqlQuery q(c->db());
        // The tampering connection is released at the end of this block, before the program opens
        // the file.
        QVERIFY(Sql::exec(q, tamper, "Teststatement"));
    }
    const QString out = file + QStringLiteral(".csv");
    // FILE is replaced whole, and in any argument starting with OUT that part is replaced by the
    // CSV path.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("FILE"))
            argument = file;
        else if (argument.startsWith(QLatin1String("OUT")))
            argument.replace(QStringLiteral("OUT"), out);
    }
    const Run result = run(arguments);
    // Every message, even one matched only in part, must end with a line break.
    QVERIFY2(result.errors.endsWith(QLatin1Char('\n')), qPrintable(result.errors));
    QVERIFY2(result.errors.contains(message), qPrintable(result.errors));
    QCOMPARE(result.status, status);
    // A row with -1 requires that no CSV is left behind, even after a failed run.
    if (rows < 0) {
        QVERIFY(!QFile::exists(out));
        return;
    }
    QFile csv(out);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // For 3 rows, the head, 3 rows and the empty rest make 5 pieces; the '\r' left on each piece
    // does not change the count.
    QCOMPARE(lines.size(), rows + 2); // head line, rows, and the empty rest after the last break
}

void tst_ChangeLogCommand::exportedFile()
{
    const QString file = makeRegister(QStringLiteral("Export.czw"));
    QVERIFY(!file.isEmpty());
    const QString out = m_dir.filePath(QStringLiteral("protokoll.csv"));
    const Run result = run({QStringLiteral("--audit-export"), out, file});
    QCOMPARE(result.status, 0);
    QFile csv(out);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The file starts with a UTF-8 byte order mark, which is skipped before decoding.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF, so the four lines give five pieces, the last one empty.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("Nr;Zeit;Benutzer-Nr;Benutzer;Rechner;Vorgang;Tabelle;Zeile;Kennung;Feld;Alter Wert;Neuer Wert;Grund;Hash"));
    // The times as stored (UTC) and as the file shows them (local).
    auto c = ConnectionFactory::open(file, Connection::Mode::ReadOnly, TestRegister::password());
    QVERIFY(c);
    QSqlQuery q(c->db());
    QVERIFY(Sql::exec(q, QStringLiteral("SELECT Zeit, Rechner, Hash FROM [Änderungsprotokoll] ORDER BY ID_Protokoll"), "Teststatement"));
    QVERIFY(q.next());
    // Zeit is stored as ISO text with milliseconds in UTC, and the file shows it in local time to
    // the second.
    const QString local = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // A field containing a semicolon or a quote is enclosed in quotes, with inner quotes doubled;
    // the empty reason leaves ";;" before the hash.
    QCOMPARE(lines.at(1), QStringLiteral("1;%1;1;Admin;%2;geändert;Namen;2;Müller;Name 1;Meier;\"Müller; \"\"Jun.\"\"\";;%3")
                              .arg(local, q.value(1).toString(), q.value(2).toString()));
    QVERIFY(q.next());
    // The second entry must show the same time as the first, since both were written in one
    // append.
    QVERIFY(lines.at(2).startsWith(QStringLiteral("2;%1;1;Admin;").arg(local)));
    QVERIFY(lines.at(2).endsWith(QStringLiteral(";neu;Lagerort;9;Keller;Lagerort;;Keller;;%1").arg(q.value(2).toString())));
    // The empty new value and the empty reason run into consecutive empty fields before the hash.
    QVERIFY(lines.at(3).contains(QStringLiteral(";neu;Lagerort;9;Keller;Lagerfach;;;;")));
    QCOMPARE(lines.at(4), QString());
}

// The test process itself needs no GUI; only its child process is checked.
QTEST_GUILESS_MAIN(tst_ChangeLogCommand)
#include "tst_ChangeLogCommand.moc"
