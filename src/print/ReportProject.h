#pragma once

#include "print/ReportDesign.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A report project: the feeds its designs may bind to, its reports in the order the report
// list offers them, and the settings of its output (the titles of the output dialog, the
// preview and the PDF document). A project is a folder with "project.json" and one design file
// per report; the program's two projects are built in as resources.
//
// project.json:
//   {"name": …, "outputTitle": …, "previewTitle": …, "pdfTitle": …,
//    "preview": {"height": 750} or {"left": 10, "top": 10, "width": 740, "screenMargin": 100},
//    "feeds": [{"name": "RvDataSetConnection1", "view": "DataView1", "columns": [...]}, …],
//    "reports": ["file.json", …]}
class ReportProject final {
public:
    struct Settings {
        QString name;
        QString outputTitle;   // the output dialog (printer, preview, PDF file)
        QString previewTitle;
        QString pdfTitle;      // the PDF's document title
        int previewHeight = 0; // fixed height of the preview window; 0: see screenMargin
        std::optional<QPoint> previewPosition;
        int previewWidth = 0;
        int previewScreenMargin = 0; // the preview is the screen's height less this
    };

    // Opens the project in `folder`, reading every design; nothing when a file is missing or a
    // design is wrong (the reason, with the design's and the field's name, in *error).
    static std::optional<ReportProject> open(const QString &folder, QString *error);
    // The built-in projects.
    static QString registerFolder() { return QStringLiteral(":/reports/register"); }
    static QString moduleFolder() { return QStringLiteral(":/reports/module"); }

    const Settings &settings() const { return m_settings; }
    QStringList reportNames() const;
    // The design of a report by its exact name; null when the project has none of that name.
    const ReportDesign *design(const QString &name) const;
    const ReportDesign::Catalogue &catalogue() const { return m_catalogue; }
    // The data view a feed reads ("DataView1"), for the record.
    QString viewOf(const QString &feed) const { return m_views.value(feed); }

private:
    Settings m_settings;
    ReportDesign::Catalogue m_catalogue;
    QMap<QString, QString> m_views;
    std::vector<ReportDesign> m_designs;
};
