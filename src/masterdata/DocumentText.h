#pragma once

#include <QByteArray>
#include <QString>

// What the documents panel shows of a stored file: plain text as it stands, HTML as rich text,
// the text of an RTF document without its formatting, and for other files (PDF, Word, pictures)
// a note that they open outside. Texts are read as UTF-8 when they are valid UTF-8 (or carry a
// byte-order mark), otherwise as Windows-1252, the code page older documents were written in.
class DocumentText final {
public:
    enum class Kind { Plain, Html, Binary };
    struct View {
        Kind kind = Kind::Plain;
        QString text;
    };

    static View forView(const QByteArray &bytes, const QString &fileName);

    static QString decode(const QByteArray &bytes);
    // The text of an RTF document: paragraphs, tabs, code-page and Unicode characters; fonts,
    // colours, pictures and other hidden groups left out.
    static QString rtfToPlainText(const QByteArray &rtf);
    static QString binaryNote();
};
