#pragma once

#include <QWidget>

class InfoController;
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
    QDateEdit *markingDate() const { return m_markingDate; }
    QCheckBox *markingBox() const { return m_marking; }
    QTableView *grid() const { return m_grid; }
    QGroupBox *legend() const { return m_legend; }
    QLineEdit *findField() const { return m_find; }
    QAction *deleteAction() const { return m_delete; }
    QPushButton *button(const QString &caption) const;
    // Closes the picture panel "Bildinfo" as its "X" button does.
    void closePicturePanel();

signals:
    void toOverviewRequested();
    void toAddressesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    InfoController *m_controller = nullptr;
    QTableView *m_grid;
    QCheckBox *m_marking;
    QGroupBox *m_legend;
    QDateEdit *m_markingDate;
    QLineEdit *m_find;
    QAction *m_delete;
};
