#pragma once

#include <QGroupBox>

class PictureView;
class PicturesController;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The panel "Bildinfo" over page "Info": the picture view, the list of pictures, the buttons,
// the choice "Bildformat Speichern" and the sub-panel "Bild neu anlegen" / "Bild ersetzen".
// It floats at the top left of the page and is moved by dragging its body.
class PicturesPanel final : public QGroupBox {
    Q_OBJECT
public:
    PicturesPanel(PicturesController &controller, QWidget *parent);

    PictureView *view() const { return m_view; }
    QTableView *list() const { return m_list; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *copyButton() const { return m_copy; }
    QRadioButton *originalFormat() const { return m_original; }
    QRadioButton *reducedFormat() const { return m_reduced; }
    QGroupBox *entryPanel() const { return m_entry; }
    QLineEdit *fileNameField() const { return m_fileName; }
    QLineEdit *descriptionField() const { return m_description; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void listReloaded();
    void place();

    PicturesController &m_controller;
    PictureView *m_view;
    QTableView *m_list;
    QPushButton *m_create;
    QPushButton *m_replace;
    QPushButton *m_delete;
    QPushButton *m_close;
    QPushButton *m_copy;
    QRadioButton *m_original;
    QRadioButton *m_reduced;
    QGroupBox *m_entry;
    QLineEdit *m_fileName;
    QLineEdit *m_description;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_refreshing = false;
};
