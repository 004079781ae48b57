#pragma once

#include "instruments/LabelCatalogue.h"
#include "print/ReportDocument.h"
#include "print/ReportPageStore.h"

#include <QFontMetricsF>
#include <memory>
#include <vector>

// What one instrument's label shows.
struct InstrumentLabel {
    QString identifier; // Kennung as stored; the QR code holds exactly this
    QString kind;       // Werkzeugname
    QString due;        // "Nächste Prüfung 11/2027", "Keine Prüfung", …
    int year = 0;       // year of the next inspection, for the coloured band; 0: no band
};

// Lays labels out on the pages of a label stock, as a report document the report engine prints,
// previews and writes as PDF. Every label is drawn inside its own rectangle, whatever its size:
// the coloured band of the due year along the top (with the year), the QR code on the left
// below it, and on its right the identifier in the largest type that fits, the kind and the due
// text.
class LabelLayouter final {
public:
    LabelLayouter(const LabelCatalogue &catalogue, const LabelFormat &format);

    // The document of `labels` from position `start` (from 1) of the first page; nothing (with
    // the reason) when the store fails or there is no label.
    std::unique_ptr<ReportDocument> layout(const std::vector<InstrumentLabel> &labels, int start,
                                           std::unique_ptr<ReportPageStore> store, QString *error);

    // The items of one label in its rectangle (hundredths of a millimetre from the paper's corner).
    void layoutLabel(const InstrumentLabel &label, const QRectF &rect, std::vector<ReportItem> *items);

    // Margin inside a label's edge, in mm: die-cut labels are not printed to their edge.
    static qreal innerMargin(const QSizeF &label) { return qMin<qreal>(2.0, label.height() * 0.06); }
    // Height of the year band, in mm.
    static qreal bandHeight(const QSizeF &label) { return qBound<qreal>(3.5, label.height() * 0.16, 6.0); }

private:
    // The largest font (of the bold or the regular ones) whose text fits `width`, no larger than
    // `maxSize` points; the smallest when none fits.
    quint8 fitting(const QString &text, qreal width, qreal maxSize, bool bold);
    const QFontMetricsF &metrics(size_t font);

    const LabelCatalogue &m_catalogue;
    LabelFormat m_format;
    std::vector<qreal> m_sizes;
    std::vector<QFont> m_fonts; // per size: bold, then regular
    std::vector<std::unique_ptr<QFontMetricsF>> m_metrics;
};
