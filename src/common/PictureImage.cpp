/*
 * Decodes pictures with QImageReader, checking the header size against MaxPixels before decoding
 * and optionally reducing the picture while it is decoded.
 */
#include "common/PictureImage.h"

#include <QBuffer>
#include <QImageReader>

QImage PictureImage::read(QIODevice *device, const QByteArray &format, int maxSide)
{
    QImageReader reader(device, format);
    if (!format.isEmpty()) {
        // With a format given, the content is never sniffed, so the data is read only as that
        // format.
        reader.setDecideFormatFromContent(false);
        reader.setAutoDetectImageFormat(false);
    }
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    // size() reads only the header. 30,000 × 30,000 is 900,000,000 pixels, over the limit; qint64
    // keeps the product from overflowing int.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > MaxPixels)
        return {};
    if (maxSide > 0 && qMax(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QImage PictureImage::fromBytes(const QByteArray &bytes, int maxSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return read(&buffer, {}, maxSide);
}
