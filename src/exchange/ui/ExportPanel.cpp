/*
 * Builds the export panel's four buttons, each starting SelectionExport::run with its own form,
 * plus a hidden progress bar. While the exporter reports busy, the buttons are disabled, the
 * registered grids stop repainting and the bar is shown. progressChanged moves the bar meanwhile.
 */
#include "exchange/ui/ExportPanel.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using Form = SelectionExport::Form;

ExportPanel::ExportPanel(SelectionExport &exporter, QWidget *parent) : QWidget(parent), m_exporter(exporter)
{
    setObjectName(QStringLiteral("exportPanelContents"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    const std::pair<Form, const char *> forms[] = {{Form::ExcelSheet, "excelSheetButton"},
                                                   {Form::ExcelKinds, "excelKindsButton"},
                                                   {Form::CalcSheet, "calcSheetButton"},
                                                   {Form::CalcKinds, "calcKindsButton"}};
    for (const auto &[form, name] : forms) {
        auto *button = new QPushButton(SelectionExport::caption(form), this);
        button->setObjectName(QLatin1String(name));
        // The array is indexed by the Form value, so button() finds each button by its form.
        m_buttons[static_cast<size_t>(form)] = button;
        buttons->addWidget(button);
        // Each button's lambda keeps its own copy of the form.
        connect(button, &QPushButton::clicked, this, [this, form = form] { m_exporter.run(form); });
    }
    button(Form::CalcSheet)->setToolTip(QStringLiteral("Export zu OpenOffice  - Tabelle"));
    layout->addLayout(buttons);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("exportProgress"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt des Exports"));
    m_progress->hide();
    layout->addWidget(m_progress);

    connect(&m_exporter, &SelectionExport::busyChanged, this, &ExportPanel::showBusy);
    connect(&m_exporter, &SelectionExport::progressChanged, this, [this](int value, int maximum) {
        // A maximum of 0 would leave both the minimum and the maximum at 0, which turns
        // QProgressBar into a busy indicator. Clamping to 1 keeps the bar determinate when an
        // export reports no steps.
        m_progress->setMaximum(std::max(maximum, 1));
        m_progress->setValue(value);
    });
}

void ExportPanel::showBusy(bool busy)
{
    for (QPushButton *b : m_buttons)
        b->setEnabled(!busy);
    for (QWidget *grid : m_grids)
        grid->setUpdatesEnabled(!busy);
    if (busy) {
        // The bar starts from the exporter's present values, so it does not show figures left from
        // an earlier export.
        m_progress->setMaximum(std::max(m_exporter.progressMaximum(), 1));
        m_progress->setValue(m_exporter.progressValue());
    }
    m_progress->setVisible(busy);
}
