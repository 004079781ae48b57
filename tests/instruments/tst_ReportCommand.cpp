/*
 * Runs the built program as a separate process in report mode, once per data row, and checks its
 * exit code and its stderr message. On success it also checks the text that pdftotext extracts
 * from the PDF the program wrote. initTestCase builds one register file in a temporary folder and
 * one environment that every row reuses. That environment has no display variables, and its home
 * and config folders point into the temporary folder. report_data writes the arguments with
 * placeholders for the register and output paths, and report fills them in before starting the
 * process.
 */
#include "support/TestRegister.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// "kalidor --report NAME --pdf OUT" as a nightly job runs it: no display, no platform given,
// German messages on stderr ending with a line break, the exit status telling success; the PDF
// read back with pdftotext.
class tst_ReportCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void report_data();
    void report();

private:
    // Holds the register, one PDF per row and the config folders; QTemporaryDir removes it when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_register;
    QProcessEnvironment m_environment;
};

void tst_ReportCommand::initTestCase()
{
    // Every path built below lies inside this folder, so nothing can run if it was not created.
    QVERIFY(m_dir.isValid());
    m_register = m_dir.filePath(QStringLiteral("Lager.czw"));
    QVERIFY(TestRegister::create(m_register));
    m_environment = QProcessEnvironment::systemEnvironment();
    // The program then starts with no display server or platform plugin chosen, as in a job
    // without a session, whatever the shell running the test has set.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(QString::fromLatin1(name));
    // Settings read from the home and XDG config paths then come from the empty temporary folder,
    // not from the user running the test.
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("system")));
}

void tst_ReportCommand::report_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "--report"; "%R" is the register, "%P" the PDF
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("texts");     // in the PDF
    QTest::addColumn<QStringList>("identifiers"); // in the PDF, sorted; empty: not checked

    // report checks messages with contains, so an expected message only needs to be a part of
    // stderr, as here where it stops after "in ".
    QTest::newRow("storage table") << QStringList{"Lagerorttabelle", "--pdf", "%P", "--selection", "Lagerortliste", "%R"} << 0
                                   << "Bericht „Lagerorttabelle“: 1 Seite in "
                                   << QStringList{"Lagerorttabelle", "Seite 1 von 1 Seiten", "Peter Lindner"}
                                   << QStringList{};
    // The filter "ms" must leave exactly the instruments MS 0001 and MS 0002 in the PDF.
    QTest::newRow("template, filtered") << QStringList{"10 Prüfwerte", "--pdf", "%P", "--filter", "ms", "%R"} << 0
                                        << "Bericht „10 Prüfwerte“: 1 Seite in " << QStringList{"Prüfprotokoll", "PRÜFWERT 1/2/3"}
                                        << QStringList{"MS 0001", "MS 0002"};
    QTest::newRow("due until a date, temp file")
        << QStringList{"Aufnahmeliste", "--pdf", "%P", "--selection", "lagerortliste", "--until", "09.11.2012", "--tempfile", "%R"} << 0
        << "Bericht „Aufnahmeliste“: 1 Seite in " << QStringList{"Unterschrift", "SEITE 1 VON 1"} << QStringList{};
    QTest::newRow("scrap list") << QStringList{"Schrottliste", "--pdf", "%P", "%R"} << 0 << "Bericht „Schrottliste“: 1 Seite in "
                                << QStringList{"Diese Messmittel", "wurden verschrottet"} << QStringList{};
    QTest::newRow("memo") << QStringList{"MemoReport", "--pdf", "%P", "%R"} << 0 << "Bericht „MemoReport“: 1 Seite in "
                          << QStringList{"Messmittelüberwachung", "Kalidor", "Seite 1 von 1"} << QStringList{};
    // Failures while running (unknown report, missing register, unwritable PDF) expect status 1,
    // while wrong arguments (bad date, no --pdf) expect 2.
    QTest::newRow("unknown report") << QStringList{"Prüfmittelliste", "--pdf", "%P", "%R"} << 1
                                    << "Unbekannter Bericht: Prüfmittelliste\nBerichte: 10 Prüfwerte, 3 Prüfwerte, " << QStringList{}
                                    << QStringList{};
    QTest::newRow("missing register") << QStringList{"Lagerorttabelle", "--pdf", "%P", "%R.fehlt"} << 1
                                      << "Datenbank nicht gefunden: " << QStringList{} << QStringList{};
    QTest::newRow("unwritable PDF") << QStringList{"Lagerorttabelle", "--pdf", "%P/gibt/es/nicht.pdf", "%R"} << 1
                                    << "Bericht nicht geschrieben: Die PDF-Datei " << QStringList{} << QStringList{};
    // 31 February is not a real date, although it has the right TT.MM.JJJJ form.
    QTest::newRow("bad date") << QStringList{"Lagerorttabelle", "--pdf", "%P", "--until", "31.02.2024", "%R"} << 2
                              << "Ungültiges Datum: 31.02.2024 (TT.MM.JJJJ)" << QStringList{} << QStringList{};
    QTest::newRow("no PDF named") << QStringList{"Lagerorttabelle", "%R"} << 2 << "Aufruf: kalidor --report BERICHT --pdf AUSGABE.pdf"
                                  << QStringList{} << QStringList{};
}

void tst_ReportCommand::report()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, identifiers);
    // Each row writes its own file named after its tag with blanks as dashes, e.g. "storage table"
    // gives storage-table.pdf. A file left by an earlier run is removed first, so it cannot pass
    // the text checks or fail the existence check.
    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    QFile::remove(pdf);
    // "%R.fehlt" becomes the register path plus ".fehlt", a file that is never created.
    for (QString &a : arguments)
        a.replace(QLatin1String("%R"), m_register).replace(QLatin1String("%P"), pdf);
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(QStringLiteral(KALIDOR_PROGRAM), QStringList{QStringLiteral("--report")} + arguments);
    // Allows two minutes; waitForFinished also returns false if the program could not be started.
    QVERIFY(process.waitForFinished(120000));
    // A crash must not be read as an ordinary exit code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QVERIFY2(errors.endsWith(QLatin1Char('\n')), qPrintable(errors));
    QCOMPARE(process.exitCode(), status);
    // A failing run must not leave a PDF behind, not even a partial one.
    if (status != 0) {
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QProcess reader;
    // -layout keeps the page layout, and "-" sends the text to stdout instead of a file.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(-1));
    // simplified collapses line breaks and runs of blanks into single blanks, so texts such as
    // "Seite 1 von 1 Seiten" match whatever spacing -layout produced.
    const QString text = QString::fromUtf8(reader.readAllStandardOutput()).simplified();
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" fehlt in: ") + text));
    if (!identifiers.isEmpty()) {
        QStringList found;
        // Matches whole words made of one of the four prefixes, an optional " L", a blank and four
        // digits, e.g. "MS 0001" or "TM L 1234".
        for (const auto &m : QRegularExpression(QStringLiteral("\\b(?:TM|DM|DS|MS)(?: L)? \\d{4}\\b")).globalMatch(text))
            found << m.captured(0);
        found.sort(); // the order of the selection is checked with the print buttons
        QCOMPARE(found, identifiers);
    }
}

QTEST_MAIN(tst_ReportCommand)
#include "tst_ReportCommand.moc"
