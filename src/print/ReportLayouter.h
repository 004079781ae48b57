#pragma once

#include "print/ReportDesign.h"
#include "print/ReportDocument.h"
#include "print/ReportFeed.h"

#include <QDate>
#include <QFontMetricsF>
#include <QMap>
#include <memory>
#include <vector>

// Lays a design out on pages: the page header, the title (first page), the column header, the
// group and detail bands row by row, the summary, and the page footer at the bottom of every
// page. A band that grows (texts that wrap) moves to the next page whole when it does not fit;
// one taller than a page is cut between two lines of text and continued on the next page, its
// frames closed on both sides of the cut. The page texts keep their placeholders, so the
// number of pages is known when they are painted.
class ReportLayouter final {
public:
    // The feeds of the run, by the names the designs use.
    using Feeds = QMap<QString, ReportFeed *>;

    ReportLayouter(const ReportDesign &design, const Feeds &feeds, const QDate &printDate);

    // The laid-out report in `store`; nothing when the store fails (the reason in *error).
    std::unique_ptr<ReportDocument> layout(std::unique_ptr<ReportPageStore> store, QString *error);

    // The lines a text takes in a width (hundredths of a mm): its own line breaks, and with
    // `wrap` breaks between words (inside a word when one is wider than the width). Without
    // `wrap`, a line too wide is cut with "…".
    static QStringList breakLines(const QString &text, const QFont &font, qreal width, bool wrap);

private:
    struct Placed {
        std::vector<ReportItem> items;
        qreal height = 0;
    };

    ReportFeed *feed(const QString &name) const;
    int rowsOf(const QString &feedName);
    QVariant value(const ReportDesign::Part &part, int row);
    QString expand(const std::vector<ReportDesign::Part> &parts, int row, bool *pageTexts);
    Placed layoutBand(const ReportDesign::Band &band, int row);
    const QFontMetricsF &metrics(int font);

    void startPage(bool first);
    bool finishPage(QString *error);
    bool place(Placed band, QString *error);
    void append(const Placed &band, qreal top);
    static qreal cutAt(const Placed &band, qreal limit);
    static std::pair<Placed, Placed> split(const Placed &band, qreal cut);
    QVariant groupKey(const ReportDesign::Band &band, int row);
    bool shown(const ReportDesign::Band &band, int row);
    bool placeDetail(const ReportDesign::Band &band, int row, QString *error);
    bool storePage(ReportPage &&page, QString *error);
    bool closeSection(QString *error);

    const ReportDesign &m_design;
    Feeds m_feeds;
    QDate m_printDate;
    std::vector<QFont> m_fonts;
    std::vector<std::unique_ptr<QFontMetricsF>> m_metrics;
    QMap<QString, int> m_rowCounts;

    std::unique_ptr<ReportPageStore> m_store;
    ReportPage m_page;
    int m_pageNumber = 0;
    int m_row = 0;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_paperHeight = 0;
    qreal m_bottom = 0;      // lowest position of the body (above the page footer)
    qreal m_footerTop = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    bool m_empty = true;     // no band of the body on this page yet
    // Sections ("newSection"): their pages wait here until their count is known.
    bool m_sections = false;
    int m_sectionFirst = 1;  // number of the section's first page
    std::vector<ReportPage> m_sectionPages;
    // A band repeated for the rows of another feed ("rowsOf"): that feed and its row.
    QString m_subFeed;
    int m_subRow = -1;
};
