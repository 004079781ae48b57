#pragma once

#include "print/ReportPageStore.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// A laid-out report: its paper, its fonts and its pages (in the page store of the run). It
// paints on any paged device: the PDF writer, a printer, the preview's printer.
class ReportDocument final {
public:
    // Hundredths of a millimetre: the unit of every position on a page.
    static constexpr qreal UnitsPerMm = 100.0;

    ReportDocument(QString name, QPageLayout layout, std::vector<QFont> fonts, std::unique_ptr<ReportPageStore> store);

    QString name() const { return m_name; }
    QPageLayout pageLayout() const { return m_layout; }
    int pageCount() const { return m_store->count(); }
    const std::vector<QFont> &fonts() const { return m_fonts; }
    // Page `index` (from 0) as laid out; false (with the reason) when the store cannot give it.
    bool page(int index, ReportPage *page, QString *error) const { return m_store->page(index, page, error); }

    // Paints pages `from` to `to` (from 1; 0 for the last) on a device whose paper is already
    // set up (see preparePaper). False with the reason when the device refuses.
    bool paint(QPagedPaintDevice *device, QString *error, int from = 1, int to = 0) const;
    // Sets the device's paper to the report's, without margins.
    void preparePaper(QPagedPaintDevice *device) const;
    // Writes the report as a PDF file with its fonts embedded, document title `title`.
    bool writePdf(const QString &path, const QString &title, QString *error) const;

    // A page on a painter whose unit is one hundredth of a millimetre.
    void paintPage(QPainter &painter, const ReportPage &page, int number, int count) const;

    // The font of a design's font description, sized in the document's unit.
    static QFont font(const QString &family, qreal pointSize, bool bold, bool italic);

private:
    QString m_name;
    QPageLayout m_layout;
    std::vector<QFont> m_fonts;
    std::unique_ptr<ReportPageStore> m_store;
};
