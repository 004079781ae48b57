#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;
class AddressesController;
class CurrentSelection;
class PrintAddressBox;
class PrintController;
class ReferencePanel;
class ReferencesController;
class ReportChoiceBox;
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
    // The current selection, the printed lists with their choice, the print address and the
    // reference list.
    void bind(CurrentSelection *selection, PrintController *printing, AddressesController *addresses,
              ReferencesController *references);
    PrintAddressBox *printAddressBox() const { return m_printAddressBox; }
    ReferencePanel *referencePanel() const { return m_referencePanel; }
    ReportChoiceBox *reportChoiceBox() const { return m_reportChoice; }
    // "Prüfmodulanlegen".
    QPushButton *createModuleButton() const { return m_createModule; }
    // Room for the current selection ("Prüfliste", "Lagerortliste" and their grid).
    QWidget *selectionArea() const { return m_selectionArea; }

signals:
    void toAddressesRequested();
    void toBenchRequested();
    // "Prüfmodulanlegen": a test module for a client address.
    void createModuleRequested();

private:
    SelectionPanel *m_selectionPanel;
    QLineEdit *m_caliperInside;
    QLineEdit *m_caliperDepth;
    QPushButton *m_printList;
    QRadioButton *m_tempFile;
    QRadioButton *m_ram;
    QWidget *m_referenceArea;
    QWidget *m_selectionArea;
    QPushButton *m_createModule = nullptr;
    PrintAddressBox *m_printAddressBox = nullptr;
    ReferencePanel *m_referencePanel = nullptr;
    ReportChoiceBox *m_reportChoice = nullptr;
};
