#include "print/QrCode.h"

#include <algorithm>
#include <qrencode.h>

std::optional<QrCode> QrCode::encode(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QRinput *input = QRinput_new2(0, QR_ECLEVEL_M);
    if (!input)
        return std::nullopt;
    // Bytes beyond ASCII are UTF-8: said by the ECI header 26, or readers take them for another
    // character set (Shift JIS, Latin-1). Plain ASCII needs no header.
    const bool ascii = std::all_of(data.cbegin(), data.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    bool ok = ascii || QRinput_appendECIheader(input, 26) == 0;
    ok = ok && QRinput_append(input, QR_MODE_8, static_cast<int>(data.size()), reinterpret_cast<const unsigned char *>(data.constData())) == 0;
    QRcode *code = ok ? QRcode_encodeInput(input) : nullptr;
    QRinput_free(input);
    if (!code)
        return std::nullopt;
    QrCode out;
    out.m_size = code->width;
    out.m_modules.resize(static_cast<size_t>(code->width) * static_cast<size_t>(code->width));
    // Bit 0 of each byte is the module's colour (1: dark); the other bits describe its role.
    for (size_t i = 0; i < out.m_modules.size(); ++i)
        out.m_modules[i] = code->data[i] & 1;
    QRcode_free(code);
    return out;
}

QImage QrCode::image() const
{
    const int side = sizeWithQuietZone();
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < m_size; ++y) {
        uchar *line = image.scanLine(y + QuietZone) + QuietZone;
        for (int x = 0; x < m_size; ++x)
            if (dark(x, y))
                line[x] = 0;
    }
    return image;
}
