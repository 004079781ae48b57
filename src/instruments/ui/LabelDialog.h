#pragma once

#include <QDialog>

class LabelController;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;

// The choice before labels are printed: the label stock and, on a sheet, the position of the
// first label (for a partly used sheet). Accepting stores both in the controller.
class LabelDialog final : public QDialog {
    Q_OBJECT
public:
    LabelDialog(LabelController &labels, int count, QWidget *parent = nullptr);

    QComboBox *formatBox() const { return m_format; }
    QSpinBox *startBox() const { return m_start; }
    QDialogButtonBox *buttons() const { return m_buttons; }

    void accept() override;

private:
    void formatChanged();

    LabelController &m_labels;
    QComboBox *m_format;
    QSpinBox *m_start;
    QLabel *m_pages;
    QDialogButtonBox *m_buttons;
    int m_count;
};
