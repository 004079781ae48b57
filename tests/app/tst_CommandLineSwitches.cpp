#include "common/CommandLineSwitches.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSet<QString> switchesIn(const QString &text)
{
    QSet<QString> found;
    static const QRegularExpression pattern(QStringLiteral("--[a-z][a-z-]*"));
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

struct Run {
    int code = -1;
    QString out, err;
};

// Runs the program without a display, as a cron job would.
Run kalidor(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(KALIDOR_PATH), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Splits a call as a shell would: blanks separate, double quotes hold a word together.
QStringList words(const QString &call)
{
    QStringList list;
    QString word;
    bool quoted = false, any = false;
    for (const QChar c : call) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !word.isEmpty())
                list << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        list << word;
    return list;
}

} // namespace

// The one list of switches: every name in it is described with an example, "--help" and the
// usage text show exactly these, and the program understands each example.
class tst_CommandLineSwitches : public QObject {
    Q_OBJECT
private slots:
    void everyEntryIsDescribedWithAnExample();
    void usageAndHelpNameExactlyTheListedSwitches();
    void manualPageNamesEverySwitch();
    void programPrintsHelpAndUsage();
    void programUnderstandsEveryExample_data();
    void programUnderstandsEveryExample();
};

void tst_CommandLineSwitches::everyEntryIsDescribedWithAnExample()
{
    QSet<QString> commandNames;
    for (const auto &c : CommandLineSwitches::commands()) {
        QVERIFY2(!c.description.isEmpty(), qPrintable(c.name));
        QVERIFY2(!c.exampleNote.isEmpty(), qPrintable(c.name));
        QVERIFY2(c.example.startsWith(QLatin1String("kalidor")), qPrintable(c.example));
        QVERIFY2(words(c.example).value(1).startsWith(QLatin1String("--")) == !c.name.isEmpty(), qPrintable(c.example));
        if (!c.name.isEmpty())
            QCOMPARE(words(c.example).at(1), c.name);
        commandNames << c.name;
    }
    for (const auto &o : CommandLineSwitches::options()) {
        QVERIFY2(!o.description.isEmpty(), qPrintable(o.name));
        QVERIFY2(!o.commands.isEmpty(), qPrintable(o.name));
        const QStringList call = words(o.example);
        QVERIFY2(call.contains(o.name), qPrintable(o.example));
        QVERIFY2(o.commands.contains(call.value(1)), qPrintable(o.example));
        for (const QString &command : o.commands)
            QVERIFY2(commandNames.contains(command), qPrintable(command));
    }
    // Names are unique; "--report" has two forms (register and test module).
    const QStringList all = CommandLineSwitches::allNames();
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    QVERIFY(all.contains(QStringLiteral("--help")));
    QVERIFY(CommandLineSwitches::command(QStringLiteral("--backup")));
    QVERIFY(!CommandLineSwitches::command(QStringLiteral("--gibtsnicht")));
}

void tst_CommandLineSwitches::usageAndHelpNameExactlyTheListedSwitches()
{
    const QStringList all = CommandLineSwitches::allNames();
    const QSet<QString> listed(all.begin(), all.end());
    QCOMPARE(switchesIn(CommandLineSwitches::usage()), listed);
    QCOMPARE(switchesIn(CommandLineSwitches::help()), listed);
    // Every switch of an example is a listed one.
    for (const auto &c : CommandLineSwitches::commands())
        QVERIFY2(listed.contains(switchesIn(c.example)), qPrintable(c.example));
    for (const auto &o : CommandLineSwitches::options())
        QVERIFY2(listed.contains(switchesIn(o.example)), qPrintable(o.example));

    const QString usage = CommandLineSwitches::usage();
    QVERIFY(usage.startsWith(QLatin1String("Aufruf: kalidor [DATEI.czw]\n")));
    QVERIFY(usage.contains(QStringLiteral("\n        kalidor --demo                      (die Demo-Datenbank öffnen)\n")));
    QVERIFY(usage.contains(QStringLiteral("\n        kalidor --backup DATEI.czw ORDNER [--dated]  (Sicherungskopie, mit "
                                          "--dated als TT.MM.JJJJ_Name.czw)\n")));
    QCOMPARE(CommandLineSwitches::usage({QStringLiteral("--scrap-list-xls")}),
             QStringLiteral("        kalidor --scrap-list-xls ZIEL.xls [DATEI.czw]\n"));
}

void tst_CommandLineSwitches::manualPageNamesEverySwitch()
{
    const QString page = CommandLineSwitches::manualPage(QStringLiteral("3.0.3.1"), QStringLiteral("2026-12-16"));
    QVERIFY(page.contains(QStringLiteral(".TH KALIDOR 1 \"2026-12-16\" \"Kalidor 3.0.3.1\"")));
    // In the page, hyphens are written \- so that they stay plain hyphens.
    QString plain = page;
    plain.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QStringList all = CommandLineSwitches::allNames();
    QCOMPARE(switchesIn(plain), QSet<QString>(all.begin(), all.end()));
    for (const auto &c : CommandLineSwitches::commands())
        QVERIFY2(plain.contains(QStringLiteral("\n") + c.example + QStringLiteral("\n")), qPrintable(c.example));
    for (const auto &o : CommandLineSwitches::options())
        QVERIFY2(plain.contains(QStringLiteral("\n") + o.example + QStringLiteral("\n")), qPrintable(o.example));
    // No line starts with a dot or apostrophe by accident: every macro line is one of ours.
    static const QRegularExpression macro(QStringLiteral("^\\.(\\\\\"|TH|SH|TP|IP|PP|RS|RE|nf|fi|br|nh|ad|B|I|BR)( |$)"));
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            QVERIFY2(macro.match(line).hasMatch(), qPrintable(line));
}

void tst_CommandLineSwitches::programPrintsHelpAndUsage()
{
    const Run help = kalidor({QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    QCOMPARE(help.out, CommandLineSwitches::help());
    QCOMPARE(help.err, QString());

    // Wrong calls are answered with the usage text, without a display.
    for (const QStringList &call : {QStringList{QStringLiteral("--gibtsnicht")},
                                    QStringList{QStringLiteral("--help"), QStringLiteral("--version")},
                                    QStringList{QStringLiteral("--version"), QStringLiteral("x.czw")}}) {
        const Run wrong = kalidor(call);
        QCOMPARE(wrong.code, 2);
        QCOMPARE(wrong.err, CommandLineSwitches::usage());
        QCOMPARE(wrong.out, QString());
    }
}

void tst_CommandLineSwitches::programUnderstandsEveryExample_data()
{
    QTest::addColumn<QString>("example");
    for (const auto &c : CommandLineSwitches::commands())
        if (!c.window)
            QTest::newRow(qPrintable(c.example)) << c.example;
    // Options of a command that opens the window are run as little as the command itself.
    for (const auto &o : CommandLineSwitches::options()) {
        const auto *command = CommandLineSwitches::command(words(o.example).value(1));
        if (!command || !command->window)
            QTest::newRow(qPrintable(o.example)) << o.example;
    }
}

// Each example runs against files that are not there: the call must be understood (not refused
// as a wrong call with 2); it then fails for the missing file (1) or, needing none, succeeds.
void tst_CommandLineSwitches::programUnderstandsEveryExample()
{
    QFETCH(QString, example);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList arguments = words(example).mid(1);
    // Absolute paths and server addresses lead into the empty temporary folder.
    for (QString &a : arguments) {
        if (a.startsWith(QLatin1Char('/')))
            a = dir.path() + QStringLiteral("/fehlt") + a;
        else if (a.startsWith(QLatin1String("postgresql://")))
            a = dir.path() + QStringLiteral("/fehlt/server.czw");
    }
    const Run run = kalidor(arguments, dir.path());
    QVERIFY2(run.code == 0 || run.code == 1, qPrintable(QStringLiteral("%1: %2\n%3").arg(run.code).arg(run.out, run.err)));
    QVERIFY2(!run.err.contains(QLatin1String("Aufruf:")), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(tst_CommandLineSwitches)
#include "tst_CommandLineSwitches.moc"
