/*
 * Drives LabelController in-process against an OpenRegister logged in as Admin. A CurrentSelection
 * supplies the list, and a ReportRunner writes to a PdfReportOutput. init gives each test a fresh
 * fixture, with rows changed so that each due-date text appears, and cleanup tears it down again.
 * The tests check the texts from selectionLabels and the PDF written by run(), read back by
 * external tools. They also check the prompter messages on the refusal paths.
 */
#include "db/Sql.h"
#include "instruments/CurrentSelection.h"
#include "instruments/LabelController.h"
#include "print/PdfReportOutput.h"
#include "support/OpenRegister.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

// Labels of the current selection: what each says (by the due-date rule), and the PDF read back
// by independent tools: every QR code decoded by zbarimg from the pages rendered by pdftoppm,
// the texts by pdftotext.
class tst_LabelController : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void labelsOfTheSelection();
    void labelsFollowTheBuiltList();
    void codesDecodeToTheIdentifiers_data();
    void codesDecodeToTheIdentifiers();
    void nothingToPrint();
    void readOnlyLoginIsRefused();

private:
    QStringList run(const QString &program, const QStringList &arguments);
    // Each later member is constructed with references into the earlier ones, so cleanup resets
    // them in reverse order.
    std::unique_ptr<OpenRegister> m_reg;
    std::unique_ptr<CurrentSelection> m_selection;
    std::unique_ptr<PdfReportOutput> m_output;
    std::unique_ptr<ReportRunner> m_runner;
    std::unique_ptr<LabelController> m_labels;
    QString m_pdf;
};

void tst_LabelController::init()
{
    m_reg = std::make_unique<OpenRegister>();
    // The selection is created before the register is opened; it only keeps the data and prompter
    // it is given.
    m_selection = std::make_unique<CurrentSelection>(m_reg->data, m_reg->prompter);
    QVERIFY(m_reg->open());
    QVERIFY(m_reg->logIn(QStringLiteral("Admin"), QStringLiteral("lumpi")));
    m_pdf = m_reg->dir.filePath(QStringLiteral("Etiketten.pdf"));
    m_output = std::make_unique<PdfReportOutput>(m_pdf);
    m_runner = std::make_unique<ReportRunner>(*m_output);
    m_labels = std::make_unique<LabelController>(m_reg->data, m_reg->session, m_reg->prompter, *m_runner, *m_selection);
    // A fixed "today" keeps the due-date texts the same on every run.
    m_labels->setToday(QDate(2026, 12, 1));
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = '15.11.2026' WHERE Kennung = 'MS 0001'")));
    // 02.02.2025 plus an interval of 6 gives 08/2025, which lies before the fixed today of
    // 01.12.2026.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = '02.02.2025', Intervall = 6 WHERE Kennung = 'MS 0002'")));
    // The test expects status 4 to give "Keine Prüfung" and year 0.
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET Status = 4 WHERE Kennung = 'DM L 001'")));
    // An empty date is expected to produce "Datum unlesbar".
    QVERIFY(m_reg->exec(QStringLiteral("UPDATE Verwaltung SET [Letzte-Prüfung] = '' WHERE Kennung = 'TM 0001'")));
    QSqlQuery q(m_reg->data.db());
    // Adds instrument 40, "Prüfling 1", with status 7, which the test expects to give "Zur
    // Reparatur". Its identifier also brings a non-ASCII character into the codes and texts.
    QVERIFY(Sql::exec(q,
                      QStringLiteral("INSERT INTO Verwaltung (ID_Verwaltung, Kennung, Typ, Anwender, Lagerort, Status, [Prüfschritte], "
                                     "Intervall, [Letzte-Prüfung], [Erste-Prüfung], ID_Adresse) VALUES (?, ?, 2, 1, 1, 7, 13, 24, "
                                     "'03.03.2026', '01.01.2020', 0)"),
                      {40, QStringLiteral("Prüfling 1")}, "Test: Messmittel anlegen"));
}

// Resetting dependants first keeps any reference from outliving the object it points into.
void tst_LabelController::cleanup()
{
    m_labels.reset();
    m_runner.reset();
    m_output.reset();
    m_selection.reset();
    m_reg.reset();
}

// Unlike the helper in the command test, this one also treats an abnormal exit as failure. It logs
// a warning and returns an empty list.
QStringList tst_LabelController::run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning() << program << "failed";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_LabelController::labelsOfTheSelection()
{
    // Labels are read from the list that was built, so it must be built before selectionLabels.
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    std::vector<InstrumentLabel> labels;
    QString error;
    QVERIFY2(m_labels->selectionLabels(&labels, &error), qPrintable(error));
    QStringList identifiers;
    QMap<QString, QString> due;
    QMap<QString, int> years;
    for (const InstrumentLabel &l : labels) {
        identifiers << l.identifier;
        due.insert(l.identifier, l.due);
        years.insert(l.identifier, l.year);
    }
    // The order of the list (by Kennung).
    QCOMPARE(identifiers, (QStringList{"DM 0001", "DM 0002", "DM L 001", "DS 0001", "DS 0002", "MS 0001", "MS 0002", "Prüfling 1", "TM 0001"}));
    QCOMPARE(due.value("MS 0001"), QStringLiteral("Nächste Prüfung 11/2027")); // 15.11.2026 + 370 days
    QCOMPARE(years.value("MS 0001"), 2027);
    QCOMPARE(due.value("MS 0002"), QStringLiteral("Nächste Prüfung 08/2025")); // 6 months, overdue: still its date
    QCOMPARE(due.value("DM 0001"), QStringLiteral("Nächste Prüfung 11/2013"));
    QCOMPARE(due.value("DM L 001"), QStringLiteral("Keine Prüfung"));
    QCOMPARE(years.value("DM L 001"), 0);
    QCOMPARE(due.value("DS 0001"), QStringLiteral("Nicht in Ordnung"));
    QCOMPARE(due.value("Prüfling 1"), QStringLiteral("Zur Reparatur"));
    QCOMPARE(due.value("TM 0001"), QStringLiteral("Datum unlesbar"));
    // Index 5 is MS 0001 in the order above.
    QCOMPARE(labels[5].kind, QStringLiteral("Messschieber"));
}

void tst_LabelController::labelsFollowTheBuiltList()
{
    // "ms" is the filter in force when the list is built.
    m_selection->settings().value = QStringLiteral("ms");
    QVERIFY(m_selection->build(CurrentSelection::Kind::Lagerortliste));
    // A filter typed afterwards does not count until the list is built again.
    m_selection->settings().value = QStringLiteral("DM");
    std::vector<InstrumentLabel> labels;
    QString error;
    QVERIFY(m_labels->selectionLabels(&labels, &error));
    QCOMPARE(labels.size(), size_t(2));
    QCOMPARE(labels[0].identifier, QStringLiteral("MS 0001"));
    QCOMPARE(labels[1].identifier, QStringLiteral("MS 0002"));
}

void tst_LabelController::codesDecodeToTheIdentifiers_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pages");
    // 9 labels fit on one 3x8 sheet of 24.
    QTest::newRow("3x8") << "3x8" << 1 << 1;
    // From 20, positions 20 to 24 take five labels and four go onto a second sheet, giving 2
    // pages.
    QTest::newRow("3x8 from position 20") << "3x8" << 20 << 2;
    QTest::newRow("4x10") << "4x10" << 1 << 1;
    // 2x7 from 9 leaves six positions (9 to 14), so three labels spill onto a second sheet.
    QTest::newRow("2x7 from position 9") << "2x7" << 9 << 2;
    // The tape holds one label per page, so 9 labels make 9 pages.
    QTest::newRow("62mm tape") << "62mm" << 1 << 9;
}

void tst_LabelController::codesDecodeToTheIdentifiers()
{
    QFETCH(QString, format);
    QFETCH(int, start);
    QFETCH(int, pages);
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    std::vector<InstrumentLabel> labels;
    QString error;
    QVERIFY(m_labels->selectionLabels(&labels, &error));
    QVERIFY(m_labels->setFormatKey(format));
    m_labels->setStart(start);
    QCOMPARE(m_labels->run(labels, &error), ReportRunner::Result::Done);
    QCOMPARE(m_runner->lastPageCount(), pages);

    const QString prefix = m_reg->dir.filePath(QStringLiteral("seite"));
    // run() also returns an empty list after a failure, so the image count below is what catches a
    // failed render.
    QVERIFY(run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), m_pdf, prefix})
                .isEmpty());
    // Sorting by name keeps the pages in order.
    const QStringList images = QDir(m_reg->dir.path()).entryList({QStringLiteral("seite*.png")}, QDir::Files, QDir::Name);
    QCOMPARE(images.size(), pages);
    QStringList decoded;
    for (const QString &image : images) {
        // zbarimg prints each code it finds as UTF-8 text; --raw leaves out the symbology.
        decoded << run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), m_reg->dir.filePath(image)});
        QFile::remove(m_reg->dir.filePath(image));
    }
    decoded.sort();
    QStringList expected;
    for (const InstrumentLabel &l : labels)
        expected << l.identifier;
    expected.sort();
    QCOMPARE(decoded, expected);
    // These make sure the repair-status and no-check rows really took part in the comparison.
    QVERIFY(expected.contains(QStringLiteral("Prüfling 1")));
    QVERIFY(expected.contains(QStringLiteral("DM L 001")));

    // "-" sends the text to stdout. Joining and simplifying lets a phrase split over lines still
    // match.
    const QString text = run(QStringLiteral("pdftotext"), {m_pdf, QStringLiteral("-")}).join(QLatin1Char(' ')).simplified();
    for (const QString &t : {QStringLiteral("Nächste Prüfung 11/2027"), QStringLiteral("Keine Prüfung"), QStringLiteral("Zur Reparatur"),
                             QStringLiteral("Prüfling 1"), QStringLiteral("Messschieber"), QStringLiteral("2027")})
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" fehlt in: ") + text));
}

void tst_LabelController::nothingToPrint()
{
    // Nothing has been built yet, so there is no selection.
    m_labels->printSelection();
    QCOMPARE(m_reg->prompter.messages(), QStringList{LabelController::noSelectionMessage()});
    m_reg->prompter.clear();
    // "XYZ" matches nothing; the build still succeeds but leaves the list empty.
    m_selection->settings().value = QStringLiteral("XYZ");
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    m_labels->printSelection();
    QCOMPARE(m_reg->prompter.messages(), QStringList{QStringLiteral("Die Auswahl ist leer: es gibt keine Etiketten.")});
    m_reg->prompter.clear();
    // A default-constructed label stands for no chosen instrument.
    m_labels->printInstrument(InstrumentLabel{});
    QCOMPARE(m_reg->prompter.messages(), QStringList{LabelController::noInstrumentMessage()});
    // None of the three refusals may write the PDF.
    QVERIFY(!QFile::exists(m_pdf));
}

void tst_LabelController::readOnlyLoginIsRefused()
{
    QVERIFY(m_selection->build(CurrentSelection::Kind::Pruefliste));
    Rights readOnly;
    readOnly.level = Rights::Read;
    // The session rights are lowered after the Admin login, so only the rights check can refuse
    // the print.
    m_reg->session.setRights(readOnly);
    m_labels->printSelection();
    QCOMPARE(m_reg->prompter.messages(), QStringList{Rights::printRefusal()});
    QVERIFY(!QFile::exists(m_pdf));
}

QTEST_MAIN(tst_LabelController)
#include "tst_LabelController.moc"
