/*
 * Drives one report run: find the design, ask the output where it goes, lay the pages out into a
 * new store of the configured kind, then write the PDF, print or preview. The first overload only
 * finds the design and wraps the layouter in a Layout; the second does the shared steps.
 */
#include "print/ReportRunner.h"

#include "print/ReportDocument.h"
#include "print/ReportProject.h"

ReportRunner::Result ReportRunner::run(const ReportProject &project, const QString &report, const ReportLayouter::Feeds &feeds,
                                       QString *error)
{
    const ReportDesign *design = project.design(report);
    if (!design) {
        if (error)
            *error = QStringLiteral("Den Bericht \u201E%1\u201C gibt es nicht").arg(report);
        return Result::Failed;
    }
    // The date is fixed once before layout, so all pages of one run share it.
    const QDate printDate = m_printDate.isValid() ? m_printDate : QDate::currentDate();
    return run(project.settings(), report,
               [&](std::unique_ptr<ReportPageStore> store, QString *reason) {
                   ReportLayouter layouter(*design, feeds, printDate);
                   return layouter.layout(std::move(store), reason);
               },
               error);
}

ReportRunner::Result ReportRunner::run(const ReportProject::Settings &settings, const QString &report, const Layout &layout,
                                       QString *error)
{
    QString reason;
    const auto failed = [&](const QString &text) {
        if (error)
            *error = text;
        return Result::Failed;
    };
    // The output is chosen before any layout, so a cancelled dialog costs no layout work and gives
    // Cancelled, not Failed.
    const std::optional<ReportOutput::Choice> choice = m_output.choose(settings, report);
    if (!choice)
        return Result::Cancelled;

    std::unique_ptr<ReportDocument> document = layout(ReportPageStore::create(m_store), &reason);
    if (!document)
        return failed(reason);
    // Recorded only after layout succeeded; a cancelled or failed layout leaves the previous
    // count.
    m_lastPages = document->pageCount();
    switch (choice->target) {
    case ReportOutput::Target::PdfFile:
        if (!document->writePdf(choice->pdfPath, settings.pdfTitle, &reason))
            return failed(reason);
        break;
    case ReportOutput::Target::Printer:
        if (!m_output.print(*document, &reason))
            return reason.isEmpty() ? Result::Cancelled : failed(reason);
        break;
    case ReportOutput::Target::Preview:
        if (!m_output.preview(*document, settings, &reason))
            return failed(reason);
        break;
    }
    // The document and its pages (memory or temporary file) go here.
    return Result::Done;
}
