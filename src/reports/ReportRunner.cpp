/*
 * Runs one named report of a project. It looks up the design, asks the output which target to use,
 * lays out the pages from the feeds into a page store of the configured kind, and sends the
 * document to a PDF file, the printer or the preview. Failed always comes with a reason in *error
 * when error is given. Cancelled never sets one.
 */
#include "reports/ReportRunner.h"

#include "reports/ReportDocument.h"
#include "reports/ReportProject.h"

ReportRunner::Result ReportRunner::run(const ReportProject &project, const QString &report, const ReportLayouter::Feeds &feeds,
                                       QString *error)
{
    QString reason;
    // Writes the reason only if the caller asked for it, so error may be null.
    const auto failed = [&](const QString &text) {
        if (error)
            *error = text;
        return Result::Failed;
    };
    const ReportDesign *design = project.design(report);
    if (!design)
        return failed(QStringLiteral("Den Bericht \u201E%1\u201C gibt es nicht").arg(report));
    const std::optional<ReportOutput::Choice> choice = m_output.choose(project.settings(), report);
    // Dismissing the output dialog is a cancellation, not an error, so nothing is written to
    // *error.
    if (!choice)
        return Result::Cancelled;

    // An invalid (unset) print date means the report prints today's date.
    ReportLayouter layouter(*design, feeds, m_printDate.isValid() ? m_printDate : QDate::currentDate());
    std::unique_ptr<ReportDocument> document = layouter.layout(ReportPageStore::create(m_store), &reason);
    if (!document)
        return failed(reason);
    // The page count is recorded before output, so it is known even if the output step fails.
    m_lastPages = document->pageCount();
    switch (choice->target) {
    case ReportOutput::Target::PdfFile:
        if (!document->writePdf(choice->pdfPath, project.settings().pdfTitle, &reason))
            return failed(reason);
        break;
    case ReportOutput::Target::Printer:
        if (!m_output.print(*document, &reason))
            return reason.isEmpty() ? Result::Cancelled : failed(reason);
        break;
    case ReportOutput::Target::Preview:
        if (!m_output.preview(*document, project.settings(), &reason))
            return failed(reason);
        break;
    }
    // The document and its pages (memory or temporary file) go here.
    return Result::Done;
}
