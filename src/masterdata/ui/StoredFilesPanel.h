#pragma once

#include <QGroupBox>
#include <QSize>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class StoredFilesController;

// What the panels over stored files on page "Info" share (PicturesPanel, DocumentsPanel): the
// list, the create, change, delete and "X" buttons, the sub-panel with the file name, the
// description, "O K" and "Abbrechen", and how all of them follow the controller. The panel
// floats at the top left of the page and is moved by dragging its body; Enter in a field is
// "O K", Escape anywhere in the panel is "Abbrechen".
//
// A kind's panel makes these widgets in the order of its own layout (the focus moves in the order
// the widgets are made), adds its view and its own controls, and then calls finish().
class StoredFilesPanel : public QGroupBox {
    Q_OBJECT
public:
    QTableView *list() const { return m_list; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }
    QGroupBox *entryPanel() const { return m_entry; }
    QLineEdit *fileNameField() const { return m_fileName; }
    QLineEdit *descriptionField() const { return m_description; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    // `least`: the size the panel takes at least when it opens; an empty size: its minimum size hint.
    StoredFilesPanel(StoredFilesController &controller, const QString &objectName, QSize least, QWidget *parent);

    // The shared widgets, each with its object name.
    QTableView *makeList(const QString &objectName);
    void makeButtons(const QString &create, const QString &change, const QString &remove);
    QPushButton *makeCloseButton(const QString &objectName);
    // The sub-panel (hidden) with its two fields, "O K" and "Abbrechen"; the caller lays them out.
    QGroupBox *makeEntry(const QString &entry, const QString &fileName, const QString &description, const QString &ok,
                         const QString &cancel);
    // The two fields with their labels.
    void addFields(QFormLayout *form);
    // Connects the widgets and shows the controller's state.
    void finish();

    // The kind's own controls follow the controller (before the panel shows or hides).
    virtual void refreshOwn() = 0;
    bool refreshing() const { return m_refreshing; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void listReloaded();
    void place();

    StoredFilesController &m_controller;
    QSize m_least;
    QTableView *m_list = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_close = nullptr;
    QGroupBox *m_entry = nullptr;
    QLineEdit *m_fileName = nullptr;
    QLineEdit *m_description = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_refreshing = false;
};
