/*
 * Paints a laid-out report on any paged device and writes it as a PDF. Page positions are in
 * hundredths of a millimetre. paint scales the painter from the device's logical resolution,
 * fetches each page from the page store by index and hands it to paintPage, which draws the page's
 * items in list order. Page-number placeholders in texts are filled in while painting, because
 * only then are the page and the total count known. Callers set the paper with preparePaper before
 * calling paint; writePdf does both steps itself.
 */
#include "print/ReportDocument.h"

#include "print/QrCode.h"

#include <QFileInfo>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

// Takes ownership of the page store; pageCount and page read through it, so it must not be null.
ReportDocument::ReportDocument(QString name, QPageLayout layout, std::vector<QFont> fonts, std::unique_ptr<ReportPageStore> store)
    : m_name(std::move(name)), m_layout(std::move(layout)), m_fonts(std::move(fonts)), m_store(std::move(store))
{
}

QFont ReportDocument::font(const QString &family, qreal pointSize, bool bold, bool italic)
{
    // Example: 10 pt gives 10 × 25.4 / 72 × 100 ≈ 352.8, so 353 units; qMax keeps the smallest
    // sizes at one unit.
    QFont f(family);
    // A point is 25.4 / 72 mm; sizes in pixels of the document's unit stay exact on every device.
    f.setPixelSize(qMax(1, qRound(pointSize * 25.4 / 72.0 * UnitsPerMm)));
    f.setBold(bold);
    f.setItalic(italic);
    // Without hinting and with outlines, glyph shapes are not fitted to a device's pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

void ReportDocument::preparePaper(QPagedPaintDevice *device) const
{
    device->setPageSize(m_layout.pageSize());
    device->setPageOrientation(m_layout.orientation());
    // Printers may insist on margins of their own; positions are measured from the paper's
    // corner all the same (the printer is set to the full page).
    device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool ReportDocument::paint(QPagedPaintDevice *device, QString *error, int from, int to) const
{
    // A `to` of 0, a negative `to` or one past the end means the last page; a `from` below 1
    // becomes 1. When `from` is past `to`, no page is painted and the painter just ends.
    const int count = pageCount();
    if (to <= 0 || to > count)
        to = count;
    from = qMax(1, from);
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = QStringLiteral("Die Ausgabe lässt sich nicht beginnen");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Device pixels per unit: at 600 dpi, 600 / 25.4 / 100 ≈ 0.236, so one millimetre (100 units)
    // spans about 23.6 pixels.
    const qreal sx = device->logicalDpiX() / 25.4 / UnitsPerMm;
    const qreal sy = device->logicalDpiY() / 25.4 / UnitsPerMm;
    ReportPage page;
    for (int number = from; number <= to; ++number) {
        // The device begins with its first page open, so newPage is called only between pages.
        if (number > from && !device->newPage()) {
            if (error)
                *error = QStringLiteral("Seite %1 lässt sich nicht beginnen").arg(number);
            painter.end();
            return false;
        }
        // Store indices count from 0 and page numbers from 1; one ReportPage object is reused for
        // every page.
        if (!m_store->page(number - 1, &page, error)) {
            painter.end();
            return false;
        }
        // save and restore keep the scale from piling up from one page to the next.
        painter.save();
        painter.scale(sx, sy);
        paintPage(painter, page, number, count);
        painter.restore();
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Die Ausgabe lässt sich nicht abschließen");
        return false;
    }
    return true;
}

void ReportDocument::paintPage(QPainter &painter, const ReportPage &page, int number, int count) const
{
    // Items are drawn in list order, so later items cover earlier ones.
    for (const ReportItem &item : page.items) {
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            QString text = item.text;
            // Only items flagged by the layouter carry placeholders. The count is the whole
            // document's, even when only a range of pages is painted.
            if (item.pageTexts) {
                text.replace(QLatin1String("{#page}"), QString::number(number));
                text.replace(QLatin1String("{#pages}"), QString::number(count));
            }
            // An out-of-range font index keeps the painter's current font.
            if (item.font < m_fonts.size())
                painter.setFont(m_fonts[item.font]);
            painter.setPen(item.colour.isValid() ? item.colour : QColor(Qt::black));
            painter.drawText(item.rect, int(item.alignment) | Qt::TextSingleLine, text);
            break;
        }
        case ReportItem::Kind::Line:
            painter.setPen(QPen(item.colour.isValid() ? item.colour : QColor(Qt::black), item.lineWidth, Qt::SolidLine, Qt::SquareCap));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case ReportItem::Kind::Box:
            // A zero line width means the box is filled only, with no outline.
            if (item.lineWidth > 0)
                painter.setPen(QPen(item.colour.isValid() ? item.colour : QColor(Qt::black), item.lineWidth, Qt::SolidLine,
                                    Qt::SquareCap, Qt::MiterJoin));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            // The brush is reset so that later items are not filled.
            painter.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Kind::Picture: {
            QImage image;
            // Picture bytes that do not decode draw nothing.
            if (!image.loadFromData(item.picture) || image.isNull())
                break;
            // Example: a 200 × 100 image in a 1000 × 1000 rect scales to 1000 × 500 and is placed
            // 250 units below the rect's top.
            QSizeF size = image.size();
            size.scale(item.rect.size(), Qt::KeepAspectRatio);
            const QRectF target(item.rect.left() + (item.rect.width() - size.width()) / 2,
                                item.rect.top() + (item.rect.height() - size.height()) / 2, size.width(), size.height());
            painter.drawImage(target, image);
            break;
        }
        case ReportItem::Kind::Code: {
            // The code fills the item's square, quiet zone included; its modules stay sharp on
            // every device (no smoothing between them).
            const std::optional<QrCode> code = QrCode::encode(item.text.toUtf8());
            // Text that cannot be encoded draws nothing.
            if (!code)
                break;
            // The square sits at the rect's top-left corner, and its side is the shorter of the
            // rect's width and height.
            const qreal side = qMin(item.rect.width(), item.rect.height());
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.drawImage(QRectF(item.rect.topLeft(), QSizeF(side, side)), code->image());
            painter.restore();
            break;
        }
        }
    }
}

bool ReportDocument::writePdf(const QString &path, const QString &title, QString *error) const
{
    // The writer lives in its own block so that it is destroyed, and its file closed, before the
    // file is checked.
    QString reason;
    {
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kalidor"));
        // At this resolution the scale in paint gives each unit about 0.24 device pixels.
        writer.setResolution(600);
        preparePaper(&writer);
        if (!paint(&writer, &reason)) {
            if (error)
                *error = QStringLiteral("Die PDF-Datei %1 lässt sich nicht schreiben: %2").arg(path, reason);
            return false;
        }
    }
    const QFileInfo written(path);
    // A missing or empty file counts as a failure even when painting reported success.
    if (!written.isFile() || written.size() == 0) {
        if (error)
            *error = QStringLiteral("Die PDF-Datei %1 lässt sich nicht schreiben").arg(path);
        return false;
    }
    return true;
}
