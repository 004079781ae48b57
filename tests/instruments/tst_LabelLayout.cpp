/*
 * Checks the label stocks and the label layout as geometry, without rendering a page. The built-in
 * LabelCatalogue is loaded once in initTestCase and shared by the tests. Format positions come
 * from rect(p) in millimetres and their spread over sheets from places(count, start).
 * LabelCatalogue::read must refuse malformed entries with exact messages, and year colours repeat
 * every six years. LabelLayouter items are in document units and must stay inside their label. A
 * QrCode image must carry a white quiet zone.
 */
#include "instruments/LabelCatalogue.h"
#include "instruments/LabelLayouter.h"
#include "print/QrCode.h"

#include <QGuiApplication>
#include <QTest>

// The label stocks as pure geometry: where every label of a sheet sits, from a start position
// on, over several sheets, and that nothing of a label leaves its rectangle or the paper.
class tst_LabelLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void builtInFormats_data();
    void builtInFormats();
    void places_data();
    void places();
    void badFormatsAreRefused_data();
    void badFormatsAreRefused();
    void yearColours_data();
    void yearColours();
    void labelItemsStayInsideTheLabel_data();
    void labelItemsStayInsideTheLabel();
    void qrCodeHasQuietZone();

private:
    // Stays empty if builtIn fails, and then initTestCase fails before any test uses it.
    std::optional<LabelCatalogue> m_catalogue;
};

void tst_LabelLayout::initTestCase()
{
    QString error;
    m_catalogue = LabelCatalogue::builtIn(&error);
    QVERIFY2(m_catalogue, qPrintable(error));
}

void tst_LabelLayout::builtInFormats_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QSizeF>("label");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // All sizes are in millimetres; the tape format is a single label the size of its page.
    QTest::newRow("3x8") << "3x8" << QSizeF(210, 297) << QSizeF(70, 37) << 3 << 8;
    QTest::newRow("4x10") << "4x10" << QSizeF(210, 297) << QSizeF(48.5, 25.4) << 4 << 10;
    QTest::newRow("2x7") << "2x7" << QSizeF(210, 297) << QSizeF(99.1, 38.1) << 2 << 7;
    QTest::newRow("62mm") << "62mm" << QSizeF(62, 32) << QSizeF(62, 32) << 1 << 1;
}

void tst_LabelLayout::builtInFormats()
{
    QFETCH(QString, key);
    QFETCH(QSizeF, paper);
    QFETCH(QSizeF, label);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const LabelFormat *f = m_catalogue->format(key);
    QVERIFY(f);
    QCOMPARE(f->paper, paper);
    QCOMPARE(f->label, label);
    QCOMPARE(f->columns, columns);
    QCOMPARE(f->rows, rows);
    // Every position of the sheet is on the paper, and no two labels overlap.
    const QRectF sheet(QPointF(0, 0), f->paper);
    // Positions count from 1 to perPage().
    for (int p = 1; p <= f->perPage(); ++p) {
        const QRectF r = f->rect(p);
        // A 0.01 mm margin absorbs floating-point rounding at the paper edge.
        QVERIFY2(sheet.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r), qPrintable(QStringLiteral("Position %1").arg(p)));
        QCOMPARE(r.size(), label);
        for (int q = 1; q < p; ++q)
            QVERIFY(!f->rect(q).intersected(r).isValid() || f->rect(q).intersected(r).width() * f->rect(q).intersected(r).height() < 1e-6);
    }
    // Row by row from the top left.
    if (columns > 1)
        QVERIFY(f->rect(2).left() > f->rect(1).left() && qFuzzyCompare(f->rect(2).top(), f->rect(1).top()));
    if (rows > 1)
        QVERIFY(f->rect(columns + 1).top() > f->rect(1).top() && qFuzzyCompare(f->rect(columns + 1).left(), f->rect(1).left()));
}

void tst_LabelLayout::places_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QRectF>("first");     // the first label
    QTest::addColumn<QRectF>("last");      // the last label
    QTest::addColumn<int>("lastPage");
    // Position 24 is column 3, row 8: left 2 × 70 = 140, top 0.5 + 7 × 37 = 259.5.
    QTest::newRow("3x8 full sheet") << "3x8" << 24 << 1 << 1 << QRectF(0, 0.5, 70, 37) << QRectF(140, 259.5, 70, 37) << 0;
    // Position 5 is row 2, column 2 (70, 37.5); the ninth label is at position 13, row 5, column
    // 1: top 0.5 + 4 × 37 = 148.5.
    QTest::newRow("3x8 from 5") << "3x8" << 9 << 5 << 1 << QRectF(70, 37.5, 70, 37) << QRectF(0, 148.5, 70, 37) << 0;
    // Positions 23 and 24 fill the first sheet; the last label is position 2 of the second sheet,
    // at (70, 0.5).
    QTest::newRow("3x8 from 23 onto a second sheet")
        << "3x8" << 4 << 23 << 2 << QRectF(70, 259.5, 70, 37) << QRectF(70, 0.5, 70, 37) << 1;
    // With 40 per sheet, label 41 is position 1 of page 1, the same rectangle as the first.
    QTest::newRow("4x10 41 labels") << "4x10" << 41 << 1 << 2 << QRectF(8, 21.5, 48.5, 25.4) << QRectF(8, 21.5, 48.5, 25.4) << 1;
    // Position 40 is column 4, row 10: 8 + 3 × 48.5 = 153.5 and 21.5 + 9 × 25.4 = 250.1.
    QTest::newRow("4x10 from 40") << "4x10" << 1 << 40 << 1 << QRectF(153.5, 250.1, 48.5, 25.4) << QRectF(153.5, 250.1, 48.5, 25.4)
                                  << 0;
    // Positions 2 to 4 are used; position 4 sits one row below position 2: 15.15 + 38.1 = 53.25.
    QTest::newRow("2x7 from 2") << "2x7" << 3 << 2 << 1 << QRectF(106.25, 15.15, 99.1, 38.1) << QRectF(106.25, 53.25, 99.1, 38.1)
                                << 0;
    QTest::newRow("62mm tape") << "62mm" << 3 << 1 << 3 << QRectF(0, 0, 62, 32) << QRectF(0, 0, 62, 32) << 2;
    // A start position has no effect on the tape: 2 labels take 2 pages.
    QTest::newRow("62mm tape ignores a start") << "62mm" << 2 << 7 << 2 << QRectF(0, 0, 62, 32) << QRectF(0, 0, 62, 32) << 1;
}

void tst_LabelLayout::places()
{
    QFETCH(QString, key);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, pages);
    QFETCH(QRectF, first);
    QFETCH(QRectF, last);
    QFETCH(int, lastPage);
    const LabelFormat *f = m_catalogue->format(key);
    QVERIFY(f);
    const std::vector<LabelFormat::Place> places = f->places(count, start);
    QCOMPARE(int(places.size()), count);
    QCOMPARE(f->pages(count, start), pages);
    const auto near = [](const QRectF &a, const QRectF &b) {
        return qAbs(a.left() - b.left()) < 1e-6 && qAbs(a.top() - b.top()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
               && qAbs(a.height() - b.height()) < 1e-6;
    };
    QVERIFY2(near(places.front().rect, first), qPrintable(QStringLiteral("%1 %2").arg(places.front().rect.left()).arg(places.front().rect.top())));
    QVERIFY2(near(places.back().rect, last), qPrintable(QStringLiteral("%1 %2").arg(places.back().rect.left()).arg(places.back().rect.top())));
    QCOMPARE(places.front().page, 0);
    QCOMPARE(places.back().page, lastPage);
    // Pages are numbered from 0, so the last page index plus one is the page count.
    QCOMPARE(places.back().page + 1, pages);
    // Nothing over the paper's edge, no two labels of a page on the same spot.
    const QRectF sheet = QRectF(QPointF(0, 0), f->paper).adjusted(-0.01, -0.01, 0.01, 0.01);
    for (size_t i = 0; i < places.size(); ++i) {
        QVERIFY(sheet.contains(places[i].rect));
        for (size_t j = 0; j < i; ++j)
            QVERIFY(places[j].page != places[i].page || !near(places[j].rect, places[i].rect));
    }
}

void tst_LabelLayout::badFormatsAreRefused_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("reason");
    // The first label starts at x = 1, so the third column ends at 1 + 3 × 70 = 211, past 210.
    QTest::newRow("over the edge")
        << QByteArray(R"({"key":"x","name":"X","paper":[210,297],"label":[70,37],"first":[1,0.5],"pitch":[70,37],"columns":3,"rows":8})")
        << "Etikettenformat „x“: Etiketten stehen über den Rand des Papiers";
    // A pitch of 60 is smaller than the label width of 70.
    QTest::newRow("overlapping")
        << QByteArray(R"({"key":"x","name":"X","paper":[210,297],"label":[70,37],"first":[0,0],"pitch":[60,37],"columns":3,"rows":8})")
        << "Etikettenformat „x“: die Etiketten überlappen sich";
    QTest::newRow("no rows")
        << QByteArray(R"({"key":"x","name":"X","paper":[210,297],"label":[70,37],"first":[0,0],"pitch":[70,37],"columns":3,"rows":0})")
        << "Etikettenformat „x“: Spalten und Zeilen müssen mindestens 1 sein";
    // "paper" has one number; columns and rows are missing as well, but the size error is the one
    // expected.
    QTest::newRow("missing size") << QByteArray(R"({"key":"x","name":"X","paper":[210],"label":[70,37],"first":[0,0],"pitch":[70,37]})")
                                  << "Etikettenformat „x“: „paper“, „label“, „first“ und „pitch“ brauchen je zwei Zahlen";
}

void tst_LabelLayout::badFormatsAreRefused()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, reason);
    QString error;
    // The entry is wrapped in a complete file with a valid year-colour table, so the format entry
    // is the only fault and the message must match exactly.
    const QByteArray file = "{\"formats\":[" + entry + "],\"yearColours\":{\"from\":2019,\"colours\":[{\"name\":\"rot\",\"colour\":\"#ff0000\"}]}}";
    QVERIFY(!LabelCatalogue::read(file, &error));
    QCOMPARE(error, reason);
}

void tst_LabelLayout::yearColours_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("name");
    // Both 2019 and 2025 are "rosa", six years apart.
    QTest::newRow("2019") << 2019 << "rosa";
    QTest::newRow("2024") << 2024 << "braun";
    QTest::newRow("2025") << 2025 << "rosa";
    QTest::newRow("2026") << 2026 << "grün";
    QTest::newRow("2027") << 2027 << "orange";
    QTest::newRow("2028") << 2028 << "blau";
    QTest::newRow("2029") << 2029 << "gelb";
    // A year before the table's first year still follows the cycle: 2018 gets the colour of 2024.
    QTest::newRow("2018, before the first") << 2018 << "braun";
}

void tst_LabelLayout::yearColours()
{
    QFETCH(int, year);
    QFETCH(QString, name);
    QCOMPARE(m_catalogue->yearColour(year).name, name);
    // The cycle length is six: a year and the year six later share a colour, while neighbouring
    // years differ.
    QCOMPARE(m_catalogue->yearColour(year + 6).colour, m_catalogue->yearColour(year).colour);
    QVERIFY(m_catalogue->yearColour(year + 1).colour != m_catalogue->yearColour(year).colour);
}

void tst_LabelLayout::labelItemsStayInsideTheLabel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("year");
    // Each format gets a short identifier with a due year and a long one with year 0.
    for (const char *key : {"3x8", "4x10", "2x7", "62mm"}) {
        QTest::addRow("%s short", key) << key << "MS 0001" << 2027;
        QTest::addRow("%s long, no date", key) << key << "Prüfling mit einer sehr langen Kennung 0001" << 0;
    }
}

void tst_LabelLayout::labelItemsStayInsideTheLabel()
{
    QFETCH(QString, key);
    QFETCH(QString, identifier);
    QFETCH(int, year);
    const LabelFormat *f = m_catalogue->format(key);
    QVERIFY(f);
    LabelLayouter layouter(*m_catalogue, *f);
    const InstrumentLabel label{identifier, QStringLiteral("Drehmomentschlüssel mit sehr langem Namen"),
                                year ? QStringLiteral("Nächste Prüfung 11/%1").arg(year) : QStringLiteral("Keine Prüfung"), year};
    // The last position of a sheet, e.g. (140, 259.5) on 3x8; on the tape it is the only one.
    const QRectF rectMm = f->rect(f->perPage());
    std::vector<ReportItem> items;
    layouter.layoutLabel(label, rectMm, &items);
    // Items are in document units, so the label rectangle is scaled by UnitsPerMm before the
    // containment check.
    const qreal u = ReportDocument::UnitsPerMm;
    const QRectF rect(rectMm.left() * u, rectMm.top() * u, rectMm.width() * u, rectMm.height() * u);
    int codes = 0, bands = 0;
    QStringList texts;
    for (const ReportItem &item : items) {
        // A tolerance of half a unit on each side absorbs rounding.
        QVERIFY2(rect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(item.rect), qPrintable(item.text));
        if (item.kind == ReportItem::Kind::Code) {
            ++codes;
            QCOMPARE(item.text, identifier);
            // The code is square, and its width includes the quiet zone.
            QCOMPARE(item.rect.width(), item.rect.height());
            // Large enough for a scanner: at least 12 mm with its quiet zone.
            QVERIFY(item.rect.width() >= 12 * u);
        } else if (item.kind == ReportItem::Kind::Box) {
            ++bands;
            QCOMPARE(item.fill, m_catalogue->yearColour(year).colour);
        } else if (item.kind == ReportItem::Kind::Text) {
            texts << item.text;
        }
    }
    QCOMPARE(codes, 1);
    QCOMPARE(bands, year ? 1 : 0);
    QVERIFY(texts.contains(label.due));
    if (year)
        QVERIFY(texts.contains(QString::number(year)));
    // The identifier is printed whole where it fits, cut with "…" where it does not.
    QVERIFY(texts.contains(identifier) || std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) {
                // Accepts a cut identifier: the text ends with "…" and the rest is a prefix of the
                // identifier.
                return t.endsWith(QStringLiteral("…")) && identifier.startsWith(t.chopped(1));
            }));
}

void tst_LabelLayout::qrCodeHasQuietZone()
{
    // Ten characters, but "ü" takes two bytes in UTF-8, so 11 bytes are encoded.
    const std::optional<QrCode> code = QrCode::encode(QStringLiteral("Prüfling 1").toUtf8());
    QVERIFY(code);
    QCOMPARE(code->size(), 21); // version 1 holds 14 bytes at level M, ECI header included
    const QImage image = code->image();
    // One pixel per module, with a quiet zone of QuietZone pixels on each side.
    QCOMPARE(image.width(), 21 + 2 * QrCode::QuietZone);
    // Covers the quiet zone on all four borders at once: rows k from the top and bottom, columns k
    // from the left and right.
    for (int i = 0; i < image.width(); ++i)
        for (int k = 0; k < QrCode::QuietZone; ++k) {
            QCOMPARE(qGray(image.pixel(i, k)), 255);
            QCOMPARE(qGray(image.pixel(k, i)), 255);
            QCOMPARE(qGray(image.pixel(i, image.height() - 1 - k)), 255);
            QCOMPARE(qGray(image.pixel(image.width() - 1 - k, i)), 255);
        }
    // The finder pattern's corner module is dark.
    QCOMPARE(qGray(image.pixel(QrCode::QuietZone, QrCode::QuietZone)), 0);
    // Empty input yields no code.
    QVERIFY(!QrCode::encode(QByteArray()));
}

QTEST_MAIN(tst_LabelLayout)
#include "tst_LabelLayout.moc"
