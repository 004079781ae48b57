/*
 * Writes and reads a ReportItem through a QDataStream, with every field in the same order both
 * ways.
 */
#include "print/ReportPage.h"

QDataStream &operator<<(QDataStream &out, const ReportItem &item)
{
    out << quint8(item.kind) << item.rect << item.font << item.alignment << item.pageTexts << item.lineWidth << item.colour
        << item.fill << item.text << item.picture;
    return out;
}

QDataStream &operator>>(QDataStream &in, ReportItem &item)
{
    quint8 kind = 0;
    in >> kind >> item.rect >> item.font >> item.alignment >> item.pageTexts >> item.lineWidth >> item.colour >> item.fill
        >> item.text >> item.picture;
    // The kind travels as a plain byte and is cast back to the enum.
    item.kind = static_cast<ReportItem::Kind>(kind);
    return in;
}
