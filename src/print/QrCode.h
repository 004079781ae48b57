#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

// A QR code of error correction level M holding bytes as they are (8-bit mode; text beyond
// ASCII is UTF-8 and marked so by an ECI header): the modules
// without the quiet zone, and an image of the code with its quiet zone of four modules.
class QrCode final {
public:
    static constexpr int QuietZone = 4;

    // The code of `data`; nothing when it is empty or too long for a QR code.
    static std::optional<QrCode> encode(const QByteArray &data);

    // Modules per side, without the quiet zone.
    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_modules[static_cast<size_t>(y * m_size + x)] != 0; }
    // Modules per side with the quiet zone on all four sides.
    int sizeWithQuietZone() const { return m_size + 2 * QuietZone; }
    // One pixel a module, quiet zone included: black on white, 8-bit grey.
    QImage image() const;

private:
    int m_size = 0;
    std::vector<unsigned char> m_modules;
};
