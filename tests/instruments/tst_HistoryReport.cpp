/*
 * Tests the command-line history report. HistoryReport::run gets the argument list and a callback
 * that receives each line it says, and it returns an exit code. initTestCase writes an all-passing
 * fixture once, with the point names 1.1 and 2.1. The successful run is checked by turning the
 * written PDF into text with the external pdftotext program and searching for expected lines.
 * Refusals are table-driven: each row pairs an argument list with an exit code and the first line
 * said.
 */
#include "instruments/HistoryReport.h"
#include "support/HistoryFixture.h"
#include "support/OpenRegister.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QTest>

// The printed "Verlauf" as the command writes it, read back with pdftotext.
class tst_HistoryReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandWritesThePdf();
    void commandRefusals_data();
    void commandRefusals();

private:
    static QString pdfText(const QString &path);
    TestEnvironment m_env;
    OpenRegister m_reg;
};

void tst_HistoryReport::initTestCase()
{
    QVERIFY(m_reg.open());
    QVERIFY(m_reg.logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    // MS 0001: three calibrations a year apart, all passed, point 1.1 drifting.
    HistoryFixture history;
    // The fixture's point names are overridden so that the report's drift line names "Prüfpunkt
    // 1.1".
    history.firstPoint = QStringLiteral("1.1");
    history.secondPoint = QStringLiteral("2.1");
    QString error;
    QVERIFY2(history.write(m_reg.data.db(), QStringLiteral("MS 0001"), &error), qPrintable(error));
    m_reg.prompter.clear();
}

QString tst_HistoryReport::pdfText(const QString &path)
{
    QProcess process;
    // -layout keeps the table columns on one line, and "-" sends the text to standard output,
    // which is read back below.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a 30-second timeout an empty string is returned, so every later contains() check fails
    // and prints the text.
    if (!process.waitForFinished(30000))
        return {};
    // The PDF's font joins "fi" into one glyph.
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
}

void tst_HistoryReport::commandWritesThePdf()
{
    const QString pdf = m_reg.dir.filePath(QStringLiteral("verlauf.pdf"));
    QStringList said;
    // The identifier is given in lower case while the output says "MS 0001", so the lookup ignores
    // case. The register path comes last as a positional argument.
    const int code = HistoryReport::run({QStringLiteral("Verlauf"), QStringLiteral("--instrument"), QStringLiteral("ms 0001"),
                                         QStringLiteral("--pdf"), pdf, m_reg.path},
                                        [&said](const QString &line) { said << line; });
    // On failure, everything the command said is printed.
    QVERIFY2(code == 0, qPrintable(said.join(QLatin1Char('\n'))));
    // A successful run says exactly one line, which names the instrument and the output path.
    QCOMPARE(said, QStringList{QStringLiteral("Bericht „Verlauf“ von MS 0001 in %1").arg(pdf)});
    const QString text = pdfText(pdf);
    // Each expected string is checked on its own; on failure the string and the whole extracted
    // text are printed.
    for (const QString &expected :
         {QStringLiteral("Verlauf MS 0001"), QStringLiteral("Prüfintervall: 12 Monate"),
          // Steady in tolerance for three years, but point 1.1 reaches its limit 7 months after the last.
          QStringLiteral("Empfohlenes Prüfintervall: 6 Monate, nächste Prüfung am 02.09.2023"),
          QStringLiteral("Driftverfahren: Prüfpunkt 1.1 erreicht 80 %"), QStringLiteral("01.03.2023 08:00"),
          QStringLiteral("01.03.2021 08:00"), QStringLiteral("Prüfbericht 2022.kbb"), QStringLiteral("Seite 1 von")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
}

void tst_HistoryReport::commandRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // Exit code 1 marks an identifier missing from the register. The register path is appended in
    // commandRefusals only for rows with this code.
    QTest::newRow("unknown identifier") << QStringList{"Verlauf", "--instrument", "XX 9", "--pdf", "x.pdf"} << 1
                                        << "Die Kennung XX 9 gibt es im Verzeichnis nicht.";
    // Exit code 2 marks a usage error; these rows carry no register path, so the usage line comes
    // before any register is opened.
    QTest::newRow("no instrument") << QStringList{"Verlauf", "--pdf", "x.pdf"} << 2
                                   << "Aufruf: kalidor --report Verlauf --instrument KENNUNG --pdf AUSGABE.pdf [DATEI.czw]";
    QTest::newRow("no pdf") << QStringList{"Verlauf", "--instrument", "MS 0001"} << 2
                            << "Aufruf: kalidor --report Verlauf --instrument KENNUNG --pdf AUSGABE.pdf [DATEI.czw]";
}

void tst_HistoryReport::commandRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, said);
    if (code == 1)
        arguments << m_reg.path;
    QStringList lines;
    QCOMPARE(HistoryReport::run(arguments, [&lines](const QString &line) { lines << line; }), code);
    // value(0) yields an empty string when nothing was said, so a silent run fails the comparison
    // instead of reading past the list.
    QCOMPARE(lines.value(0), said);
}

QTEST_MAIN(tst_HistoryReport)
#include "tst_HistoryReport.moc"
