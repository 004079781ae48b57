#pragma once

#include "masterdata/DocumentText.h"

#include <QGroupBox>

class DocumentsController;
class QAction;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;

// The panel "Dokumente/Daten" over page "Info": the list of documents, the view of the current
// one (its right-click menu opens it outside), the buttons and the sub-panel "TEXT ANLEGEN" /
// "TEXT ÄNDERN". It floats at the top left of the page and is moved by dragging its body.
class DocumentsPanel final : public QGroupBox {
    Q_OBJECT
public:
    DocumentsPanel(DocumentsController &controller, QWidget *parent);

    QTableView *list() const { return m_list; }
    QTextEdit *view() const { return m_view; }
    QAction *openAction() const { return m_open; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }
    QGroupBox *entryPanel() const { return m_entry; }
    QLineEdit *fileNameField() const { return m_fileName; }
    QLineEdit *descriptionField() const { return m_description; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *chooseButton() const { return m_choose; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void listReloaded();
    void place();

    DocumentsController &m_controller;
    QTableView *m_list;
    QTextEdit *m_view;
    QAction *m_open;
    QPushButton *m_create;
    QPushButton *m_change;
    QPushButton *m_delete;
    QPushButton *m_close;
    QGroupBox *m_entry;
    QLineEdit *m_fileName;
    QLineEdit *m_description;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_choose;
    QString m_shownText;
    DocumentText::Kind m_shownKind = DocumentText::Kind::Plain;
    bool m_refreshing = false;
};
