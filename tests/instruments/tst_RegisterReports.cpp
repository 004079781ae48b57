/*
 * Runs the register reports, the scrap list and the memo report directly through PrintController,
 * without the main window, and checks the PDF they write by reading it back with pdftotext,
 * pdfimages and pdfinfo. init builds the register and the controllers that work before login.
 * start then opens the register, builds MasterData, logs in, moves the address list to the print
 * address and calls makePrinting, which creates the PDF output and the PrintController with a
 * fixed print date. start must therefore succeed before any print call. cleanup destroys the
 * objects in reverse order of their dependencies, PrintController first. Test data is added with
 * plain SQL statements on the register's tables, and the register's prompter records every
 * question and message for comparison.
 */
#include "common/Settings.h"
#include "db/Sql.h"
#include "masterdata/AddressesController.h"
#include "masterdata/MasterData.h"
#include "masterdata/ReferencesController.h"
#include "instruments/CurrentSelection.h"
#include "instruments/InfoController.h"
#include "print/PdfReportOutput.h"
#include "instruments/PrintController.h"
#include "instruments/StatisticsController.h"
#include "support/OpenRegister.h"
#include "common/ProgramVersion.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Kind = CurrentSelection::Kind;
using Answer = Prompter::Answer;

// The eight reports of the register and "MemoReport", run as the print buttons run them on a
// register, written as PDF and read back with pdftotext; and the buttons' questions and refusals.
class tst_RegisterReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportContents_data();
    void reportContents();
    void manyRowsCountTheirPages_data();
    void manyRowsCountTheirPages();
    void pictureListDrawsPictures();
    void reportListAndQuestion();
    void readOnlyLoginMayNotPrint();
    void scrapListAsksForTheAddress();
    void scrapListFailures();
    void memoReport();
    void failedRunIsReported();

private:
    // Logs in as Admin unless told otherwise; returns false if the register does not open or the
    // login fails, and builds no PrintController in that case.
    bool start(const QString &user = QStringLiteral("Admin"), const QString &password = QStringLiteral("lumpi"));
    // Can be called again to send later output to a different PDF path.
    void makePrinting(const QString &pdf);
    // Inserts one scrapped instrument with fixed dates, reason, user, tool and scrapper; only the
    // identifier and the operation text vary.
    bool scrap(const QString &identifier, const QString &operation);
    // The pages of the PDF written, as pdftotext reads them, blanks run together.
    QStringList pages(const QString &path) const;
    // Instrument identifiers in the order they occur in the text.
    QStringList identifiersIn(const QString &text) const;
    // Identifiers of the current selection in model row order, the order the reports are expected
    // to print.
    QStringList selectionIdentifiers();

    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<CurrentSelection> m_selection;
    std::unique_ptr<InfoController> m_info;
    std::unique_ptr<StatisticsController> m_statistics;
    std::unique_ptr<MasterData> m_master;
    std::unique_ptr<PdfReportOutput> m_output;
    std::unique_ptr<PrintController> m_printing;
    // Default output path inside the register's directory; tests check whether it exists to tell
    // whether anything was printed.
    QString m_pdf;
};

void tst_RegisterReports::init()
{
    // Each test function gets a fresh register, so rows inserted by one test are gone in the next.
    m_reg = std::make_unique<OpenRegister>();
    m_settings = std::make_unique<Settings>();
    m_selection = std::make_unique<CurrentSelection>(m_reg->data, m_reg->prompter);
    m_info = std::make_unique<InfoController>(m_reg->data, m_reg->session, m_reg->prompter);
    // StatisticsController takes the InfoController, so it must be built after it.
    m_statistics = std::make_unique<StatisticsController>(m_reg->data, *m_info, m_reg->prompter);
    m_pdf = m_reg->dir.filePath(QStringLiteral("bericht.pdf"));
}

void tst_RegisterReports::cleanup()
{
    // PrintController holds references to the output, selection, info, master data, settings and
    // statistics, so it is destroyed before all of them; the register goes last because the others
    // use its data.
    m_printing.reset();
    m_output.reset();
    m_master.reset();
    m_statistics.reset();
    m_info.reset();
    m_selection.reset();
    m_settings.reset();
    m_reg.reset();
}

bool tst_RegisterReports::start(const QString &user, const QString &password)
{
    if (!m_reg->open())
        return false;
    // MasterData is built after the register opens and before login, and start depends on it for
    // the address and reference controllers.
    m_master = std::make_unique<MasterData>(m_reg->data, m_reg->session, m_reg->prompter);
    if (!m_reg->logIn(user, password))
        return false;
    // Entering page "Druck - Prüfvorlage" moves the address list to the print address.
    m_master->addresses().moveToPrintAddress();
    makePrinting(m_pdf);
    return true;
}

void tst_RegisterReports::makePrinting(const QString &pdf)
{
    // The old controller still refers to the old output, so it is reset before the assignment
    // below destroys that output.
    m_printing.reset();
    m_output = std::make_unique<PdfReportOutput>(pdf);
    m_printing = std::make_unique<PrintController>(m_reg->session, m_reg->prompter, *m_output, *m_selection, *m_info,
                                                   m_master->addresses(), m_master->references(), *m_settings, *m_statistics);
    // A fixed print date makes the dates printed in headers and footers predictable for the text
    // checks.
    m_printing->runner().setPrintDate(QDate(2024, 3, 5));
}

bool tst_RegisterReports::scrap(const QString &identifier, const QString &operation)
{
    // The static counter gives each inserted row a new ID_Schrott for the whole run: the first
    // call uses 1, the next 2, and so on, even across test functions.
    static int id = 0;
    QSqlQuery q(m_reg->data.db());
    return Sql::exec(q,
                     QStringLiteral("INSERT INTO Schrott (ID_Schrott, Kennung, [Erste-Prüfung], Verschrottet, Vorgang, [Begründung], "
                                    "[Letzter Anwender], Werkzeug, Verschrotter) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {++id, identifier, QStringLiteral("01.02.2010"), QStringLiteral("04.03.2024"), operation,
                      QStringLiteral("Verbogen"), QStringLiteral("Berger"), QStringLiteral("Messschieber"),
                      QStringLiteral("Admin")},
                     "Testschrott");
}

QStringList tst_RegisterReports::pages(const QString &path) const
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // If pdftotext fails or exits with an error, an empty list is returned, so page-count checks
    // compare against 0 and fail.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    // pdftotext ends every page with a form feed. For example, "A\fB\f" splits into "A", "B" and
    // an empty piece, which is removed below, leaving two pages.
    QStringList out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    for (QString &page : out)
        page = page.simplified();
    return out;
}

QStringList tst_RegisterReports::identifiersIn(const QString &text) const
{
    QStringList found;
    // Matches a prefix TM, DM, DS, MS or XX, an optional " L", a blank and three or four digits as
    // a whole word. "DM L 001" and "XX 0150" match, but "XX 12345" does not, because no word
    // boundary follows its third or fourth digit.
    for (const auto &m : QRegularExpression(QStringLiteral("\\b(?:TM|DM|DS|MS|XX)(?: L)? \\d{3,4}\\b")).globalMatch(text))
        found << m.captured(0);
    return found;
}

QStringList tst_RegisterReports::selectionIdentifiers()
{
    QSqlQueryModel *m = m_selection->model();
    // The model may load rows in batches; without fetching everything, rowCount would cover only
    // the first batch and the 158-row comparison would fail.
    while (m->canFetchMore())
        m->fetchMore();
    QStringList list;
    for (int r = 0; r < m->rowCount(); ++r)
        list << m->record(r).value(QStringLiteral("Kennung")).toString();
    return list;
}

void tst_RegisterReports::reportContents_data()
{
    QTest::addColumn<QString>("report");
    // The selection kind is stored as int in the data table and cast back to Kind in the test.
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("texts");
    // The print-address block that every report of this table must show.
    const QStringList address{QStringLiteral("Herr"), QStringLiteral("Peter Lindner"), QStringLiteral("Königstraße 40"),
                              QStringLiteral("70173 Stuttgart")};
    // Texts shared by the check-list templates: headings, column titles, the reference and the
    // footer.
    const QStringList templateTexts = QStringList{QStringLiteral("Prüfprotokoll"), QStringLiteral("Bearbeitet"),
                                                  QStringLiteral("Referenz : Endmasskasten"), QStringLiteral("Datum"),
                                                  QStringLiteral("Formular erstellt am 05.03.2024"),
                                                  QStringLiteral("Seite 1 von 1 Seiten"), QStringLiteral("KENNUNG"),
                                                  QStringLiteral("WERKZEUGNAME"), QStringLiteral("MESSBEREICH"),
                                                  QStringLiteral("ANWENDER"), QStringLiteral("BEFUND"), QStringLiteral("BEMERKUNG"),
                                                  QStringLiteral("In Ordnung"), QStringLiteral("Drehmomentschlüssel"),
                                                  QStringLiteral("Abteilung"), QStringLiteral("Werk. Halle2")}
                                      + address;
    // Each row holds the report name, the selection it needs, the expected page count and the
    // texts that must appear.
    QTest::newRow("10 Prüfwerte") << "10 Prüfwerte" << int(Kind::Pruefliste) << 1
                                  << templateTexts + QStringList{QStringLiteral("PRÜFWERT 1/2/3"), QStringLiteral("PRÜFWERT 4/5/6"),
                                                                 QStringLiteral("PRÜFWERT 7/8/9"), QStringLiteral("REFERENZ"),
                                                                 QStringLiteral("10=")};
    QTest::newRow("3 Prüfwerte") << "3 Prüfwerte" << int(Kind::Pruefliste) << 1
                                 << templateTexts + QStringList{QStringLiteral("PRÜFWERT 1"), QStringLiteral("PRÜFWERT 2"),
                                                                QStringLiteral("PRÜFWERT 3"), QStringLiteral("REFERENZ")};
    QTest::newRow("6 Prüfwerte") << "6 Prüfwerte" << int(Kind::Pruefliste) << 1
                                 << templateTexts + QStringList{QStringLiteral("PRÜFWERT 1+4"), QStringLiteral("PRÜFWERT 2+5"),
                                                                QStringLiteral("PRÜFWERT 3+6"), QStringLiteral("6=")};
    QTest::newRow("Messschieber") << "Messschieber 3XA 1 X B 1 X C" << int(Kind::Pruefliste) << 1
                                  << templateTexts + QStringList{QStringLiteral("REF 1"), QStringLiteral("REF 2"), QStringLiteral("REF 3"),
                                                                 QStringLiteral("- R E F E R E N Z in mm -"), QStringLiteral("A="),
                                                                 QStringLiteral("B="), QStringLiteral("C="),
                                                                 QStringLiteral("Ref. C Tief 41,3"), QStringLiteral("Ref. A Innen 20")};
    // This picture list needs two pages for the base register's eight instruments.
    QTest::newRow("Bilder-Lagerortliste") << "Bilder-Lagerortliste" << int(Kind::Lagerortliste) << 2
                                          << QStringList{QStringLiteral("Lagerortliste"), QStringLiteral("Ausgabe vom 05.03.2024"),
                                                         QStringLiteral("Formular erstellt am 05.03.2024"),
                                                         QStringLiteral("Seite 1 von 2"), QStringLiteral("Seite 2 von 2"),
                                                         QStringLiteral("Werk. Halle2"),
                                                         QStringLiteral("Schrank Nr.1/1"), QStringLiteral("Musterdatensatz - MUSTER LÖSCHEN")}
                                                 + address;
    QTest::newRow("Aufnahmeliste") << "Aufnahmeliste" << int(Kind::Lagerortliste) << 1
                                   << QStringList{QStringLiteral("Kennung"), QStringLiteral("Messwerkzeugname"), QStringLiteral("Messbereich"),
                                                  QStringLiteral("Bitte Messmittel die in Ihren Bestand sind ankreuzen oder in die Liste eintragen."),
                                                  QStringLiteral("Folgende Messmittel müssen aufgeführt werden:"),
                                                  QStringLiteral("Zugwaage und Multimeter."),
                                                  QStringLiteral("Bitte verwenden Sie nur registrierte Messmittel"),
                                                  QStringLiteral("Achtung: Messmittel, die nicht zugeordnet werden können, werden eingezogen."),
                                                  QStringLiteral("Unterschrift"), QStringLiteral("Datum"), QStringLiteral("SEITE 1 VON 1")}
                                          + address;
    QTest::newRow("Lagerorttabelle") << "Lagerorttabelle" << int(Kind::Lagerortliste) << 1
                                     << QStringList{QStringLiteral("Lagerorttabelle"), QStringLiteral("05.03.2024"),
                                                    QStringLiteral("Seite 1 von 1 Seiten"), QStringLiteral("Werk. Halle1"),
                                                    QStringLiteral("Schrank Nr.2/oben"), QStringLiteral("Berger")}
                                            + address;
}

// Each report of the list "Druckauswahl" on the selection it needs: its headings and page texts,
// the print address, the reference, and the instruments in the selection's order.
void tst_RegisterReports::reportContents()
{
    QFETCH(QString, report);
    QFETCH(int, selection);
    QFETCH(int, pageCount);
    QFETCH(QStringList, texts);
    QVERIFY(start());
    // The reference is set with its trailing blank; its printed text is then expected after
    // "Referenz :".
    m_master->references().setReference(QStringLiteral("Endmasskasten "));
    QVERIFY(m_selection->build(Kind(selection)));
    const QStringList order = selectionIdentifiers();
    // The base register holds eight instruments.
    QCOMPARE(order.size(), 8);

    m_printing->showReportList();
    QVERIFY(m_printing->reportNames().contains(report));
    // Answers the reference hint with OK; the message list must contain exactly that hint and no
    // error.
    m_reg->prompter.answer(Answer::Ok);
    m_printing->chooseReport(report);
    QCOMPARE(m_reg->prompter.messages(),
             QStringList{QStringLiteral("Achtung \n\nFalls eine Kalibrierliste erstellt werden soll.\n\nBitte die  passende Referenz auswählen.")});

    const QStringList read = pages(m_pdf);
    QCOMPARE(read.size(), pageCount);
    const QString all = read.join(QLatin1Char(' '));
    // Each expected text is simplified the same way as the page text, so strings with several
    // blanks still match.
    for (const QString &text : texts)
        QVERIFY2(all.contains(text.simplified()), qPrintable(text + QStringLiteral("\n--- fehlt in ---\n") + all));
    // List equality checks both the order and that each instrument appears exactly once.
    QCOMPARE(identifiersIn(all), order);
    // The copyright line of the program on every page.
    for (const QString &page : read)
        QVERIFY2(page.contains(ProgramVersion::current().copyright + QStringLiteral(" · Kalidor Messmittelverwaltung")), qPrintable(page));
}

void tst_RegisterReports::manyRowsCountTheirPages_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("tempFile");
    // %1 is replaced with the current page and %2 with the total.
    QTest::newRow("Lagerorttabelle, RAM") << "Lagerorttabelle" << int(Kind::Lagerortliste) << "Seite %1 von %2 Seiten" << false;
    QTest::newRow("Lagerorttabelle, Tempdatei") << "Lagerorttabelle" << int(Kind::Lagerortliste) << "Seite %1 von %2 Seiten" << true;
    QTest::newRow("10 Prüfwerte") << "10 Prüfwerte" << int(Kind::Pruefliste) << "Seite %1 von %2 Seiten" << false;
    QTest::newRow("Aufnahmeliste") << "Aufnahmeliste" << int(Kind::Lagerortliste) << "SEITE %1 VON %2" << true;
    QTest::newRow("Bilder-Lagerortliste") << "Bilder-Lagerortliste" << int(Kind::Lagerortliste) << "Seite %1 von %2" << false;
}

// 150 more instruments: the list runs over several pages, each page names its number and the
// total, and every instrument is printed once, in the selection's order.
void tst_RegisterReports::manyRowsCountTheirPages()
{
    QFETCH(QString, report);
    QFETCH(int, selection);
    QFETCH(QString, pageText);
    QFETCH(bool, tempFile);
    QVERIFY(start());
    QSqlQuery q(m_reg->data.db());
    // Prepared once and executed 150 times with new bound values; the constant columns are written
    // directly in the SQL.
    QVERIFY(Sql::prepare(q,
                         QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Typ, Anwender, Lagerort, Status, [Prüfschritte], "
                                        "[Erste-Prüfung], [Letzte-Prüfung], Intervall, Bild, Bemerkung, ID_Adresse) "
                                        "VALUES (?, ?, 2, ?, ?, 1, 13, '01.01.2020', '01.01.2024', 12, 0, ?, 0)"),
                         "Testmessmittel"));
    for (int i = 1; i <= 150; ++i) {
        // IDs 101 to 250 sit above the IDs used by the base register's rows.
        q.addBindValue(100 + i);
        // Padded to four digits, "XX 0001" to "XX 0150", so identifiersIn matches them.
        q.addBindValue(QStringLiteral("XX %1").arg(i, 4, 10, QLatin1Char('0')));
        // Users and storage places are spread by the modulo. For i = 7, the user is 1 + 2 = 3 and
        // the storage place is 1 + 3 = 4.
        q.addBindValue(1 + i % 5);
        q.addBindValue(1 + i % 4);
        // Every seventh row, 21 in all, gets a long remark that makes its printed row wider or
        // taller; the others get an empty remark.
        q.addBindValue(i % 7 == 0 ? QStringLiteral("Skala schwer lesbar, bitte bei der nächsten Prüfung genau ansehen") : QString());
        QVERIFY(Sql::exec(q, "Testmessmittel"));
    }
    m_printing->setTempFile(tempFile);
    QVERIFY(m_selection->build(Kind(selection)));
    const QStringList order = selectionIdentifiers();
    // The 8 base instruments plus the 150 inserted ones.
    QCOMPARE(order.size(), 158);
    QString error;
    // Runs the report without the question that chooseReport asks.
    QCOMPARE(m_printing->runRegisterReport(report, &error), ReportRunner::Result::Done);
    const QStringList read = pages(m_pdf);
    QVERIFY(read.size() >= 3);
    // The runner's own count must agree with the pages actually written, which is the count the
    // footers print.
    QCOMPARE(read.size(), m_printing->runner().lastPageCount());
    QStringList printed;
    for (int p = 0; p < read.size(); ++p) {
        // For example, on page 2 of 4 the table expects "Seite 2 von 4 Seiten".
        QVERIFY2(read.at(p).contains(pageText.arg(p + 1).arg(read.size())), qPrintable(read.at(p)));
        printed += identifiersIn(read.at(p));
    }
    // Collecting page by page shows that no instrument is lost or repeated across page breaks.
    QCOMPARE(printed, order);
}

// "Bilder-Lagerortliste" draws each instrument's picture; the bytes never show as text.
void tst_RegisterReports::pictureListDrawsPictures()
{
    QVERIFY(start());
    // A small solid red image, encoded as JPEG into memory for the picture table.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPG"));
    QSqlQuery q(m_reg->data.db());
    QVERIFY(Sql::exec(q, QStringLiteral("INSERT INTO Bilder (ID_Bilder, Bild, Bildname, Dateiname) VALUES (?, ?, ?, ?)"),
                      {7, jpeg, QStringLiteral("Schieber"), QStringLiteral("schieber.jpg")}, "Testbild"));
    // Every instrument whose identifier starts with MS gets this picture.
    QVERIFY(Sql::exec(q, QStringLiteral("UPDATE Verwaltung SET Bild = 7 WHERE Kennung LIKE 'MS%'"), "Testbild"));
    QVERIFY(m_selection->build(Kind::Lagerortliste));
    QString error;
    QCOMPARE(m_printing->runRegisterReport(QStringLiteral("Bilder-Lagerortliste"), &error), ReportRunner::Result::Done);
    QProcess images;
    // pdfimages -list prints two header lines and then one line per embedded image.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_pdf});
    QVERIFY(images.waitForFinished(-1));
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size() - 2, 2); // two instruments "MS …" with the picture
    const QString text = pages(m_pdf).join(QLatin1Char(' '));
    // JFIF is the marker near the start of a JPEG stream; it must not show up as text, so the
    // picture bytes are drawn as an image and not written out.
    QVERIFY(!text.contains(QStringLiteral("JFIF")));
    QCOMPARE(identifiersIn(text), selectionIdentifiers());
}

// "Liste drucken          " fills "Druckauswahl" and shows the reference box; a report chosen
// there runs only after the question is answered with OK.
void tst_RegisterReports::reportListAndQuestion()
{
    QVERIFY(start());
    // Records the controller's changed signal so the test can see that showing the list emits it.
    QSignalSpy changed(m_printing.get(), &PrintController::changed);
    QVERIFY(m_printing->reportNames().isEmpty());
    // Before the list is shown, no report names exist and the reference panel is hidden.
    QVERIFY(!m_master->references().panelVisible());
    m_printing->showReportList();
    QCOMPARE(m_printing->reportNames().size(), 8);
    QCOMPARE(m_printing->reportNames().first(), QStringLiteral("10 Prüfwerte"));
    QVERIFY(m_master->references().panelVisible());
    QVERIFY(changed.size() >= 1);
    // Showing the list asks no question.
    QVERIFY(m_reg->prompter.records().isEmpty());

    QVERIFY(m_selection->build(Kind::Lagerortliste));
    // Cancel on the question leaves no PDF and one Information record with OK and Cancel buttons.
    m_reg->prompter.answer(Answer::Cancel);
    m_printing->chooseReport(QStringLiteral("Lagerorttabelle"));
    QCOMPARE(m_reg->prompter.records().size(), 1);
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Information);
    QCOMPARE(m_reg->prompter.records().first().buttons, Prompter::Buttons::OkCancel);
    QVERIFY(!QFile::exists(m_pdf));
    m_reg->prompter.answer(Answer::Ok);
    m_printing->chooseReport(QStringLiteral("Lagerorttabelle"));
    QVERIFY(QFile::exists(m_pdf));
    // The second choice adds only its own question; no error follows.
    QCOMPARE(m_reg->prompter.records().size(), 2);
}

void tst_RegisterReports::readOnlyLoginMayNotPrint()
{
    // This login may not print.
    QVERIFY(start(QStringLiteral("Gast"), QStringLiteral("gast")));
    QVERIFY(m_selection->build(Kind::Lagerortliste));
    m_printing->showReportList();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Für Ihre Anmeldung ist \n\nDrucken nicht zulässig.")});
    // The refusal leaves the list empty and the reference panel hidden.
    QVERIFY(m_printing->reportNames().isEmpty());
    QVERIFY(!m_master->references().panelVisible());
    m_printing->chooseReport(QStringLiteral("Lagerorttabelle"));
    QCOMPARE(m_reg->prompter.messages().size(), 2);
    // Choosing a report gives the same refusal again and writes nothing.
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Für Ihre Anmeldung ist \n\nDrucken nicht zulässig."));
    QVERIFY(!QFile::exists(m_pdf));
}

// "Schrottliste drucken": the Info list turns to the scrapped instruments, the print address is
// asked for; Yes prints, Abort leads to the addresses.
void tst_RegisterReports::scrapListAsksForTheAddress()
{
    QVERIFY(start());
    // A multi-line operation text; each of its lines must appear in the printed list.
    QVERIFY(scrap(QStringLiteral("MS 0001"), QStringLiteral("Backe verbogen\nNachmessung\nweg")));
    QVERIFY(scrap(QStringLiteral("DM 0002"), QStringLiteral("Glas gesprungen")));
    // Another address is current on the address tab; the print address (21) is asked for.
    m_master->addresses().setCurrentRow(m_master->addresses().rowOf(22));
    // The Info list starts on the status view.
    QCOMPARE(m_info->shown(), InfoController::Shown::Status);
    const QString question = QStringLiteral("Möchten Sie diese Formular - Kopfadresse verwenden.\n \nHerr\nPeter\nLindner\n70173 Stuttgart\nKönigstraße 40");

    // Counts requests to switch to the addresses page.
    QSignalSpy toAddresses(m_printing.get(), &PrintController::addressesPageRequested);
    m_reg->prompter.answer(Answer::Abort);
    m_printing->printScrapList();
    // Even after Abort, the Info list has switched to the scrapped instruments.
    QCOMPARE(m_info->shown(), InfoController::Shown::Scrap);
    QCOMPARE(toAddresses.size(), 1);
    QCOMPARE(m_reg->prompter.messages(),
             QStringList({question, QStringLiteral("\n\n\n\n1. Bitte wählen Sie eine Adresse\n\n     - Klicken Sie auf -\n 2.  Adresse verwenden\n"
                                                   " 3.  Zur Info (Schrott)\n\nSchrottliste Drucken wiederholen.\n")}));
    // The address question offers Yes and Abort.
    QCOMPARE(m_reg->prompter.records().first().buttons, Prompter::Buttons::YesAbort);
    QVERIFY(!QFile::exists(m_pdf));

    // The prompter is cleared and the Info view reset, so the second run starts like the first.
    m_reg->prompter.clear();
    m_info->showStatus();
    m_reg->prompter.answer(Answer::Yes);
    m_printing->printScrapList();
    QCOMPARE(m_reg->prompter.messages(), QStringList{question});
    // Yes sends no new request to switch to the addresses page, so the count stays at 1.
    QCOMPARE(toAddresses.size(), 1);
    const QStringList read = pages(m_pdf);
    QCOMPARE(read.size(), 1);
    for (const char *text : {"Diese Messmittel", "wurden verschrottet", "Reportdatum 05.03.2024", "Seite 1 von 1", "Kennung", "Verschrottet",
                             "Vorgang", "Begründung", "Letzter Anwender", "Werkzeug", "Verschrotter", "Backe verbogen",
                             "Nachmessung", "Glas gesprungen", "04.03.2024", "Verbogen", "Berger",
                             "Messschieber", "Admin", "Herr", "Peter Lindner", "Königstraße 40", "70173 Stuttgart"})
        QVERIFY2(read.first().contains(QString::fromUtf8(text)), text);
    // The two instruments are printed in the order they were inserted.
    QCOMPARE(identifiersIn(read.first()), QStringList({QStringLiteral("MS 0001"), QStringLiteral("DM 0002")}));
}

void tst_RegisterReports::scrapListFailures()
{
    QVERIFY(start());
    // No readable address list: "Fehler >  Kopfadresse holen", nothing printed.
    QVERIFY(m_reg->exec(QStringLiteral("DELETE FROM Adressen")));
    // Reload is needed so the address controller sees the emptied table.
    m_master->addresses().reload();
    m_printing->printScrapList();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Fehler >  Kopfadresse holen")});
    // The failure is reported as an error message.
    QCOMPARE(m_reg->prompter.records().first().kind, Prompter::Kind::Error);
    QVERIFY(!QFile::exists(m_pdf));
}

// "Drucken >" of the statistics sub-page: the memo with its heading; an empty memo prints nothing.
void tst_RegisterReports::memoReport()
{
    QVERIFY(start());
    // An empty memo prints nothing and asks nothing.
    m_statistics->clearMemo();
    m_printing->printMemo();
    QVERIFY(!QFile::exists(m_pdf));
    QVERIFY(m_reg->prompter.records().isEmpty());

    m_statistics->setHeading(QStringLiteral("Bestand Halle 1"));
    // Blank lines and double blanks collapse in the simplified page text.
    m_statistics->setMemoText(QStringLiteral("Messschieber  2\nDruckmesser  3\n\nEnde der Liste"));
    m_printing->printMemo();
    QVERIFY(m_reg->prompter.records().isEmpty());
    const QStringList read = pages(m_pdf);
    QCOMPARE(read.size(), 1);
    // The print date is written out in German long form.
    for (const char *text : {"Bestand Halle 1", "Messschieber 2 Druckmesser 3 Ende der Liste", "Dienstag, 5. März 2024", "Seite 1 von 1"})
        QVERIFY2(read.first().contains(QString::fromUtf8(text)), qPrintable(read.first()));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {m_pdf});
    QVERIFY(info.waitForFinished(-1));
    // The PDF's title metadata names the test module.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Title:\\s+Prüfmodul\\n"))));
}

// A PDF that cannot be written: the scrap list says "Report fehler", the report list its own text;
// the program goes on.
void tst_RegisterReports::failedRunIsReported()
{
    QVERIFY(start());
    // The directory "fehlt" is never created, so the file cannot be written.
    const QString unwritable = m_reg->dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    makePrinting(unwritable);
    QVERIFY(scrap(QStringLiteral("MS 0001"), QStringLiteral("x")));
    // Yes answers the print-address question, so the scrap run reaches the write step.
    m_reg->prompter.answer(Answer::Yes);
    m_printing->printScrapList();
    QCOMPARE(m_reg->prompter.lastMessage(), QStringLiteral("Report fehler"));
    QCOMPARE(m_reg->prompter.records().last().kind, Prompter::Kind::Error);

    m_reg->prompter.clear();
    QVERIFY(m_selection->build(Kind::Lagerortliste));
    m_reg->prompter.answer(Answer::Ok);
    m_printing->chooseReport(QStringLiteral("Lagerorttabelle"));
    // Two records: the OK question and the error giving the report name and the path.
    QCOMPARE(m_reg->prompter.records().size(), 2);
    QVERIFY2(m_reg->prompter.lastMessage().startsWith(QStringLiteral("Der Bericht „Lagerorttabelle“ lässt sich nicht erstellen:\n"
                                                                     "Die PDF-Datei %1 lässt sich nicht schreiben")
                                                          .arg(unwritable)),
             qPrintable(m_reg->prompter.lastMessage()));
    // The failed write leaves no partial file.
    QVERIFY(!QFile::exists(unwritable));
    // The next run with a good file works.
    makePrinting(m_pdf);
    QString error;
    QCOMPARE(m_printing->runRegisterReport(QStringLiteral("Lagerorttabelle"), &error), ReportRunner::Result::Done);
    QVERIFY(QFile::exists(m_pdf));
}

// QTEST_MAIN provides the application object that the Qt classes used here rely on.
QTEST_MAIN(tst_RegisterReports)
#include "tst_RegisterReports.moc"
