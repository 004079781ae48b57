/*
 * Builds the print page in two stages. The constructor makes only the widgets that need no
 * controller: two caliper text fields, the selection area holding a SelectionPanel, the print
 * group with "Liste drucken" and the Tempdatei/RAM choice, and an empty reference area on the
 * right. bind later fills that area with the print address box, the reference panel, the module
 * button and the report choice, and wires the print button and the temp-file option to the
 * PrintController. Each call of bind creates and adds a new set of these widgets.
 */
#include "instruments/ui/PrintPage.h"

#include "common/ui/HelpButton.h"
#include "common/ui/SettingsBinding.h"

#include "instruments/PrintController.h"
#include "instruments/ui/ReportChoiceBox.h"
#include "instruments/ui/SelectionPanel.h"
#include "masterdata/ui/PrintAddressBox.h"
#include "masterdata/ui/ReferencePanel.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PrintPage::PrintPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *caliper = new QGroupBox(QStringLiteral("Messschieber  Form A1  - Zusatzmessung"), this);
    auto *form = new QFormLayout(caliper);
    // These are only the start texts of the fields. "41,3" stays plain text with a decimal comma;
    // nothing here parses it as a number.
    m_caliperInside = new QLineEdit(QStringLiteral("20"), caliper);
    m_caliperInside->setAccessibleName(QStringLiteral("Innen mm"));
    m_caliperInside->setObjectName(QStringLiteral("caliperInside"));
    m_caliperDepth = new QLineEdit(QStringLiteral("41,3"), caliper);
    m_caliperDepth->setAccessibleName(QStringLiteral("Tief mm"));
    m_caliperDepth->setObjectName(QStringLiteral("caliperDepth"));
    form->addRow(QStringLiteral("Innen mm"), m_caliperInside);
    form->addRow(QStringLiteral("Tief mm"), m_caliperDepth);
    m_selectionArea = new QWidget(this);
    // The layout is installed on m_selectionArea by its constructor, so the following lines reach
    // it through layout(). Zero margins let the panel fill the area flush.
    new QVBoxLayout(m_selectionArea);
    m_selectionArea->layout()->setContentsMargins(0, 0, 0, 0);
    m_selectionPanel = new SelectionPanel(m_selectionArea);
    m_selectionArea->layout()->addWidget(m_selectionPanel);
    // Stretch 1 gives the selection area all spare height, so the lower row keeps its size hint.
    layout->addWidget(m_selectionArea, 1);
    auto *printing = new QGroupBox(QStringLiteral("Drucken"), this);
    auto *printLayout = new QVBoxLayout(printing);
    m_printList = new QPushButton(QStringLiteral("Liste drucken          "), printing);
    m_printList->setObjectName(QStringLiteral("printListButton"));
    m_printList->setToolTip(QStringLiteral("Wird nicht für das Prüfmodul verwendet"));
    m_tempFile = new QRadioButton(QStringLiteral("Tempdatei"), printing);
    m_tempFile->setObjectName(QStringLiteral("tempFileOption"));
    m_tempFile->setToolTip(QStringLiteral("Report als Tempdatei (Falls Speichermangel)"));
    m_ram = new QRadioButton(QStringLiteral("RAM"), printing);
    m_ram->setObjectName(QStringLiteral("ramOption"));
    m_ram->setToolTip(QStringLiteral("Report im RAM-Speicher erstellen"));
    // Both radios have the same parent group box, so Qt keeps them mutually exclusive. bind pushes
    // no start state to the controller, so the controller keeps its own value until the user first
    // switches the choice.
    m_ram->setChecked(true);
    auto *options = new QHBoxLayout;
    options->addWidget(m_tempFile);
    options->addWidget(m_ram);
    printLayout->addWidget(m_printList);
    // The stretch sits between the radios and the help button, which pushes the help button to the
    // right edge.
    options->addStretch();
    options->addWidget(new HelpButton(QStringLiteral("Hilfe"), 162, QStringLiteral("printHelpButton"), printing));
    printLayout->addLayout(options);
    auto *left = new QVBoxLayout;
    left->addWidget(caliper);
    left->addWidget(printing);
    left->addStretch();
    auto *lower = new QHBoxLayout;
    lower->addLayout(left);
    // The reference area stays empty until bind adds its widgets.
    m_referenceArea = new QWidget(this);
    new QVBoxLayout(m_referenceArea);
    m_referenceArea->layout()->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(m_referenceArea, 1);
    layout->addLayout(lower);

    auto *bar = new QHBoxLayout;
    auto *toAddresses = new QPushButton(QStringLiteral("Kopfzeile >"), this);
    auto *toBench = new QPushButton(QStringLiteral("Zum Prüfmodul"), this);
    toAddresses->setObjectName(QStringLiteral("toAddressesButton"));
    toBench->setObjectName(QStringLiteral("toBenchButton"));
    bar->addWidget(new HelpButton(QStringLiteral("Hilfe"), 161, QStringLiteral("listHelpButton"), this));
    bar->addStretch();
    bar->addWidget(toAddresses);
    bar->addWidget(toBench);
    layout->addLayout(bar);
    // These are signal-to-signal connections: a click is re-emitted as the page's own request, and
    // whoever owns the page does the navigation.
    connect(toAddresses, &QPushButton::clicked, this, &PrintPage::toAddressesRequested);
    connect(toBench, &QPushButton::clicked, this, &PrintPage::toBenchRequested);
}

QDateEdit *PrintPage::untilDate() const
{
    // This works before bind too, because the panel is created in the constructor.
    return m_selectionPanel->untilDate();
}

void PrintPage::bindSettings(Settings &settings)
{
    SettingsBinding::bindText(m_caliperInside, settings, &Settings::caliperInside, &Settings::setCaliperInside);
    SettingsBinding::bindText(m_caliperDepth, settings, &Settings::caliperDepth, &Settings::setCaliperDepth);
}

void PrintPage::bind(CurrentSelection *selection, PrintController *printing, AddressesController *addresses,
                     ReferencesController *references)
{
    m_selectionPanel->bind(selection);
    // The controllers are dereferenced here, so they must not be null. Both boxes are created
    // without a parent; addWidget reparents them into m_referenceArea.
    m_printAddressBox = new PrintAddressBox(*addresses);
    m_referencePanel = new ReferencePanel(*references);
    m_referenceArea->layout()->addWidget(m_printAddressBox);
    m_referenceArea->layout()->addWidget(m_referencePanel);
    // Added after the two boxes, so the button sits below them in the area.
    m_createModule = new QPushButton(QStringLiteral("Prüfmodulanlegen"), this);
    m_createModule->setObjectName(QStringLiteral("createModuleButton"));
    m_referenceArea->layout()->addWidget(m_createModule);
    connect(m_createModule, &QPushButton::clicked, this, &PrintPage::createModuleRequested);
    // bind runs before the box is inserted, because bind refreshes at once and needs both the
    // controller and the selection. The box gets its parent when it is added to the reference
    // panel's layout.
    m_reportChoice = new ReportChoiceBox;
    m_reportChoice->bind(printing, selection);
    m_referencePanel->panel()->layout()->addWidget(m_reportChoice);
    // The bool argument of clicked is dropped, because showReportList takes no arguments.
    connect(m_printList, &QPushButton::clicked, printing, &PrintController::showReportList);
    // setTempFile gets true when "Tempdatei" becomes checked and false when "RAM" takes over,
    // since only this radio is connected.
    connect(m_tempFile, &QRadioButton::toggled, printing, &PrintController::setTempFile);
}
