#pragma once

#include "masterdata/ui/MasterTableTab.h"

class KindsController;
class QLabel;

// Tab "Werkzeuge": the kinds of instrument, with the check "?" of a new kind code.
class KindsTab final : public MasterTableTab {
    Q_OBJECT
public:
    explicit KindsTab(KindsController &controller, QWidget *parent = nullptr);

    QPushButton *codeCheckButton() const { return m_codeCheck; }
    QLabel *warningLine() const { return m_warningLine; }

protected:
    void refreshExtras() override;

private:
    KindsController &m_kinds;
    QPushButton *m_codeCheck;
    QLabel *m_warningLine;
};
