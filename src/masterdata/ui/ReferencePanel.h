/*
 * Declares the reference panel widget: it keeps a reference to its controller, exposes each child
 * widget through an accessor, and keeps a flag that marks its own updates of the widgets so that
 * their signals are ignored.
 */
#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class ReferencesController;

// The references on page "Druck - Prüfvorlage": "ReferenzED" shows the panel "Messreferenz"
// with its fields, "<< Anlegen", "Ändern", "Löschen" and the list "Referenzauswahl".
class ReferencePanel final : public QWidget {
    Q_OBJECT
public:
    // The controller must outlive the panel, since only a reference to it is kept.
    explicit ReferencePanel(ReferencesController &controller, QWidget *parent = nullptr);

    QPushButton *toggleButton() const { return m_toggle; }
    QGroupBox *panel() const { return m_panel; }
    QLineEdit *originField() const { return m_origin; }
    QLineEdit *keeperField() const { return m_keeper; }
    QComboBox *referenceField() const { return m_reference; }
    QTableView *list() const { return m_list; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }

private:
    void refresh();
    void listReloaded();

    ReferencesController &m_controller;
    QPushButton *m_toggle;
    QGroupBox *m_panel;
    QLineEdit *m_origin;
    QLineEdit *m_keeper;
    QComboBox *m_reference;
    QTableView *m_list;
    QPushButton *m_create;
    QPushButton *m_change;
    QPushButton *m_delete;
    QPushButton *m_close;
    // True while refresh or listReloaded write into the widgets.
    bool m_refreshing = false;
};
