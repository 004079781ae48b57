/*
 * Renders one test point's deviation history as PNG bytes. All points of the deviations and the
 * upper and lower band, plus the advised date, set the ranges; the plot is symmetric around zero,
 * and x values are milliseconds since the epoch, as the date labels read them back. It then draws
 * the title, the frame with three value ticks, the first and last calibration dates, the dashed
 * band, a green line at the advised date, the blue deviation line with dots and larger red dots
 * for failed points. With nothing to plot it writes "Keine Messwerte" instead.
 */
#include "instruments/HistoryChartPicture.h"

#include "common/DateText.h"
#include "common/NumberText.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

QByteArray HistoryChartPicture::png(const InstrumentHistory::Series &series, const std::optional<QDate> &nextDate,
                                    const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text scales with the picture, at least 10 pixels: a height of 560 gives 20.
    font.setPixelSize(std::max(10, size.height() / 28));
    p.setFont(font);
    const QFontMetrics metrics(font);

    // The ranges: every point, the band and the advised date, with a little room.
    double xMin = 0, xMax = 0, yMax = 0;
    bool any = false;
    // y enters as its absolute value, so yMax is the largest distance from zero and the axis stays
    // symmetric.
    auto take = [&](const QPointF &pt) {
        xMin = any ? std::min(xMin, pt.x()) : pt.x();
        xMax = any ? std::max(xMax, pt.x()) : pt.x();
        yMax = std::max(yMax, std::abs(pt.y()));
        any = true;
    };
    // Failed points are not scanned here and do not widen the ranges.
    for (const auto *list : {&series.deviations, &series.upper, &series.lower})
        for (const QPointF &pt : *list)
            take(pt);
    const double nextX = nextDate ? double(InstrumentHistory::x(QDateTime(*nextDate, QTime(0, 0)))) : 0;
    // The advised date enters at y 0, so it widens only the time range.
    if (nextDate)
        take(QPointF(nextX, 0));
    if (!any) {
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Keine Messwerte"));
        // Painting ends before the image is saved below.
        p.end();
    } else {
        // One 30-day month in milliseconds pads both ends, which also keeps xMax - xMin above zero
        // when all points share one date, since map() divides by it.
        const double month = 30.0 * 24 * 3600 * 1000;
        xMin -= month;
        xMax += month;
        // 15 % room above the largest deviation; all-zero deviations give yMax 1, so map() never
        // divides by zero.
        yMax = yMax > 0 ? yMax * 1.15 : 1;
        // The left margin fits the widest tick text plus a gap.
        const int left = metrics.horizontalAdvance(QStringLiteral("-0,0000")) + 12;
        const int bottom = metrics.height() * 2 + 8;
        // The plot starts below the title line and leaves two text lines at the bottom, for the
        // dates and the advised date.
        const QRectF plot(left, metrics.height() + 8, size.width() - left - 12, size.height() - bottom - metrics.height() - 8);
        auto map = [&](const QPointF &pt) {
            // y 0 lands on the plot's vertical centre and ±yMax on its edges.
            return QPointF(plot.left() + (pt.x() - xMin) / (xMax - xMin) * plot.width(),
                           plot.center().y() - pt.y() / yMax * plot.height() / 2);
        };
        p.drawText(QRectF(0, 0, size.width(), metrics.height() + 4), Qt::AlignHCenter,
                   QStringLiteral("Prüfpunkt %1: Abweichung").arg(series.label));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(plot);
        // Value ticks: the middle and the two ends.
        for (double v : {-yMax, 0.0, yMax}) {
            const QPointF at = map(QPointF(xMin, v));
            // Each tick is rounded half-even to four decimals before formatting.
            p.drawText(QRectF(0, at.y() - metrics.height() / 2.0, left - 6, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                       NumberText::general(NumberText::roundHalfEven(v, 4)));
        }
        // Dates below: the first and the last calibration.
        if (!series.deviations.isEmpty())
            for (const QPointF &pt : {series.deviations.first(), series.deviations.last()}) {
                const QPointF at = map(pt);
                const QString text = DateText::format(QDateTime::fromMSecsSinceEpoch(qint64(pt.x())).date());
                // The 300-pixel box is centred on the point, so the date can reach past the plot's
                // edge; with one calibration both dates fall on the same place.
                p.drawText(QRectF(at.x() - 150, plot.bottom() + 2, 300, metrics.height()), Qt::AlignHCenter, text);
            }
        QPen band(Qt::darkGray, 1, Qt::DashLine);
        p.setPen(band);
        for (const auto *list : {&series.upper, &series.lower}) {
            if (list->isEmpty())
                continue;
            // Each band line is extended flat from the left edge to its first point and on from
            // its last point to the right edge.
            QPainterPath path(map(QPointF(xMin, list->first().y())));
            for (const QPointF &pt : *list)
                path.lineTo(map(pt));
            path.lineTo(map(QPointF(xMax, list->last().y())));
            p.drawPath(path);
        }
        if (nextDate) {
            p.setPen(QPen(QColor(0, 128, 0), 2));
            // The advised date is a vertical line over the whole value range.
            p.drawLine(map(QPointF(nextX, -yMax)), map(QPointF(nextX, yMax)));
            p.drawText(QRectF(plot.left(), plot.bottom() + metrics.height() + 2, plot.width(), metrics.height()), Qt::AlignRight,
                       QStringLiteral("empfohlene nächste Prüfung %1").arg(DateText::format(*nextDate)));
        }
        p.setPen(QPen(QColor(0, 70, 160), 2));
        // Deviations are joined in list order, so they are expected sorted by time.
        for (int i = 1; i < series.deviations.size(); ++i)
            p.drawLine(map(series.deviations.at(i - 1)), map(series.deviations.at(i)));
        p.setBrush(QColor(0, 70, 160));
        for (const QPointF &pt : series.deviations)
            p.drawEllipse(map(pt), 3, 3);
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::red);
        // Failed points are drawn last and larger, on top of the deviation dots.
        for (const QPointF &pt : series.failed)
            p.drawEllipse(map(pt), 6, 6);
        p.end();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The finished image is written into the byte array as PNG.
    image.save(&buffer, "PNG");
    return bytes;
}
