#pragma once

#include <QByteArray>

// The template register as built into the program: an SQLite file image, written out byte for
// byte by "Neue Datenbank". Its default passwords are plain text (so the image builds to the same
// bytes every time); writing a new register replaces them by hashes.
class TemplateImage final {
public:
    static QByteArray bytes();
};
