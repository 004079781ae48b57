#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

// Decoding pictures that come from files or from the register. A picture whose header promises
// more pixels than the limit is refused before anything is decoded, so a small file that claims
// 30,000 × 30,000 pixels costs no memory. The camera's orientation is applied.
class PictureImage final {
public:
    // Decoded at four bytes a pixel: 240 MB at most.
    static constexpr qint64 MaxPixels = 60'000'000;

    // Reads a picture from `device`: only as `format` when one is given, else as whatever the
    // content is. With `maxSide` > 0, a picture whose longer side exceeds it is decoded reduced
    // to that side. A null image when the content cannot be read or is too large.
    static QImage read(QIODevice *device, const QByteArray &format = {}, int maxSide = 0);
    static QImage fromBytes(const QByteArray &bytes, int maxSide = 0);
};
