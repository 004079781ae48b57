/*
 * Exercises the test module's report controller end to end. Each test builds or opens a client
 * module, saves two calibrations through the bench, runs a report into a PDF, and reads the pages
 * back as text with pdftotext to check identifiers, stored values, filters and wording. init
 * builds a fresh output, runner and controller for every test function, and cleanup destroys them
 * before the fixture's tearDown; makeReports can rebuild all three mid-test to point at another
 * PDF path. The scripted prompter records every message and supplies queued answers, so tests
 * assert both what was asked and what was printed. The command test runs the program as a child
 * process without a display.
 */
#include "BenchFixture.h"

#include "db/Sql.h"
#include "print/PdfReportOutput.h"
#include "instruments/StatisticsController.h"
#include "instruments/InfoController.h"
#include "support/TestRegister.h"
#include "testmodule/ModuleReportController.h"
#include "testmodule/ModuleStatistics.h"
#include "testmodule/TestModuleFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Answer = Prompter::Answer;
using Call = ScriptedPrompter::Call;

// The test module's reports and the calibration certificate: two instruments calibrated on the
// bench into a module (one released, one not), every report written as PDF and read back with
// pdftotext; the filters of the record list, the commands without a module, failures of the
// engine, the module statistics and the command without a window.
class tst_ModuleReports : public BenchFixture {
    Q_OBJECT
private slots:
    void initTestCase() { initEnvironment(); }
    void init();
    void cleanup();

    void recordsAsStored_data();
    void recordsAsStored();
    void filtersOfTheList_data();
    void filtersOfTheList();
    void certificate();
    void certificateQuestion();
    void addresseeOnTheDefectReports();
    void referenceList();
    void emptyModule_data();
    void emptyModule();
    void withoutModule_data();
    void withoutModule();
    void engineFailures_data();
    void engineFailures();
    void statistics();
    void statisticsWithoutModule();
    void command_data();
    void command();

private:
    // Creates the module "Kampagne 2024.kbb" with a client and a reference standard, and saves
    // TM 0001 (released) and MS 0001 (visual check failed) on the bench.
    void calibrateTwo();
    // Creates a module file in the register's directory with the fixture's password and five
    // client fields. If creation returns a non-empty error, it aborts the whole run with qFatal,
    // because every later step needs the file.
    QString makeClientModule(const QString &name);
    void makeReports(const QString &pdf);
    QStringList pages(const QString &path) const;
    QStringList identifiersIn(const QString &text) const;
    QList<QSqlRecord> stored();

    // The runner is built on a reference to the output and the controller on a reference to the
    // runner, so they are always reset controller first, then runner, then output.
    std::unique_ptr<PdfReportOutput> m_output;
    std::unique_ptr<ReportRunner> m_runner;
    std::unique_ptr<ModuleReportController> m_reports;
    // Set by init for every test. m_modulePath is only set by calibrateTwo, and command reuses it
    // to hand the saved module to the child process.
    QString m_pdf;
    QString m_modulePath;
};

void tst_ModuleReports::init()
{
    setUp();
    // Tests that must print nothing check that this file does not exist afterwards.
    m_pdf = m_reg->dir.filePath(QStringLiteral("bericht.pdf"));
    makeReports(m_pdf);
}

void tst_ModuleReports::cleanup()
{
    m_reports.reset();
    m_runner.reset();
    m_output.reset();
    tearDown();
}

void tst_ModuleReports::makeReports(const QString &pdf)
{
    // Controller and runner are dropped before the output is replaced because both hold references
    // into the old objects; replacing m_output first would leave them pointing at a destroyed
    // output.
    m_reports.reset();
    m_runner.reset();
    m_output = std::make_unique<PdfReportOutput>(pdf);
    m_runner = std::make_unique<ReportRunner>(*m_output);
    // A fixed print date lets the reports' "Formular erstellt am 05.03.2024" and
    // "Ausstellungsdatum 05.03.2024" be matched literally.
    m_runner->setPrintDate(QDate(2024, 3, 5));
    m_reports = std::make_unique<ModuleReportController>(*m_module, *m_modules, prompter(), *m_runner);
}

QString tst_ModuleReports::makeClientModule(const QString &name)
{
    const QString path = m_reg->dir.filePath(name);
    const QString error = TestModuleFile::create(
        path, TestRegister::password(),
        {QStringLiteral("Firma"), QStringLiteral("Hanna"), QStringLiteral("Feinmess GmbH"), QStringLiteral("89073 Ulm"),
         QStringLiteral("Hafenbad 7")});
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return path;
}

void tst_ModuleReports::calibrateTwo()
{
    m_modulePath = makeClientModule(QStringLiteral("Kampagne 2024.kbb"));
    openModule(m_modulePath);
    QSqlQuery q(m_module->db());
    // Inserts one reference standard whose identifier list "TM;MS;" covers both instruments saved
    // below. The certificate checks read its name, standard number and calibration number back,
    // and referenceList checks ordering against it.
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], [Normal Nr], Bezeichnung, [Werk-Kalibrier Nr], "
                                     "[Nenngröße], KalibrierDatum, [Messwerkzeug-Kennungen]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("S1"), QStringLiteral("EM-4711"), QStringLiteral("Endmaßsatz"), QStringLiteral("DKD-0815"),
                       QStringLiteral("41,3 + 131,4 mm"), QStringLiteral("12.01.2024"), QStringLiteral("TM;MS;")},
                      "Testreferenz"));
    // Reselects the references model so the row inserted straight into the database is visible to
    // the bench and the reports.
    QVERIFY(m_modules->references()->select());
    buildPruefliste();
    m_bench->setSummaryBeforeSave(false);
    m_bench->setInspector(QStringLiteral("Meier"));
    // Every report is later checked to show this test date, 31.01.2024, for both records.
    m_bench->setTestDate(QDate(2024, 1, 31));
    select(QStringLiteral("TM 0001"));
    m_bench->setInterval(QStringLiteral("12"));
    // Three readings at points 0, 2 and 4 make TM 0001 released, as the next check requires; the
    // protocol later expects its first point as "1.1 0 0,01 0,05 0,01".
    enter(0, QStringLiteral("0,01"));
    enter(2, QStringLiteral("41,3"));
    enter(4, QStringLiteral("131,45"));
    QVERIFY(m_bench->released());
    m_bench->save();
    select(QStringLiteral("MS 0001"), false);
    // MS 0001 is not released even before its reading. Its record is stored as "Nicht
    // freigegeben", and its certificate states "Sichtprüfung nicht bestanden".
    QVERIFY(!m_bench->released());
    enter(0, QStringLiteral("0,03"));
    m_bench->save();
    // Clears the prompter's records so later checks can require that a report raised no message at
    // all.
    prompter().clear();
    QCOMPARE(m_module->recordCount(), 2);
    // Tells the module manager that the records changed so its list model re-reads them. Without
    // it the list would not hold the two rows, and the reports print the list's rows.
    m_modules->recordsChanged();
    QCOMPARE(m_modules->records()->rowCount(), 2);
}

QStringList tst_ModuleReports::pages(const QString &path) const
{
    QProcess process;
    // "-layout" keeps the text in column order and "-" sends it to standard output. If pdftotext
    // cannot start or fails, the empty result makes every page-count check fail.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so splitting leaves one trailing empty piece,
    // which is removed next; "A\fB\f" gives ["A","B",""] and then ["A","B"].
    QStringList out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    for (QString &page : out)
        page = page.simplified();
    return out;
}

QStringList tst_ModuleReports::identifiersIn(const QString &text) const
{
    QStringList found;
    // Matches one of six prefixes, a space and exactly four digits, in order of appearance with
    // duplicates kept. "TM 0001" matches; "TM 00012" does not, because of the closing word
    // boundary.
    for (const auto &m : QRegularExpression(QStringLiteral("\\b(?:TM|DM|DS|MS|DZ|MK) \\d{4}\\b")).globalMatch(text))
        found << m.captured(0);
    return found;
}

QList<QSqlRecord> tst_ModuleReports::stored()
{
    QList<QSqlRecord> records;
    QSqlQuery q(m_module->db());
    // Ordering by IDKB makes records[0] the first save (TM 0001) and records[1] MS 0001, which is
    // also the page order of per-record reports. A failing query yields an empty list.
    if (!q.exec(QStringLiteral("SELECT * FROM Kalibrierliste ORDER BY IDKB")))
        return records;
    while (q.next())
        records << q.record();
    return records;
}

// Each report lists every record of the list, with the values as the bench stored them.
void tst_ModuleReports::recordsAsStored_data()
{
    QTest::addColumn<QString>("report");
    // True when the report gives each record its own page; texts holds phrases that must appear
    // anywhere in the output.
    QTest::addColumn<bool>("pagePerRecord");
    QTest::addColumn<bool>("points");   // readings, deviations and verdicts of the test points
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("Prüfprotokoll") << "Prüfprotokoll" << true << true
                                   << QStringList{"Prüfprotokoll", "Feinmess GmbH", "Hafenbad 7", "89073 Ulm", "Prüfer", "Meier",
                                                  "Endmaßsatz", "Formular erstellt am 05.03.2024"};
    // "Kalibrieschein" is the name passed to run, while the printed title checked below is
    // "Kalibrierschein".
    QTest::newRow("Kalibrieschein") << "Kalibrieschein" << true << true
                                    << QStringList{"Kalibrierschein", "Feinmess GmbH", "Endmaßsatz", "Entscheidungsregel"};
    QTest::newRow("Defektliste") << "Defektliste" << false << false
                                 << QStringList{"Defektliste", "Übergeben an: Herr", "Feinmess GmbH", "Seite 1 von 1"};
    QTest::newRow("Defektmeldung") << "Defektmeldung" << true << false
                                   << QStringList{"Defektmeldung", "Meldeschein", "An: Herr", "Feinmess GmbH"};
}

void tst_ModuleReports::recordsAsStored()
{
    QFETCH(QString, report);
    QFETCH(bool, pagePerRecord);
    QFETCH(bool, points);
    QFETCH(QStringList, texts);
    calibrateTwo();
    const QList<QSqlRecord> records = stored();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Freigegeben"));
    QCOMPARE(records[1].value(QStringLiteral("Ergebnis")).toString(), QStringLiteral("Nicht freigegeben"));

    QString error;
    // The error text is not inspected; only the result is.
    QCOMPARE(m_reports->run(report, &error), ReportRunner::Result::Done);
    const QStringList read = pages(m_pdf);
    // Two records give two pages when each record has its own page, otherwise one page for the
    // whole list.
    QCOMPARE(read.size(), pagePerRecord ? 2 : 1);
    const QString all = read.join(QLatin1Char(' '));
    const QStringList found = identifiersIn(all);
    // Compared as sets because a page may name the same identifier several times.
    QCOMPARE(QSet<QString>(found.cbegin(), found.cend()), (QSet<QString>{QStringLiteral("TM 0001"), QStringLiteral("MS 0001")}));
    for (const QString &t : texts)
        QVERIFY2(all.contains(t), qPrintable(t + QStringLiteral(" fehlt in: ") + all));
    for (int i = 0; i < records.size(); ++i) {
        const QSqlRecord &r = records[i];
        // With one page per record, page i belongs to records[i] since both follow IDKB order. For
        // list reports every record is checked against the whole text.
        const QString page = pagePerRecord ? read[i] : all;
        if (pagePerRecord) {
            const QStringList onPage = identifiersIn(page);
            // Each per-record page names only its own instrument.
            QCOMPARE(QSet<QString>(onPage.cbegin(), onPage.cend()), QSet<QString>{r.value(QStringLiteral("Kennung")).toString()});
        }
        for (const char *column : {"Kennung", "Messmittel", "Ergebnis"})
            QVERIFY2(page.contains(r.value(QString::fromUtf8(column)).toString()), qPrintable(QString::fromUtf8(column) + ": " + page));
        QVERIFY2(page.contains(QStringLiteral("31.01.2024")), qPrintable(page));
        if (!points)
            continue;
        // Every test point with a reading: its row as stored, in the report's column order.
        const QStringList rows{QStringLiteral("1"), QStringLiteral("1B"), QStringLiteral("2"),
                               QStringLiteral("2B"), QStringLiteral("3"), QStringLiteral("3B")};
        const QStringList verdicts{QStringLiteral("Colorfeld1"), QStringLiteral("Colorfeld1A"), QStringLiteral("Colorfeld2"),
                                   QStringLiteral("Colorfeld2A"), QStringLiteral("Colorfeld3"), QStringLiteral("Colorfeld3A")};
        int shown = 0;
        for (int p = 0; p < 6; ++p) {
            const QString reading = r.value(rows[p] + QStringLiteral(" Messwert")).toString();
            if (reading.isEmpty())
                continue;
            ++shown;
            QStringList cells{r.value(QStringLiteral("Prüfschritt%1").arg(p + 1)).toString(),
                              r.value(rows[p] + QStringLiteral(" Prüfschritt")).toString(), reading,
                              r.value(rows[p] + QStringLiteral(" Abweichung")).toString(),
                              r.value(rows[p] + QStringLiteral(" Messergebnis")).toString(),
                              r.value(rows[p] + QStringLiteral(" PMessergebnis")).toString().simplified(),
                              r.value(verdicts[p]).toString()};
            // An empty cell prints nothing, so dropping null and empty strings keeps the expected
            // line free of double spaces.
            cells.removeAll(QString());
            const QString line = cells.join(QLatin1Char(' '));
            QVERIFY2(page.contains(line), qPrintable(line + QStringLiteral(" fehlt in: ") + page));
        }
        // Ensures at least one point row was really compared for each record.
        QVERIFY(shown > 0);
    }
    // The released record's points are in order; the other one fails.
    const QString first = pagePerRecord ? read[0] : all;
    if (points) {
        QVERIFY2(first.contains(QStringLiteral("1.1 0 0,01 0,05 0,01")), qPrintable(first));
        QVERIFY2(first.contains(QStringLiteral("in Ordnung")), qPrintable(first));
        // R1 holds the next test the bench stored for the released record, and the protocol must
        // print it.
        const QString next = records[0].value(QStringLiteral("R1")).toString();
        QVERIFY(!next.isEmpty());
        QVERIFY2(first.contains(next), qPrintable(first)); // the next test
    }
}

// The reports print the rows the record list holds: the identifier filter's, the result filter's.
void tst_ModuleReports::filtersOfTheList_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("identifierFilter");
    QTest::addColumn<QString>("resultFilter");
    QTest::addColumn<QStringList>("identifiers");

    // The identifier filter ignores case ("tm" finds TM 0001), and a filter matching nothing
    // ("DZ") still produces a printable report.
    QTest::newRow("protocol MS") << "Prüfprotokoll" << "MS" << QString() << QStringList{"MS 0001"};
    QTest::newRow("protocol tm") << "Prüfprotokoll" << "tm" << QString() << QStringList{"TM 0001"};
    QTest::newRow("protocol DZ") << "Prüfprotokoll" << "DZ" << QString() << QStringList{};
    QTest::newRow("certificate MS") << "Kalibrieschein" << "MS" << QString() << QStringList{"MS 0001"};
    // The result filter ignores case ("Nicht Freigegeben" finds "Nicht freigegeben") but is not a
    // substring match, since "Freigegeben" leaves out the not-released record.
    QTest::newRow("defects not released") << "Defektliste" << QString() << "Nicht Freigegeben" << QStringList{"MS 0001"};
    QTest::newRow("defects released") << "Defektliste" << QString() << "Freigegeben" << QStringList{"TM 0001"};
    QTest::newRow("notice not released") << "Defektmeldung" << QString() << "Nicht Freigegeben" << QStringList{"MS 0001"};
}

void tst_ModuleReports::filtersOfTheList()
{
    QFETCH(QString, report);
    QFETCH(QString, identifierFilter);
    QFETCH(QString, resultFilter);
    QFETCH(QStringList, identifiers);
    calibrateTwo();
    // Each row sets exactly one filter; an empty identifier filter means the row tests the result
    // filter.
    if (!identifierFilter.isEmpty())
        m_modules->filterIdentifier(identifierFilter);
    else
        m_modules->filterResult(resultFilter);
    // Filtering must not raise any message.
    QVERIFY(prompter().records().isEmpty());
    QString error;
    QCOMPARE(m_reports->run(report, &error), ReportRunner::Result::Done);
    const QStringList read = pages(m_pdf);
    // Even when the filter leaves no record, at least one page is printed.
    QVERIFY(!read.isEmpty());
    QStringList found = identifiersIn(read.join(QLatin1Char(' ')));
    // Duplicates are removed with the first-seen order kept, which is enough because each row
    // expects at most one identifier.
    found.removeDuplicates();
    QCOMPARE(found, identifiers);
}

// One certificate per record: its own number, its own page count, the statements a certificate owes.
void tst_ModuleReports::certificate()
{
    calibrateTwo();
    QString error;
    QCOMPARE(m_reports->run(QStringLiteral("Kalibrieschein"), &error), ReportRunner::Result::Done);
    const QStringList read = pages(m_pdf);
    QCOMPARE(read.size(), 2);
    const QList<QSqlRecord> records = stored();
    QStringList numbers;
    for (int i = 0; i < 2; ++i) {
        const QString &page = read[i];
        // The certificate number is the module's file name without extension, a dash and the
        // record's IDKB; IDKB 1 gives "Kampagne 2024-1".
        const QString number = QStringLiteral("Kampagne 2024-%1").arg(records[i].value(QStringLiteral("IDKB")).toInt());
        // Printed exactly twice per page, in the head and in the footer.
        QCOMPARE(page.count(number), 2); // in the head and in the footer
        numbers << number;
        for (const char *text : {"Kalibrierschein-Nr.", "Auftraggeber", "Firma Hanna Feinmess GmbH", "Kalibriergegenstand",
                                 "Datum der Kalibrierung 31.01.2024", "Ausstellungsdatum 05.03.2024", "Kalibriert von Meier",
                                 "Messunsicherheit: nicht angegeben", "Entscheidungsregel", "ohne Schutzband",
                                 "Konformitätsaussage", "Endmaßsatz", "Normal EM-4711", "DKD-0815", "Unterschrift Meier",
                                 "darf nur vollständig und unverändert weiterverbreitet werden", "Seite 1 von 1"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), qPrintable(QString::fromUtf8(text) + QStringLiteral(" fehlt in: ") + page));
    }
    QVERIFY(numbers[0] != numbers[1]);
    const QString next = records[0].value(QStringLiteral("R1")).toString();
    QVERIFY(!next.isEmpty());
    QVERIFY2(read[0].contains(QStringLiteral("Nächste Kalibrierung %1 empfohlen").arg(next)), qPrintable(read[0]));
    QVERIFY2(read[1].contains(QStringLiteral("Konformitätsaussage Nicht freigegeben")), qPrintable(read[1]));
    QVERIFY2(read[1].contains(QStringLiteral("Sichtprüfung nicht bestanden")), qPrintable(read[1]));
    // The not-released certificate must not carry the released record's next date.
    QVERIFY(!read[1].contains(next));
}

// "TEST": the question first; Cancel prints nothing, OK the certificate.
void tst_ModuleReports::certificateQuestion()
{
    calibrateTwo();
    // Cancel is queued before the command. The question appears as an Information box with OK and
    // Cancel, and nothing is written.
    prompter().answer(Answer::Cancel);
    m_reports->printCertificate();
    QCOMPARE(prompter().messages(), QStringList{ModuleReportController::certificateQuestion()});
    QCOMPARE(ModuleReportController::certificateQuestion(),
             QStringLiteral("Diese Funktion ist noch nicht fertig gestellt.\nFalls mir jemand ein interessantes  Muster zusendet, "
                            "werde ich  diese hier gerne einsetzen."));
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Information);
    QCOMPARE(prompter().records().first().buttons, Prompter::Buttons::OkCancel);
    QVERIFY(!QFile::exists(m_pdf));
    prompter().clear();
    prompter().answer(Answer::Ok);
    m_reports->printCertificate();
    // After OK only the question was recorded, so printing the certificates raised no further
    // message; one page per record.
    QCOMPARE(prompter().records().size(), 1);
    QCOMPARE(pages(m_pdf).size(), 2);
}

void tst_ModuleReports::addresseeOnTheDefectReports()
{
    calibrateTwo();
    m_modules->filterResult(QStringLiteral("Nicht Freigegeben"));
    // The default addressee is "Herr"; both defect reports print the value set here, the list
    // after "Übergeben an:" and the notice after "An:".
    QCOMPARE(m_reports->addressee(), QStringLiteral("Herr"));
    m_reports->setAddressee(QStringLiteral("Frau Schulz, Werkstatt 3"));
    m_reports->printDefectList();
    QVERIFY(prompter().records().isEmpty());
    QVERIFY2(pages(m_pdf).value(0).contains(QStringLiteral("Übergeben an: Frau Schulz, Werkstatt 3")), qPrintable(pages(m_pdf).value(0)));
    m_reports->printDefectNotice();
    QVERIFY2(pages(m_pdf).value(0).contains(QStringLiteral("An: Frau Schulz, Werkstatt 3")), qPrintable(pages(m_pdf).value(0)));
    // The field is as wide as the report's column.
    m_reports->setAddressee(QString(40, QLatin1Char('x')));
    // 40 characters are cut to 25.
    QCOMPARE(m_reports->addressee().size(), 25);
}

// "Referenzliste": the standards in the order the list shows.
void tst_ModuleReports::referenceList()
{
    calibrateTwo();
    QSqlQuery q(m_module->db());
    // A second standard with set number "A0", which sorts before the "S1" inserted by
    // calibrateTwo.
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Referenzliste ([Satz Nr], [Normal Nr], Bezeichnung) VALUES (?, ?, ?)"),
                      {QStringLiteral("A0"), QStringLiteral("PR-17"), QStringLiteral("Prüfring 20 mm")}, "Testreferenz"));
    QVERIFY(m_modules->references()->select());
    m_reports->printReferences();
    QVERIFY(prompter().records().isEmpty());
    const QStringList read = pages(m_pdf);
    QCOMPARE(read.size(), 1);
    const QString &page = read.first();
    QVERIFY2(page.contains(QStringLiteral("Referenzliste")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("Feinmess GmbH")), qPrintable(page));
    // Ordered by "Satz Nr": A0 before S1.
    const qsizetype ring = page.indexOf(QStringLiteral("PR-17")), blocks = page.indexOf(QStringLiteral("EM-4711"));
    // indexOf gives -1 when absent, so this one check covers both presence and the order A0 before
    // S1.
    QVERIFY2(ring >= 0 && blocks > ring, qPrintable(page));
    // The instrument identifier list prints as stored.
    QVERIFY(page.contains(QStringLiteral("TM;MS;")));
}

void tst_ModuleReports::emptyModule_data()
{
    QTest::addColumn<QString>("report");
    // Each report name serves as both row name and data.
    for (const char *report : {"Prüfprotokoll", "Referenzliste", "Defektliste", "Defektmeldung", "Kalibrieschein"})
        QTest::newRow(report) << QString::fromUtf8(report);
}

// A module without records prints an empty report: one page, no instrument.
void tst_ModuleReports::emptyModule()
{
    QFETCH(QString, report);
    // An empty module is opened directly, without calibrateTwo.
    openModule(makeClientModule(QStringLiteral("Leer.kbb")));
    QString error;
    QCOMPARE(m_reports->run(report, &error), ReportRunner::Result::Done);
    const QStringList read = pages(m_pdf);
    QCOMPARE(read.size(), 1);
    QVERIFY2(identifiersIn(read.first()).isEmpty(), qPrintable(read.first()));
    QVERIFY(!read.first().contains(QStringLiteral("in Ordnung")));
    // No certificate without a record: no certificate number in the footer either.
    QVERIFY2(!read.first().contains(QStringLiteral("Kalibrierschein-Nr.")), qPrintable(read.first()));
}

void tst_ModuleReports::withoutModule_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("Prüfprotokoll drucken") << 0;
    QTest::newRow("Referenzliste - drucken") << 1;
    QTest::newRow("Defektliste") << 2;
    QTest::newRow("Meldeschein") << 3;
    QTest::newRow("TEST") << 4;
}

// Without an open module: the warning, then the open command (its file dialog); nothing printed.
void tst_ModuleReports::withoutModule()
{
    QFETCH(int, command);
    // The index matches the rows of withoutModule_data, from 0 (protocol) to 4 (certificate).
    const std::function<void()> commands[] = {[this] { m_reports->printProtocol(); }, [this] { m_reports->printReferences(); },
                                              [this] { m_reports->printDefectList(); }, [this] { m_reports->printDefectNotice(); },
                                              [this] { m_reports->printCertificate(); }};
    // The open-file dialog is answered with no file, so the command stops after its two prompts.
    prompter().answerText(std::nullopt);
    commands[command]();
    const auto &records = prompter().records();
    // Exactly two prompts: the warning and the open dialog with its title.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].call, Call::Message);
    QCOMPARE(records[0].kind, Prompter::Kind::Warning);
    QCOMPARE(records[0].text, QStringLiteral("Bitte öffnen Sie die Prüfliste (Datenbank)"));
    QCOMPARE(records[1].call, Call::OpenFile);
    QCOMPARE(records[1].text, QStringLiteral("Prüfmodul öffnen"));
    QVERIFY(!QFile::exists(m_pdf));
}

void tst_ModuleReports::engineFailures_data()
{
    QTest::addColumn<int>("command");
    // Rows without "%E" are compared exactly, including the trailing space of "Fehler Rendern ";
    // the reference list shows only the engine's reason.
    QTest::addColumn<QString>("message"); // "%E": the engine's reason
    QTest::newRow("Prüfprotokoll drucken") << 0 << "Fehler Rendern ";
    QTest::newRow("Referenzliste - drucken") << 1 << "%E";
    QTest::newRow("Defektliste") << 2 << "Die Defektliste lässt sich nicht erstellen:\n%E";
    QTest::newRow("Meldeschein") << 3 << "Der Meldeschein lässt sich nicht erstellen:\n%E";
    QTest::newRow("TEST") << 4 << "Fehler Rendern ";
}

// A PDF that cannot be written: each command says so in its box, and the next run works.
void tst_ModuleReports::engineFailures()
{
    QFETCH(int, command);
    QFETCH(QString, message);
    calibrateTwo();
    // The subdirectory "fehlt" is not created anywhere in this test, and the expected reason below
    // is the one for a PDF that cannot be written.
    const QString unwritable = m_reg->dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    // The records saved by calibrateTwo stay in the module; only the output path changes.
    makeReports(unwritable);
    const std::function<void()> commands[] = {[this] { m_reports->printProtocol(); }, [this] { m_reports->printReferences(); },
                                              [this] { m_reports->printDefectList(); }, [this] { m_reports->printDefectNotice(); },
                                              [this] { m_reports->printCertificate(); }};
    // The certificate asks its question first, so OK is queued for it to reach the engine.
    if (command == 4)
        prompter().answer(Answer::Ok);
    commands[command]();
    const QString reason = QStringLiteral("Die PDF-Datei %1 lässt sich nicht schreiben").arg(unwritable);
    QCOMPARE(prompter().records().last().kind, Prompter::Kind::Error);
    const QString shown = prompter().lastMessage();
    if (message.contains(QLatin1String("%E")))
        QVERIFY2(shown.startsWith(QString(message).replace(QLatin1String("%E"), reason)), qPrintable(shown));
    else
        QCOMPARE(shown, message);
    QVERIFY(!QFile::exists(unwritable));
    prompter().clear();
    // Rebuilding on the writable path shows that the failure leaves nothing behind that blocks the
    // next run.
    makeReports(m_pdf);
    if (command == 4)
        prompter().answer(Answer::Ok);
    commands[command]();
    QVERIFY(QFile::exists(m_pdf));
}

// "Kalibrierte Messmittel" and "Messmittel Status" count the module's records in the grid.
void tst_ModuleReports::statistics()
{
    InfoController info(m_reg->data, m_reg->session, prompter());
    StatisticsController grid(m_reg->data, info, prompter());
    // ModuleStatistics fills the statistics grid from the open module; the grid and its info
    // controller work on the register's data.
    ModuleStatistics statistics(*m_module, grid, prompter());
    // The count column's alias ends in a space and the kinds are ordered with the DE collation.
    QCOMPARE(ModuleStatistics::kindStatement(), QStringLiteral("SELECT COUNT(*) AS [Anzahl der ], Messmittel FROM Kalibrierliste "
                                                               "GROUP BY Messmittel ORDER BY Messmittel COLLATE DE"));
    openModule(makeClientModule(QStringLiteral("Leer.kbb")));
    // On an empty module, counting succeeds with zero rows and still switches the grid's source to
    // the test module and shows the statistics model.
    QVERIFY(statistics.countKinds());
    QCOMPARE(grid.source(), StatisticsController::Source::TestModule);
    QCOMPARE(grid.gridModel(), statistics.model());
    QCOMPARE(statistics.model()->rowCount(), 0);
    QCOMPARE(statistics.model()->record().fieldName(0), QStringLiteral("Anzahl der "));
    QVERIFY(statistics.countResults());
    QCOMPARE(statistics.model()->rowCount(), 0);
    // Closed so calibrateTwo can create and open its own module.
    m_modules->closeModule();

    calibrateTwo();
    // A third, released record makes the result counts 2 released and 1 not released, listed in
    // that order.
    addRecord(QStringLiteral("TM 0002"), QStringLiteral("2024-02-01 00:00:00"), QStringLiteral("Freigegeben"));
    const auto rows = [&statistics] {
        QStringList out;
        QSqlQueryModel *m = statistics.model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, 0)).toString() + QLatin1Char(' ') + m->data(m->index(r, 1)).toString();
        return out;
    };
    QVERIFY(statistics.countResults());
    // The result count's column is named "Anzahl der Messmittel ", unlike the kind count's "Anzahl
    // der ".
    QCOMPARE(statistics.model()->record().fieldName(0), QStringLiteral("Anzahl der Messmittel "));
    QCOMPARE(rows(), (QStringList{QStringLiteral("2 Freigegeben"), QStringLiteral("1 Nicht freigegeben")}));
    QVERIFY(statistics.countKinds());
    QSet<QString> kinds;
    for (const QSqlRecord &r : stored())
        kinds << r.value(QStringLiteral("Messmittel")).toString();
    // One row per distinct Messmittel value among the stored records.
    QCOMPARE(rows().size(), kinds.size());
    QVERIFY(prompter().records().isEmpty());
}

// No module: the information, then the open command; stopped when none is opened, counted when one is.
void tst_ModuleReports::statisticsWithoutModule()
{
    InfoController info(m_reg->data, m_reg->session, prompter());
    StatisticsController grid(m_reg->data, info, prompter());
    ModuleStatistics statistics(*m_module, grid, prompter());
    // Opening delegates to the module manager, whose file dialog is answered through the prompter.
    statistics.setOpenModuleAction([this] { return m_modules->openModule(); });
    // The first dialog is answered with no file, so counting fails and the grid keeps no source.
    prompter().answerText(std::nullopt);
    QVERIFY(!statistics.countResults());
    QCOMPARE(prompter().messages(), QStringList{QStringLiteral("Bitte laden Sie die Protokolldatei. (Prüfmodul)")});
    QCOMPARE(prompter().records().first().kind, Prompter::Kind::Information);
    QCOMPARE(prompter().records().last().call, Call::OpenFile);
    QCOMPARE(grid.source(), StatisticsController::Source::None);
    prompter().clear();
    // The next dialog receives a new empty module, so countKinds opens it and counts.
    prompter().answerText(makeClientModule(QStringLiteral("Leer.kbb")));
    QVERIFY(statistics.countKinds());
    QVERIFY(m_module->isOpen());
    QCOMPARE(grid.source(), StatisticsController::Source::TestModule);
}

void tst_ModuleReports::command_data()
{
    // "%M" is replaced by the saved module's path before the process starts.
    QTest::addColumn<QStringList>("arguments"); // after the report's name; "%M" the module
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("identifiers");

    // Expected messages are substrings of standard error; the PDF path after "in " is not checked.
    QTest::newRow("protocol") << QStringList{"Prüfprotokoll", "--module", "%M"} << 0 << "Bericht „Prüfprotokoll“: 2 Seiten in "
                              << QStringList{"MS 0001", "TM 0001"};
    QTest::newRow("protocol MS") << QStringList{"Prüfprotokoll", "--module", "%M", "--filter", "MS"} << 0
                                 << "Bericht „Prüfprotokoll“: 1 Seite in " << QStringList{"MS 0001"};
    QTest::newRow("defects, temp file") << QStringList{"Defektliste", "--module", "%M", "--result", "Nicht Freigegeben", "--tempfile"}
                                        << 0 << "Bericht „Defektliste“: 1 Seite in " << QStringList{"MS 0001"};
    QTest::newRow("certificate") << QStringList{"Kalibrieschein", "--module", "%M"} << 0 << "Bericht „Kalibrieschein“: 2 Seiten in "
                                 << QStringList{"MS 0001", "TM 0001"};
    QTest::newRow("unknown report") << QStringList{"Zehn Prüfwerte", "--module", "%M"} << 1
                                    << "Unbekannter Bericht: Zehn Prüfwerte\nBerichte des Prüfmoduls: Prüfprotokoll, Referenzliste, "
                                       "Defektliste, Defektmeldung, Kalibrieschein"
                                    << QStringList{};
    QTest::newRow("bad result") << QStringList{"Defektliste", "--module", "%M", "--result", "Defekt"} << 2
                                << "Unbekanntes Ergebnis: Defekt (Freigegeben oder Nicht Freigegeben)" << QStringList{};
    // Appending ".fehlt" to the module path names a file that calibrateTwo never created.
    QTest::newRow("missing module") << QStringList{"Prüfprotokoll", "--module", "%M.fehlt"} << 1 << "Prüfmodul nicht gefunden: "
                                    << QStringList{};
}

// "kalidor --report … --module FILE.kbb" without a window.
void tst_ModuleReports::command()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, identifiers);
    calibrateTwo();
    // Closed in this process before the child opens the same file.
    m_modules->closeModule();
    const QString pdf = m_reg->dir.filePath(QStringLiteral("befehl.pdf"));
    for (QString &a : arguments)
        a.replace(QLatin1String("%M"), m_modulePath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without display variables the child has no window system to reach. HOME and the XDG paths
    // point into the register directory, so the child reads no settings from the real user
    // configuration.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), m_reg->dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_reg->dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_reg->dir.filePath(QStringLiteral("system")));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The program path comes from a build macro. The report name follows "--report", then "--pdf
    // PATH", then the rest; {"Prüfprotokoll","--module",M} becomes --report Prüfprotokoll --pdf
    // befehl.pdf --module M.
    process.start(QStringLiteral(KALIDOR_PROGRAM),
                  QStringList{QStringLiteral("--report")} + arguments.mid(0, 1) + QStringList{QStringLiteral("--pdf"), pdf}
                      + arguments.mid(1));
    // Waits at most 120 seconds.
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QCOMPARE(process.exitCode(), status);
    // Every failing status must leave no PDF behind.
    if (status != 0) {
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QStringList found = identifiersIn(pages(pdf).join(QLatin1Char(' ')));
    found.removeDuplicates();
    // Sorted because the expected lists are written in sorted order.
    found.sort();
    QCOMPARE(found, identifiers);
}

QTEST_MAIN(tst_ModuleReports)
#include "tst_ModuleReports.moc"
