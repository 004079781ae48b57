#pragma once

#include "masterdata/DocumentText.h"
#include "masterdata/ui/StoredFilesPanel.h"

class DocumentsController;
class QAction;
class QTextEdit;

// The panel "Dokumente/Daten" over page "Info": the list of documents, the view of the current
// one (its right-click menu opens it outside), the buttons and the sub-panel "TEXT ANLEGEN" /
// "TEXT ÄNDERN" with "Textauswahlen".
class DocumentsPanel final : public StoredFilesPanel {
    Q_OBJECT
public:
    DocumentsPanel(DocumentsController &controller, QWidget *parent);

    QTextEdit *view() const { return m_view; }
    QAction *openAction() const { return m_open; }
    QPushButton *chooseButton() const { return m_choose; }

protected:
    void refreshOwn() override;

private:
    DocumentsController &m_controller;
    QPushButton *m_choose;
    QTextEdit *m_view;
    QAction *m_open;
    QString m_shownText;
    DocumentText::Kind m_shownKind = DocumentText::Kind::Plain;
};
