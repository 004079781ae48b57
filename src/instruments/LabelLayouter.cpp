/*
 * Turns InstrumentLabels into report pages. Each label gets a coloured year band with its year, a
 * square code, and up to three text lines beside the code, all placed in report units from the
 * format's millimetre rectangles. The fonts form a fixed table built once, a bold and a regular
 * font per size, so items name a font by its index; each font's metrics are made on first use.
 * layout spreads the labels over pages with LabelFormat::places, appends each page to the store,
 * and hands the store and the font table to the ReportDocument.
 */
#include "instruments/LabelLayouter.h"

#include <QPageLayout>
#include <QPageSize>

namespace {

constexpr qreal U = ReportDocument::UnitsPerMm;
const QString Family = QStringLiteral("DejaVu Sans");

// Black or white, whichever reads better on `fill`.
QColor textOn(const QColor &fill)
{
    // These are the Rec. 601 luma weights; a fill above 0.55 takes black text.
    const qreal luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luminance > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

LabelLayouter::LabelLayouter(const LabelCatalogue &catalogue, const LabelFormat &format)
    : m_catalogue(catalogue), m_format(format)
{
    // Sizes fall from largest to smallest; fitting relies on this to stop at the first size that
    // fits.
    m_sizes = {24, 22, 20, 18, 16, 15, 14, 13, 12, 11, 10, 9, 8.5, 8, 7.5, 7, 6.5, 6, 5.5, 5};
    for (qreal size : m_sizes)
        for (bool bold : {true, false}) {
            QFont font = ReportDocument::font(Family, size, bold, false);
            // Identifiers are printed letter by letter: no ligatures ("fl" stays two letters),
            // which any letter spacing turns off; this one is half a thousandth of a millimetre.
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
            // Font i*2 is size i in bold and font i*2+1 is size i in regular, 40 fonts in all,
            // which fits the quint8 index.
            m_fonts.push_back(font);
        }
    // Metrics slots start empty and are filled by metrics() when first asked for.
    m_metrics.resize(m_fonts.size());
}

const QFontMetricsF &LabelLayouter::metrics(size_t font)
{
    auto &slot = m_metrics[font];
    if (!slot)
        slot = std::make_unique<QFontMetricsF>(m_fonts[font]);
    return *slot;
}

quint8 LabelLayouter::fitting(const QString &text, qreal width, qreal maxSize, bool bold)
{
    const size_t offset = bold ? 0 : 1;
    // When nothing fits, the default is the smallest size of the chosen weight, 5 pt.
    size_t chosen = (m_sizes.size() - 1) * 2 + offset;
    for (size_t i = 0; i < m_sizes.size(); ++i) {
        // Sizes above the limit are skipped: with maxSize 11 the search starts at 11.
        if (m_sizes[i] > maxSize)
            continue;
        const size_t font = i * 2 + offset;
        if (metrics(font).horizontalAdvance(text) <= width) {
            chosen = font;
            break;
        }
    }
    return static_cast<quint8>(chosen);
}

void LabelLayouter::layoutLabel(const InstrumentLabel &label, const QRectF &rectMm, std::vector<ReportItem> *items)
{
    const QSizeF size = rectMm.size();
    const qreal margin = innerMargin(size);
    const qreal bandH = bandHeight(size);
    const QRectF inner = rectMm.adjusted(margin, margin, -margin, -margin);

    // The band of the due year.
    if (label.year > 0) {
        const LabelCatalogue::YearColour colour = m_catalogue.yearColour(label.year);
        ReportItem band;
        band.kind = ReportItem::Kind::Box;
        band.rect = QRectF(inner.left() * U, inner.top() * U, inner.width() * U, bandH * U);
        band.fill = colour.colour;
        items->push_back(band);
        // The band height goes from millimetres to points at 72/25.4 points per millimetre: a 5 mm
        // band gives 5 × 0.62 × 2.835 ≈ 8.8 pt.
        const qreal yearPt = bandH * 0.62 * 72.0 / 25.4;
        const quint8 font = fitting(QString::number(label.year), inner.width() * U, yearPt, true);
        ReportItem year;
        year.kind = ReportItem::Kind::Text;
        year.font = font;
        const qreal lineH = metrics(font).height();
        // The year sits 0.8 mm in from both sides and is centred on the band's height.
        year.rect = QRectF(inner.left() * U + 0.8 * U, inner.top() * U + (bandH * U - lineH) / 2, inner.width() * U - 1.6 * U, lineH);
        year.alignment = static_cast<quint16>(Qt::AlignRight | Qt::AlignTop);
        year.colour = textOn(colour.colour);
        year.text = QString::number(label.year);
        items->push_back(year);
    }

    // The code, quiet zone included, in a square below the band.
    const qreal top = inner.top() + bandH + 0.5;
    const qreal room = inner.bottom() - top;
    // The square is as tall as the room below the band, but at most 45 % of the inner width.
    const qreal side = qMin(room, inner.width() * 0.45);
    ReportItem code;
    code.kind = ReportItem::Kind::Code;
    code.rect = QRectF(inner.left() * U, top * U, side * U, side * U);
    code.text = label.identifier;
    items->push_back(code);

    // The texts beside it: the identifier large, then the kind and the due text.
    const qreal textLeft = (inner.left() + side + 0.5) * U;
    const qreal textWidth = inner.right() * U - textLeft;
    // With no room to the right, the label keeps only the band and the code.
    if (textWidth <= 0)
        return;
    // The identifier takes up to 40 % of the height beside the code; kind and due text share the rest.
    const qreal idPt = room * 0.4 * 0.75 * 72.0 / 25.4;
    // A room of 20 mm gives 20 × 0.18 × 0.75 mm ≈ 7.7 pt, so fitting picks 7.5 pt or smaller; the
    // cap is 10 pt.
    const qreal smallPt = qMin<qreal>(10, room * 0.18 * 0.75 * 72.0 / 25.4);
    const quint8 idFont = fitting(label.identifier, textWidth, idPt, true);
    const quint8 kindFont = fitting(label.kind, textWidth, smallPt, false);
    const quint8 dueFont = fitting(label.due, textWidth, smallPt, true);
    qreal y = top * U + room * U * 0.04;
    const auto line = [&](const QString &text, quint8 font, qreal gapAfter) {
        const QFontMetricsF &fm = metrics(font);
        // An empty text draws nothing but still takes its line height below, so the following
        // lines keep their places.
        if (!text.isEmpty()) {
            ReportItem item;
            item.kind = ReportItem::Kind::Text;
            item.font = font;
            item.rect = QRectF(textLeft, y, textWidth, fm.height());
            item.alignment = static_cast<quint16>(Qt::AlignLeft | Qt::AlignTop);
            item.colour = Qt::black;
            // Text is shortened only when even the smallest size is too wide, because fitting has
            // already tried the smaller sizes.
            item.text = fm.horizontalAdvance(text) <= textWidth ? text : fm.elidedText(text, Qt::ElideRight, textWidth);
            items->push_back(std::move(item));
        }
        y += fm.height() + gapAfter;
    };
    line(label.identifier, idFont, room * U * 0.06);
    line(label.kind, kindFont, room * U * 0.03);
    line(label.due, dueFont, 0);
}

std::unique_ptr<ReportDocument> LabelLayouter::layout(const std::vector<InstrumentLabel> &labels, int start,
                                                      std::unique_ptr<ReportPageStore> store, QString *error)
{
    if (labels.empty()) {
        if (error)
            *error = QStringLiteral("Es gibt keine Messmittel für Etiketten");
        return nullptr;
    }
    const std::vector<LabelFormat::Place> places = m_format.places(static_cast<int>(labels.size()), start);
    ReportPage page;
    int current = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        // A label on a new page closes the page being filled; places numbers pages from 0 without
        // gaps.
        if (places[i].page != current) {
            if (!store->append(std::move(page), error))
                return nullptr;
            page = ReportPage{};
            current = places[i].page;
        }
        layoutLabel(labels[i], places[i].rect, &page.items);
    }
    // The last page is appended after the loop, so a single page is stored too.
    if (!store->append(std::move(page), error))
        return nullptr;
    // Page sizes are defined upright; a paper wider than high is the landscape of its upright size.
    const QSizeF paper = m_format.paper;
    const bool landscape = paper.width() > paper.height();
    const QSizeF upright = landscape ? paper.transposed() : paper;
    // ExactMatch keeps the stock's own size rather than a nearby standard size. Margins are zero
    // because label positions count from the paper's corner. A 100 × 62 mm paper becomes a 62 ×
    // 100 page in landscape.
    const QPageLayout pageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                 landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                 QPageLayout::Millimeter);
    return std::make_unique<ReportDocument>(QStringLiteral("Etiketten"), pageLayout, m_fonts, std::move(store));
}
