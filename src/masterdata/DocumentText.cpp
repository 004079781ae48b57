/*
 * Turns stored document bytes into text for display. forView sorts them into RTF, binary, HTML or
 * plain text, decode chooses the character encoding, and rtfToPlainText strips RTF markup down to
 * its visible text. Bytes without a byte order mark are read as UTF-8 when they decode cleanly.
 * Otherwise each byte is read as Windows-1252 through fromCp1252, which the RTF reader also uses
 * for raw and hex-escaped bytes.
 */
#include "masterdata/DocumentText.h"

#include <QSet>
#include <QStringDecoder>
#include <vector>

namespace {

// Windows-1252: Latin-1 except for the printable characters in 0x80..0x9F.
QChar fromCp1252(unsigned char byte)
{
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    // Only bytes 0x80..0x9F go through the table; every other byte maps to the code point of the
    // same value.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

QString cp1252(const QByteArray &bytes)
{
    QString text;
    // One byte gives one character, so the final size is known in advance.
    text.reserve(bytes.size());
    for (char c : bytes)
        text.append(fromCp1252(static_cast<unsigned char>(c)));
    return text;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Groups whose content is not text of the document.
const QSet<QByteArray> &hiddenDestinations()
{
    // Matched against the control word without its parameter; a match hides the rest of the
    // current group, nested groups included.
    static const QSet<QByteArray> names{
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "object", "listtable", "listoverridetable", "rsidtbl", "generator",
        "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst", "filetbl", "revtbl",
        "mmathPr", "pgdsctbl", "listtext", "pntext", "pntxta", "pntxtb", "fldtype", "shppict", "nonshppict",
        "bkmkstart", "bkmkend", "template", "operator", "author", "title", "subject", "keywords", "comment"};
    return names;
}

} // namespace

QString DocumentText::decode(const QByteArray &bytes)
{
    // A UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Either UTF-16 order mark selects its byte order and is cut off; no fallback follows.
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        return decoder.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // A single invalid UTF-8 sequence sends the whole text to Windows-1252, where every byte
    // decodes.
    if (!utf8.hasError())
        return text;
    return cp1252(bytes);
}

QString DocumentText::binaryNote()
{
    return QStringLiteral("Dieses Dokument ist keine Textdatei und kann hier nicht angezeigt werden.\n\n"
                          "Öffnen Sie es mit der rechten Maustaste: „Dokument extern öffnen“.");
}

DocumentText::View DocumentText::forView(const QByteArray &bytes, const QString &fileName)
{
    // RTF is recognised by its opening group alone and is always shown as plain text.
    if (bytes.startsWith("{\\rtf"))
        return {Kind::Plain, rtfToPlainText(bytes)};
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // UTF-16 is exempt because its ASCII text holds zero bytes; any other input with a zero byte
    // in its first 8192 bytes counts as binary.
    if (!utf16 && bytes.left(8192).contains('\0'))
        return {Kind::Binary, binaryNote()};
    const QString text = decode(bytes);
    const QString lower = fileName.toLower();
    const QString start = text.left(256).trimmed().toLower();
    // HTML is recognised either by the file name or by the first 256 characters, trimmed and
    // lowercased.
    if (lower.endsWith(QLatin1String(".htm")) || lower.endsWith(QLatin1String(".html"))
        || start.startsWith(QLatin1String("<!doctype html")) || start.startsWith(QLatin1String("<html")))
        return {Kind::Html, text};
    return {Kind::Plain, text};
}

QString DocumentText::rtfToPlainText(const QByteArray &rtf)
{
    struct Group {
        bool hidden = false;
        int unicodeSkip = 1; // characters that stand in for a \u character
    };
    // The bottom group is never popped, so a stray "}" cannot empty the stack and back() stays
    // valid.
    std::vector<Group> groups{Group{}};
    QString text;
    int pendingSkip = 0; // fallback characters still to drop after a \u
    const qsizetype n = rtf.size();

    auto put = [&](QChar c) {
        // Fallback characters are counted off even inside hidden groups.
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!groups.back().hidden)
            text.append(c);
    };

    qsizetype i = 0;
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            pendingSkip = 0;
            ++i;
        } else if (c == '}') {
            if (groups.size() > 1)
                groups.pop_back();
            pendingSkip = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            // Raw bytes outside escapes give one Windows-1252 character each; bare line breaks
            // were skipped above because RTF marks breaks with \par.
            put(fromCp1252(static_cast<unsigned char>(c)));
            ++i;
        } else if (i + 1 >= n) {
            ++i;
        } else {
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                put(QLatin1Char(next));
                i += 2;
            } else if (next == '\'') {
                if (i + 3 < n && isHexDigit(rtf[i + 2]) && isHexDigit(rtf[i + 3])) {
                    // Exactly two hex digits are read and the byte they form is mapped through
                    // Windows-1252.
                    put(fromCp1252(static_cast<unsigned char>(rtf.mid(i + 2, 2).toInt(nullptr, 16))));
                    i += 4;
                } else {
                    // A broken escape: its digits are no text.
                    i += 2;
                    for (int digits = 0; digits < 2 && i < n && isHexDigit(rtf[i]); ++digits)
                        ++i;
                }
            } else if (next == '*') {
                // An optional destination hides its whole group, even when its word is one the
                // reader knows.
                groups.back().hidden = true;
                i += 2;
            } else if (next == '~') {
                put(QChar(0x00A0));
                i += 2;
            } else if (next == '_') {
                put(QLatin1Char('-'));
                i += 2;
            } else if (next == '\r' || next == '\n') {
                put(QLatin1Char('\n'));
                i += 2;
            } else if (isLetter(next)) {
                qsizetype j = i + 1;
                while (j < n && isLetter(rtf[j]))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                bool hasParameter = false;
                int parameter = 0;
                qsizetype k = j;
                if (k < n && (rtf[k] == '-' || isDigit(rtf[k]))) {
                    ++k;
                    while (k < n && isDigit(rtf[k]))
                        ++k;
                    parameter = rtf.mid(j, k - j).toInt(&hasParameter);
                }
                // One space after the word or parameter belongs to it and is dropped.
                i = (k < n && rtf[k] == ' ') ? k + 1 : k;
                if (hiddenDestinations().contains(word)) {
                    groups.back().hidden = true;
                } else if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
                    put(QLatin1Char('\n'));
                } else if (word == "tab" || word == "cell") {
                    put(QLatin1Char('\t'));
                } else if (word == "emdash") {
                    put(QChar(0x2014));
                } else if (word == "endash") {
                    put(QChar(0x2013));
                } else if (word == "bullet") {
                    put(QChar(0x2022));
                } else if (word == "lquote") {
                    put(QChar(0x2018));
                } else if (word == "rquote") {
                    put(QChar(0x2019));
                } else if (word == "ldblquote") {
                    put(QChar(0x201C));
                } else if (word == "rdblquote") {
                    put(QChar(0x201D));
                } else if (word == "uc" && hasParameter) {
                    groups.back().unicodeSkip = qMax(0, parameter);
                } else if (word == "u" && hasParameter) {
                    // Negative parameters are 16-bit values written signed: -3913 becomes 65536 -
                    // 3913 = 61623.
                    const int code = parameter < 0 ? parameter + 65536 : parameter;
                    pendingSkip = 0;
                    put(QChar(static_cast<char16_t>(code)));
                    pendingSkip = groups.back().unicodeSkip;
                }
            } else {
                // Other control symbols (\-, \|, \:) carry no text.
                i += 2;
            }
        }
    }
    return text;
}
