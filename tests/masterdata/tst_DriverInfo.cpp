/*
 * Checks the driver-information controller, and the ODBC catalog it reads, against a fixed set of
 * data sources. initTestCase writes a system odbc.ini, an odbcinst.ini and a user file into a
 * temporary directory and points ODBCSYSINI and ODBCINI at them, so the catalog tests always see
 * the same three sources. The controller tests share one ScriptedPrompter, which they clear where
 * they check it. Setter hooks replace the controller's source lookup, program search and launcher,
 * so error paths and missing tools can be driven without touching the real system.
 */
#include "masterdata/DriverInfoController.h"
#include "masterdata/OdbcCatalog.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The driver information corner: the ODBC data sources the system's driver manager knows (read
// from an odbc.ini of the system and one of the user that this test writes), the settings of
// one, and the configuration tool.
class tst_DriverInfo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void catalogListsSystemThenUser();
    void catalogAttributes_data();
    void catalogAttributes();
    void initialLines();
    void listAndChoose_data();
    void listAndChoose();
    void noSourcesSaysSo_data();
    void noSourcesSaysSo();
    void administrator_data();
    void administrator();

private:
    // Holds the ini files for the whole run; the environment points into it, so it must live as
    // long as the test object.
    QTemporaryDir m_dir;
    // Shared by all test functions, so it keeps what earlier functions recorded until clear() is
    // called.
    ScriptedPrompter m_prompter;
};

void tst_DriverInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The driver manager reads the system's files from ODBCSYSINI and the user's from ODBCINI.
    const auto write = [](const QString &path, const QByteArray &content) {
        QFile f(path);
        // Succeeds only if the file opens and every byte is written, so a short write fails the
        // setup instead of leaving a cut file for the driver manager.
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    // Two system sources; the second has a name with an umlaut, so the tests can check that
    // non-ASCII names come back intact.
    QVERIFY(write(m_dir.filePath(QStringLiteral("odbc.ini")),
                  "[Lager]\nDescription = Lager der Werkstatt\nDatabase = /daten/lager.db\nDriver = SQLite3\n\n"
                  "[Prüfstand]\nDriver = PostgreSQL Unicode\nServername = pruef\nPort = 5432\n"));
    // Only SQLite3 is registered as a driver, yet the PostgreSQL source is still expected in the
    // list, so listing does not depend on the driver being installed.
    QVERIFY(write(m_dir.filePath(QStringLiteral("odbcinst.ini")), "[SQLite3]\nDriver = libsqlite3odbc.so\n"));
    QVERIFY(write(m_dir.filePath(QStringLiteral("user.ini")), "[Privat]\nDriver = SQLite3\nDatabase = /home/x.db\n"));
    // ODBCSYSINI names the directory and ODBCINI the user file itself; both are set after the
    // files exist and before any catalog call.
    qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
    qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(QStringLiteral("user.ini"))));
}

void tst_DriverInfo::catalogListsSystemThenUser()
{
    const OdbcCatalog::Sources found = OdbcCatalog::dataSources();
    QCOMPARE(found.error, QString());
    // System sources come in file order, then the user's source, with no sorting.
    QCOMPARE(found.names, (QStringList{QStringLiteral("Lager"), QStringLiteral("Prüfstand"), QStringLiteral("Privat")}));
}

void tst_DriverInfo::catalogAttributes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("attributes");
    // In the file, Driver is the last key of Lager, yet it is expected first; the remaining keys
    // keep their file order.
    QTest::newRow("driver comes first") << "Lager"
                                        << QStringList{"Driver=SQLite3", "Description=Lager der Werkstatt",
                                                       "Database=/daten/lager.db"};
    QTest::newRow("umlaut in the name") << "Prüfstand"
                                        << QStringList{"Driver=PostgreSQL Unicode", "Servername=pruef", "Port=5432"};
    QTest::newRow("user's source") << "Privat" << QStringList{"Driver=SQLite3", "Database=/home/x.db"};
    // A name the driver manager does not know gives an empty list rather than an error.
    QTest::newRow("unknown") << "Fehlt" << QStringList();
}

void tst_DriverInfo::catalogAttributes()
{
    QFETCH(QString, source);
    QFETCH(QStringList, attributes);
    QCOMPARE(OdbcCatalog::attributes(source), attributes);
}

void tst_DriverInfo::initialLines()
{
    DriverInfoController info(m_prompter);
    // Before showDataSources, the list holds a two-line notice instead of source names, and the
    // parameters hold the same notice as one line.
    QCOMPARE(info.sources(), (QStringList{QStringLiteral("Ohne Funktionen"), QStringLiteral("für diese Datenbank")}));
    QCOMPARE(info.parameters(), QStringList{QStringLiteral("Ohne Funktionen für diese Datenbank")});
    QCOMPARE(info.chosen(), QString());
    // A click on an initial line names no data source.
    info.choose({0});
    QCOMPARE(info.chosen(), QString());
    // The test compares against the controller's own InitialParameters constant, so changing the
    // initial text needs no change here.
    QCOMPARE(info.parameters(), DriverInfoController::InitialParameters);
}

void tst_DriverInfo::listAndChoose_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("one") << QList<int>{1} << "Prüfstand";
    // With several rows selected, the lowest index wins, not the first in selection order: rows 2
    // and 0 give Lager.
    QTest::newRow("first in list order") << QList<int>{2, 0} << "Lager";
    QTest::newRow("none") << QList<int>{} << "";
    // Index 7 lies past the three sources, so nothing is chosen and no message is shown.
    QTest::newRow("out of range") << QList<int>{7} << "";
}

void tst_DriverInfo::listAndChoose()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, chosen);
    m_prompter.clear();
    DriverInfoController info(m_prompter);
    int changes = 0;
    // Counts changed signals to check that showing the list emits exactly one.
    connect(&info, &DriverInfoController::changed, this, [&] { ++changes; });
    info.showDataSources();
    QCOMPARE(info.sources(), (QStringList{QStringLiteral("Lager"), QStringLiteral("Prüfstand"), QStringLiteral("Privat")}));
    QCOMPARE(changes, 1);
    info.choose(selected);
    QCOMPARE(info.chosen(), chosen);
    // A chosen source shows the catalog's attributes for it; with nothing chosen the initial text
    // comes back.
    QCOMPARE(info.parameters(), chosen.isEmpty() ? DriverInfoController::InitialParameters
                                                 : OdbcCatalog::attributes(chosen));
    // Listing and choosing never prompt the user.
    QVERIFY(m_prompter.records().isEmpty());
}

void tst_DriverInfo::noSourcesSaysSo_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none configured") << "" << QStringList{DriverInfoController::NoSources};
    QTest::newRow("driver manager fails") << "Der ODBC-Treibermanager kann nicht angesprochen werden." << QStringList();
}

void tst_DriverInfo::noSourcesSaysSo()
{
    QFETCH(QString, error);
    QFETCH(QStringList, lines);
    m_prompter.clear();
    DriverInfoController info(m_prompter);
    // A list shown before is replaced, and what was chosen from it goes.
    info.showDataSources();
    info.choose({0});
    QCOMPARE(info.chosen(), QStringLiteral("Lager"));
    // The stub reports through the out-parameter. An empty error with no names stands for no
    // sources configured; a non-empty one stands for a failing driver manager.
    info.setSourceLookup([&](QString *e) {
        *e = error;
        return QStringList();
    });
    info.showDataSources();
    // With no sources configured, the single NoSources line is shown. On a failure the list is
    // empty and the error goes to the prompter instead.
    QCOMPARE(info.sources(), lines);
    QCOMPARE(info.chosen(), QString());
    QCOMPARE(info.parameters(), DriverInfoController::InitialParameters);
    QCOMPARE(m_prompter.messages(), error.isEmpty() ? QStringList() : QStringList{error});
    // The line is no data source.
    info.choose({0});
    QCOMPARE(info.chosen(), QString());
}

void tst_DriverInfo::administrator_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("message");
    const QStringList tools = DriverInfoController::administratorPrograms();
    QTest::newRow("first tool") << tools << true << tools.first() << "";
    // Only the last candidate is installed, so the controller must search past the missing ones.
    QTest::newRow("only the last") << QStringList{tools.last()} << true << tools.last() << "";
    // With no tool found, no launch is tried, and the message tells where the sources are kept.
    QTest::newRow("none installed") << QStringList() << true << ""
                                    << "Auf diesem Rechner ist kein Programm zur Verwaltung der ODBC-Datenquellen "
                                       "installiert.\n\nDie Datenquellen stehen in den Dateien odbc.ini des Systems "
                                       "und des Benutzers.";
    QTest::newRow("start fails") << QStringList{tools.first()} << false << tools.first()
                                 << "Das Programm " + tools.first() + " kann nicht gestartet werden.";
}

void tst_DriverInfo::administrator()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, starts);
    QFETCH(QString, started);
    QFETCH(QString, message);
    m_prompter.clear();
    DriverInfoController info(m_prompter);
    // Installed names resolve to a path under /usr/bin and others to an empty string; the launcher
    // records what it was given and succeeds or fails as the row says.
    info.setProgramLookup([&](const QString &name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    });
    QString launched;
    info.setLauncher([&](const QString &program) {
        launched = program;
        return starts;
    });
    info.openAdministrator();
    // The launcher receives the full path from the lookup, not the bare program name.
    QCOMPARE(launched, started.isEmpty() ? QString() : QStringLiteral("/usr/bin/") + started);
    QCOMPARE(m_prompter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

QTEST_GUILESS_MAIN(tst_DriverInfo)
#include "tst_DriverInfo.moc"
