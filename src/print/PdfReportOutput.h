#pragma once

#include "print/ReportOutput.h"

// The output of a run without a display: every report goes to the PDF file given.
class PdfReportOutput final : public ReportOutput {
public:
    explicit PdfReportOutput(QString path) : m_path(std::move(path)) {}

    std::optional<Choice> choose(const ReportProject::Settings &, const QString &) override
    {
        return Choice{Target::PdfFile, m_path};
    }
    bool print(const ReportDocument &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("Ohne Bildschirm wird nur als PDF-Datei ausgegeben");
        return false;
    }
    bool preview(const ReportDocument &, const ReportProject::Settings &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("Ohne Bildschirm wird nur als PDF-Datei ausgegeben");
        return false;
    }

private:
    QString m_path;
};
