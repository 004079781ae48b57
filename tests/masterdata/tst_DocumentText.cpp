/*
 * Table-driven checks of DocumentText's static conversions. Raw bytes are turned into text by
 * guessing their encoding, RTF is reduced to its visible text, and forView picks plain text, HTML
 * or a binary note from the bytes and the file name. The rtf test also passes each RTF sample
 * through forView under a .rtf name. That shows the panel displays the extracted text as plain
 * text.
 */
#include "masterdata/DocumentText.h"

#include <QTest>

using Kind = DocumentText::Kind;

// What the documents panel shows of stored files: plain text in its code page, HTML, the text
// of RTF documents, and the note for files that are not text.
class tst_DocumentText : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void rtf_data();
    void rtf();
    void kindOfView_data();
    void kindOfView();
};

// The rows cover UTF-8 with and without a byte order mark, Windows-1252 with its euro sign and
// typographic quotes, and little-endian UTF-16 with a mark; empty input gives an empty string.
void tst_DocumentText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Pr\xC3\xBC" "fanweisung 20 \xC2\xB0" "C") << QStringLiteral("Prüfanweisung 20 °C");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBFMa\xC3\x9F") << QStringLiteral("Maß");
    QTest::newRow("Windows-1252") << QByteArray("Pr\xFC" "fung \x80 \x84gut\x93") << QStringLiteral("Prüfung € „gut“");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEM\0\xFC\0", 6) << QStringLiteral("Mü");
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_DocumentText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DocumentText::decode(bytes), text);
}

void tst_DocumentText::rtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs and tables skipped")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\n"
                      "\\pard\\f0\\fs20 Messbalken\\par\n\\b Vor\\b0  jeder Messung\\par\n}")
        << QStringLiteral("Messbalken\nVor jeder Messung\n");
    QTest::newRow("code page and escapes")
        << QByteArray("{\\rtf1\\ansi Pr\\'fcfung \\{20\\} \\\\ Ende\\tab x\\line y}") << QStringLiteral("Prüfung {20} \\ Ende\tx\ny");
    QTest::newRow("unicode with fallback")
        << QByteArray("{\\rtf1\\uc1 Ma\\u223?e \\u8364\\'80 und \\uc2\\u937\\'4f\\'4fhm}") << QStringLiteral("Maße € und Ωhm");
    QTest::newRow("hidden destinations")
        << QByteArray("{\\rtf1{\\*\\generator Riched20;}{\\info{\\title Geheim}}{\\pict\\pngblip 89504e47}Text}")
        << QStringLiteral("Text");
    QTest::newRow("quotes and dashes")
        << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote  \\endash  b\\emdash c}") << QStringLiteral("“a” – b—c");
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("cut off") << QByteArray("{\\rtf1 Anfang\\'f") << QStringLiteral("Anfang");
}

void tst_DocumentText::rtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(DocumentText::rtfToPlainText(rtf), text);
    const auto view = DocumentText::forView(rtf, QStringLiteral("Anweisung.rtf"));
    QCOMPARE(view.kind, Kind::Plain);
    QCOMPARE(view.text, text);
}

// A .htm name, or content that starts with a doctype after blanks, gives HTML, while a .txt name
// keeps tags as plain text and CRLF line ends as stored. The PDF's NUL and control bytes yield the
// binary kind with binaryNote as its text.
void tst_DocumentText::kindOfView_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("text file") << QByteArray("Zeile 1\r\nZeile 2") << "Messbalken.txt" << int(Kind::Plain) << "Zeile 1\r\nZeile 2";
    QTest::newRow("html by name") << QByteArray("<p>Hallo</p>") << "Hinweis.htm" << int(Kind::Html) << "<p>Hallo</p>";
    QTest::newRow("html by content") << QByteArray("  <!DOCTYPE html><p>x</p>") << "ohne" << int(Kind::Html)
                                     << "  <!DOCTYPE html><p>x</p>";
    QTest::newRow("tags in a text file stay text") << QByteArray("a <b> c") << "a.txt" << int(Kind::Plain) << "a <b> c";
    QTest::newRow("pdf") << QByteArray("%PDF-1.4\n\0\x01\x02", 12) << "Datenblatt.pdf" << int(Kind::Binary)
                         << DocumentText::binaryNote();
}

void tst_DocumentText::kindOfView()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const auto view = DocumentText::forView(bytes, fileName);
    QCOMPARE(int(view.kind), kind);
    QCOMPARE(view.text, text);
}

QTEST_GUILESS_MAIN(tst_DocumentText)
#include "tst_DocumentText.moc"
