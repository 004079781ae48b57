#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;
class SelectionPanel;
class QLineEdit;
class Settings;

// Page "Druck - Prüfvorlage": the current selection, printed lists and inspection templates.
class PrintPage final : public QWidget {
    Q_OBJECT
public:
    explicit PrintPage(QWidget *parent = nullptr);

    QDateEdit *untilDate() const;
    SelectionPanel *selectionPanel() const { return m_selectionPanel; }
    QLineEdit *caliperInside() const { return m_caliperInside; }
    QLineEdit *caliperDepth() const { return m_caliperDepth; }
    // "Liste drucken          " and the output option "Tempdatei" / "RAM".
    QPushButton *printListButton() const { return m_printList; }
    QRadioButton *tempFileOption() const { return m_tempFile; }
    QRadioButton *ramOption() const { return m_ram; }
    // The two caliper test values are remembered between runs.
    void bindSettings(Settings &settings);
    // Room for the reference panel ("ReferenzED" and the reference list).
    QWidget *referenceArea() const { return m_referenceArea; }
    // Room for the current selection ("Prüfliste", "Lagerortliste" and their grid).
    QWidget *selectionArea() const { return m_selectionArea; }

signals:
    void toAddressesRequested();
    void toBenchRequested();

private:
    SelectionPanel *m_selectionPanel;
    QLineEdit *m_caliperInside;
    QLineEdit *m_caliperDepth;
    QPushButton *m_printList;
    QRadioButton *m_tempFile;
    QRadioButton *m_ram;
    QWidget *m_referenceArea;
    QWidget *m_selectionArea;
};
