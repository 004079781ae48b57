#pragma once

#include "print/ReportOutput.h"

#include <QDialog>

class QDialogButtonBox;
class QRadioButton;

// The output dialog of a report run: printer, preview or PDF file. Its title is the report
// project's ("Auswahl  Drucken - Vorschau  - PDF Datei " for the register's reports).
class ReportOutputDialog final : public QDialog {
    Q_OBJECT
public:
    ReportOutputDialog(const QString &title, const QString &report, QWidget *parent = nullptr);

    ReportOutput::Target target() const;
    QRadioButton *printerButton() const { return m_printer; }
    QRadioButton *previewButton() const { return m_preview; }
    QRadioButton *pdfButton() const { return m_pdf; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    QRadioButton *m_printer;
    QRadioButton *m_preview;
    QRadioButton *m_pdf;
    QDialogButtonBox *m_buttons;
};
