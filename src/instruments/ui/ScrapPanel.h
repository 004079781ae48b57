/*
 * Declares the scrap panel: the constructor builds the hidden form, bind attaches the
 * ScrapController, and the accessors hand the fields and buttons to outside wiring.
 */
#pragma once

#include <QGroupBox>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class ScrapController;

// The panel "Verschrotten   " over the overview: entering the current instrument in the scrap list.
class ScrapPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit ScrapPanel(QWidget *parent = nullptr);

    void bind(ScrapController *controller);
    QLineEdit *identifierField() const { return m_identifier; }
    QDateEdit *dateField() const { return m_date; }
    QComboBox *reasonField() const { return m_reason; }
    QComboBox *actionField() const { return m_action; }
    QPushButton *scrapButton() const { return m_scrap; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void refresh();

    // Null until bind; refresh and the scrap click dereference it, and only bind connects them.
    ScrapController *m_controller = nullptr;
    QLineEdit *m_identifier;
    QDateEdit *m_date;
    QComboBox *m_reason;
    QComboBox *m_action;
    QPushButton *m_scrap;
    QPushButton *m_cancel;
};
