/*
 * Shows a run's dialogs as widgets. choose runs the output dialog and asks for a file for a PDF,
 * and print runs the print dialog and paints the chosen pages. preview opens a sized print preview
 * that paints on request. The hook sees the output dialog and the preview, not the print dialog.
 */
#include "print/ui/WidgetReportOutput.h"

#include "common/Prompter.h"
#include "print/ReportDocument.h"
#include "print/ui/ReportOutputDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>

int WidgetReportOutput::exec(QDialog &dialog)
{
    if (m_hook)
        m_hook(&dialog);
    return dialog.exec();
}

std::optional<ReportOutput::Choice> WidgetReportOutput::choose(const ReportProject::Settings &project, const QString &report)
{
    ReportOutputDialog dialog(project.outputTitle, report, m_parent);
    if (exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    Choice choice{dialog.target(), {}};
    if (choice.target == Target::PdfFile) {
        // The proposed file is named after the report and sits in the user's documents folder.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const auto path = m_prompter.saveFile(QStringLiteral("PDF-Datei speichern"), QStringLiteral("PDF-Datei|*.pdf"),
                                              QDir(folder).filePath(report + QStringLiteral(".pdf")));
        // An empty or cancelled file choice cancels the whole run.
        if (!path || path->isEmpty())
            return std::nullopt;
        // Only a name with no extension gets .pdf; "plan.txt" stays as it is.
        choice.pdfPath = QFileInfo(*path).suffix().isEmpty() ? *path + QStringLiteral(".pdf") : *path;
    }
    return choice;
}

bool WidgetReportOutput::print(const ReportDocument &document, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name());
    printer.setFullPage(true);
    document.preparePaper(&printer);
    QPrintDialog dialog(&printer, m_parent);
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted) {
        if (error)
            error->clear();
        return false;
    }
    int from = 1, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return document.paint(&printer, error, from, to);
}

bool WidgetReportOutput::preview(const ReportDocument &document, const ReportProject::Settings &project, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.name());
    printer.setFullPage(true);
    document.preparePaper(&printer);
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(project.previewTitle);
    const QScreen *screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // With a stored position, the height is the screen area less the margin, so 800 less 100 gives
    // 700, and the width is previewWidth or 740. Without a position, the height is previewHeight
    // or 750 and the width is at most 900.
    if (project.previewPosition) {
        const int height = project.previewScreenMargin > 0 ? available.height() - project.previewScreenMargin : 750;
        dialog.resize(project.previewWidth > 0 ? project.previewWidth : 740, height);
        dialog.move(*project.previewPosition);
    } else {
        dialog.resize(qMin(available.width(), 900), project.previewHeight > 0 ? project.previewHeight : 750);
    }
    QString failure;
    // The signal cannot return a result, so paint failures are captured here and reported after
    // the preview closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&document, &failure](QPrinter *target) {
        target->setFullPage(true);
        if (!document.paint(target, &failure))
            failure = failure.isEmpty() ? QStringLiteral("Die Vorschau lässt sich nicht zeichnen") : failure;
    });
    if (m_hook)
        m_hook(&dialog);
    dialog.exec();
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    return true;
}
