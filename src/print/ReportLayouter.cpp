/*
 * Turns a report design and its data feeds into pages of positioned items, measured in hundredths
 * of a millimetre. layout walks the rows of the design's rows feed and places group headers,
 * detail bands and group footers for each row. layoutBand first measures and positions each band
 * from 0; place then puts it at the running position, or moves it to a new page, or cuts it when
 * it does not fit. startPage and finishPage add the fixed bands of each page. Pages go to the
 * store at once or, when any band opens a section, wait until their section closes so that the
 * section's page count can be filled in. The current page, row, vertical position and sub-feed row
 * are shared among these methods and hold only during one call of layout.
 */
#include "print/ReportLayouter.h"

#include "common/DateText.h"
#include "common/ProgramVersion.h"

#include <QLocale>
#include <QTextLayout>

namespace {

constexpr qreal Eps = 0.5; // a two-hundredth of a millimetre
constexpr qreal U = ReportDocument::UnitsPerMm;

// Converts a design rectangle from millimetres to units; for example, an x of 12.5 mm becomes
// 1250.
QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * U, mm.y() * U, mm.width() * U, mm.height() * U);
}

// Only trailing whitespace is removed, so leading indentation is kept.
QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// A line counts as vertical when its x ends differ by less than Eps; split stretches such lines
// across a cut.
bool isVertical(const ReportItem &item)
{
    return qAbs(item.rect.left() - item.rect.right()) < Eps;
}

} // namespace

// Builds one font for each design font, in the same order, so a design's font index selects both
// the font and its metrics; the metrics slots start empty.
ReportLayouter::ReportLayouter(const ReportDesign &design, const Feeds &feeds, const QDate &printDate)
    : m_design(design), m_feeds(feeds), m_printDate(printDate)
{
    for (const ReportDesign::Font &f : m_design.fonts)
        m_fonts.push_back(ReportDocument::font(f.family, f.size, f.bold, f.italic));
    m_metrics.resize(m_fonts.size());
}

// Metrics are made on first use and then kept; the index must lie within the design's fonts.
const QFontMetricsF &ReportLayouter::metrics(int font)
{
    auto &slot = m_metrics[static_cast<size_t>(font)];
    if (!slot)
        slot = std::make_unique<QFontMetricsF>(m_fonts[static_cast<size_t>(font)]);
    return *slot;
}

// The first feed whose name matches without regard to case wins, in map order; an unknown name
// gives null.
ReportFeed *ReportLayouter::feed(const QString &name) const
{
    for (auto it = m_feeds.cbegin(); it != m_feeds.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

// Row counts are cached under the name as given, so rowCount is asked once for each spelling; an
// unknown feed has 0 rows.
int ReportLayouter::rowsOf(const QString &feedName)
{
    const auto it = m_rowCounts.constFind(feedName);
    if (it != m_rowCounts.cend())
        return *it;
    ReportFeed *f = feed(feedName);
    const int rows = f ? f->rowCount() : 0;
    m_rowCounts.insert(feedName, rows);
    return rows;
}

QVariant ReportLayouter::value(const ReportDesign::Part &part, int row)
{
    ReportFeed *f = feed(part.feed);
    if (!f)
        return {};
    // Feeds other than the rows' give their one row wherever they are printed; the feed of a
    // repeated band ("rowsOf") the row it repeats for.
    int r = 0;
    if (part.feed.compare(m_design.rowsFeed, Qt::CaseInsensitive) == 0)
        r = row;
    else if (!m_subFeed.isEmpty() && part.feed.compare(m_subFeed, Qt::CaseInsensitive) == 0)
        r = m_subRow;
    // A row outside the feed gives an invalid value; for example, a feed with no rows gives
    // nothing even for row 0.
    if (r < 0 || r >= rowsOf(part.feed))
        return {};
    return f->value(r, part.column);
}

QString ReportLayouter::expand(const std::vector<ReportDesign::Part> &parts, int row, bool *pageTexts)
{
    using P = ReportDesign::Part;
    QString text;
    for (const P &part : parts) {
        switch (part.kind) {
        case P::Kind::Literal: text += part.text; break;
        // Page numbers and counts are known only when painting or when the section closes. They go
        // in as placeholders, and *pageTexts tells the caller that the item needs them filled in.
        case P::Kind::Page: text += QLatin1String("{#page}"); *pageTexts = true; break;
        case P::Kind::Pages: text += QLatin1String("{#pages}"); *pageTexts = true; break;
        // The print date is fixed for the run, so every page shows the same date.
        case P::Kind::Date: text += m_printDate.toString(QStringLiteral("dd.MM.yyyy")); break;
        case P::Kind::LongDate:
            text += QLocale(QLocale::German, QLocale::Germany).toString(m_printDate, QStringLiteral("dddd, d. MMMM yyyy"));
            break;
        case P::Kind::Copyright: text += ProgramVersion::current().copyright; break;
        // Known now: the current page number less the section's first page, plus one; page 7 of a
        // section that starts at page 5 shows 3.
        case P::Kind::SectionPage: text += QString::number(m_pageNumber - m_sectionFirst + 1); break;
        case P::Kind::SectionPages: text += QLatin1String("{#sectionpages}"); *pageTexts = true; break;
        case P::Kind::Column: {
            const QVariant v = value(part, row);
            // Bytes (a picture) are never printed as text.
            if (v.typeId() == QMetaType::QByteArray || v.isNull())
                break;
            // A date-only column shows just the date when the value parses as a date-time, and the
            // unchanged text otherwise.
            if (part.dateOnly) {
                const auto dateTime = DateText::parseDateTime(v.toString());
                text += dateTime ? dateTime->date().toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
                break;
            }
            // Floating values get a decimal comma, no group separator and up to 15 significant
            // digits; 1234.5 gives "1234,5".
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                QLocale german(QLocale::German, QLocale::Germany);
                german.setNumberOptions(QLocale::OmitGroupSeparator);
                text += german.toString(v.toDouble(), 'g', 15);
            } else {
                text += v.toString();
            }
            break;
        }
        }
    }
    return text;
}

QStringList ReportLayouter::breakLines(const QString &text, const QFont &font, qreal width, bool wrap)
{
    QStringList lines;
    // Empty text takes no lines at all.
    if (text.isEmpty())
        return lines;
    const QFontMetricsF fm(font);
    QString clean = text;
    // Carriage returns are dropped so that CRLF text breaks only at its line feeds. An empty
    // paragraph becomes an empty line, which still takes one line of height.
    clean.remove(QLatin1Char('\r'));
    for (const QString &paragraph : clean.split(QLatin1Char('\n'))) {
        if (fm.horizontalAdvance(paragraph) <= width) {
            lines << rightTrimmed(paragraph);
            continue;
        }
        if (!wrap) {
            lines << fm.elidedText(paragraph, Qt::ElideRight, width);
            continue;
        }
        // Breaks between words, and inside a word only when that word alone is wider than the
        // width.
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // Each line's text is taken back from the paragraph by its start and length.
            lines << rightTrimmed(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    // Empty lines at the end take no room.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ReportLayouter::Placed ReportLayouter::layoutBand(const ReportDesign::Band &band, int row)
{
    using I = ReportDesign::Item;
    // A plan keeps each text item's lines and measured height between the two passes.
    struct TextPlan {
        const I *item;
        QRectF rect;
        QStringList lines;
        bool pageTexts = false;
        qreal lineHeight = 0;
        qreal padding = 0;
        qreal height = 0;
    };
    // The first pass finds the band's height. It starts at the designed height and grows to the
    // bottom of each text, of lines and boxes not tied to the bottom, and of pictures.
    qreal height = band.height * U;
    std::vector<TextPlan> texts;
    texts.reserve(band.items.size());
    for (const I &item : band.items) {
        const QRectF rect = units(item.rect);
        switch (item.kind) {
        case I::Kind::Text: {
            TextPlan plan{&item, rect, {}, false, 0, item.padding * U, rect.height()};
            const QString text = expand(item.parts, row, &plan.pageTexts);
            const QFont &font = m_fonts[static_cast<size_t>(item.font)];
            const qreal inner = qMax<qreal>(1, rect.width() - 2 * plan.padding);
            // Page texts are short and filled in when painted: they are not cut.
            plan.lines = plan.pageTexts ? text.split(QLatin1Char('\n')) : breakLines(text, font, inner, item.wrap);
            plan.lineHeight = metrics(item.font).lineSpacing();
            // Example: three lines of 450 with padding 100 need 3 × 450 + 2 × 100 = 1550, so a
            // text 500 high grows to 1550.
            plan.height = qMax(rect.height(), plan.lines.size() * plan.lineHeight + 2 * plan.padding);
            height = qMax(height, rect.top() + plan.height);
            texts.push_back(std::move(plan));
            break;
        }
        case I::Kind::Line:
        case I::Kind::Box:
            // Lines and boxes tied to the bottom take the final height, so they cannot set it.
            if (!item.toBottom)
                height = qMax(height, qMax(rect.top(), rect.bottom()));
            break;
        case I::Kind::Picture:
            height = qMax(height, rect.bottom());
            break;
        }
    }

    // The second pass emits items now that the height is known. Texts are met in the same order as
    // in the first pass, so nextText pairs each text with its plan.
    Placed out;
    out.height = height;
    size_t nextText = 0;
    for (const I &item : band.items) {
        QRectF rect = units(item.rect);
        switch (item.kind) {
        case I::Kind::Text: {
            const TextPlan &plan = texts[nextText++];
            // A framed cell reaches the bottom of the band, so framed cells in one band line up
            // whatever their line counts.
            const qreal cellHeight = item.frame ? height - rect.top() : plan.height;
            // The frame and the fill are emitted as a box before the text lines, so the text lies
            // on top.
            if (item.frame || item.fill.isValid()) {
                ReportItem box;
                box.kind = ReportItem::Kind::Box;
                box.rect = QRectF(rect.left(), rect.top(), rect.width(), cellHeight);
                box.lineWidth = item.frame ? item.lineWidth * U : 0;
                box.colour = item.colour;
                box.fill = item.fill;
                out.items.push_back(std::move(box));
            }
            const qreal block = plan.lines.size() * plan.lineHeight;
            qreal y = rect.top() + plan.padding;
            // Example: a cell 1000 high holding two lines of 400 puts the block at top + 100.
            // Centred and bottom placement both use the cell height.
            if (item.alignment & Qt::AlignVCenter)
                y = rect.top() + (cellHeight - block) / 2;
            else if (item.alignment & Qt::AlignBottom)
                y = rect.top() + cellHeight - plan.padding - block;
            const Qt::Alignment horizontal = item.alignment & Qt::AlignHorizontal_Mask;
            for (const QString &line : plan.lines) {
                // An empty line emits no item but still moves y down by one line.
                if (!line.isEmpty()) {
                    ReportItem text;
                    text.kind = ReportItem::Kind::Text;
                    text.rect = QRectF(rect.left() + plan.padding, y, qMax<qreal>(1, rect.width() - 2 * plan.padding), plan.lineHeight);
                    text.font = static_cast<quint8>(item.font);
                    // Each line is its own single-line item exactly one line high, so vertical
                    // alignment is already settled here.
                    text.alignment = static_cast<quint16>(horizontal | Qt::AlignTop);
                    text.pageTexts = plan.pageTexts;
                    text.colour = item.colour;
                    text.text = line;
                    out.items.push_back(std::move(text));
                }
                y += plan.lineHeight;
            }
            break;
        }
        case I::Kind::Line: {
            ReportItem line;
            line.kind = ReportItem::Kind::Line;
            if (item.toBottom)
                rect.setBottom(height);
            line.rect = rect;
            line.lineWidth = item.lineWidth * U;
            line.colour = item.colour;
            out.items.push_back(std::move(line));
            break;
        }
        case I::Kind::Box: {
            ReportItem box;
            box.kind = ReportItem::Kind::Box;
            if (item.toBottom)
                rect.setBottom(height);
            box.rect = rect;
            box.lineWidth = item.lineWidth * U;
            box.colour = item.colour;
            box.fill = item.fill;
            out.items.push_back(std::move(box));
            break;
        }
        case I::Kind::Picture: {
            // A picture reads its first part as a column; only non-empty bytes make an item.
            const QVariant v = value(item.parts.front(), row);
            if (v.typeId() != QMetaType::QByteArray || v.toByteArray().isEmpty())
                break;
            ReportItem picture;
            picture.kind = ReportItem::Kind::Picture;
            picture.rect = rect;
            picture.picture = v.toByteArray();
            out.items.push_back(std::move(picture));
            break;
        }
        }
    }
    return out;
}

void ReportLayouter::append(const Placed &band, qreal top)
{
    // Band positions start at 0, so each copied item is shifted by the left margin and the band's
    // top.
    for (ReportItem item : band.items) {
        item.rect.translate(m_left, top);
        m_page.items.push_back(std::move(item));
    }
}

void ReportLayouter::startPage(bool first)
{
    // The header bands are placed directly rather than through place, so they are never moved or
    // cut; the title appears only on the first page.
    ++m_pageNumber;
    m_page = ReportPage{};
    m_y = m_top;
    const auto fixed = [this](const ReportDesign::Band *band) {
        if (!band)
            return;
        // Fixed bands take their values from m_row, the row that is current when the page begins.
        const Placed placed = layoutBand(*band, m_row);
        append(placed, m_y);
        m_y += placed.height;
    };
    fixed(m_design.band(ReportDesign::BandKind::PageHeader));
    if (first)
        fixed(m_design.band(ReportDesign::BandKind::Title));
    fixed(m_design.band(ReportDesign::BandKind::ColumnHeader));
    // place compares a band with the room between here and m_bottom to decide whether a fresh page
    // would hold it whole.
    m_bodyTop = m_y;
    m_empty = true;
}

bool ReportLayouter::finishPage(QString *error)
{
    const ReportDesign::Band *footer = m_design.band(ReportDesign::BandKind::PageFooter);
    // The footer is laid out for m_row at the fixed m_footerTop. It is left out when its condition
    // expands to blank text.
    if (footer && shown(*footer, m_row))
        append(layoutBand(*footer, m_row), m_footerTop);
    return storePage(std::move(m_page), error);
}

bool ReportLayouter::storePage(ReportPage &&page, QString *error)
{
    // Without sections, pages go straight to the store; with sections they wait in m_sectionPages.
    if (!m_sections)
        return m_store->append(std::move(page), error);
    m_sectionPages.push_back(std::move(page));
    return true;
}

// The pages of a finished section get their count and go to the store.
bool ReportLayouter::closeSection(QString *error)
{
    // Every waiting page gets its section's page count. With no pages waiting, this just returns
    // true.
    const QString count = QString::number(m_sectionPages.size());
    for (ReportPage &page : m_sectionPages) {
        for (ReportItem &item : page.items)
            if (item.pageTexts)
                item.text.replace(QLatin1String("{#sectionpages}"), count);
        // The first store failure stops the loop and is reported.
        if (!m_store->append(std::move(page), error))
            return false;
    }
    m_sectionPages.clear();
    return true;
}

bool ReportLayouter::shown(const ReportDesign::Band &band, int row)
{
    // A band with no condition is always shown; otherwise it is shown when its expanded condition
    // is not blank after trimming.
    if (band.showIf.empty())
        return true;
    bool pageTexts = false;
    return !expand(band.showIf, row, &pageTexts).trimmed().isEmpty();
}

bool ReportLayouter::placeDetail(const ReportDesign::Band &band, int row, QString *error)
{
    // newPage forces a page break before the band, unless the body of the current page is still
    // empty.
    if (band.newPage) {
        if (!m_empty) {
            // The page ends with the row before: its footer speaks of that row.
            m_row = qMax(0, row - 1);
            const bool finished = finishPage(error);
            m_row = row;
            if (!finished)
                return false;
            if (band.newSection && !closeSection(error))
                return false;
            if (band.newSection)
                m_sectionFirst = m_pageNumber + 1;
            startPage(false);
        } else if (band.newSection) {
            // Still on an empty page: the section begins here; earlier pages end the one before.
            if (!closeSection(error))
                return false;
            // The empty page has not been stored yet, so it becomes the new section's first page.
            m_sectionFirst = m_pageNumber;
        }
    }
    if (band.subFeed.isEmpty()) {
        if (!shown(band, row))
            return true;
        return place(layoutBand(band, row), error);
    }
    // This row's subMatch value from the rows feed, trimmed, is matched against the sub feed's
    // subKey column. The band is placed once for each matching sub row, in order. It is not placed
    // at all when the wanted value is blank or the sub feed is unknown.
    ReportDesign::Part match;
    match.kind = ReportDesign::Part::Kind::Column;
    match.feed = m_design.rowsFeed;
    match.column = band.subMatch;
    const QString wanted = value(match, row).toString().trimmed();
    ReportFeed *sub = feed(band.subFeed);
    const int subRows = rowsOf(band.subFeed);
    bool ok = true;
    for (int r = 0; ok && sub && !wanted.isEmpty() && r < subRows; ++r) {
        if (sub->value(r, band.subKey).toString().trimmed() != wanted)
            continue;
        // While set, value() reads the sub feed at this row, both for the band's texts and for its
        // condition.
        m_subFeed = band.subFeed;
        m_subRow = r;
        if (shown(band, row))
            ok = place(layoutBand(band, row), error);
    }
    // Cleared so that later bands read the sub feed's first row again.
    m_subFeed.clear();
    m_subRow = -1;
    return ok;
}

qreal ReportLayouter::cutAt(const Placed &band, qreal limit)
{
    // Moves the cut up to the top of any text or picture it would slice, and repeats until none
    // straddles it. Example: a limit of 5000 with a text at 4800–5200 gives 4800; a second text at
    // 4700–4900 then gives 4700. A result at or below Eps means no line fits above the limit.
    qreal cut = limit;
    bool moved = true;
    while (moved && cut > Eps) {
        moved = false;
        for (const ReportItem &item : band.items) {
            if (item.kind != ReportItem::Kind::Text && item.kind != ReportItem::Kind::Picture)
                continue;
            if (item.rect.top() < cut - Eps && item.rect.bottom() > cut + Eps) {
                cut = item.rect.top();
                moved = true;
            }
        }
    }
    return cut;
}

std::pair<ReportLayouter::Placed, ReportLayouter::Placed> ReportLayouter::split(const Placed &band, qreal cut)
{
    Placed first, rest;
    first.height = cut;
    rest.height = band.height - cut;
    for (const ReportItem &item : band.items) {
        // Top and bottom are ordered because a line's rect may run upwards.
        const qreal top = qMin(item.rect.top(), item.rect.bottom());
        const qreal bottom = qMax(item.rect.top(), item.rect.bottom());
        const bool stretches = item.kind == ReportItem::Kind::Box || (item.kind == ReportItem::Kind::Line && isVertical(item));
        // Items ending above the cut stay on this page. Texts and pictures that start above it
        // also stay whole, which happens only when the cut was forced at the page end.
        if (bottom <= cut + Eps || (!stretches && top < cut - Eps)) {
            first.items.push_back(item);
        } else if (top >= cut - Eps || !stretches) {
            ReportItem moved = item;
            moved.rect.translate(0, -cut);
            rest.items.push_back(std::move(moved));
        } else {
            // A frame or a column line across the cut: closed on this page, reopened on the next.
            ReportItem upper = item;
            upper.rect = QRectF(QPointF(item.rect.left(), top), QPointF(item.rect.right(), cut));
            first.items.push_back(std::move(upper));
            ReportItem lower = item;
            lower.rect = QRectF(QPointF(item.rect.left(), 0), QPointF(item.rect.right(), bottom - cut));
            rest.items.push_back(std::move(lower));
        }
    }
    return {std::move(first), std::move(rest)};
}

bool ReportLayouter::place(Placed band, QString *error)
{
    for (;;) {
        // Each turn does one of three things: it places the band in the room left, or moves to a
        // new page when a fresh page would hold the band whole, or places the part above a cut and
        // carries the rest to a new page.
        const qreal room = m_bottom - m_y;
        if (band.height <= room + Eps) {
            append(band, m_y);
            m_y += band.height;
            m_empty = false;
            return true;
        }
        // A band that fits an empty body is never cut; it moves to the next page whole.
        if (!m_empty && band.height <= m_bottom - m_bodyTop + Eps) {
            if (!finishPage(error))
                return false;
            startPage(false);
            continue;
        }
        qreal cut = cutAt(band, room);
        // When nothing fits above the cut, a fresh page is tried first.
        if (cut <= Eps) {
            if (!m_empty) {
                if (!finishPage(error))
                    return false;
                startPage(false);
                continue;
            }
            // A single line taller than a whole page: it is cut where the page ends.
            cut = room;
        }
        auto [upper, lower] = split(band, cut);
        append(upper, m_y);
        if (!finishPage(error))
            return false;
        startPage(false);
        band = std::move(lower);
    }
}

QVariant ReportLayouter::groupKey(const ReportDesign::Band &band, int row)
{
    ReportDesign::Part part;
    part.kind = ReportDesign::Part::Kind::Column;
    part.feed = band.groupFeed;
    part.column = band.groupColumn;
    return value(part, row);
}

std::unique_ptr<ReportDocument> ReportLayouter::layout(std::unique_ptr<ReportPageStore> store, QString *error)
{
    using B = ReportDesign::BandKind;
    m_store = std::move(store);
    // The paper has the design's size and orientation with no margins; the layouter applies the
    // design's margins as offsets.
    const QPageLayout pageLayout(QPageSize(m_design.pageSize), m_design.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QSizeF paper = pageLayout.fullRect(QPageLayout::Millimeter).size() * U;
    m_left = m_design.margins.left() * U;
    m_top = m_design.margins.top() * U;
    m_paperHeight = paper.height();
    qreal footerHeight = 0;
    // The footer is measured once with row 0, and its height fixes the body's bottom on every
    // page.
    if (const ReportDesign::Band *footer = m_design.band(B::PageFooter))
        footerHeight = layoutBand(*footer, 0).height;
    m_footerTop = m_paperHeight - m_design.margins.bottom() * U - footerHeight;
    m_bottom = m_footerTop;

    const int rows = m_design.rowsFeed.isEmpty() ? 0 : rowsOf(m_design.rowsFeed);
    // Any band that opens a section makes every page wait until its section closes.
    for (const ReportDesign::Band &band : m_design.bands)
        m_sections = m_sections || band.newSection;
    m_sectionFirst = 1;
    const std::vector<const ReportDesign::Band *> headers = m_design.bandsOf(B::GroupHeader);
    const std::vector<const ReportDesign::Band *> footers = m_design.bandsOf(B::GroupFooter);
    const std::vector<const ReportDesign::Band *> details = m_design.bandsOf(B::Detail);

    m_row = 0;
    startPage(true);
    for (int row = 0; row < rows; ++row) {
        m_row = row;
        // Group headers: the first whose key changed, and every one after it.
        bool opening = row == 0;
        for (const ReportDesign::Band *header : headers) {
            opening = opening || groupKey(*header, row) != groupKey(*header, row - 1);
            if (!opening)
                continue;
            Placed placed = layoutBand(*header, row);
            // With keepWithNext, a header moves to a new page when it and the first detail band do
            // not fit together but would fit on an empty body; on an empty page nothing moves.
            if (header->keepWithNext && !details.empty() && !m_empty) {
                const qreal next = layoutBand(*details.front(), row).height;
                if (placed.height + next > m_bottom - m_y + Eps && placed.height + next <= m_bottom - m_bodyTop) {
                    if (!finishPage(error))
                        return nullptr;
                    startPage(false);
                }
            }
            if (!place(std::move(placed), error))
                return nullptr;
        }
        for (const ReportDesign::Band *detail : details)
            if (!placeDetail(*detail, row, error))
                return nullptr;
        // Group footers: the first (outermost) whose key changes with the next row, and every one
        // after it; printed innermost first.
        bool ending = row == rows - 1;
        // With footers by country and then by town, a change of country makes both due, and the
        // town footer prints before the country footer.
        std::vector<const ReportDesign::Band *> due;
        for (const ReportDesign::Band *footer : footers) {
            ending = ending || groupKey(*footer, row) != groupKey(*footer, row + 1);
            if (ending)
                due.push_back(footer);
        }
        for (auto it = due.rbegin(); it != due.rend(); ++it)
            if (!place(layoutBand(**it, row), error))
                return nullptr;
    }
    // The summary reads the last row's values.
    if (const ReportDesign::Band *summary = m_design.band(B::Summary))
        if (!place(layoutBand(*summary, m_row), error))
            return nullptr;
    // The last page is finished and the last section closed, so that the section's waiting pages
    // reach the store.
    if (!finishPage(error) || !closeSection(error))
        return nullptr;
    // The document takes over the store, along with the fonts the texts were measured with.
    return std::make_unique<ReportDocument>(m_design.name, pageLayout, m_fonts, std::move(m_store));
}
