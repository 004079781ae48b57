/*
 * Checks the print engine on its own. Report designs are parsed from JSON against a catalogue of
 * feed names and columns. ReportLayouter lays them out over model or value feeds into a
 * ReportDocument, which is then inspected two ways: as pages read back from its page store, or as
 * the PDF it writes into a temporary folder. The helpers chain in that order: design() builds the
 * JSON, read() parses it, layout() runs the layouter into a memory or temp-file store, and
 * pdfPages() and tool() run the poppler programs on the written file. When one of those programs
 * fails, tool() returns an empty string, so the PDF checks fail instead of crashing.
 */
#include "print/ModelFeed.h"
#include "print/ReportDesign.h"
#include "print/ReportDocument.h"
#include "print/ReportLayouter.h"
#include "print/ReportProject.h"
#include "print/ValueFeed.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

// The report engine without a register: design files, the layout of bands on pages, the two
// page stores, and the PDF as an independent reader (poppler's pdftotext, pdfinfo, pdffonts)
// sees it.
class tst_ReportEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void builtInProjects();
    void designErrors_data();
    void designErrors();
    void columnNamesIgnoreCase();
    void pagesCountedAndRowsKeptWhole_data();
    void pagesCountedAndRowsKeptWhole();
    void bandTallerThanAPageContinues();
    void storesGiveTheSamePages();
    void pdfDocumentTitleAndEmbeddedFonts();
    void picturesAreDrawnNeverPrinted();
    void breakLines_data();
    void breakLines();
    void unwritablePdfFails();
    void sectionsConditionsAndDetailRows();

private:
    // Wraps the given bands in a complete design named "Probe" on A4 with margins and a body font.
    // rows names the feed whose rows drive the detail bands, so a name missing from the catalogue
    // can be tested too.
    static QByteArray design(const QString &bands, const QString &rows = QStringLiteral("Zeilen"));
    // Parses a design against a catalogue equal to m_catalogue. On failure it logs the reason and
    // returns a default ReportDesign, so the calling test fails at a later check rather than here.
    static ReportDesign read(const QByteArray &json);
    // Lays a design out into a new page store of the chosen kind and returns the document, or null
    // after logging the layouter's error.
    std::unique_ptr<ReportDocument> layout(const ReportDesign &design, ReportLayouter::Feeds feeds,
                                           ReportPageStore::Kind store = ReportPageStore::Kind::Memory);
    // The text of each page of a PDF file, as pdftotext reads it.
    static QStringList pdfPages(const QString &path);
    // Runs a program to its end and returns its standard output as UTF-8. It returns an empty
    // string when the program cannot run or exits with a non-zero code.
    static QString tool(const QString &program, const QStringList &arguments);

    // Holds the PDF files the tests write; QTemporaryDir removes it together with the test object.
    QTemporaryDir m_dir;
    // Maps feed names to their column names. It is filled once in initTestCase, used by
    // designErrors, and gives every feed its columns.
    ReportDesign::Catalogue m_catalogue;
};

void tst_ReportEngine::initTestCase()
{
    // The temporary folder must exist before any test writes a PDF into it.
    QVERIFY(m_dir.isValid());
    // Zeilen is the main row feed; its third column, Bild, carries picture bytes in the tests that
    // fill it.
    m_catalogue.insert(QStringLiteral("Zeilen"), {QStringLiteral("KENNUNG"), QStringLiteral("Text"), QStringLiteral("Bild")});
    m_catalogue.insert(QStringLiteral("Kopf"), {QStringLiteral("Titel")});
    m_catalogue.insert(QStringLiteral("Normale"), {QStringLiteral("ID"), QStringLiteral("Name")});
}

QByteArray tst_ReportEngine::design(const QString &bands, const QString &rows)
{
    // %1 takes the rows feed name and %2 the comma-separated band objects, so callers pass bands
    // without the surrounding array brackets.
    return QStringLiteral(R"({"name": "Probe", "rows": "%1", "page": {"size": "A4", "margins": [15, 12, 12, 12]},
        "fonts": {"body": {"size": 10}}, "bands": [%2]})")
        .arg(rows, bands)
        .toUtf8();
}

ReportDesign tst_ReportEngine::read(const QByteArray &json)
{
    // The same catalogue as m_catalogue is rebuilt here because read() is static and cannot reach
    // the member.
    ReportDesign::Catalogue catalogue;
    catalogue.insert(QStringLiteral("Zeilen"), {QStringLiteral("KENNUNG"), QStringLiteral("Text"), QStringLiteral("Bild")});
    catalogue.insert(QStringLiteral("Kopf"), {QStringLiteral("Titel")});
    catalogue.insert(QStringLiteral("Normale"), {QStringLiteral("ID"), QStringLiteral("Name")});
    QString error;
    const std::optional<ReportDesign> d = ReportDesign::read(json, catalogue, &error);
    if (!d)
        qWarning() << error;
    return d.value_or(ReportDesign{});
}

std::unique_ptr<ReportDocument> tst_ReportEngine::layout(const ReportDesign &design, ReportLayouter::Feeds feeds,
                                                         ReportPageStore::Kind store)
{
    // The layouter gets a fixed date instead of the current one, so the layout does not depend on
    // the day the test runs.
    ReportLayouter layouter(design, feeds, QDate(2024, 3, 5));
    QString error;
    // Each call lays out into a fresh store, so two layouts of the same design never share pages.
    auto document = layouter.layout(ReportPageStore::create(store), &error);
    if (!document)
        qWarning() << error;
    return document;
}

QString tst_ReportEngine::tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished(-1) waits without a time limit. It also returns false when the program could
    // not be started at all, for example when it is not installed; that case takes the same
    // empty-result path as a non-zero exit code.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        qWarning() << program << "failed:" << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList tst_ReportEngine::pdfPages(const QString &path)
{
    // With "-" as the output file, pdftotext writes to standard output, and -layout keeps the text
    // of one band row on one line in its printed order. Pages come separated by form feeds.
    QStringList pages = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too, so the split leaves an empty piece at the
    // end: "A\fB\f" gives "A", "B" and "", which becomes two pages. When the tool failed, the
    // single empty piece is removed and the list is empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

void tst_ReportEngine::builtInProjects()
{
    QString error;
    // Opens the project in the register folder and compares its report names in the order the
    // project lists them, its output settings, and one view and one catalogue entry read from it.
    const auto reg = ReportProject::open(ReportProject::registerFolder(), &error);
    QVERIFY2(reg, qPrintable(error));
    QCOMPARE(reg->reportNames(),
             QStringList({QStringLiteral("10 Prüfwerte"), QStringLiteral("3 Prüfwerte"), QStringLiteral("6 Prüfwerte"),
                          QStringLiteral("Messschieber 3XA 1 X B 1 X C"), QStringLiteral("Bilder-Lagerortliste"),
                          QStringLiteral("Aufnahmeliste"), QStringLiteral("Lagerorttabelle"), QStringLiteral("Schrottliste")}));
    // Titles are compared exactly, double spaces and trailing space included.
    QCOMPARE(reg->settings().outputTitle, QStringLiteral("Auswahl  Drucken - Vorschau  - PDF Datei "));
    QCOMPARE(reg->settings().previewTitle, QStringLiteral("Report Preview"));
    QCOMPARE(reg->settings().previewHeight, 750);
    QCOMPARE(reg->settings().pdfTitle, QStringLiteral("Kalidor"));
    QCOMPARE(reg->viewOf(QStringLiteral("RvDataSetConnection1")), QStringLiteral("DataView1"));
    QCOMPARE(reg->catalogue().value(QStringLiteral("RvCustomConnection1")),
             QStringList({QStringLiteral("FieldName"), QStringLiteral("MessschieberTief"), QStringLiteral("MessschieberInnen")}));

    // The second project comes from the module folder. It must hold a design named MemoReport, and
    // its settings include a preview position and size that the register project's checks do not
    // cover.
    const auto module = ReportProject::open(ReportProject::moduleFolder(), &error);
    QVERIFY2(module, qPrintable(error));
    QVERIFY(module->design(QStringLiteral("MemoReport")));
    QCOMPARE(module->settings().outputTitle, QStringLiteral("Output Options"));
    QCOMPARE(module->settings().previewTitle, QStringLiteral("Report Voransicht"));
    QCOMPARE(module->settings().pdfTitle, QStringLiteral("Prüfmodul"));
    QCOMPARE(module->settings().previewPosition, std::optional<QPoint>(QPoint(10, 10)));
    QCOMPARE(module->settings().previewWidth, 740);
    QCOMPARE(module->settings().previewScreenMargin, 100);
}

void tst_ReportEngine::designErrors_data()
{
    // Each row gives a design with one mistake and the start of the message ReportDesign::read
    // must give for it.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // A detail band with a single text item; %1 becomes the item's text, so most rows vary only
    // the field reference in it.
    const QString text = QStringLiteral(R"({"type": "detail", "height": 5, "items": [{"text": "%1", "x": 0, "y": 0, "w": 50, "h": 5}]})");
    QTest::newRow("unknown field") << design(text.arg(QStringLiteral("{Seriennummer}")))
                                   << QStringLiteral("Bericht „Probe“: das Feld „Seriennummer“ gibt es in der Datenquelle Zeilen nicht");
    QTest::newRow("unknown feed") << design(text.arg(QStringLiteral("{Fuss.Titel}")))
                                  << QStringLiteral("Bericht „Probe“: das Feld „Titel“ nennt die unbekannte Datenquelle „Fuss“");
    QTest::newRow("field of another feed") << design(text.arg(QStringLiteral("{Kopf.Text}")))
                                           << QStringLiteral("Bericht „Probe“: das Feld „Text“ gibt es in der Datenquelle Kopf nicht");
    // A field without its closing brace is reported with the unclosed text quoted.
    QTest::newRow("open brace") << design(text.arg(QStringLiteral("{KENNUNG")))
                                << QStringLiteral("Bericht „Probe“: eine Klammer „{“ ist nicht geschlossen: „{KENNUNG“");
    // Here the item text is plain; the mistake lies in the design's rows feed name, which the
    // catalogue does not know.
    QTest::newRow("unknown rows") << design(text.arg(QStringLiteral("x")), QStringLiteral("Liste"))
                                  << QStringLiteral("Bericht „Probe“: die Datenquelle „Liste“ gibt es nicht");
    QTest::newRow("unknown picture field")
        << design(QStringLiteral(R"({"type": "detail", "height": 5, "items": [{"picture": "{Foto}", "x": 0, "y": 0, "w": 5, "h": 5}]})"))
        << QStringLiteral("Bericht „Probe“: das Feld „Foto“ gibt es in der Datenquelle Zeilen nicht");
    QTest::newRow("unknown font")
        << design(QStringLiteral(R"({"type": "detail", "height": 5, "items": [{"text": "a", "x": 0, "y": 0, "w": 5, "h": 5, "font": "fett"}]})"))
        << QStringLiteral("Bericht „Probe“: die Schrift „fett“ ist nicht beschrieben");
    QTest::newRow("unknown band") << design(QStringLiteral(R"({"type": "fuss", "height": 5, "items": []})"))
                                  << QStringLiteral("Bericht „Probe“: den Bereich „fuss“ gibt es nicht");
    QTest::newRow("unknown format") << design(text.arg(QStringLiteral("{KENNUNG|zahl}")))
                                    << QStringLiteral("Bericht „Probe“: das Format „zahl“ gibt es nicht");
    // rowsOf names in "where" a column of the other feed. The check runs against Normale, whose
    // columns are ID and Name.
    QTest::newRow("detail rows of an unknown column")
        << design(QStringLiteral(R"({"type": "detail", "height": 5, "rowsOf": {"feed": "Normale", "where": "Nummer", "equals": "Bild"}, "items": []})"))
        << QStringLiteral("Bericht „Probe“: das Feld „Nummer“ gibt es in der Datenquelle Normale nicht");
    QTest::newRow("condition on an unknown field")
        << design(QStringLiteral(R"({"type": "detail", "height": 5, "showIf": "{Wert}", "items": []})"))
        << QStringLiteral("Bericht „Probe“: das Feld „Wert“ gibt es in der Datenquelle Zeilen nicht");
    // Cut-off JSON. Only the fixed start of the message is given, because the parser's own
    // explanation follows it.
    QTest::newRow("not JSON") << QByteArray("{\"name\": ") << QStringLiteral("Berichtsdatei unlesbar: ");
}

void tst_ReportEngine::designErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    QString reason;
    // read must fail and give a reason that starts with the expected text; startsWith lets a
    // message carry details after the fixed part.
    QVERIFY(!ReportDesign::read(json, m_catalogue, &reason));
    QVERIFY2(reason.startsWith(error), qPrintable(reason));
}

// Fields name the list's columns in any case: {kennung} reads the column "Kennung".
void tst_ReportEngine::columnNamesIgnoreCase()
{
    // The design writes the column names in other cases than the catalogue does (kennung, TEXT).
    const ReportDesign d = read(design(QStringLiteral(
        R"({"type": "detail", "height": 6, "items": [{"text": "<{kennung}> <{TEXT}>", "x": 0, "y": 0, "w": 150, "h": 6}]})")));
    QCOMPARE(d.name, QStringLiteral("Probe"));
    // The model has only two columns and lists Text before Kennung, the reverse of the catalogue's
    // order. The result "<MS 0001> <Schieblehre>" therefore shows that the feed finds columns by
    // header name, not by position.
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Text"), QStringLiteral("Kennung")});
    model.appendRow({new QStandardItem(QStringLiteral("Schieblehre")), new QStandardItem(QStringLiteral("MS 0001"))});
    ModelFeed rows(&model, m_catalogue.value(QStringLiteral("Zeilen")));
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &rows}});
    QVERIFY(document);
    ReportPage page;
    // A null error pointer is accepted when the caller does not want the reason.
    QVERIFY(document->page(0, &page, nullptr));
    // The one text item is the only item on the page.
    QCOMPARE(page.items.size(), size_t(1));
    QCOMPARE(page.items.front().text, QStringLiteral("<MS 0001> <Schieblehre>"));
}

void tst_ReportEngine::pagesCountedAndRowsKeptWhole_data()
{
    // The test runs once per page store kind; the enum is passed as an int.
    QTest::addColumn<int>("store");
    QTest::newRow("RAM") << int(ReportPageStore::Kind::Memory);
    QTest::newRow("Tempdatei") << int(ReportPageStore::Kind::TempFile);
}

// 150 rows of two lines each: more than one page. Every page says "Seite x von y Seiten" with
// the right total, the rows come in their order, and no row is cut between its two lines.
void tst_ReportEngine::pagesCountedAndRowsKeptWhole()
{
    QFETCH(int, store);
    // Bands: a title, a column header, a detail of height 4 per row whose Text item wraps, and a
    // page footer with the page number and the total.
    const ReportDesign d = read(design(QStringLiteral(R"(
        {"type": "title", "height": 12, "items": [{"text": "{Kopf.Titel}", "x": 0, "y": 0, "w": 150, "h": 10}]},
        {"type": "columnHeader", "height": 6, "items": [{"text": "KENNUNG", "x": 0, "y": 0, "w": 40, "h": 6}]},
        {"type": "detail", "height": 4, "items": [{"text": "{KENNUNG}", "x": 0, "y": 0, "w": 40, "h": 4},
                                                  {"text": "{Text}", "x": 45, "y": 0, "w": 130, "h": 4, "wrap": true}]},
        {"type": "pageFooter", "height": 6, "items": [{"text": "Seite {#page} von {#pages} Seiten", "x": 100, "y": 0, "w": 80, "h": 6}]})")));
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Kennung"), QStringLiteral("Text")});
    // Row i gets a four-digit key such as K0007 and a two-line text, "Anfang7" and "Ende7", which
    // must stay together on one page.
    for (int i = 1; i <= 150; ++i)
        model.appendRow({new QStandardItem(QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))),
                         new QStandardItem(QStringLiteral("Anfang%1\nEnde%1").arg(i))});
    ModelFeed rows(&model, m_catalogue.value(QStringLiteral("Zeilen")));
    // ValueFeed gives the Kopf feed a single row; the title band reads its Titel as {Kopf.Titel}.
    ValueFeed head(m_catalogue.value(QStringLiteral("Kopf")), {QStringLiteral("Liste der Messmittel")});
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &rows}, {QStringLiteral("Kopf"), &head}},
                                 ReportPageStore::Kind(store));
    QVERIFY(document);
    const int count = document->pageCount();
    // 150 rows of two text lines do not fit on two A4 pages, so at least three pages prove that
    // page breaks happened.
    QVERIFY(count >= 3);
    // The store number is part of the file name, so the two data rows write separate files.
    const QString path = m_dir.filePath(QStringLiteral("seiten-%1.pdf").arg(store));
    QString error;
    QVERIFY2(document->writePdf(path, QStringLiteral("Kalidor"), &error), qPrintable(error));

    const QStringList pages = pdfPages(path);
    // The PDF must have as many pages as the document counted, so {#pages} in the footer is the
    // final total.
    QCOMPARE(pages.size(), count);
    int expected = 1;
    for (int p = 0; p < count; ++p) {
        const QString &text = pages.at(p);
        QVERIFY2(text.contains(QStringLiteral("Seite %1 von %2 Seiten").arg(p + 1).arg(count)), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("Liste der Messmittel")), p == 0); // the title only on the first page
        QVERIFY(text.contains(QStringLiteral("KENNUNG")));                       // the column header on every page
        // A row matches only when its key, its first line and, after a line break, its second line
        // follow each other on the same page. A row cut between two pages matches nowhere, and the
        // count below then falls short.
        const QRegularExpression rowPattern(QStringLiteral("K(\\d{4})\\s+Anfang(\\d+)\\s*\\n\\s*Ende(\\d+)"));
        for (auto it = rowPattern.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // Rows must appear in model order across all pages, and the key and both lines must
            // carry the same number.
            QCOMPARE(m.captured(1).toInt(), expected);
            QCOMPARE(m.captured(2).toInt(), expected);
            QCOMPARE(m.captured(3).toInt(), expected);
            ++expected;
        }
    }
    // All 150 rows matched exactly once: expected starts at 1 and ends one past 150.
    QCOMPARE(expected, 151);
}

// One row whose text runs over more than two pages: it is continued line by line, no line lost
// or repeated, the page footer on every page.
void tst_ReportEngine::bandTallerThanAPageContinues()
{
    // A single detail with a framed, wrapping text item of height 5, plus a page footer.
    const ReportDesign d = read(design(QStringLiteral(R"(
        {"type": "detail", "height": 5, "items": [{"text": "{Text}", "x": 0, "y": 0, "w": 150, "h": 5, "wrap": true, "frame": true}]},
        {"type": "pageFooter", "height": 6, "items": [{"text": "Seite {#page} von {#pages}", "x": 0, "y": 0, "w": 80, "h": 6}]})")));
    QStringList lines;
    for (int i = 1; i <= 160; ++i)
        lines << QStringLiteral("Zeile%1").arg(i);
    // The ValueFeed row gives KENNUNG, Text and an empty Bild; Text has 160 lines, "Zeile1" to
    // "Zeile160".
    ValueFeed one(m_catalogue.value(QStringLiteral("Zeilen")), {QStringLiteral("X"), lines.join(QLatin1Char('\n')), {}});
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &one}});
    QVERIFY(document);
    QVERIFY(document->pageCount() >= 3);
    const QString path = m_dir.filePath(QStringLiteral("lang.pdf"));
    QVERIFY(document->writePdf(path, QStringLiteral("Kalidor"), nullptr));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), document->pageCount());
    QStringList found;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY(pages.at(p).contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages.size())));
        // Collects every line label in page order. Comparing with the original list catches lines
        // lost, repeated or reordered at page breaks.
        for (const auto &m : QRegularExpression(QStringLiteral("Zeile\\d+")).globalMatch(pages.at(p)))
            found << m.captured(0);
    }
    QCOMPARE(found, lines);
    // Every text line lies wholly inside the body of its page, above the footer.
    ReportPage page;
    for (int p = 0; p < document->pageCount(); ++p) {
        QVERIFY(document->page(p, &page, nullptr));
        // Takes the top of the last text item with pageTexts set, here the footer text with the
        // page numbers. 1e9 stands for no such item, which lets every item pass.
        qreal footerTop = 1e9;
        for (const ReportItem &item : page.items)
            if (item.kind == ReportItem::Kind::Text && item.pageTexts)
                footerTop = item.rect.top();
        // Every other item, frames and text lines included, must end above the footer. qMax takes
        // the lower edge whichever way round the rectangle is stored, and 0.5 allows for rounding.
        for (const ReportItem &item : page.items)
            if (item.kind != ReportItem::Kind::Text || !item.pageTexts)
                QVERIFY2(qMax(item.rect.top(), item.rect.bottom()) <= footerTop + 0.5, qPrintable(item.text));
    }
}

// "Tempdatei" spools the pages to a file; what comes back is what "RAM" keeps.
void tst_ReportEngine::storesGiveTheSamePages()
{
    // Each row has a filled, framed text, a line under it and a picture, so text, line and picture
    // items all pass through the store.
    const ReportDesign d = read(design(QStringLiteral(R"(
        {"type": "detail", "height": 8, "items": [{"text": "{KENNUNG} {Text}", "x": 0, "y": 0, "w": 150, "h": 8, "frame": true, "fill": "#eeeeee"},
                                                  {"line": [0, 8, 150, 8], "width": 0.3},
                                                  {"picture": "{Bild}", "x": 160, "y": 0, "w": 8, "h": 8}]})")));
    // A small red PNG goes as raw bytes into the Bild column of every row.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Kennung"), QStringLiteral("Text"), QStringLiteral("Bild")});
    for (int i = 0; i < 80; ++i) {
        auto *picture = new QStandardItem;
        picture->setData(png, Qt::EditRole);
        model.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("Prüfling äöü")), picture});
    }
    ModelFeed rows(&model, m_catalogue.value(QStringLiteral("Zeilen")));
    // The same ModelFeed serves both layouts; equal page counts and equal items show that both saw
    // the same rows.
    const auto ram = layout(d, {{QStringLiteral("Zeilen"), &rows}}, ReportPageStore::Kind::Memory);
    const auto file = layout(d, {{QStringLiteral("Zeilen"), &rows}}, ReportPageStore::Kind::TempFile);
    QVERIFY(ram && file);
    QVERIFY(ram->pageCount() > 1);
    QCOMPARE(file->pageCount(), ram->pageCount());
    // Serialises a page's items with their QDataStream operator. The comparison thus covers every
    // field that operator writes, not only the visible text.
    const auto bytes = [](const ReportPage &page) {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        for (const ReportItem &item : page.items)
            s << item;
        return out;
    };
    // Read the pages in reverse: the file is read at any position, not only in order.
    for (int p = ram->pageCount() - 1; p >= 0; --p) {
        ReportPage a, b;
        QString error;
        QVERIFY(ram->page(p, &a, &error));
        QVERIFY2(file->page(p, &b, &error), qPrintable(error));
        QVERIFY(!a.items.empty());
        QCOMPARE(bytes(b), bytes(a));
    }
    ReportPage none;
    QString error;
    // Asking for the index just past the end fails. The message counts pages from 1: with 3 pages,
    // index 3 is reported as "Seite 4 gibt es nicht".
    QVERIFY(!file->page(ram->pageCount(), &none, &error));
    QCOMPARE(error, QStringLiteral("Seite %1 gibt es nicht").arg(ram->pageCount() + 1));
}

void tst_ReportEngine::pdfDocumentTitleAndEmbeddedFonts()
{
    // Non-ASCII letters in both the design text and the data check that they survive into the
    // PDF's text.
    const ReportDesign d = read(design(QStringLiteral(
        R"({"type": "detail", "height": 6, "items": [{"text": "Größe {KENNUNG}", "x": 0, "y": 0, "w": 80, "h": 6}]})")));
    ValueFeed one(m_catalogue.value(QStringLiteral("Zeilen")), {QStringLiteral("Ä-1"), {}, {}});
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &one}});
    QVERIFY(document);
    const QString path = m_dir.filePath(QStringLiteral("titel.pdf"));
    QVERIFY(document->writePdf(path, QStringLiteral("Kalidor"), nullptr));
    const QString info = tool(QStringLiteral("pdfinfo"), {path});
    // pdfinfo shows the title passed to writePdf in its Title line.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Kalidor\\n"))), qPrintable(info));
    // A4 is about 595 by 842 points; the pattern accepts a height of 841 or 842 with any decimals,
    // since the reader may round either way.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))), qPrintable(info));
    // Every font is embedded: the page shows the same wherever it is opened.
    const QStringList fonts = tool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &line : fonts) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The last four fields of a font line are the sub and uni flags and the two-part object
        // ID, which makes the embedded flag the fifth field from the end. Counting from the end
        // avoids font types that contain spaces.
        QVERIFY2(fields.size() >= 5 && fields.at(fields.size() - 5) == QLatin1String("yes"), qPrintable(line));
    }
    QVERIFY(pdfPages(path).value(0).contains(QStringLiteral("Größe Ä-1")));
}

// A picture column printed as a text gives nothing (never the bytes); as a picture it is drawn.
void tst_ReportEngine::picturesAreDrawnNeverPrinted()
{
    // The same Bild column is used once inside a text and once as a picture item.
    const ReportDesign d = read(design(QStringLiteral(
        R"({"type": "detail", "height": 30, "items": [{"text": "[{Bild}]", "x": 0, "y": 0, "w": 80, "h": 6},
                                                     {"picture": "{Bild}", "x": 0, "y": 8, "w": 20, "h": 20}]})")));
    // An 8 by 8 blue JPEG saved to bytes. The save must succeed, or the column would hold no
    // picture at all.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "JPG"));
    // Values for KENNUNG, Text and Bild; only Bild carries data.
    ValueFeed one(m_catalogue.value(QStringLiteral("Zeilen")), {QStringLiteral("X"), {}, jpeg});
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &one}});
    QVERIFY(document);
    ReportPage page;
    QVERIFY(document->page(0, &page, nullptr));
    int pictures = 0;
    for (const ReportItem &item : page.items) {
        // The text item must show its brackets with nothing between them.
        if (item.kind == ReportItem::Kind::Text)
            QCOMPARE(item.text, QStringLiteral("[]"));
        pictures += item.kind == ReportItem::Kind::Picture;
    }
    QCOMPARE(pictures, 1);
    const QString path = m_dir.filePath(QStringLiteral("bild.pdf"));
    QVERIFY(document->writePdf(path, QStringLiteral("Kalidor"), nullptr));
    // The PDF text is only the brackets, so no picture bytes were written as text.
    QCOMPARE(pdfPages(path).value(0).trimmed(), QStringLiteral("[]"));
    // pdfimages -list prints two header lines and then one line per image, so three lines or more
    // mean the picture is in the file.
    QVERIFY(tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= 3);
}

void tst_ReportEngine::breakLines_data()
{
    // Widths in characters of a monospaced font.
    QTest::addColumn<QString>("text");
    // chars is a width counted in advances of 'x' in the monospaced font; breakLines turns it into
    // a real width.
    QTest::addColumn<qreal>("chars");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QStringList>("lines");
    // Text narrower than the width comes back as one line.
    QTest::newRow("fits") << "Messschieber" << 30.0 << true << QStringList{QStringLiteral("Messschieber")};
    // CR LF counts as one break, and the blank line between b and c is kept as an empty string.
    QTest::newRow("own breaks, CR LF") << "a\r\nb\n\nc" << 30.0 << true
                                       << QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")};
    // 10.5 characters hold "eins zwei" (9 characters) but not "eins zwei drei" (14), so the break
    // falls at the space. The half character leaves room for rounding.
    QTest::newRow("between words") << "eins zwei drei vier" << 10.5 << true
                                   << QStringList{QStringLiteral("eins zwei"), QStringLiteral("drei vier")};
    // A word wider than the line is split where the width runs out: the first 10 characters, then
    // the remaining 9.
    QTest::newRow("inside a long word") << "Drehmomentschlüssel" << 10.5 << true
                                        << QStringList{QStringLiteral("Drehmoment"), QStringLiteral("schlüssel")};
    // Without wrap only one line comes back, cut and ended with an ellipsis, so the 10 characters
    // of "eins zwei…" fit in 10.5.
    QTest::newRow("cut without wrap") << "eins zwei drei vier" << 10.5 << false << QStringList{QStringLiteral("eins zwei…")};
    // Unlike the blank line inside the CR LF row, empty lines at the end are dropped, so "a\n\n"
    // gives one line.
    QTest::newRow("empty end lines take no room") << "a\n\n" << 30.0 << true << QStringList{QStringLiteral("a")};
    // Empty text gives an empty list, not one empty line.
    QTest::newRow("empty") << "" << 30.0 << true << QStringList{};
}

void tst_ReportEngine::breakLines()
{
    QFETCH(QString, text);
    QFETCH(qreal, chars);
    QFETCH(bool, wrap);
    QFETCH(QStringList, lines);
    // The font is made through ReportDocument::font, the same way the document makes its fonts.
    const QFont font = ReportDocument::font(QStringLiteral("DejaVu Sans Mono"), 10, false, false);
    // Example: chars 10.5 gives ten and a half times the advance of 'x'. In a monospaced font
    // every character has that advance, so character counts map straight to widths.
    const qreal width = chars * QFontMetricsF(font).horizontalAdvance(QLatin1Char('x'));
    QCOMPARE(ReportLayouter::breakLines(text, font, width, wrap), lines);
}

void tst_ReportEngine::unwritablePdfFails()
{
    // A one-item design and a feed row of three empty values: the layout succeeds, and only the
    // file write must fail.
    const ReportDesign d = read(design(QStringLiteral(R"({"type": "detail", "height": 6, "items": [{"text": "a", "x": 0, "y": 0, "w": 8, "h": 6}]})")));
    ValueFeed one(m_catalogue.value(QStringLiteral("Zeilen")), {{}, {}, {}});
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &one}});
    QVERIFY(document);
    // Two folders in this path do not exist, so the file cannot be created.
    const QString path = m_dir.filePath(QStringLiteral("fehlt/ordner/x.pdf"));
    QString error;
    QVERIFY(!document->writePdf(path, QStringLiteral("Kalidor"), &error));
    // The message starts with the fixed text naming the path; what follows is not fixed.
    QVERIFY2(error.startsWith(QStringLiteral("Die PDF-Datei %1 lässt sich nicht schreiben").arg(path)), qPrintable(error));
    // A failed write leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

// A section per row ("newSection") counts its own pages; a band with "showIf" is left out where
// its text is empty; a band with "rowsOf" repeats for the matching rows of another feed; "|date"
// prints the date of a date-and-time text.
void tst_ReportEngine::sectionsConditionsAndDetailRows()
{
    // The design has four bands: a detail that starts a new section per row and prints Bild
    // through |date; a detail shown only when Text is not empty; a detail repeated for each
    // Normale row whose ID equals the row's KENNUNG; and a footer with section and document page
    // numbers plus the current key. In the third band, "feed": "Normale" makes plain fields read
    // Normale, while Zeilen.KENNUNG names the main row.
    const ReportDesign d = read(design(QStringLiteral(R"(
        {"type": "detail", "height": 6, "newSection": true, "items": [{"text": "Nr {KENNUNG} vom {Bild|date}", "x": 0, "y": 0, "w": 150, "h": 6}]},
        {"type": "detail", "height": 5, "showIf": "{Text}", "items": [{"text": "Text: {Text}", "x": 0, "y": 0, "w": 150, "h": 5, "wrap": true}]},
        {"type": "detail", "height": 5, "rowsOf": {"feed": "Normale", "where": "ID", "equals": "KENNUNG"}, "feed": "Normale",
         "items": [{"text": "Normal {Name} zu {Zeilen.KENNUNG}", "x": 0, "y": 0, "w": 150, "h": 5}]},
        {"type": "pageFooter", "height": 6, "items": [{"text": "Teil {#sectionPage}/{#sectionPages} Seite {#page}/{#pages} {KENNUNG}", "x": 0, "y": 0, "w": 180, "h": 6}]})")));
    QVERIFY(!d.bands.empty());
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Kennung"), QStringLiteral("Text"), QStringLiteral("Bild")});
    QStringList longText;
    for (int i = 1; i <= 80; ++i)
        longText << QStringLiteral("Zeile%1").arg(i);
    // K1 has a short text, K2 an empty one, and K3 80 lines, enough to need a second page.
    const QStringList texts{QStringLiteral("kurz"), QString(), longText.join(QLatin1Char('\n'))};
    // The Bild column holds date-and-time texts; the third is no date and is expected to print
    // unchanged.
    const QStringList dates{QStringLiteral("2024-01-31 00:00:00"), QStringLiteral("2024-02-01 10:30:00"), QStringLiteral("kein Datum")};
    for (int i = 0; i < 3; ++i)
        model.appendRow({new QStandardItem(QStringLiteral("K%1").arg(i + 1)), new QStandardItem(texts[i]), new QStandardItem(dates[i])});
    QStandardItemModel normals(0, 2);
    normals.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name")});
    // Normale has two rows for K1, none for K2 and one for K3; K1's two appear in feed order,
    // Endmaß before Lehre.
    for (const auto &[id, name] : {std::pair{"K1", "Endmaß"}, std::pair{"K3", "Ring"}, std::pair{"K1", "Lehre"}})
        normals.appendRow({new QStandardItem(QString::fromUtf8(id)), new QStandardItem(QString::fromUtf8(name))});
    ModelFeed rows(&model, m_catalogue.value(QStringLiteral("Zeilen")));
    ModelFeed normalRows(&normals, m_catalogue.value(QStringLiteral("Normale")));
    // The temp-file store is used, so the section page numbers also pass through the spooled
    // pages.
    const auto document = layout(d, {{QStringLiteral("Zeilen"), &rows}, {QStringLiteral("Normale"), &normalRows}},
                                 ReportPageStore::Kind::TempFile);
    QVERIFY(document);
    const QString path = m_dir.filePath(QStringLiteral("abschnitte.pdf"));
    QString error;
    QVERIFY2(document->writePdf(path, QStringLiteral("Kalidor"), &error), qPrintable(error));
    QStringList pages = pdfPages(path);
    for (QString &p : pages)
        p = p.simplified();
    // One page each for K1 and K2 and two for K3 give four pages.
    QCOMPARE(pages.size(), 4);
    QCOMPARE(document->pageCount(), 4);
    // The date prints as day.month.year without the time. The footer counts pages within the
    // section (1/1) and in the whole document.
    QCOMPARE(pages[0], QStringLiteral("Nr K1 vom 31.01.2024 Text: kurz Normal Endmaß zu K1 Normal Lehre zu K1 Teil 1/1 Seite 1/4 K1"));
    // K2's empty text drops its band and no Normale row matches it, so only the first band and the
    // footer remain.
    QCOMPARE(pages[1], QStringLiteral("Nr K2 vom 01.02.2024 Teil 1/1 Seite 2/4 K2"));
    // The unreadable date prints as it stands, and K3's long text starts on its first page.
    QVERIFY2(pages[2].startsWith(QStringLiteral("Nr K3 vom kein Datum Text: Zeile1 Zeile2")), qPrintable(pages[2]));
    QVERIFY2(pages[2].endsWith(QStringLiteral("Teil 1/2 Seite 3/4 K3")), qPrintable(pages[2]));
    // The last page ends the long text, then shows the matching Normale row, then the footer
    // counting 2/2 within the section.
    QVERIFY2(pages[3].contains(QStringLiteral("Zeile80 Normal Ring zu K3 Teil 2/2 Seite 4/4 K3")), qPrintable(pages[3]));
}

QTEST_MAIN(tst_ReportEngine)
#include "tst_ReportEngine.moc"
