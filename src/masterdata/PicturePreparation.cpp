/*
 * Turns a picture file into bytes for storing. With Max650, a JPEG wider than MaxWidth is scaled
 * down to that width and encoded again at Quality. Otherwise the file's bytes are taken as they
 * are. Result carries an Outcome and, when the file cannot be read, the file's error text. Small
 * helpers compute the reduced height and take a file name and description from a path.
 */
#include "masterdata/PicturePreparation.h"

#include "common/PictureImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <cmath>


int PicturePreparation::reducedHeight(int width, int height)
{
    if (width <= 0)
        return 1;
    // The divisions by 1000 cancel, leaving height × MaxWidth / width. An image twice MaxWidth
    // wide and 975 high gives 487.5, which rounds to 488. The result is never below 1.
    const double exact = (height / 1000.0) * (MaxWidth / (width / 1000.0));
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double rounded = std::nearbyint(exact);
    return rounded < 1 ? 1 : static_cast<int>(rounded);
}

QString PicturePreparation::fileNameOf(const QString &path)
{
    QString name = path;
    // Backslashes are turned into slashes so both kinds of path split alike. Without a separator,
    // lastIndexOf gives -1 and the whole text is kept.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString PicturePreparation::descriptionOf(const QString &path)
{
    const QString name = fileNameOf(path);
    // The last four characters are dropped: "haus.jpg" gives "haus", "bild.jpeg" gives "bild.",
    // and names shorter than four characters give an empty string.
    return name.left(qMax(0, name.size() - 4));
}

PicturePreparation::Result PicturePreparation::prepare(const QString &path, Format format)
{
    Result result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        result.outcome = Outcome::NoFile;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = Outcome::Unreadable;
        result.error = file.errorString();
        return result;
    }
    // Only Max650 decodes the file. With the original format, a non-JPEG file passes through
    // unchecked.
    if (format == Format::Max650) {
        const QImage image = PictureImage::read(&file, "jpeg");
        if (image.isNull()) {
            result.outcome = Outcome::NotJpeg;
            return result;
        }
        if (image.width() > MaxWidth) {
            // The image is converted to opaque 32-bit RGB before scaling. The aspect ratio is
            // ignored because reducedHeight has already computed the matching height.
            const QImage reduced = image.convertToFormat(QImage::Format_RGB32)
                                       .scaled(MaxWidth, reducedHeight(image.width(), image.height()),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The buffer writes straight into result.bytes.
            QBuffer buffer(&result.bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(Quality);
            writer.setOptimizedWrite(true);
            if (!writer.write(reduced)) {
                result.outcome = Outcome::NotJpeg;
                result.bytes.clear();
                return result;
            }
            result.outcome = Outcome::Prepared;
            return result;
        }
    }
    // At most 650 pixels wide, or "Originalformat": the file as it is.
    if (!file.seek(0)) {
        result.outcome = Outcome::Unreadable;
        result.error = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    result.outcome = Outcome::Prepared;
    return result;
}
