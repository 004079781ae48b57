#pragma once

#include "masterdata/ui/MasterTableTab.h"

class PersonsController;
class QPlainTextEdit;

// Tab "Beigeordnet": persons, departments and objects, with the two sort toggles.
class PersonsTab final : public MasterTableTab {
    Q_OBJECT
public:
    explicit PersonsTab(PersonsController &controller, QWidget *parent = nullptr);

    QPushButton *name2Toggle() const { return m_name2Toggle; }
    QPushButton *name1Toggle() const { return m_name1Toggle; }

private:
    void showSort();

    PersonsController &m_persons;
    QPushButton *m_name2Toggle;
    QPushButton *m_name1Toggle;
};
