#pragma once

#include <QColor>
#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One report layout, read from its design file: paper, fonts, and bands of items bound to the
// project's feeds. Sizes are in millimetres as written in the file.
//
// A design file is a JSON object:
//   "name"     the report's name as the report list offers it
//   "rows"     the feed whose rows make the detail bands (optional)
//   "page"     {"size": "A4", "orientation": "portrait"|"landscape", "margins": [left, top, right, bottom]}
//   "fonts"    {"name": {"family": "DejaVu Sans", "size": 9, "bold": true, "italic": false}, ...}
//   "bands"    [{"type": "title"|"pageHeader"|"columnHeader"|"groupHeader"|"detail"|"groupFooter"|
//                         "summary"|"pageFooter",
//                "height": mm, "feed": default feed of its items, "groupBy": column (group bands),
//                "keepWithNext": bool, "items": [...]}, ...]
//              Detail bands may also carry:
//                "showIf": "{Column}"   the band is left out for a row where this text is empty
//                "newPage": true        the band begins a new page (unless the page is still empty)
//                "newSection": true     as newPage, and the page numbers {#sectionPage} and
//                                       {#sectionPages} count from here (one document per row)
//                "rowsOf": {"feed": F, "where": "Key", "equals": "Column"}   the band repeats for
//                                       every row of feed F whose Key equals the row's Column
//              A page footer may carry "showIf" too: it is left out of a page whose last row has
//              the text empty, and of the one page of a report without rows.
//                                       (a master-detail list; none: the band is left out)
// Items:
//   {"text": "…{Column}…", "x", "y", "w", "h", "font", "align": "left"|"center"|"right",
//    "valign": "top"|"middle"|"bottom", "wrap": bool, "frame": bool, "fill": "#rrggbb",
//    "colour": "#rrggbb", "padding": mm, "feed": name}
//   {"line": [x1, y1, x2, y2], "width": mm, "toBottom": bool}   a line; toBottom ends it at the band's bottom
//   {"box": [x, y, w, h], "width": mm, "fill": "#rrggbb", "toBottom": bool}
//   {"picture": "{Column}", "x", "y", "w", "h"}
// In texts, {Column} is a column of the item's feed and {Feed.Column} one of another feed (names
// compare without regard to case); {Column|date} prints only the date of a date-and-time value;
// {#page}, {#pages}, {#date}, {#longdate} and {#copyright} are the page number, the page count,
// the print date (short and long) and the maker's line; {#sectionPage} and {#sectionPages} the
// page number and count within a section (see "newSection").
struct ReportDesign {
    enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

    struct Font {
        QString family;
        qreal size = 9;
        bool bold = false;
        bool italic = false;
    };

    // A piece of a text: fixed text, a column of a feed, or a value of the run.
    struct Part {
        enum class Kind { Literal, Column, Page, Pages, Date, LongDate, Copyright, SectionPage, SectionPages };
        Kind kind = Kind::Literal;
        QString text;   // the literal
        QString feed;   // the column's feed
        int column = -1;
        bool dateOnly = false; // {Column|date}
    };

    struct Item {
        enum class Kind { Text, Line, Box, Picture };
        Kind kind = Kind::Text;
        QRectF rect;                 // a line: from the top left to the bottom right
        std::vector<Part> parts;     // a text, or a picture's column
        int font = 0;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
        bool wrap = false;
        bool frame = false;
        bool toBottom = false;
        qreal padding = 0.8;
        qreal lineWidth = 0.25;
        QColor colour = Qt::black;
        QColor fill;
    };

    struct Band {
        BandKind kind = BandKind::Detail;
        qreal height = 0;
        QString groupFeed;
        int groupColumn = -1;        // group bands: the column whose change starts a group
        bool keepWithNext = false;
        std::vector<Part> showIf;    // empty: always shown
        bool newPage = false;
        bool newSection = false;
        QString subFeed;             // "rowsOf": the feed whose matching rows repeat the band
        int subKey = -1;             // its column compared
        int subMatch = -1;           // with this column of the rows feed
        std::vector<Item> items;
    };

    QString name;
    QString rowsFeed;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 12, 12, 12};
    std::vector<Font> fonts;
    std::vector<Band> bands;

    // The columns each feed of the project offers, by feed name.
    using Catalogue = QMap<QString, QStringList>;

    // Reads a design; every column it names must be in the catalogue. Otherwise nothing, with
    // the reason (naming the design and the field) in *error.
    static std::optional<ReportDesign> read(const QByteArray &json, const Catalogue &catalogue, QString *error);

    const Band *band(BandKind kind) const;
    std::vector<const Band *> bandsOf(BandKind kind) const;
};
