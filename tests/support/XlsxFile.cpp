/*
 * Reads a workbook in two passes. unzip() walks the zip central directory and stores each entry's
 * bytes by name in m_entries. parse() then reads the parts from that map in order: shared strings,
 * styles, workbook relations, the workbook's sheet list, each sheet's cells, and the
 * core-properties title. Later steps depend on earlier ones: cells resolve shared-string indices,
 * cell formats look up the fonts and fills read before them, and sheets find their part through
 * the relation ids. load() resets the stored entries, sheets and styles and runs both passes; the
 * accessors only read what parse() filled.
 */
#include "support/XlsxFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zlib.h>

namespace {

// Reads a little-endian 32-bit value, the way zip headers store numbers: bytes 01 02 03 04 give
// 0x04030201. Four bytes must exist at `at`.
quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
// Reads a little-endian 16-bit value: bytes 1E 00 give 30.
quint16 u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Inflates a raw deflate stream (negative window bits mean no zlib header or trailer) into a
// buffer of the expected size. ok is set only when the stream ends and exactly `size` bytes came
// out, so a wrong size in the directory fails instead of truncating.
QByteArray inflateRaw(const QByteArray &in, qsizetype size, bool *ok)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    *ok = inflateInit2(&z, -MAX_WBITS) == Z_OK;
    if (!*ok)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    // A single Z_FINISH call is enough because the output buffer already has the full expected
    // size.
    const int rc = inflate(&z, Z_FINISH);
    *ok = rc == Z_STREAM_END && z.total_out == uLong(size);
    inflateEnd(&z);
    return out;
}

// "FFC0C0C0" -> "C0C0C0"
QString rgb(const QString &argb)
{
    // Eight digits are ARGB, so the alpha pair is dropped; other lengths are only upper-cased.
    return argb.size() == 8 ? argb.mid(2).toUpper() : argb.toUpper();
}

// Gives the row number of a reference by skipping the leading letters, so "AB12" gives 12; a
// reference without digits gives 0.
int rowOf(const QString &ref)
{
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    return ref.mid(i).toInt();
}

// The text of <t> elements below the current element (a shared or inline string), until its end.
QString stringItem(QXmlStreamReader &x)
{
    // The name of the element the reader stands on marks where the item ends. All <t> texts below
    // it are joined, so an item with runs "Mess" and "wert" yields "Messwert".
    const QString end = x.name().toString();
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

} // namespace

// Uses bijective base 26: column 0 is A, 25 is Z and 26 is AA. For column 27, c = 28 gives (27 %
// 26) = 1, which is B. Then c = 27 / 26 = 1 gives A, so reference(3, 27) is "AB3".
QString XlsxFile::reference(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

bool XlsxFile::unzip(const QByteArray &bytes, QString *error)
{
    // End of central directory: the last 22 bytes (no comment is written).
    qsizetype eocd = -1;
    // Scans backwards from the last position where the 22-byte record fits, allowing for a
    // trailing comment of up to 65535 bytes. Data shorter than 22 bytes is never scanned and ends
    // in the error.
    for (qsizetype at = bytes.size() - 22; at >= 0 && at >= bytes.size() - 22 - 65535; --at)
        if (u32(bytes, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    if (eocd < 0) {
        *error = QStringLiteral("no end of central directory");
        return false;
    }
    // The entry count and the central directory's offset sit at fixed positions of the end record.
    const int count = u16(bytes, eocd + 10);
    qsizetype at = u32(bytes, eocd + 16);
    for (int i = 0; i < count; ++i) {
        // Each central entry needs its 46-byte fixed part inside the data and the central-header
        // signature.
        if (at + 46 > bytes.size() || u32(bytes, at) != 0x02014b50) {
            *error = QStringLiteral("bad central directory entry");
            return false;
        }
        // Takes the compression method, the packed and unpacked sizes, the name, extra and comment
        // lengths, and the local header's offset from the central header.
        const int method = u16(bytes, at + 10);
        const quint32 packed = u32(bytes, at + 20);
        const quint32 size = u32(bytes, at + 24);
        const int nameLength = u16(bytes, at + 28), extra = u16(bytes, at + 30), comment = u16(bytes, at + 32);
        const quint32 local = u32(bytes, at + 42);
        const QString name = QString::fromUtf8(bytes.mid(at + 46, nameLength));
        // Moves the cursor past this entry's variable parts to the next central header.
        at += 46 + nameLength + extra + comment;
        if (u32(bytes, local) != 0x04034b50) {
            *error = QStringLiteral("bad local header of ") + name;
            return false;
        }
        // File data starts after the 30-byte local header plus that header's own name and extra
        // lengths. These are read from the local header because they may differ from the central
        // ones.
        const qsizetype data = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
        const QByteArray raw = bytes.mid(data, packed);
        // Method 0 is stored as is and method 8 is deflated; any other method aborts the whole
        // load.
        if (method == 0) {
            m_entries.insert(name, raw);
        } else if (method == 8) {
            bool ok = false;
            const QByteArray plain = inflateRaw(raw, size, &ok);
            if (!ok) {
                *error = QStringLiteral("cannot inflate ") + name;
                return false;
            }
            // An entry with a name seen before replaces the earlier bytes.
            m_entries.insert(name, plain);
        } else {
            *error = QStringLiteral("unknown compression of ") + name;
            return false;
        }
    }
    return true;
}

bool XlsxFile::parse(QString *error)
{
    // Shared strings.
    QStringList shared;
    {
        // A missing part reads as empty bytes, so this section then adds no strings.
        QXmlStreamReader x(m_entries.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                shared << stringItem(x);
    }
    // Styles: fonts, fills, cell formats.
    {
        // Fonts and fills are collected in document order, so their list positions are the fontId
        // and fillId that cell formats refer to.
        struct Font { QString colour; double size = 0; };
        QList<Font> fonts;
        QList<QString> fills;
        QXmlStreamReader x(m_entries.value(QStringLiteral("xl/styles.xml")));
        // `section` holds the latest list container opened. Fonts, fills and formats are
        // recognised only inside their own container, and entering cellStyleXfs keeps its xf
        // elements from becoming cell styles.
        QString section;
        bool inXf = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const QStringView n = x.name();
                const auto a = x.attributes();
                if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("cellXfs")
                    || n == QLatin1String("cellStyleXfs"))
                    section = n.toString();
                else if (section == QLatin1String("fonts") && n == QLatin1String("font"))
                    fonts.append(Font{});
                else if (section == QLatin1String("fonts") && n == QLatin1String("sz"))
                    fonts.last().size = a.value(QLatin1String("val")).toDouble();
                else if (section == QLatin1String("fonts") && n == QLatin1String("color") && a.hasAttribute(QLatin1String("rgb")))
                    fonts.last().colour = rgb(a.value(QLatin1String("rgb")).toString());
                else if (section == QLatin1String("fills") && n == QLatin1String("fill"))
                    fills.append(QString());
                else if (section == QLatin1String("fills") && n == QLatin1String("fgColor") && a.hasAttribute(QLatin1String("rgb")))
                    fills.last() = rgb(a.value(QLatin1String("rgb")).toString());
                else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                    // Each xf under cellXfs appends one style, so m_styles indices match the
                    // cells' s attribute. An id beyond the fonts or fills read leaves the colour
                    // and size empty or zero.
                    Style s;
                    const int font = a.value(QLatin1String("fontId")).toInt();
                    const int fill = a.value(QLatin1String("fillId")).toInt();
                    if (font < fonts.size()) {
                        s.fontColour = fonts.at(font).colour;
                        s.fontSize = fonts.at(font).size;
                    }
                    if (fill < fills.size())
                        s.fill = fills.at(fill);
                    s.numberFormat = a.value(QLatin1String("numFmtId")).toInt();
                    m_styles.append(s);
                    // inXf lets a following <alignment> child amend the style just appended; the
                    // xf end tag clears it.
                    inXf = true;
                } else if (inXf && n == QLatin1String("alignment"))
                    m_styles.last().align = a.value(QLatin1String("horizontal")).toString();
            } else if (x.isEndElement() && x.name() == QLatin1String("xf")) {
                inXf = false;
            }
        }
    }
    // Relations of the workbook: relation id -> part.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader x(m_entries.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship")) {
                QString target = x.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to the xl folder unless they start with a slash:
                // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
                // "/xl/worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
                target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(x.attributes().value(QLatin1String("Id")).toString(), target);
            }
    }
    // The workbook: sheets in order, the active one.
    QStringList parts;
    {
        QXmlStreamReader x(m_entries.value(QStringLiteral("xl/workbook.xml")));
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            // A missing activeTab reads as 0, which makes the first sheet active.
            if (x.name() == QLatin1String("workbookView"))
                m_active = x.attributes().value(QLatin1String("activeTab")).toInt();
            else if (x.name() == QLatin1String("sheet")) {
                Sheet s;
                s.name = x.attributes().value(QLatin1String("name")).toString();
                m_sheets.append(s);
                // The id attribute is looked up in the relationships namespace. parts stays
                // parallel to m_sheets and holds an empty name when the id has no relation.
                parts << targets.value(x.attributes().value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                                                            QLatin1String("id")).toString());
            }
        }
        if (x.hasError()) {
            *error = x.errorString();
            return false;
        }
    }
    for (int i = 0; i < m_sheets.size(); ++i) {
        Sheet &s = m_sheets[i];
        // An unknown relation or a part absent from the archive ends parsing with an error.
        if (!m_entries.contains(parts.at(i))) {
            *error = QStringLiteral("missing part ") + parts.at(i);
            return false;
        }
        QXmlStreamReader x(m_entries.value(parts.at(i)));
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("col")) {
                // A <col> range applies to each column from min to max. The file counts from 1 and
                // the maps from 0, so min 2 and max 3 fill keys 1 and 2.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c) {
                    s.widths.insert(c - 1, a.value(QLatin1String("width")).toDouble());
                    s.columnStyles.insert(c - 1, a.value(QLatin1String("style")).toInt());
                }
            } else if (x.name() == QLatin1String("oddHeader")) {
                s.oddHeader = x.readElementText();
            } else if (x.name() == QLatin1String("c")) {
                // present tells a written cell apart from the default Cell that cell() returns for
                // an absent reference.
                Cell cell;
                cell.present = true;
                cell.type = a.value(QLatin1String("t")).toString();
                cell.style = a.value(QLatin1String("s")).toInt();
                const QString ref = a.value(QLatin1String("r")).toString();
                // Reads on to this cell's end tag, taking the <v> value or the text of an inline
                // string.
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == QLatin1String("v"))
                        cell.text = x.readElementText();
                    else if (x.isStartElement() && x.name() == QLatin1String("is"))
                        cell.text = stringItem(x);
                    else if (x.isEndElement() && x.name() == QLatin1String("c"))
                        break;
                }
                // For a shared string the value is an index: a <v> of 2 takes the third string,
                // and an index outside the list gives an empty text.
                if (cell.type == QLatin1String("s"))
                    cell.text = shared.value(cell.text.toInt());
                s.cells.insert(ref, cell);
                // lastRow keeps the highest row seen, whatever the order of the cells.
                s.lastRow = std::max(s.lastRow, rowOf(ref));
            }
        }
        if (x.hasError()) {
            *error = parts.at(i) + QStringLiteral(": ") + x.errorString();
            return false;
        }
    }
    {
        QXmlStreamReader x(m_entries.value(QStringLiteral("docProps/core.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("title"))
                m_title = x.readElementText();
    }
    return true;
}

bool XlsxFile::load(const QString &path, QString *error)
{
    // A null error pointer is replaced by a local string, so unzip() and parse() can write to it
    // without checks.
    QString ignored;
    if (!error)
        error = &ignored;
    // Entries, sheets and styles from an earlier load are dropped before reading.
    m_entries.clear();
    m_sheets.clear();
    m_styles.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // parse() runs only when unzip() succeeded.
    return unzip(file.readAll(), error) && parse(error);
}

QStringList XlsxFile::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names << s.name;
    return names;
}

QStringList XlsxFile::row(int sheet, int row, int columns) const
{
    QStringList texts;
    // Absent cells give empty texts, so the list has `columns` items; row(0, 2, 3) reads A2, B2
    // and C2.
    for (int c = 0; c < columns; ++c)
        texts << cell(sheet, reference(row, c)).text;
    return texts;
}
