#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

// A stock of labels: the paper (a sheet, or one label of a continuous tape per page), the size
// of a label, where the first one sits and how far apart they are. All in millimetres; labels
// are counted row by row from the top left, from 1.
struct LabelFormat {
    QString key;   // "3x8": what the command line and the settings name
    QString name;  // what the format choice shows
    QSizeF paper;
    QSizeF label;
    QPointF first; // top left corner of the first label
    QSizeF pitch;  // from one label's corner to the next one's, across and down
    int columns = 1;
    int rows = 1;

    int perPage() const { return columns * rows; }
    // Label `position` (from 1) of a page.
    QRectF rect(int position) const;

    // Where each of `count` labels goes, beginning at position `start` (from 1) of the first
    // page; the following pages are used from their first position.
    struct Place {
        int page = 0; // from 0
        QRectF rect;
    };
    std::vector<Place> places(int count, int start) const;
    // Pages `count` labels take from position `start`.
    int pages(int count, int start) const;

    // A format from its entry in the label file; nothing (with the reason) when a value is
    // missing or a label would stand over the paper's edge.
    static std::optional<LabelFormat> fromJson(const QJsonObject &entry, QString *error);
};
