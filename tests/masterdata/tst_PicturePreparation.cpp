/*
 * Tests PicturePreparation's static helpers: the height kept when a picture is narrowed to 650
 * pixels, prepare() reducing, passing through or refusing a file, and the file name and
 * description taken from a path. initTestCase writes four sample files once into one temporary
 * directory, and the tests pick them by name through the member paths. The helpers in the
 * anonymous namespace read a prepared JPEG's bytes directly. This lets the test confirm
 * re-encoding at quality 50 by comparing quantisation tables rather than judging the picture.
 */
#include "common/PictureImage.h"
#include "masterdata/PicturePreparation.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using Format = PicturePreparation::Format;
using Outcome = PicturePreparation::Outcome;

namespace {

// The luminance quantisation table a JPEG file carries, in the file's (zig-zag) order; empty
// when the file has none.
QList<int> luminanceTable(const QByteArray &jpeg)
{
    // Starts at 2 to skip the start-of-image marker. Each segment is FF, a marker byte, then a
    // big-endian length that counts its own two bytes but not the marker, so the next segment
    // begins 2 + length bytes on. The i + 4 bound keeps both length bytes inside the array.
    for (qsizetype i = 2; i + 4 < jpeg.size();) {
        // Anything but FF where a segment should start means the walk is out of step, so the
        // search gives up with an empty table.
        if (uchar(jpeg[i]) != 0xFF)
            return {};
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // 0xDB is the define-quantisation-table segment, which may hold several tables back to
        // back.
        if (marker == 0xDB) {
            for (qsizetype t = i + 4; t < i + 2 + length;) {
                // High nibble 0 means one byte per entry, anything else two big-endian bytes; the
                // low nibble is the table number, and only table 0 is returned.
                const int precision = uchar(jpeg[t]) >> 4;
                const int table = uchar(jpeg[t]) & 0x0F;
                QList<int> values;
                for (int k = 0; k < 64; ++k)
                    values << (precision ? (uchar(jpeg[t + 1 + 2 * k]) << 8 | uchar(jpeg[t + 2 + 2 * k])) : uchar(jpeg[t + 1 + k]));
                if (table == 0)
                    return values;
                // Skip one header byte plus the 64 entries, e.g. 65 bytes for an 8-bit table or
                // 129 for a 16-bit one.
                t += 1 + 64 * (precision ? 2 : 1);
            }
        }
        // 0xDA starts the entropy-coded scan, after which no header segments follow, so a file
        // without table 0 before it has none.
        if (marker == 0xDA)
            return {};
        i += 2 + length;
    }
    return {};
}

// The standard luminance table (quality 50 of the common JPEG encoders), in zig-zag order.
QList<int> standardLuminanceTable()
{
    // The 8 × 8 table in row-major order.
    const int natural[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                             14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                             18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                             49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    // zigzag[k] is the row-major index of the k-th entry in file order, e.g. k = 2 picks index 8,
    // the first value of the second row.
    const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                            41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                            30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    QList<int> values;
    for (int k = 0; k < 64; ++k)
        values << natural[zigzag[k]];
    return values;
}

// Empty when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Preparing picture files for table Bilder: the reduction to 650 pixels width, the files stored
// as they are, refusals, and the description proposed from a file name.
class tst_PicturePreparation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reducedHeight_data();
    void reducedHeight();
    void wideJpegIsReducedSmoothlyAtQuality50();
    void storedAsTheFileIs_data();
    void storedAsTheFileIs();
    void refused_data();
    void refused();
    void descriptionOf_data();
    void descriptionOf();

private:
    QString write(const QString &name, const QImage &image, const char *format = "jpeg");
    QTemporaryDir m_dir;
    // Alternating columns make resampling visible: averaging turns them grey, sampling single
    // pixels keeps them black or white.
    QString m_wide;   // 4000 × 3000, one-pixel black and white columns
    QString m_small;  // 640 × 480
    QString m_png;    // a PNG picture named .jpg
    // Built from a real 16 × 16 JPEG, so only the frame header's size is wrong.
    QString m_bomb;   // a JPEG whose header claims 30,000 × 30,000 pixels
};

// Returns an empty path when writing fails, which initTestCase checks.
QString tst_PicturePreparation::write(const QString &name, const QImage &image, const char *format)
{
    const QString path = m_dir.filePath(name);
    QImageWriter writer(path, format);
    // Quality 95 gives a different quantisation table than 50, so the wide test's table check
    // passes only if prepare() re-encodes.
    writer.setQuality(95);
    if (!writer.write(image))
        return {};
    return path;
}

void tst_PicturePreparation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Even columns black, odd columns white.
    QImage stripes(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(stripes.scanLine(y));
        for (int x = 0; x < stripes.width(); ++x)
            line[x] = (x % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    m_wide = write(QStringLiteral("Werkbank.jpg"), stripes);
    QImage small(640, 480, QImage::Format_RGB32);
    small.fill(QColor(30, 120, 200));
    m_small = write(QStringLiteral("Klein.jpg"), small);
    // PNG content under a .jpg name, so recognising a JPEG has to go by the bytes, not the
    // extension.
    m_png = write(QStringLiteral("Verkleidet.jpg"), small, "png");
    QVERIFY(!m_wide.isEmpty() && !m_small.isEmpty() && !m_png.isEmpty());

    // A real small JPEG whose frame header is changed to claim 30,000 × 30,000 pixels.
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray bomb;
    QBuffer buffer(&bomb);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(tiny.save(&buffer, "JPEG"));
    // FF C0 opens the baseline frame header: two length bytes and one precision byte follow, so
    // height sits at frame + 5 and width at frame + 7, each big-endian.
    const qsizetype frame = bomb.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(frame > 0);
    // Both fields get 30000: high byte 117, low byte 48, since 117 × 256 + 48 = 30000.
    for (qsizetype at : {frame + 5, frame + 7}) {
        bomb[at] = char(30000 >> 8);
        bomb[at + 1] = char(30000 & 0xFF);
    }
    m_bomb = m_dir.filePath(QStringLiteral("Bombe.jpg"));
    QFile file(m_bomb);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bomb), bomb.size());
}

void tst_PicturePreparation::reducedHeight_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    // The rows expect 650 × height / width, rounded half to even and never below 1. 4000 × 1000
    // gives 162.5 → 162, 8000 × 2 gives 0.1625 → 1, and a tall 800 × 6000 gives 4875, since only
    // the width is capped.
    QTest::newRow("4000 x 3000: 487.5 to the even 488") << 4000 << 3000 << 488;
    QTest::newRow("4000 x 1000: 162.5 to the even 162") << 4000 << 1000 << 162;
    QTest::newRow("1300 x 975: 487.5 and a little") << 1300 << 975 << 488;
    QTest::newRow("2000 x 2000: square") << 2000 << 2000 << 650;
    QTest::newRow("651 x 1") << 651 << 1 << 1;
    QTest::newRow("8000 x 2: never below one pixel") << 8000 << 2 << 1;
    QTest::newRow("800 x 6000: tall") << 800 << 6000 << 4875;
}

void tst_PicturePreparation::reducedHeight()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, expected);
    QCOMPARE(PicturePreparation::reducedHeight(width, height), expected);
}

void tst_PicturePreparation::wideJpegIsReducedSmoothlyAtQuality50()
{
    // 4000 pixels wide exceeds 650, so Max650 has to reduce it.
    const auto result = PicturePreparation::prepare(m_wide, Format::Max650);
    QCOMPARE(result.outcome, Outcome::Prepared);
    // FF D8 is the JPEG start-of-image marker.
    QVERIFY(result.bytes.startsWith("\xFF\xD8"));
    const QImage stored = QImage::fromData(result.bytes, "JPEG");
    QCOMPARE(stored.size(), QSize(650, 488));
    QCOMPARE(luminanceTable(result.bytes), standardLuminanceTable());
    // Averaged stripes are grey; picking single source pixels would leave black and white.
    for (const QPoint at : {QPoint(10, 10), QPoint(325, 244), QPoint(640, 480)}) {
        const int grey = qGray(stored.pixel(at));
        // Averaging black and white lands near 128; nearest-pixel picking would give values near 0
        // or 255, outside the 70–185 window.
        QVERIFY2(grey > 70 && grey < 185, qPrintable(QStringLiteral("%1 at %2,%3").arg(grey).arg(at.x()).arg(at.y())));
    }
}

void tst_PicturePreparation::storedAsTheFileIs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    // 640 ≤ 650, so even Max650 keeps the file; Original keeps any file, including the PNG in
    // disguise.
    QTest::newRow("640 x 480, reduced format") << QStringLiteral("small") << int(Format::Max650);
    QTest::newRow("640 x 480, original format") << QStringLiteral("small") << int(Format::Original);
    QTest::newRow("4000 x 3000, original format") << QStringLiteral("wide") << int(Format::Original);
    QTest::newRow("not a JPEG, original format") << QStringLiteral("png") << int(Format::Original);
}

void tst_PicturePreparation::storedAsTheFileIs()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    const QString path = file == QLatin1String("small") ? m_small : file == QLatin1String("wide") ? m_wide : m_png;
    const auto result = PicturePreparation::prepare(path, Format(format));
    QCOMPARE(result.outcome, Outcome::Prepared);
    // Byte-for-byte equality shows the file was not re-encoded.
    QVERIFY(result.bytes == readAll(path));
}

void tst_PicturePreparation::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("outcome");
    // The same PNG that Original accepts is refused under Max650, and the oversized header counts
    // as not a JPEG too.
    QTest::newRow("PNG named .jpg") << QStringLiteral("png") << int(Outcome::NotJpeg);
    QTest::newRow("header claims 30000 x 30000") << QStringLiteral("bomb") << int(Outcome::NotJpeg);
    QTest::newRow("file gone") << QStringLiteral("gone") << int(Outcome::NoFile);
    QTest::newRow("no file chosen") << QString() << int(Outcome::NoFile);
}

void tst_PicturePreparation::refused()
{
    QFETCH(QString, file);
    QFETCH(int, outcome);
    // "gone" names a file never written; the empty string stands for no choice at all.
    const QString path = file == QLatin1String("png")    ? m_png
                         : file == QLatin1String("bomb") ? m_bomb
                         : file == QLatin1String("gone") ? m_dir.filePath(QStringLiteral("Weg.jpg"))
                                                         : QString();
    const auto result = PicturePreparation::prepare(path, Format::Max650);
    QCOMPARE(int(result.outcome), outcome);
    // A refusal carries no bytes.
    QVERIFY(result.bytes.isEmpty());
    // Decoding the same bytes through PictureImage::fromBytes also yields a null image.
    if (file == QLatin1String("bomb"))
        QVERIFY(PictureImage::fromBytes(readAll(m_bomb)).isNull());
}

void tst_PicturePreparation::descriptionOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("description");
    // Every row expects the file name minus its last four characters: ".jpeg" loses only "jpeg",
    // "a.j" becomes empty, and a Windows path splits at backslashes.
    QTest::newRow(".jpg goes") << "/home/x/Bilder/Messschieber.jpg" << "Messschieber.jpg" << "Messschieber";
    QTest::newRow(".jpeg keeps its dot") << "/home/x/Messuhr.jpeg" << "Messuhr.jpeg" << "Messuhr.";
    QTest::newRow("Windows folder") << "C:\\Fotos\\Wand.JPG" << "Wand.JPG" << "Wand";
    QTest::newRow("short name") << "/tmp/a.j" << "a.j" << "";
    QTest::newRow("umlauts") << "/tmp/Prüflehre Größe 2.jpg" << "Prüflehre Größe 2.jpg" << "Prüflehre Größe 2";
}

void tst_PicturePreparation::descriptionOf()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, description);
    QCOMPARE(PicturePreparation::fileNameOf(path), fileName);
    QCOMPARE(PicturePreparation::descriptionOf(path), description);
}

QTEST_GUILESS_MAIN(tst_PicturePreparation)
#include "tst_PicturePreparation.moc"
