/*
 * Parses a JSON report design into a ReportDesign and checks every feed and column it names
 * against the catalogue it is given. read() walks the root's name, rows feed, page, fonts and
 * bands in that order. It hands each item to an anonymous Reader, which resolves names, splits
 * texts into parts and keeps only the first failure message. Once the design's name is known, that
 * message is prefixed with it. band() and bandsOf() return pointers into the design's own band
 * vector, which stay valid only while that vector is unchanged.
 */
#include "print/ReportDesign.h"

#include "print/ReportFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Shares across all parsing helpers of one read() call the catalogue, the design name used in
// messages, the first error and the map from font names to font indexes.
struct Reader {
    const ReportDesign::Catalogue &catalogue;
    QString designName;
    QString error;
    // read() fills this before any item is parsed, so item() can reject a font name that no font
    // declares.
    QMap<QString, int> fontIndex;

    // Always returns false, so a caller can write return fail(...) and stop at once.
    bool fail(const QString &text)
    {
        // Only the first message is kept. A nested failure, such as column() inside parts(), is
        // the one reported, and read() can later call fail with empty text without losing it.
        if (error.isEmpty())
            error = designName.isEmpty() ? text : QStringLiteral("Bericht \u201E%1\u201C: %2").arg(designName, text);
        return false;
    }

    // The catalogue's name of a feed, compared without regard to case; empty when unknown.
    QString feedName(const QString &name) const
    {
        // The lookup is a linear scan that returns the catalogue's own spelling, so "kunden" finds
        // the key "Kunden". If two keys differ only in case, the first in key order wins.
        for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.key();
        return {};
    }

    // On success the part carries the catalogue's spelling of the feed and the column's position
    // in that feed's column list.
    bool column(const QString &feed, const QString &column, ReportDesign::Part *part)
    {
        const QString known = feedName(feed);
        if (known.isEmpty())
            return fail(QStringLiteral("das Feld \u201E%1\u201C nennt die unbekannte Datenquelle \u201E%2\u201C").arg(column, feed));
        const int index = ReportFeed::indexOf(catalogue.value(known), column);
        if (index < 0)
            return fail(QStringLiteral("das Feld \u201E%1\u201C gibt es in der Datenquelle %2 nicht").arg(column, known));
        part->kind = ReportDesign::Part::Kind::Column;
        part->feed = known;
        part->column = index;
        return true;
    }

    // Splits a text into literal and field parts in their order. For example, "Seite {#page} von
    // {#pages}" gives Literal "Seite ", Page, Literal " von ", Pages. There is no escaping: a '}'
    // with no '{' before it stays literal text, and a brace that is opened but never closed fails.
    bool parts(const QString &text, const QString &defaultFeed, std::vector<ReportDesign::Part> *out)
    {
        using P = ReportDesign::Part;
        qsizetype pos = 0;
        QString literal;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(QLatin1Char('{'), pos);
            if (open < 0) {
                literal += text.mid(pos);
                break;
            }
            literal += text.mid(pos, open - pos);
            const qsizetype close = text.indexOf(QLatin1Char('}'), open);
            if (close < 0)
                return fail(QStringLiteral("eine Klammer \u201E{\u201C ist nicht geschlossen: \u201E%1\u201C").arg(text));
            // The name is trimmed, so "{ Name }" reads the same as "{Name}".
            QString name = text.mid(open + 1, close - open - 1).trimmed();
            bool dateOnly = false;
            // Only a bar after at least one character splits off a format, and the only format
            // accepted is "date".
            if (const qsizetype bar = name.indexOf(QLatin1Char('|')); bar > 0) {
                const QString format = name.mid(bar + 1).trimmed();
                if (format != QLatin1String("date"))
                    return fail(QStringLiteral("das Format \u201E%1\u201C gibt es nicht").arg(format));
                dateOnly = true;
                name = name.left(bar).trimmed();
            }
            // The position moves past the closing brace before the part is built, so the next
            // search starts after this field.
            pos = close + 1;
            P part;
            // Values starting with '#' are lowered first, so "{#SectionPage}" and "{#sectionpage}"
            // both give SectionPage.
            if (name.startsWith(QLatin1Char('#'))) {
                const QString value = name.mid(1).toLower();
                if (value == QLatin1String("page"))
                    part.kind = P::Kind::Page;
                else if (value == QLatin1String("pages"))
                    part.kind = P::Kind::Pages;
                else if (value == QLatin1String("date"))
                    part.kind = P::Kind::Date;
                else if (value == QLatin1String("longdate"))
                    part.kind = P::Kind::LongDate;
                else if (value == QLatin1String("copyright"))
                    part.kind = P::Kind::Copyright;
                else if (value == QLatin1String("sectionpage"))
                    part.kind = P::Kind::SectionPage;
                else if (value == QLatin1String("sectionpages"))
                    part.kind = P::Kind::SectionPages;
                else
                    return fail(QStringLiteral("den Wert \u201E%1\u201C gibt es nicht").arg(name));
            } else {
                // Only the first dot splits, and only when it is not the first character.
                // "{Kunde.Name}" gives feed "Kunde" and column "Name"; "{A.B.C}" gives feed "A"
                // and column "B.C"; a name with no dot uses defaultFeed.
                const qsizetype dot = name.indexOf(QLatin1Char('.'));
                const QString feed = dot > 0 ? name.left(dot) : defaultFeed;
                const QString columnName = dot > 0 ? name.mid(dot + 1) : name;
                // This is reached when neither the item, the band nor the design's "rows" supplies
                // a feed for an unqualified column.
                if (feed.isEmpty())
                    return fail(QStringLiteral("das Feld \u201E%1\u201C hat keine Datenquelle").arg(columnName));
                if (!column(feed, columnName, &part))
                    return false;
                part.dateOnly = dateOnly;
            }
            // Pending literal text is flushed before each field, so text and fields keep their
            // order and adjacent text merges into one part.
            if (!literal.isEmpty()) {
                // The aggregate order is kind, text, feed and column; dateOnly keeps its default
                // of false.
                out->push_back(P{P::Kind::Literal, literal, {}, -1});
                literal.clear();
            }
            out->push_back(part);
        }
        // Text after the last field becomes a final literal part.
        if (!literal.isEmpty())
            out->push_back(P{P::Kind::Literal, literal, {}, -1});
        return true;
    }

    // An absent key leaves *out untouched, so the Item defaults stay: black for the colour and an
    // invalid colour for the fill. A value that is not a string reads as empty and fails.
    bool colour(const QJsonObject &o, const char *key, QColor *out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        const QColor c = QColor::fromString(v.toString());
        if (!c.isValid())
            return fail(QStringLiteral("die Farbe \u201E%1\u201C ist unlesbar").arg(v.toString()));
        *out = c;
        return true;
    }

    // The values are appended to *out, so the caller passes an empty vector. The count must match
    // exactly: "line": [10, 0, 190] fails because it has three numbers and four are needed. Whole
    // and fractional JSON numbers both count.
    bool numbers(const QJsonValue &v, int count, std::vector<qreal> *out, const char *what)
    {
        const QJsonArray a = v.toArray();
        if (a.size() != count)
            return fail(QStringLiteral("\u201E%1\u201C braucht %2 Zahlen").arg(QLatin1String(what)).arg(count));
        for (const QJsonValue &n : a) {
            if (!n.isDouble())
                return fail(QStringLiteral("\u201E%1\u201C braucht Zahlen").arg(QLatin1String(what)));
            out->push_back(n.toDouble());
        }
        return true;
    }

    // An item's own "feed" key overrides the band's feed. A present but non-string value reads as
    // empty, and then any unqualified column in the item fails.
    bool item(const QJsonObject &o, const QString &bandFeed, ReportDesign::Item *item)
    {
        using I = ReportDesign::Item;
        const QString feed = o.contains(QLatin1String("feed")) ? o.value(QLatin1String("feed")).toString() : bandFeed;
        // Colour and fill are read before the kind is known, so they apply to every kind of item.
        if (!colour(o, "colour", &item->colour) || !colour(o, "fill", &item->fill))
            return false;
        // An absent or non-numeric width keeps the default already in the item.
        item->lineWidth = o.value(QLatin1String("width")).toDouble(item->lineWidth);
        item->toBottom = o.value(QLatin1String("toBottom")).toBool(false);
        // Missing coordinates read as 0.
        const auto rectOf = [&o] {
            return QRectF(o.value(QLatin1String("x")).toDouble(), o.value(QLatin1String("y")).toDouble(),
                          o.value(QLatin1String("w")).toDouble(), o.value(QLatin1String("h")).toDouble());
        };
        // The keys are tried in a fixed order: line, box, picture, then text. An object with both
        // "line" and "text" becomes a line, and its text is ignored.
        if (o.contains(QLatin1String("line"))) {
            std::vector<qreal> n;
            if (!numbers(o.value(QLatin1String("line")), 4, &n, "line"))
                return false;
            item->kind = I::Kind::Line;
            // The rect is built from two corner points and is not normalised. [10, 5, 190, 5]
            // gives a rect at (10,5) that is 180 wide and 0 high.
            item->rect = QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
            return true;
        }
        if (o.contains(QLatin1String("box"))) {
            std::vector<qreal> n;
            if (!numbers(o.value(QLatin1String("box")), 4, &n, "box"))
                return false;
            item->kind = I::Kind::Box;
            // A box, unlike a line, is written as x, y, width and height.
            item->rect = QRectF(n[0], n[1], n[2], n[3]);
            return true;
        }
        if (o.contains(QLatin1String("picture"))) {
            item->kind = I::Kind::Picture;
            item->rect = rectOf();
            if (!parts(o.value(QLatin1String("picture")).toString(), feed, &item->parts))
                return false;
            // The picture must be exactly one column. "{Foto}" passes, but " {Foto}" yields a
            // literal part plus a column part and fails.
            if (item->parts.size() != 1 || item->parts.front().kind != ReportDesign::Part::Kind::Column)
                return fail(QStringLiteral("ein Bild braucht genau ein Feld"));
            return true;
        }
        if (!o.contains(QLatin1String("text")))
            return fail(QStringLiteral("ein Element ist weder Text noch Linie, Rahmen oder Bild"));
        item->kind = I::Kind::Text;
        item->rect = rectOf();
        // Size is checked before the text is parsed, so a zero-sized text reports this message
        // even if its fields are also wrong.
        if (item->rect.width() <= 0 || item->rect.height() <= 0)
            return fail(QStringLiteral("der Text \u201E%1\u201C braucht Breite und Höhe").arg(o.value(QLatin1String("text")).toString()));
        if (!parts(o.value(QLatin1String("text")).toString(), feed, &item->parts))
            return false;
        // An item without "font" uses "body", which read() always provides, either declared in the
        // file or added as index 0.
        const QString fontName = o.value(QLatin1String("font")).toString(QStringLiteral("body"));
        if (!fontIndex.contains(fontName))
            return fail(QStringLiteral("die Schrift \u201E%1\u201C ist nicht beschrieben").arg(fontName));
        item->font = fontIndex.value(fontName);
        // Alignment values are case-sensitive, and an unknown value fails rather than falling back
        // to a default.
        Qt::Alignment horizontal = Qt::AlignLeft;
        const QString align = o.value(QLatin1String("align")).toString(QStringLiteral("left"));
        if (align == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (align != QLatin1String("left"))
            return fail(QStringLiteral("die Ausrichtung \u201E%1\u201C gibt es nicht").arg(align));
        Qt::Alignment vertical = Qt::AlignTop;
        const QString valign = o.value(QLatin1String("valign")).toString(QStringLiteral("top"));
        if (valign == QLatin1String("middle"))
            vertical = Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
        else if (valign != QLatin1String("top"))
            return fail(QStringLiteral("die Ausrichtung \u201E%1\u201C gibt es nicht").arg(valign));
        item->alignment = horizontal | vertical;
        item->wrap = o.value(QLatin1String("wrap")).toBool(false);
        item->frame = o.value(QLatin1String("frame")).toBool(false);
        item->padding = o.value(QLatin1String("padding")).toDouble(item->padding);
        return true;
    }
};

// The lookup is exact and case-sensitive, so "PageHeader" is rejected. The static map is built
// once, on first use.
std::optional<ReportDesign::BandKind> bandKind(const QString &name)
{
    using B = ReportDesign::BandKind;
    static const QMap<QString, B> kinds{{QStringLiteral("title"), B::Title},
                                        {QStringLiteral("pageHeader"), B::PageHeader},
                                        {QStringLiteral("columnHeader"), B::ColumnHeader},
                                        {QStringLiteral("groupHeader"), B::GroupHeader},
                                        {QStringLiteral("detail"), B::Detail},
                                        {QStringLiteral("groupFooter"), B::GroupFooter},
                                        {QStringLiteral("summary"), B::Summary},
                                        {QStringLiteral("pageFooter"), B::PageFooter}};
    const auto it = kinds.constFind(name);
    if (it == kinds.cend())
        return std::nullopt;
    return *it;
}

} // namespace

std::optional<ReportDesign> ReportDesign::read(const QByteArray &json, const Catalogue &catalogue, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // designName starts empty, so messages raised before the name is read stand alone.
    Reader reader{catalogue, {}, {}, {}};
    // failed() copies the reader's first error into *error. Called with empty text, it only passes
    // on a message that a helper has already recorded.
    const auto failed = [&](const QString &text) {
        reader.fail(text);
        if (error)
            *error = reader.error;
        return std::nullopt;
    };
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("Berichtsdatei unlesbar: %1 (Zeichen %2)").arg(parseError.errorString()).arg(parseError.offset));
    // If the JSON is an array rather than an object, this gives an empty object, so the read fails
    // with "ohne Namen".
    const QJsonObject root = document.object();
    ReportDesign design;
    design.name = root.value(QLatin1String("name")).toString();
    if (design.name.isEmpty())
        return failed(QStringLiteral("Berichtsdatei ohne Namen"));
    // From here on, every message names the design.
    reader.designName = design.name;

    // "rows" is optional. When it is present it must name a known feed, and it is stored in the
    // catalogue's spelling.
    if (root.contains(QLatin1String("rows"))) {
        design.rowsFeed = reader.feedName(root.value(QLatin1String("rows")).toString());
        if (design.rowsFeed.isEmpty())
            return failed(QStringLiteral("die Datenquelle \u201E%1\u201C gibt es nicht").arg(root.value(QLatin1String("rows")).toString()));
    }

    // Without "page" the design keeps A4, portrait and the struct's default margins.
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    const QString size = page.value(QLatin1String("size")).toString(QStringLiteral("A4"));
    if (size == QLatin1String("A4"))
        design.pageSize = QPageSize::A4;
    else if (size == QLatin1String("A5"))
        design.pageSize = QPageSize::A5;
    else if (size == QLatin1String("A3"))
        design.pageSize = QPageSize::A3;
    else if (size == QLatin1String("Letter"))
        design.pageSize = QPageSize::Letter;
    else
        return failed(QStringLiteral("das Papierformat \u201E%1\u201C gibt es nicht").arg(size));
    const QString orientation = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orientation == QLatin1String("landscape"))
        design.orientation = QPageLayout::Landscape;
    else if (orientation != QLatin1String("portrait"))
        return failed(QStringLiteral("die Ausrichtung \u201E%1\u201C gibt es nicht").arg(orientation));
    // The margins are read in the order left, top, right, bottom, as QMarginsF expects them.
    if (page.contains(QLatin1String("margins"))) {
        std::vector<qreal> m;
        if (!reader.numbers(page.value(QLatin1String("margins")), 4, &m, "margins"))
            return failed({});
        design.margins = QMarginsF(m[0], m[1], m[2], m[3]);
    }

    const QJsonObject fonts = root.value(QLatin1String("fonts")).toObject();
    // If the file declares no "body" font, DejaVu Sans 9 is inserted at index 0, ahead of the
    // declared fonts.
    if (!fonts.contains(QLatin1String("body"))) {
        design.fonts.push_back(Font{QStringLiteral("DejaVu Sans"), 9, false, false});
        reader.fontIndex.insert(QStringLiteral("body"), 0);
    }
    // QJsonObject iterates its keys in sorted order, so font indexes follow name order. With fonts
    // "body" and "title", body is 0 and title is 1; with only "heading", the default body is 0 and
    // heading is 1.
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        const QJsonObject f = it.value().toObject();
        Font font{f.value(QLatin1String("family")).toString(QStringLiteral("DejaVu Sans")), f.value(QLatin1String("size")).toDouble(9),
                  f.value(QLatin1String("bold")).toBool(false), f.value(QLatin1String("italic")).toBool(false)};
        // A missing or non-numeric size becomes 9, so only an explicit zero or negative size
        // fails.
        if (font.size <= 0)
            return failed(QStringLiteral("die Schrift \u201E%1\u201C hat keine Größe").arg(it.key()));
        reader.fontIndex.insert(it.key(), static_cast<int>(design.fonts.size()));
        design.fonts.push_back(font);
    }

    // Bands keep their file order, which band() and bandsOf() rely on.
    for (const QJsonValue &b : root.value(QLatin1String("bands")).toArray()) {
        const QJsonObject o = b.toObject();
        Band band;
        const auto kind = bandKind(o.value(QLatin1String("type")).toString());
        if (!kind)
            return failed(QStringLiteral("den Bereich \u201E%1\u201C gibt es nicht").arg(o.value(QLatin1String("type")).toString()));
        band.kind = *kind;
        band.height = o.value(QLatin1String("height")).toDouble(0);
        // keepWithNext defaults to true only for group headers.
        band.keepWithNext = o.value(QLatin1String("keepWithNext")).toBool(band.kind == BandKind::GroupHeader);
        // The band's feed defaults to the rows feed, and its items inherit it unless they name
        // their own.
        const QString feed = o.contains(QLatin1String("feed")) ? o.value(QLatin1String("feed")).toString() : design.rowsFeed;
        // "groupBy" is always resolved in the rows feed, whatever "feed" the band names.
        if (band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) {
            Part part;
            if (design.rowsFeed.isEmpty())
                return failed(QStringLiteral("eine Gruppe braucht Zeilen (\u201Erows\u201C)"));
            if (!reader.column(design.rowsFeed, o.value(QLatin1String("groupBy")).toString(), &part))
                return failed({});
            band.groupFeed = part.feed;
            band.groupColumn = part.column;
        }
        if ((band.kind == BandKind::Detail) && design.rowsFeed.isEmpty())
            return failed(QStringLiteral("Zeilen ohne Datenquelle (\u201Erows\u201C fehlt)"));
        // "showIf" is read only on detail bands and page footers and is ignored elsewhere. Its
        // fields default to the rows feed, not to the band's feed.
        if ((band.kind == BandKind::Detail || band.kind == BandKind::PageFooter) && o.contains(QLatin1String("showIf"))
            && !reader.parts(o.value(QLatin1String("showIf")).toString(), design.rowsFeed, &band.showIf))
            return failed({});
        if (band.kind == BandKind::Detail) {
            band.newSection = o.value(QLatin1String("newSection")).toBool(false);
            // newSection implies newPage.
            band.newPage = band.newSection || o.value(QLatin1String("newPage")).toBool(false);
            // "where" is resolved in the named feed and "equals" in the rows feed.
            // {"feed":"Positionen","where":"Auftrag","equals":"Nummer"} gives subFeed Positionen,
            // subKey as Auftrag's index there, and subMatch as Nummer's index in the rows feed.
            if (o.contains(QLatin1String("rowsOf"))) {
                const QJsonObject sub = o.value(QLatin1String("rowsOf")).toObject();
                Part key, match;
                if (!reader.column(sub.value(QLatin1String("feed")).toString(), sub.value(QLatin1String("where")).toString(), &key)
                    || !reader.column(design.rowsFeed, sub.value(QLatin1String("equals")).toString(), &match))
                    return failed({});
                band.subFeed = key.feed;
                band.subKey = key.column;
                band.subMatch = match.column;
            }
        }
        // The first item that fails aborts the whole read.
        for (const QJsonValue &i : o.value(QLatin1String("items")).toArray()) {
            Item item;
            if (!reader.item(i.toObject(), feed, &item))
                return failed({});
            band.items.push_back(std::move(item));
        }
        design.bands.push_back(std::move(band));
    }
    return design;
}

// Returns the first band of this kind in file order, or null if there is none.
const ReportDesign::Band *ReportDesign::band(BandKind kind) const
{
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// Returns every band of this kind in file order; the list is empty if there is none.
std::vector<const ReportDesign::Band *> ReportDesign::bandsOf(BandKind kind) const
{
    std::vector<const Band *> found;
    for (const Band &b : bands)
        if (b.kind == kind)
            found.push_back(&b);
    return found;
}
