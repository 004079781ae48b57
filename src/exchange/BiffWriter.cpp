/*
 * Builds an .xls file in two stages. workbookStream checks the sheets and collects each distinct
 * non-empty text once. It then writes the BIFF8 record stream: the globals with fonts, formats,
 * sheet entries and the shared-string table, then one substream per sheet whose cells refer to
 * those strings by index. compoundFile places that stream as "Workbook" in a compound file with
 * header, directory, FAT and, when needed, DIFAT sectors. workbook chains the two, and put16/put32
 * write every number low byte first.
 */
#include "exchange/BiffWriter.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace {

// Record types.
enum : quint16 {
    Bof = 0x0809, Eof = 0x000A, InterfaceHdr = 0x00E1, InterfaceEnd = 0x00E2, CodePage = 0x0042, Dsf = 0x0161,
    Window1 = 0x003D, DateMode = 0x0022, Precision = 0x000E, Font = 0x0031, Xf = 0x00E0, Style = 0x0293,
    BoundSheet = 0x0085, Sst = 0x00FC, Continue = 0x003C, ExtSst = 0x00FF, ColInfo = 0x007D,
    Dimensions = 0x0200, LabelSst = 0x00FD, Window2 = 0x023E, DefColWidth = 0x0055,
};

// The most data bytes a record is given here; writeStrings splits the string table at this size
// into CONTINUE records.
constexpr int MaxRecordData = 8224;
constexpr quint16 TextXf = 16; // the cell format "@" (text), after the 16 style formats
// FAT entry markers (end of a chain, unused sector, sector holding FAT, sector holding DIFAT) and
// the directory's value for no sibling.
constexpr quint32 EndOfChain = 0xFFFFFFFE, FreeSector = 0xFFFFFFFF, FatSector = 0xFFFFFFFD, DifatSector = 0xFFFFFFFC,
                  NoStream = 0xFFFFFFFF;
constexpr int SectorSize = 512;

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
// Overwrites four bytes at `at` in place, low byte first; used to patch sheet offsets once they
// are known.
void set32(QByteArray &b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Writes one 16-bit unit per QChar, so a character outside the BMP goes out as its surrogate pair,
// and every length field counts these units.
void putUtf16(QByteArray &b, const QString &s)
{
    for (const QChar c : s)
        put16(b, c.unicode());
}

// The length is a 16-bit field. writeStrings grows the SST record past this call and patches its
// length through its close lambda.
void record(QByteArray &stream, quint16 type, const QByteArray &data)
{
    put16(stream, type);
    put16(stream, quint16(data.size()));
    stream.append(data);
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600); // BIFF8
    put16(d, kind);   // 0x0005 workbook globals, 0x0010 worksheet
    put16(d, 0x0DBB); // build
    put16(d, 0x07CC); // year
    put32(d, 0x00000000);
    put32(d, 0x00000006);
    return d;
}

QByteArray font()
{
    QByteArray d;
    put16(d, 200);    // 10 points, in twips
    put16(d, 0);      // plain
    put16(d, 0x7FFF); // automatic colour
    put16(d, 400);    // normal weight
    put16(d, 0);      // no super-/subscript
    d.append(char(0)); // no underline
    d.append(char(0)); // family
    d.append(char(0)); // character set
    d.append(char(0));
    const QString name = QStringLiteral("Arial");
    // The name goes out as an 8-bit character count, then the encoding flag, then the characters.
    d.append(char(name.size()));
    d.append(char(1)); // UTF-16
    putUtf16(d, name);
    return d;
}

// An XF record: a style format (the 16 every workbook has) or a cell format.
QByteArray xf(quint16 fontIndex, quint16 format, bool style, quint8 used)
{
    QByteArray d;
    put16(d, fontIndex);
    put16(d, format);
    put16(d, style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell format the Normal style
    d.append(char(0x20));              // bottom aligned
    d.append(char(0));                 // no rotation
    d.append(char(0));                 // no indent
    d.append(char(used));
    put32(d, 0);                       // no borders
    put32(d, 0);
    put16(d, 0x20C0);                  // no fill; colours 0x40 / 0x41 (system)
    return d;
}

QByteArray window2(bool selected)
{
    QByteArray d;
    put16(d, selected ? 0x06B6 : 0x04B6); // grid, headings, zeros, outline; the first sheet selected
    put16(d, 0);                          // top row
    put16(d, 0);                          // left column
    put32(d, 0x40);                       // heading colour (automatic)
    put16(d, 0);
    put16(d, 0);
    put32(d, 0);
    return d;
}

// Rejects an empty name, more than 31 characters, a leading or trailing apostrophe, and any of the
// seven listed characters; the caller checks for repeats.
bool validSheetName(const QString &name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return QStringLiteral("[]:*?/\\").contains(c); });
}

// The shared-string table: SST and its CONTINUE records, then EXTSST with where every bucket
// of strings begins.
void writeStrings(QByteArray &stream, const QStringList &strings, quint32 total)
{
    const int count = int(strings.size());
    // Strings per EXTSST bucket, at least 8: 1000 strings give 1000/128+1 = 8 and 2000 give 16,
    // which keeps the bucket count near 128 at most.
    const int perBucket = std::max(8, count / 128 + 1);
    struct Bucket { quint32 position; quint16 offset; };
    std::vector<Bucket> buckets;

    // Absolute stream offset of the current record's 4-byte header; room and close measure from
    // it.
    qsizetype header = stream.size(); // the record being filled
    QByteArray first;
    put32(first, total);
    put32(first, quint32(count));
    record(stream, Sst, first);
    // Data bytes still free in the current record.
    auto room = [&] { return MaxRecordData - int(stream.size() - header - 4); };
    // Writes the current record's data length into bytes 2 and 3 of its header, low byte first.
    auto close = [&] { stream[header + 2] = char((stream.size() - header - 4) & 0xFF), stream[header + 3] = char((stream.size() - header - 4) >> 8); };
    // Ends the current record and starts a CONTINUE record with length 0, which close fills in
    // later.
    auto next = [&] {
        close();
        header = stream.size();
        put16(stream, Continue);
        put16(stream, 0);
    };
    for (int i = 0; i < count; ++i) {
        const QString &s = strings.at(i);
        // The string's header (length and flags) with at least one character stays in one record.
        if (room() < 3 + (s.isEmpty() ? 0 : 2))
            next();
        // Every perBucket-th string starts a bucket, which records its absolute stream position
        // and its offset from the current record's header.
        if (i % perBucket == 0)
            buckets.push_back({quint32(stream.size()), quint16(stream.size() - header)});
        put16(stream, quint16(s.size()));
        stream.append(char(1)); // UTF-16
        qsizetype done = 0;
        while (done < s.size()) {
            // A character is never split across records; a string that goes on in a new CONTINUE
            // record gets a fresh flag byte there.
            if (room() < 2) {
                next();
                stream.append(char(1)); // the characters go on, still UTF-16
            }
            // Writes as many characters as fit: with 100 bytes of room and 300 characters left, 50
            // go now and the rest go into following records.
            const qsizetype n = std::min<qsizetype>(s.size() - done, room() / 2);
            putUtf16(stream, s.mid(done, n));
            done += n;
        }
    }
    // The loop leaves the last record's length open; this fills it in.
    close();

    QByteArray ext;
    // Each bucket entry is 8 bytes: position, offset within its record, and a 16-bit zero.
    put16(ext, quint16(perBucket));
    for (const Bucket &b : buckets) {
        put32(ext, b.position);
        put16(ext, b.offset);
        put16(ext, 0);
    }
    record(stream, ExtSst, ext);
}

} // namespace

QByteArray BiffWriter::workbookStream(const QList<Sheet> &sheets, QString *error)
{
    // Lets every error path below write *error without checking for null.
    QString ignored;
    if (!error)
        error = &ignored;
    if (sheets.isEmpty()) {
        *error = QStringLiteral("Die Arbeitsmappe hat kein Tabellenblatt.");
        return {};
    }
    // Checks, and the strings in the order of their first use.
    QStringList strings;
    // Maps each distinct text to its place in strings. The LabelSst records look texts up here
    // later, so every non-empty cell must pass this first loop.
    QHash<QString, quint32> index;
    // Counts every non-empty cell, repeats included; the SST stores this beside the number of
    // distinct strings.
    quint32 total = 0;
    QStringList names;
    for (const Sheet &sheet : sheets) {
        // Earlier names are compared without case, so "Liste" after "liste" counts as repeated.
        if (!validSheetName(sheet.name)
            || std::any_of(names.cbegin(), names.cend(), [&](const QString &n) { return n.compare(sheet.name, Qt::CaseInsensitive) == 0; })) {
            *error = QStringLiteral("Ungültiger Tabellenname \"%1\".").arg(sheet.name);
            return {};
        }
        names << sheet.name;
        if (sheet.rows.size() > MaxRows) {
            *error = QStringLiteral("Das Tabellenblatt \"%1\" hat %2 Zeilen; das Format fasst höchstens %3.")
                         .arg(sheet.name).arg(sheet.rows.size()).arg(MaxRows);
            return {};
        }
        for (const QStringList &row : sheet.rows) {
            if (row.size() > MaxColumns) {
                *error = QStringLiteral("Das Tabellenblatt \"%1\" hat %2 Spalten; das Format fasst höchstens %3.")
                             .arg(sheet.name).arg(row.size()).arg(MaxColumns);
                return {};
            }
            for (const QString &text : row) {
                // An empty text gets no string here and no cell record below.
                if (text.isEmpty())
                    continue;
                if (text.size() > MaxText) {
                    *error = QStringLiteral("Ein Text ist länger als %1 Zeichen.").arg(MaxText);
                    return {};
                }
                ++total;
                if (!index.contains(text)) {
                    index.insert(text, quint32(strings.size()));
                    strings << text;
                }
            }
        }
    }

    // Workbook globals.
    QByteArray s;
    // The globals come first, because a sheet's offset is only known once the globals and all
    // earlier sheets are written.
    record(s, Bof, bof(0x0005));
    {
        QByteArray d;
        put16(d, 0x04B0);
        record(s, InterfaceHdr, d);
        record(s, InterfaceEnd, {});
        // d is reused, so CODEPAGE carries the same 16-bit value as INTERFACEHDR.
        record(s, CodePage, d); // UTF-16
        QByteArray zero;
        put16(zero, 0);
        record(s, Dsf, zero);
    }
    {
        QByteArray d;
        for (quint16 v : {quint16(0x0168), quint16(0x001E), quint16(0x3FCF), quint16(0x2A4E), quint16(0x0038), quint16(0),
                          quint16(0), quint16(1), quint16(0x0258)})
            put16(d, v);
        record(s, Window1, d);
        QByteArray zero, one;
        put16(zero, 0);
        put16(one, 1);
        record(s, DateMode, zero);
        record(s, Precision, one);
    }
    for (int i = 0; i < 4; ++i)
        record(s, Font, font());
    // The 16 style formats: Normal, then the outline styles (fonts 1 and 2 as the convention has it).
    record(s, Xf, xf(0, 0, true, 0x00));
    // Style formats 1 to 14: the first two use font 1, the next two font 2, the rest font 0.
    for (int i = 1; i < 15; ++i)
        record(s, Xf, xf(i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, true, 0xF4));
    record(s, Xf, xf(0, 0, false, 0x00));   // 15: the default cell format
    // This must stay the 17th XF, index 16, because TextXf refers to it from every column and
    // cell.
    record(s, Xf, xf(0, 49, false, 0x04));  // 16: text "@"
    {
        QByteArray d;
        put16(d, 0x8000); // built-in style of XF 0
        d.append(char(0)); // Normal
        d.append(char(0xFF));
        record(s, Style, d);
    }
    std::vector<qsizetype> positions;
    for (const Sheet &sheet : sheets) {
        QByteArray d;
        // Remembers where this BOUNDSHEET's first data field lies (4 bytes past the record start),
        // so the sheet loop can write the sheet's BOF offset there.
        positions.push_back(s.size() + 4); // lbPlyPos, filled in below
        put32(d, 0);
        d.append(char(0)); // visible
        d.append(char(0)); // worksheet
        // The count fits one byte because validSheetName allows at most 31 characters.
        d.append(char(sheet.name.size()));
        d.append(char(1)); // UTF-16
        putUtf16(d, sheet.name);
        record(s, BoundSheet, d);
    }
    writeStrings(s, strings, total);
    record(s, Eof, {});

    // The sheets.
    for (int i = 0; i < sheets.size(); ++i) {
        const Sheet &sheet = sheets.at(i);
        // The sheet's BOF starts at the current end of s; that offset is written into its
        // BOUNDSHEET entry.
        set32(s, positions[size_t(i)], quint32(s.size()));
        record(s, Bof, bof(0x0010));
        // columns becomes the longest row's length, and widths[c] the longest text in column c,
        // counted in QChars.
        int columns = 0;
        std::vector<int> widths;
        for (const QStringList &row : sheet.rows) {
            columns = std::max(columns, int(row.size()));
            widths.resize(size_t(columns), 0);
            for (int c = 0; c < row.size(); ++c)
                widths[size_t(c)] = std::max(widths[size_t(c)], int(row.at(c).size()));
        }
        {
            QByteArray d;
            put16(d, 8);
            record(s, DefColWidth, d);
        }
        for (int c = 0; c < columns; ++c) {
            // Wide enough for the longest text (in 1/256 of a character), every column text.
            QByteArray d;
            put16(d, quint16(c));
            put16(d, quint16(c));
            // Width is the longest text plus 2, held between 8 and 255, times 256. A longest text
            // of 10 gives 12 * 256 = 3072; an empty column gets 8 * 256.
            put16(d, quint16(std::clamp(widths[size_t(c)] + 2, 8, 255) * 256));
            put16(d, TextXf);
            put16(d, 0);
            put16(d, 0);
            record(s, ColInfo, d);
        }
        {
            QByteArray d;
            put32(d, 0);
            // First row, row after the last, first column, column after the last; a sheet whose
            // rows all have no cells gives 0 rows.
            put32(d, quint32(columns > 0 ? sheet.rows.size() : 0));
            put16(d, 0);
            put16(d, quint16(columns));
            put16(d, 0);
            record(s, Dimensions, d);
        }
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QStringList &row = sheet.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                if (row.at(c).isEmpty())
                    continue;
                QByteArray d;
                // Row and column fit 16 bits because MaxRows and MaxColumns were checked in the
                // first loop.
                put16(d, quint16(r));
                put16(d, quint16(c));
                put16(d, TextXf);
                // The string's index from the first pass.
                put32(d, index.value(row.at(c)));
                record(s, LabelSst, d);
            }
        }
        // Only the first sheet is marked selected.
        record(s, Window2, window2(i == 0));
        record(s, Eof, {});
    }
    return s;
}

QByteArray BiffWriter::compoundFile(const QByteArray &workbook)
{
    // The stream fills whole sectors and is at least 4096 bytes long, so it lives in the
    // regular sectors (smaller streams would belong in the mini stream).
    QByteArray stream = workbook;
    // Pads with zero bytes after the records, first up to 4096 bytes, then to a multiple of 512; a
    // 5000-byte stream becomes 5120 bytes, 10 sectors.
    stream.append(QByteArray(std::max<qsizetype>(0, 4096 - stream.size()), '\0'));
    if (stream.size() % SectorSize)
        stream.append(QByteArray(SectorSize - stream.size() % SectorSize, '\0'));
    const quint32 streamSectors = quint32(stream.size() / SectorSize);

    // Sectors: the stream, one directory sector, the FAT, the DIFAT (when the FAT needs more
    // than the 109 places of the header).
    quint32 fatSectors = 1, difatSectors = 0;
    // The FAT must also map its own sectors and the DIFAT's, so the loop repeats until both counts
    // stop changing. Each FAT sector maps 128 sectors, and each DIFAT sector lists 127 FAT
    // sectors. For 20000 stream sectors it gives 157 FAT and 1 DIFAT, then 158 and 1, then 158
    // again, which ends it.
    for (;;) {
        const quint32 used = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 fat = (used + 127) / 128;
        const quint32 difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    // Sector numbers count from after the header: the stream from 0, then the directory, FAT and
    // DIFAT, the same order in which they are appended below.
    const quint32 directory = streamSectors;
    const quint32 firstFat = directory + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    // Entries beyond the used sectors stay FreeSector.
    std::vector<quint32> fat(size_t(fatSectors) * 128, FreeSector);
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : EndOfChain;
    fat[directory] = EndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = FatSector;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = DifatSector;

    QByteArray out;
    out.reserve(qsizetype(SectorSize) * (1 + streamSectors + 1 + fatSectors + difatSectors));
    // Header.
    out.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    put16(out, 9); // 512-byte sectors
    put16(out, 6); // 64-byte mini sectors
    out.append(QByteArray(6, '\0'));
    put32(out, 0); // directory sectors (always 0 in version 3)
    put32(out, fatSectors);
    put32(out, directory);
    put32(out, 0);
    put32(out, 0x1000);
    put32(out, EndOfChain); // no mini FAT
    put32(out, 0);
    // First DIFAT sector, or EndOfChain when the header's 109 places hold every FAT sector.
    put32(out, difatSectors ? firstDifat : EndOfChain);
    put32(out, difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        put32(out, i < fatSectors ? firstFat + i : FreeSector);

    out.append(stream);

    // Directory: the root and the stream "Workbook".
    auto entry = [&out](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        putUtf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, NoStream);
        put32(e, NoStream);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0')); // class, state, times
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        out.append(e);
    };
    // The root has no mini stream, hence EndOfChain and size 0; child 1 is the Workbook entry. The
    // two empty entries fill the directory sector to 512 bytes.
    entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    entry(QStringLiteral("Workbook"), 2, NoStream, 0, quint32(stream.size()));
    entry(QString(), 0, NoStream, 0, 0);
    entry(QString(), 0, NoStream, 0, 0);

    for (const quint32 v : fat)
        put32(out, v);
    // Each DIFAT sector lists the next 127 FAT sectors after the header's 109 and ends with the
    // next DIFAT sector's number or EndOfChain.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 n = 109 + d * 127 + i;
            put32(out, n < fatSectors ? firstFat + n : FreeSector);
        }
        put32(out, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
    }
    return out;
}

QByteArray BiffWriter::workbook(const QList<Sheet> &sheets, QString *error)
{
    const QByteArray stream = workbookStream(sheets, error);
    // workbookStream returns empty only when a check fails, since a written stream always holds
    // records.
    return stream.isEmpty() ? QByteArray() : compoundFile(stream);
}
