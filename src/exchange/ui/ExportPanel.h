#pragma once

#include "exchange/SelectionExport.h"

#include <QWidget>
#include <array>

class QProgressBar;
class QPushButton;

// The contents of the panel "Aktuelle Auswahl exportieren": the four export buttons and the
// progress bar that follows the rows while a workbook is written. The selection's grids do not
// repaint meanwhile.
class ExportPanel final : public QWidget {
    Q_OBJECT
public:
    ExportPanel(SelectionExport &exporter, QWidget *parent = nullptr);

    // Grids that stop repainting while a workbook is written.
    void addQuietGrid(QWidget *grid) { m_grids.push_back(grid); }
    QPushButton *button(SelectionExport::Form form) const { return m_buttons[static_cast<size_t>(form)]; }
    QProgressBar *progressBar() const { return m_progress; }

private:
    void showBusy(bool busy);

    SelectionExport &m_exporter;
    std::array<QPushButton *, 4> m_buttons{};
    QProgressBar *m_progress;
    std::vector<QWidget *> m_grids;
};
