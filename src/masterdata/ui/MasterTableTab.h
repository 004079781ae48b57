#pragma once

#include <QList>
#include <QWidget>

class MasterDataController;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

// The layout every master-data tab shares: the read-only grid, the group with the three
// opening buttons, and the entry panel with one field per column and the buttons "Anlegen",
// "Abbrechen", "Ändern", "Löschen". What it shows comes from the controller.
class MasterTableTab : public QWidget {
    Q_OBJECT
public:
    struct Captions {
        QString list;       // accessible name of the grid
        QString group;      // the group of opening buttons
        QString openCreate; // e.g. "Person/Abteilung anlegen"
        QString openChange; // "Edit"
        QString openDelete; // e.g. "Datensatz löschen"
        QString panel;      // the panel's caption until it is opened
    };

    MasterTableTab(MasterDataController &controller, const Captions &captions, QWidget *parent = nullptr);
    ~MasterTableTab() override;

    QTableView *grid() const { return m_grid; }
    QGroupBox *group() const { return m_group; }
    QGroupBox *panel() const { return m_panel; }
    // The entry widget of a field: a QLineEdit, or a QComboBox for fields with choices.
    QWidget *field(int index) const { return m_fields.value(index); }
    // The line edit of a field (that of the list for a QComboBox).
    QLineEdit *lineEdit(int index) const;
    QPushButton *openCreateButton() const { return m_openCreate; }
    QPushButton *openChangeButton() const { return m_openChange; }
    QPushButton *openDeleteButton() const { return m_openDelete; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    QVBoxLayout *groupLayout() const { return m_groupLayout; }
    QVBoxLayout *panelLayout() const { return m_panelLayout; }
    QVBoxLayout *sideLayout() const { return m_sideLayout; }
    QVBoxLayout *listLayout() const { return m_listLayout; }
    QHBoxLayout *fieldRow(int index) const { return m_fieldRows.value(index); }
    // A tab shows the rest of its controller's state here.
    virtual void refreshExtras() {}
    // Call at the end of a derived constructor.
    void refresh();

private:
    void listReloaded();
    void currentRowChanged();

    MasterDataController &m_controller;
    QString m_closedCaption;
    QTableView *m_grid;
    QGroupBox *m_group;
    QGroupBox *m_panel;
    QVBoxLayout *m_listLayout;
    QVBoxLayout *m_groupLayout;
    QVBoxLayout *m_panelLayout;
    QVBoxLayout *m_sideLayout;
    QList<QWidget *> m_fields;
    QList<QHBoxLayout *> m_fieldRows;
    QPushButton *m_openCreate;
    QPushButton *m_openChange;
    QPushButton *m_openDelete;
    QPushButton *m_create;
    QPushButton *m_change;
    QPushButton *m_delete;
    QPushButton *m_cancel;
    bool m_refreshing = false;
};
