#pragma once

#include "masterdata/ui/StoredFilesPanel.h"

class PictureView;
class PicturesController;
class QRadioButton;

// The panel "Bildinfo" over page "Info": the picture view, the list of pictures, the buttons,
// the choice "Bildformat Speichern" and the sub-panel "Bild neu anlegen" / "Bild ersetzen".
class PicturesPanel final : public StoredFilesPanel {
    Q_OBJECT
public:
    PicturesPanel(PicturesController &controller, QWidget *parent);

    PictureView *view() const { return m_view; }
    QPushButton *replaceButton() const { return changeButton(); }
    QPushButton *copyButton() const { return m_copy; }
    QRadioButton *originalFormat() const { return m_original; }
    QRadioButton *reducedFormat() const { return m_reduced; }

protected:
    void refreshOwn() override;

private:
    PicturesController &m_controller;
    PictureView *m_view;
    QPushButton *m_copy;
    QRadioButton *m_original;
    QRadioButton *m_reduced;
};
