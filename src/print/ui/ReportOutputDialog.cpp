/*
 * Builds the output dialog: the report's name, three radio buttons in one group, and OK and Cancel
 * wired to accept and reject. target() reads back the checked button once the dialog has closed.
 */
#include "print/ui/ReportOutputDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

ReportOutputDialog::ReportOutputDialog(const QString &title, const QString &report, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("reportOutputDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("Bericht: %1").arg(report), this);
    name->setObjectName(QStringLiteral("reportName"));
    layout->addWidget(name);
    auto *group = new QGroupBox(QStringLiteral("Ausgabe"), this);
    auto *choices = new QVBoxLayout(group);
    m_printer = new QRadioButton(QStringLiteral("Drucker"), group);
    m_printer->setObjectName(QStringLiteral("printerChoice"));
    m_preview = new QRadioButton(QStringLiteral("Vorschau"), group);
    m_preview->setObjectName(QStringLiteral("previewChoice"));
    m_pdf = new QRadioButton(QStringLiteral("PDF-Datei"), group);
    m_pdf->setObjectName(QStringLiteral("pdfChoice"));
    // Preview is preselected, so pressing OK at once previews the report.
    m_preview->setChecked(true);
    choices->addWidget(m_printer);
    choices->addWidget(m_preview);
    choices->addWidget(m_pdf);
    layout->addWidget(group);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("outputButtons"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(340);
}

ReportOutput::Target ReportOutputDialog::target() const
{
    // The three buttons share one parent and so exclude each other; with none checked the answer
    // falls back to Preview.
    if (m_printer->isChecked())
        return ReportOutput::Target::Printer;
    if (m_pdf->isChecked())
        return ReportOutput::Target::PdfFile;
    return ReportOutput::Target::Preview;
}
