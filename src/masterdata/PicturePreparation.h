#pragma once

#include <QByteArray>
#include <QString>

// Turns a chosen picture file into the bytes stored in table Bilder. Large photographs are
// reduced to 650 pixels width so that the register stays small; smaller ones, and every file
// with "Originalformat", are stored byte for byte.
class PicturePreparation final {
public:
    enum class Format { Original, Max650 }; // "Originalformat", "Max. 650 X H"
    enum class Outcome {
        Prepared,
        NoFile,     // the file is not there: nothing is prepared, nothing said
        NotJpeg,    // cannot be read as a JPEG picture, or is too large to decode (PictureImage)
        Unreadable, // the file is there but cannot be read
    };
    struct Result {
        Outcome outcome = Outcome::NoFile;
        QByteArray bytes;
        QString error; // the system's text for Unreadable
        bool ok() const { return outcome == Outcome::Prepared; }
    };

    static constexpr int MaxWidth = 650;
    static constexpr int Quality = 50;

    static Result prepare(const QString &path, Format format);

    // The height of a picture reduced to 650 pixels width: height × 650 / width, computed as
    // (height / 1000) × (650 / (width / 1000)) and rounded to the nearest whole number, halves
    // to even; at least 1.
    static int reducedHeight(int width, int height);

    // The description proposed for a file: its name without folder and without its last four
    // characters (".jpg" goes, ".jpeg" leaves its dot).
    static QString descriptionOf(const QString &path);
    // The file name without folder.
    static QString fileNameOf(const QString &path);
};
