#pragma once

#include "masterdata/RangeGenerators.h"

#include <QList>
#include <QPoint>
#include <QWidget>
#include <map>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class RangeList;
class RangesController;

// Tab "Messgrößen" of page "Datenspeicher": the grid over the shared range list with its group
// filter menu, the group "Messwerte", the help text, and the floating entry panel
// "Messgröße anlegen  (Normale)" with its generator menu and the torque panel.
class RangesTab final : public QWidget {
    Q_OBJECT
public:
    RangesTab(RangesController &controller, QWidget *parent = nullptr);
    ~RangesTab() override;

    QTableView *grid() const { return m_grid; }
    QGroupBox *group() const { return m_group; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *filterLabel() const { return m_filterLabel; }
    QPushButton *openChangeButton() const { return m_openChange; }
    QPushButton *openDeleteButton() const { return m_openDelete; }
    QPushButton *openCreateButton() const { return m_openCreate; }

    QGroupBox *panel() const { return m_panel; }
    // The entry widget of a field (a QComboBox for range, tolerance and group).
    QWidget *field(int index) const { return m_fields.value(index); }
    QLineEdit *lineEdit(int index) const;
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *addFirstButton() const { return m_addFirst; }
    // The generator menu the panel's right click opens.
    QMenu *generatorMenu() const { return m_generatorMenu; }
    // The menu's entry that runs a generator, and "3/5 - Drehmomentschlüssel" that opens the torque panel.
    QAction *generatorAction(RangeGenerators::Item item) const;
    QAction *torquePanelAction() const { return m_torquePanelAction; }

    QGroupBox *torquePanel() const { return m_torquePanel; }
    QComboBox *torqueList() const { return m_torqueList; }
    QPushButton *class05Button() const { return m_class05; }
    QPushButton *class13Button() const { return m_class13; }
    QPushButton *torqueCloseButton() const { return m_torqueClose; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void buildTorquePanel();
    void refresh();
    void listReloaded();
    void shapeColumns();
    bool valueKeyRefused(QEvent *event) const;

    RangesController &m_controller;
    QTableView *m_grid;
    QGroupBox *m_group;
    QPushButton *m_openChange;
    QPushButton *m_openDelete;
    QPushButton *m_openCreate;
    QLabel *m_status;
    QLabel *m_filterLabel;
    QGroupBox *m_panel = nullptr;
    QList<QWidget *> m_fields;
    QPushButton *m_create = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_addFirst = nullptr;
    QMenu *m_generatorMenu = nullptr;
    std::map<RangeGenerators::Item, QAction *> m_generatorActions;
    QAction *m_torquePanelAction = nullptr;
    QGroupBox *m_torquePanel = nullptr;
    QComboBox *m_torqueList = nullptr;
    QPushButton *m_class05 = nullptr;
    QPushButton *m_class13 = nullptr;
    QPushButton *m_torqueClose = nullptr;
    bool m_placed = false;
    bool m_refreshing = false;
};
