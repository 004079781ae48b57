#pragma once

#include <QWidget>

class DocumentsController;
class DocumentsPanel;
class InfoController;
class PicturesController;
class PicturesPanel;
class PrintController;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

// Page "Info": the Info list (status list, user list, scrap list, count by kind), its marking,
// "Find >", the scrap list's "Löschen" and the page jumps.
class InfoPage final : public QWidget {
    Q_OBJECT
public:
    explicit InfoPage(QWidget *parent = nullptr);

    void bind(InfoController *controller);
    // "Schrottliste drucken".
    void bindPrinting(PrintController *printing);
    // The floating panels "Bilder" and "Dokumente/Daten" with their buttons.
    void bindStoredFiles(PicturesController *pictures, DocumentsController *documents);
    PicturesPanel *picturesPanel() const { return m_picturesPanel; }
    DocumentsPanel *documentsPanel() const { return m_documentsPanel; }
    QPushButton *picturesButton() const { return m_picturesButton; }
    QPushButton *documentsButton() const { return m_documentsButton; }
    QDateEdit *markingDate() const { return m_markingDate; }
    QCheckBox *markingBox() const { return m_marking; }
    QTableView *grid() const { return m_grid; }
    QGroupBox *legend() const { return m_legend; }
    QLineEdit *findField() const { return m_find; }
    QAction *deleteAction() const { return m_delete; }
    // The list buttons "Status", "Anwender", "Werkzeuge verschrottet", "Anzahl nach Typ".
    QPushButton *statusButton() const { return m_status; }
    QPushButton *usersButton() const { return m_users; }
    QPushButton *scrapButton() const { return m_scrap; }
    QPushButton *countButton() const { return m_count; }
    // "TEST" in the legend switches the marking.
    QPushButton *testButton() const { return m_test; }
    QPushButton *toAddressesButton() const { return m_toAddresses; }
    QPushButton *toOverviewButton() const { return m_toOverview; }
    // The box "Verschrottet " with "Schrottliste drucken".
    QGroupBox *scrapBox() const { return m_scrapBox; }
    QPushButton *printScrapButton() const { return m_printScrap; }

signals:
    void toOverviewRequested();
    void toAddressesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The list is read when the page comes on screen, not at every opening of a register.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    InfoController *m_controller = nullptr;
    QTableView *m_grid;
    QPushButton *m_status;
    QPushButton *m_users;
    QPushButton *m_scrap;
    QPushButton *m_count;
    QPushButton *m_test;
    QPushButton *m_toAddresses;
    QPushButton *m_toOverview;
    QGroupBox *m_scrapBox;
    QPushButton *m_printScrap;
    QCheckBox *m_marking;
    QGroupBox *m_legend;
    QDateEdit *m_markingDate;
    QLineEdit *m_find;
    QAction *m_delete;
    QWidget *m_panelButtons;
    PicturesPanel *m_picturesPanel = nullptr;
    DocumentsPanel *m_documentsPanel = nullptr;
    QPushButton *m_picturesButton = nullptr;
    QPushButton *m_documentsButton = nullptr;
};
