#pragma once

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QRectF>
#include <QString>
#include <vector>

// One laid-out page of a report: what is drawn where, in hundredths of a millimetre from the
// paper's top left corner. Texts are single lines already broken and placed; a text that holds
// the page number or the page count keeps its placeholders until it is painted, when the total
// is known.
struct ReportItem {
    enum class Kind : quint8 { Text, Line, Box, Picture, Code };

    Kind kind = Kind::Text;
    QRectF rect;            // a line runs from rect's top left to its bottom right
    quint8 font = 0;        // index into the document's fonts
    quint16 alignment = 0;  // Qt::Alignment of a text
    bool pageTexts = false; // the text holds {#page} or {#pages}
    qreal lineWidth = 0;    // of a line or a box's frame; 0 draws no frame
    QColor colour;          // text, line or frame
    QColor fill;            // a box's filling; invalid for none
    QString text;           // a text, or what a QR code holds (as UTF-8)
    QByteArray picture;     // a picture as stored (JPEG, PNG, BMP)

    friend QDataStream &operator<<(QDataStream &out, const ReportItem &item);
    friend QDataStream &operator>>(QDataStream &in, ReportItem &item);
};

struct ReportPage {
    std::vector<ReportItem> items;
};
