#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;

// Page "Info": due lists, pictures and the scrap list.
class InfoPage final : public QWidget {
    Q_OBJECT
public:
    explicit InfoPage(QWidget *parent = nullptr);

    QDateEdit *markingDate() const { return m_markingDate; }
    // Closes the picture panel "Bildinfo" as its "X" button does.
    void closePicturePanel();

signals:
    void toOverviewRequested();
    void toAddressesRequested();

private:
    QDateEdit *m_markingDate;
};
