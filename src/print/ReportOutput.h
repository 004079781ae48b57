#pragma once

#include "print/ReportProject.h"

#include <QString>
#include <optional>

class ReportDocument;

// The output side of a report run: the output dialog (printer, preview or PDF file) and the two
// outputs that need a window. The program shows its dialogs; a run without a display writes
// a PDF file it was given.
class ReportOutput {
public:
    enum class Target { Printer, Preview, PdfFile };
    struct Choice {
        Target target = Target::PdfFile;
        QString pdfPath; // the file chosen for a PDF
    };

    virtual ~ReportOutput() = default;
    // Where report `report` goes; nothing when the user cancels.
    virtual std::optional<Choice> choose(const ReportProject::Settings &project, const QString &report) = 0;
    // Prints (after the print dialog); false with the reason on failure, false with an empty
    // reason when the user cancels the print dialog.
    virtual bool print(const ReportDocument &document, QString *error) = 0;
    // Shows the preview window until the user closes it.
    virtual bool preview(const ReportDocument &document, const ReportProject::Settings &project, QString *error) = 0;
};
