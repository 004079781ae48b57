#pragma once

#include "print/ReportOutput.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class Prompter;
class QDialog;

// The output of the program's report runs: the output dialog, the print dialog, the preview
// window, and the file chooser (through the prompter) for a PDF file.
class WidgetReportOutput final : public ReportOutput {
public:
    explicit WidgetReportOutput(Prompter &prompter, QWidget *parent = nullptr) : m_prompter(prompter), m_parent(parent) {}

    void setParentWidget(QWidget *parent) { m_parent = parent; }
    // Called with each dialog of a run before it shows (the output dialog, the preview).
    void setDialogHook(std::function<void(QDialog *)> hook) { m_hook = std::move(hook); }

    // Shows a dialog of a run (after the hook), modal; its result.
    int exec(QDialog &dialog);

    std::optional<Choice> choose(const ReportProject::Settings &project, const QString &report) override;
    bool print(const ReportDocument &document, QString *error) override;
    bool preview(const ReportDocument &document, const ReportProject::Settings &project, QString *error) override;

private:
    Prompter &m_prompter;
    QPointer<QWidget> m_parent;
    std::function<void(QDialog *)> m_hook;
};
