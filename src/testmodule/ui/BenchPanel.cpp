/*
 * Builds the calibration bench and keeps it in step with a BenchController. The constructor lays
 * out three columns: the selection list and quick selection on the left; the header fields, the
 * six-by-seven entry grid, the verdict and the options in the middle; and a fixed-width, scrolling
 * right column with status, instrument data, infobox, normals and caliper fields. A summary box
 * floats over everything, hidden until needed. bind wires every field and button to the controller
 * and its NormalsController, and the controller's changed signal to refresh, which writes the
 * controller's whole state back into the widgets. eventFilter handles Enter, number keys, clicks,
 * double clicks and focus on the watched fields.
 */
#include "testmodule/ui/BenchPanel.h"

#include "testmodule/QuickSelection.h"
#include "testmodule/TestModuleController.h"

#include "common/ui/Accessibility.h"
#include "common/DateText.h"
#include "common/ui/DragByBody.h"
#include "common/ui/ListItems.h"
#include "testmodule/BenchController.h"
#include "testmodule/TestModuleSchema.h"

#include <QApplication>
#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

void paint(QWidget *widget, const QColor &colour)
{
    // An invalid colour leaves the widget's stylesheet as it was, so the field keeps whatever
    // colour it was last painted.
    if (!colour.isValid())
        return;
    widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

QPushButton *makeButton(const QString &caption, const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

void setText(QLineEdit *edit, const QString &text)
{
    // Setting an equal text is skipped, so that a field the user is typing in keeps its cursor
    // when refresh writes back the same text.
    if (edit->text() != text)
        edit->setText(text);
}

// The usual widest texts of the entry grid's columns: a label, readings and references, a
// deviation with four decimals, a percentage with its label, a verdict. A longer value widens its
// field (BenchPanel::refresh).
const char *const kColumnSamples[7] = {"Innen", "1234,5", "1234,5", "1234,5", "-1,2345", "-12,34 %  v.M.",
                                       "Abweichung"};

// The width a line edit needs to show `text` whole: the text, the frame and the edit's margins.
int textWidth(const QLineEdit *edit, const QString &text)
{
    const QMargins margins = edit->textMargins();
    // The result is the text's pixel advance plus the left and right text margins plus a fixed
    // allowance; a text 40 pixels wide with no margins needs 50.
    return edit->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * 2 + 2 * 3;
}

// A long range with its reading.
const QString kRangeSample = QStringLiteral("0 - 1000  mm  0,005");

// The same column order as kColumnSamples: both are indexed by the grid's column, and these names
// serve as the column titles and in each field's accessible name.
const char *const kColumnNames[7] = {"Prüfschritt", "Messwert", "Referenz", "Zulässige Abweichung", "Abweichung",
                                     "Abweichung in Prozent", "Prüfergebnis"};

} // namespace

BenchPanel::BenchPanel(QWidget *parent) : QWidget(parent)
{
    // The columns layout belongs to the panel; the left and middle parts share the free width 2 to
    // 5, while the right column's width is fixed by fitWidths.
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);

    // Left: the current selection and the quick selection.
    auto *left = new QVBoxLayout;
    m_selection = new QTableView(this);
    m_selection->setAccessibleName(QStringLiteral("Aktuelle Auswahl"));
    m_selection->setToolTip(QStringLiteral("Diese Auswahl können Sie unter Druck - Prüfvorlage erstellen"));
    m_selection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_selection->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_selection->setSelectionMode(QAbstractItemView::SingleSelection);
    m_selection->verticalHeader()->setDefaultSectionSize(20);
    m_selection->setMinimumWidth(100);
    left->addWidget(m_selection, 1);
    m_quick = new QComboBox(this);
    m_quick->setEditable(true);
    m_quick->setAccessibleName(QStringLiteral("Messmittel Schnellauswahl"));
    m_quick->setToolTip(QStringLiteral("- Messmittel Schnellauswahl  z. B.  MS001  Direkteingabe mit Doppelclick oder   Enter abschließen -"));
    m_quick->setStyleSheet(QStringLiteral("background-color: #FFFF00;"));
    // Key presses reach the combo box's line edit, not the combo box itself, while focus-in is
    // watched on the combo box, so both carry the filter.
    m_quick->installEventFilter(this);
    m_quick->lineEdit()->installEventFilter(this);
    left->addWidget(m_quick);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setToolTip(QStringLiteral("Stellen Sie das Datum  1 bis 2 Tage vor dem aktuellen Prüftermin."));
    left->addWidget(m_dateLabel);
    auto *createList = m_buttons.createSelection = makeButton(QStringLiteral("Prüfliste  erstellen"), "createSelectionButton", this);
    createList->setToolTip(QStringLiteral("Nur nötig, falls ein anderer Filter gesetzt werden soll  (Sinnvoll ist das Datum vor dem "
                                          "Prüftermin einzustellen.)"));
    left->addWidget(createList);
    columns->addLayout(left, 2);

    // Middle: header, grid, verdict, options.
    auto *middle = new QVBoxLayout;
    auto *header = new QGridLayout;
    m_identifier = new QLineEdit(this);
    m_identifier->setAccessibleName(QStringLiteral("Kennung"));
    m_identifier->setToolTip(QStringLiteral("Meßwerkzeug - Kennung  z. B. MS 0001 Meßschieber"));
    m_kind = new QComboBox(this);
    m_kind->setEditable(true);
    m_kind->setAccessibleName(QStringLiteral("Messmittel"));
    m_kind->installEventFilter(this);
    m_range = new QLineEdit(this);
    m_range->setAccessibleName(QStringLiteral("Messbereich"));
    m_range->setToolTip(QStringLiteral("Drück rechte Maustaste für  20  60   100 %   berechnen"));
    m_range->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter reports mouse presses in the range field to the controller; the right mouse
    // button opens the template menu set up in bind.
    m_range->installEventFilter(this);
    m_tolerance = new QComboBox(this);
    m_tolerance->setEditable(true);
    m_tolerance->setMaxVisibleItems(20);
    m_tolerance->setAccessibleName(QStringLiteral("Toleranz"));
    m_tolerance->setToolTip(QStringLiteral("Die Zulässige Meßwertabweichung können Sie hier anpassen"));
    m_tolerance->addItems(BenchController::toleranceEntries());
    m_tolerance->installEventFilter(this);
    // Both the combo box and its line edit are watched: a press may land on either, and focus-out
    // is taken from the combo box.
    m_tolerance->lineEdit()->installEventFilter(this);
    m_referenceId = new QLineEdit(this);
    m_referenceId->setAccessibleName(QStringLiteral("ReferenzID"));
    m_referenceId->installEventFilter(this);
    header->addWidget(new QLabel(QStringLiteral("Kennung"), this), 0, 0);
    header->addWidget(m_identifier, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Messmittel"), this), 0, 2);
    header->addWidget(m_kind, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("Messbereich"), this), 1, 0);
    header->addWidget(m_range, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Toleranz"), this), 1, 2);
    header->addWidget(m_tolerance, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("ReferenzID"), this), 2, 0);
    header->addWidget(m_referenceId, 2, 1);
    auto *chooseReference = m_buttons.chooseReference =
        makeButton(QStringLiteral("Referenz auswählen"), "chooseReferenceButton", this);

    // The button spans the label and field columns beside the ID (the option to find the
    // standard by itself sits in the status box, under the standard found), so that the columns
    // of the fields stay wide enough for whole ranges and kinds.
    header->addWidget(chooseReference, 2, 2, 1, 2, Qt::AlignLeft);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    middle->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    for (int c = 0; c < 7; ++c) {
        auto *title = new QLabel(QString::fromUtf8(kColumnNames[c]), this);
        title->setWordWrap(true);
        QFont f = title->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        title->setFont(f);
        grid->addWidget(title, 0, c);
    }
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            auto *edit = new QLineEdit(this);
            edit->setAccessibleName(QStringLiteral("%1 Zeile %2").arg(QString::fromUtf8(kColumnNames[c])).arg(r + 1));
            // The label, deviation, percent and verdict columns (0, 4, 5, 6) show what the
            // controller computes; only reading, reference and permitted deviation are typed.
            edit->setReadOnly(c == 0 || c >= 4);
            // A reading is typed, and its column holds no more than this.
            if (c == 1)
                edit->setMaxLength(TestModuleSchema::width(QStringLiteral("Kalibrierliste"), QStringLiteral("1 Messwert")));
            // Only the typed columns get the filter, which restricts them to number keys and takes
            // Enter in the reading column.
            if (c >= 1 && c <= 3)
                edit->installEventFilter(this);
            if (c == 4)
                edit->setToolTip(QStringLiteral("Abweichung vom Sollwert"));
            else if (c == 5)
                edit->setToolTip(QStringLiteral("Abweichung in Prozent %"));
            else if (c == 6)
                edit->setToolTip(QStringLiteral("Prüfergebnis "));
            else if (c == 2)
                edit->setToolTip(QStringLiteral("Prüfreferenz Normal  Könne Sie auch manuell eingeben"));
            else if (c == 3)
                edit->setToolTip(QStringLiteral("Zulässige Abweichung"));
            // Stored as m_fields[row][column]; measuredRow and eventFilter find a reading field by
            // comparing against column 1 of each row.
            m_fields[size_t(r)][size_t(c)] = edit;
            grid->addWidget(edit, r + 1, c);
        }
    }
    // Column 0, the row labels, gets no stretch, so extra width goes to the value columns.
    for (int c = 1; c < 7; ++c)
        grid->setColumnStretch(c, 1);
    m_fields[0][1]->setToolTip(QStringLiteral("Prüfwert mt Enter - Taste bestätigen"));
    m_fields[1][1]->setToolTip(QStringLiteral("Feld für Nachprüfung  oder zusätzlich"));
    m_fields[0][0]->setToolTip(QStringLiteral("Erste Messung"));
    m_fields[1][0]->setToolTip(QStringLiteral("Zweite Messung oder Ergänzug nach Einstellarbeiten,"));
    middle->addLayout(grid);

    auto *actions = new QHBoxLayout;
    auto *compute = m_buttons.computeTolerances = makeButton(QStringLiteral("Toleranz  berechnen"), "computeTolerancesButton", this);
    compute->setToolTip(QStringLiteral("Neuberechnen nach manueller Änderung "));
    auto *evaluate = m_buttons.evaluate = makeButton(QStringLiteral("Auswerten"), "evaluateButton", this);
    evaluate->setToolTip(QStringLiteral("Auswertung manuell auslösen"));
    auto *clearInputs = m_buttons.clearInputs = makeButton(QStringLiteral("Del Eingabefelder"), "clearInputsButton", this);
    auto *save = m_buttons.save = makeButton(QStringLiteral("Speichern"), "saveButton", this);
    save->setToolTip(QStringLiteral("Speichert das Prüfergebnis i. d. Prüfmodul"));
    for (auto *b : {compute, evaluate, clearInputs, save})
        actions->addWidget(b);
    middle->addLayout(actions);

    auto *verdict = new QGridLayout;
    m_visualTick = new QCheckBox(this);
    m_visualTick->setAccessibleName(QStringLiteral("Sichtprüfung bestanden"));
    m_visualTick->setToolTip(QStringLiteral("Falls visuelle Prüfung  bestanden  Haken machen"));
    m_visual = new QComboBox(this);
    m_visual->setEditable(true);
    m_visual->setAccessibleName(QStringLiteral("Sichtprüfung"));
    m_visual->addItems(BenchController::visualCheckEntries());
    m_finding = new QComboBox(this);
    m_finding->setEditable(true);
    m_finding->setAccessibleName(QStringLiteral("Kalibrierbefund"));
    m_finding->addItems(BenchController::findingEntries());
    m_notReleased = new QRadioButton(QStringLiteral("Nicht freigegeben"), this);
    m_notReleased->setToolTip(QStringLiteral("Sie können die Freigabe auch selber bestimmen"));
    m_released = new QRadioButton(QStringLiteral("Freigegeben"), this);
    // The panel starts as not released; refresh sets both buttons from the controller once bound.
    m_notReleased->setChecked(true);
    verdict->addWidget(m_visualTick, 0, 0);
    verdict->addWidget(m_visual, 0, 1, 1, 2);
    verdict->addWidget(new QLabel(QStringLiteral("Befund"), this), 1, 0);
    verdict->addWidget(m_finding, 1, 1, 1, 2);
    verdict->addWidget(m_notReleased, 2, 1);
    verdict->addWidget(m_released, 2, 2);
    middle->addLayout(verdict);

    auto *options = new QGroupBox(QStringLiteral("Optionen"), this);
    auto *optionsLayout = new QGridLayout(options);
    m_nachpruefung = new QCheckBox(QStringLiteral("Nachprüfung"), options);
    m_nachpruefung->setToolTip(QStringLiteral("Nur bei drei Messwerten möglich.   Diese Einstellung verwenden falls Sie das "
                                              "Messgerät nacharbeiten."));
    m_automatic = new QRadioButton(QStringLiteral("Automatisch"), options);
    m_three = new QRadioButton(QStringLiteral(" 3 "), options);
    m_six = new QRadioButton(QStringLiteral("6"), options);
    m_automatic->setToolTip(QStringLiteral("Wälen Sie möglichst Automatisch falls die Messwerte i. d. Datenbank  zugeortnet sind. "));
    m_three->setToolTip(QStringLiteral("Drei Prüfwerte laden und doppelt eintragen"));
    m_six->setToolTip(QStringLiteral("6 Prüfwerte laden"));
    m_clearAfterSave = new QCheckBox(QStringLiteral("Nach \"Speichern\" löschen"), options);
    m_takeReference = new QCheckBox(QStringLiteral("Referenzwert bei leerem Feld übernehmen"), options);
    m_percentEnd = new QRadioButton(QStringLiteral("% v.E"), options);
    m_percentMeasured = new QRadioButton(QStringLiteral("% v.M."), options);
    m_percentOff = new QRadioButton(QStringLiteral("Aus"), options);
    m_percentOff->setToolTip(QStringLiteral("% Wert wird nicht verändert."));
    // Each QButtonGroup makes its three radio buttons exclusive; the groups are owned by the
    // options box.
    auto *pointGroup = new QButtonGroup(options);
    for (auto *r : {m_automatic, m_three, m_six})
        pointGroup->addButton(r);
    auto *percentGroup = new QButtonGroup(options);
    for (auto *r : {m_percentEnd, m_percentMeasured, m_percentOff})
        percentGroup->addButton(r);
    // Every button created through makeButton is kept in m_buttons so that bind can connect it.
    auto *help = m_buttons.help = makeButton(QStringLiteral("H"), "helpButton", options);
    help->setAccessibleName(QStringLiteral("Hilfe zu den Einstellungen"));
    help->setFixedWidth(32);
    optionsLayout->addWidget(m_nachpruefung, 0, 0);
    optionsLayout->addWidget(m_automatic, 0, 1);
    optionsLayout->addWidget(m_three, 0, 2);
    optionsLayout->addWidget(m_six, 0, 3);
    optionsLayout->addWidget(help, 0, 4);
    // The long option has a row of its own, so that the bench stays narrow.
    optionsLayout->addWidget(m_takeReference, 1, 0, 1, 5);
    optionsLayout->addWidget(m_clearAfterSave, 2, 0);
    optionsLayout->addWidget(m_percentEnd, 2, 1);
    optionsLayout->addWidget(m_percentMeasured, 2, 2);
    optionsLayout->addWidget(m_percentOff, 2, 3);
    middle->addWidget(options);
    middle->addStretch();
    columns->addLayout(middle, 5);

    // Right: status box, data, infobox, normals. The column keeps its width and scrolls on its
    // own, so the bench itself stays in view on the designed window size.
    auto *rightBox = new QWidget;
    auto *right = new QVBoxLayout(rightBox);
    right->setContentsMargins(0, 0, 2, 0);
    auto *status = new QGroupBox(QStringLiteral("Statusanzeige"), this);
    auto *statusLayout = new QFormLayout(status);
    statusLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_recordCount = new QLabel(status);
    m_lastCalibrated = new QLabel(status);
    m_referenceName = new QLabel(status);
    m_referenceSize = new QLabel(status);
    m_interval = new QLineEdit(status);
    m_interval->setAccessibleName(QStringLiteral("Prüfintervall"));
    m_interval->installEventFilter(this);
    m_status = new QLabel(status);
    m_status->setWordWrap(true);
    m_status->setStyleSheet(QStringLiteral("color: red;"));
    m_status->setAccessibleName(QStringLiteral("Statuszeile"));
    m_status->setMinimumHeight(60);
    m_status->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_summaryOption = new QCheckBox(QStringLiteral("Zusammenfassung"), status);
    m_summaryOption->setToolTip(QStringLiteral("Zusammenfassung vor dem Speichern anzeigen."));
    m_refresh = new QCheckBox(QStringLiteral("Auswahl aktualisieren"), status);
    m_refresh->setToolTip(QStringLiteral("Auswahl aktuallisieren  Datum > ausfiltern "));
    m_reminder = new QCheckBox(QStringLiteral("Hinweis"), status);
    m_reminder->setToolTip(QStringLiteral("Hinweis nach dem Speichern anzeigen"));
    statusLayout->addRow(QStringLiteral("Geprüfte Messmittel"), m_recordCount);
    statusLayout->addRow(QStringLiteral("Zuletzt kalibriert:"), m_lastCalibrated);
    statusLayout->addRow(QStringLiteral("Referenz:"), m_referenceName);
    statusLayout->addRow(QStringLiteral("Normal"), m_referenceSize);
    m_autoReference = new QCheckBox(QStringLiteral("ReferenzID automatsch suchen"), status);
    statusLayout->addRow(m_autoReference);
    statusLayout->addRow(QStringLiteral("Prüfintervall"), m_interval);
    statusLayout->addRow(m_summaryOption);
    statusLayout->addRow(m_refresh);
    statusLayout->addRow(m_reminder);
    statusLayout->addRow(m_status);
    right->addWidget(status);
    auto *data = new QGroupBox(QStringLiteral("Messmitteldaten"), this);
    auto *dataLayout = new QVBoxLayout(data);
    for (auto &label : m_data) {
        label = new QLabel(data);
        dataLayout->addWidget(label);
    }
    right->addWidget(data);
    auto *info = new QGroupBox(QStringLiteral("Infobox"), this);
    info->setToolTip(QStringLiteral("Zusatz Informationen aus der Datenbank"));
    auto *infoLayout = new QVBoxLayout(info);
    m_infobox = new QPlainTextEdit(info);
    m_infobox->setReadOnly(true);
    m_infobox->setMaximumHeight(70);
    m_infobox->setAccessibleName(QStringLiteral("Infobox"));
    infoLayout->addWidget(m_infobox);
    right->addWidget(info);

    auto *normals = new QGroupBox(QStringLiteral("Normale"), this);
    normals->setToolTip(QStringLiteral("Alternative Normale "));
    auto *normalsLayout = new QGridLayout(normals);
    for (int i = 0; i < 3; ++i) {
        // The three-point normals fill the first column, one per row.
        m_three3[size_t(i)] = new QLineEdit(normals);
        m_three3[size_t(i)]->setAccessibleName(QStringLiteral("Normal %1 (drei Punkte)").arg(i + 1));
        m_three3[size_t(i)]->setToolTip(QStringLiteral("Doppelklick Messung  1.1 + 1.2   2.1 + 2.2    3.1+ 3.2 "));
        m_three3[size_t(i)]->installEventFilter(this);
        normalsLayout->addWidget(m_three3[size_t(i)], i, 0);
    }
    for (int i = 0; i < 6; ++i) {
        m_six6[size_t(i)] = new QLineEdit(normals);
        m_six6[size_t(i)]->setAccessibleName(QStringLiteral("Normal %1 (sechs Punkte)").arg(i + 1));
        m_six6[size_t(i)]->setToolTip(QStringLiteral("Doppelklick 6  Messpunkte  1 Mitte-Oben  2  Mitte-Mitte 3 Mitte-Unten  4 Links-Oben  usw."));
        m_six6[size_t(i)]->installEventFilter(this);
        // The six-point normals fill two columns of three: i = 4 lands in row 1, column 2.
        normalsLayout->addWidget(m_six6[size_t(i)], i % 3, 1 + i / 3);
    }
    for (QLineEdit *e : m_three3)
        e->setMinimumWidth(40);
    for (QLineEdit *e : m_six6)
        e->setMinimumWidth(40);
    m_normalsApply = new QCheckBox(QStringLiteral("Anwenden"), normals);
    m_normalsApply->setToolTip(QStringLiteral("Schalten Sie Automatisch ab falls fehlerhaft."));
    auto *previous = m_buttons.previousNormals = makeButton(QStringLiteral("<"), "previousNormalsButton", normals);
    previous->setAccessibleName(QStringLiteral("Voriger Normalsatz"));
    previous->setToolTip(QStringLiteral("Prüfnormale auswählen"));
    m_setNumber = new QLabel(normals);
    m_setNumber->setStyleSheet(QStringLiteral("color: #8B4513;"));
    m_setNumber->setToolTip(QStringLiteral("Nr.  Auswahl"));
    auto *next = m_buttons.nextNormals = makeButton(QStringLiteral(">"), "nextNormalsButton", normals);
    next->setAccessibleName(QStringLiteral("Nächster Normalsatz"));
    next->setToolTip(QStringLiteral("Prüfnormale auswählen"));
    auto *storeNew = m_buttons.newNormals = makeButton(QStringLiteral("+  Neu"), "newNormalsButton", normals);
    storeNew->setToolTip(QStringLiteral("Diese Zusammenstellung  i. d. Muster hinzufügen   -  speichern   "));
    auto *change = m_buttons.changeNormals = makeButton(QStringLiteral("Ändern"), "changeNormalsButton", normals);
    change->setToolTip(QStringLiteral("Satz der  Zusammenstellung   ändern  "));
    for (QPushButton *b : {previous, next, storeNew, change})
        b->setMinimumWidth(30);
    normalsLayout->addWidget(m_normalsApply, 3, 0);
    normalsLayout->addWidget(previous, 4, 0);
    normalsLayout->addWidget(m_setNumber, 4, 1);
    normalsLayout->addWidget(next, 4, 2);
    normalsLayout->addWidget(storeNew, 5, 0);
    normalsLayout->addWidget(change, 5, 1);
    right->addWidget(normals);
    auto *caliper = new QGroupBox(QStringLiteral("Messschieber Form A1    (C + D)"), this);
    caliper->setToolTip(QStringLiteral("Wählen Sie 6 Prüfschritte falls Automatsch fehlerhaft."));
    auto *caliperLayout = new QFormLayout(caliper);
    m_caliperPrefix = new QLineEdit(caliper);
    m_caliperPrefix->setAccessibleName(QStringLiteral("Messschieber-Kennung"));
    m_caliperPrefix->setToolTip(QStringLiteral("Aktiviert die Zusatzmessung Tief und Innen für diese Messmittelkennung  auch für "
                                               "Normale  aus der Datenbank."));
    m_inside = new QLineEdit(caliper);
    m_inside->setAccessibleName(QStringLiteral("Innen D"));
    m_inside->installEventFilter(this);
    m_depth = new QLineEdit(caliper);
    m_depth->setAccessibleName(QStringLiteral("Tief C"));
    m_depth->installEventFilter(this);
    m_caliperApply = new QCheckBox(QStringLiteral("Anwenden"), caliper);
    m_caliperApply->setToolTip(QStringLiteral("Wählen Sie 6 Prüfschritte falls  die Autom. nicht fuktioniert,"));
    for (QLineEdit *e : {m_caliperPrefix, m_inside, m_depth})
        e->setMinimumWidth(60);
    for (QLineEdit *e : {m_inside, m_depth})
        e->setToolTip(QStringLiteral("Wählen Sie 6 Prüfschritte falls nicht Automatisch."));
    caliperLayout->addRow(QStringLiteral("Kennung"), m_caliperPrefix);
    caliperLayout->addRow(QStringLiteral("Innen D  mm"), m_inside);
    caliperLayout->addRow(QStringLiteral("Tief C  mm"), m_depth);
    caliperLayout->addRow(m_caliperApply);
    right->addWidget(caliper);
    right->addStretch();
    // The scroll area never scrolls sideways; its width is fixed in fitWidths so that the content
    // is never cut.
    auto *rightScroll = m_rightColumn = new QScrollArea(this);
    rightScroll->setWidget(rightBox);
    rightScroll->setWidgetResizable(true);
    rightScroll->setFrameShape(QFrame::NoFrame);
    rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columns->addWidget(rightScroll);

    // The summary box over the bench.
    m_summary = new QGroupBox(QStringLiteral("Bitte überprüfen Sie die  Daten, bevor Sie abspeichern"), this);
    m_summary->setAutoFillBackground(true);
    m_summary->setCursor(Qt::SizeAllCursor);
    DragByBody::install(m_summary); // dragged with the mouse by its body
    auto *summaryLayout = new QVBoxLayout(m_summary);
    auto *module = new QGroupBox(m_summary);
    auto *moduleLayout = new QGridLayout(module);
    auto *instrument = new QGroupBox(QStringLiteral("Messmittel"), m_summary);
    auto *instrumentLayout = new QVBoxLayout(instrument);
    for (size_t i = 0; i < m_summaryLines.size(); ++i) {
        m_summaryLines[i] = new QLabel(i < 6 ? module : instrument);
        m_summaryLines[i]->setTextFormat(Qt::PlainText);
    }
    m_nextTestDate = new QLineEdit(module);
    m_nextTestDate->setReadOnly(true);
    m_nextTestDate->setAccessibleName(QStringLiteral("Nächste Prüfung"));
    m_nextTestDate->setMaximumWidth(100);
    // database, test date, next test (with its date field), interval, reference, inspector
    for (int i = 0; i < 6; ++i)
        moduleLayout->addWidget(m_summaryLines[size_t(i)], i, 0, 1, i == 2 ? 1 : 2);
    moduleLayout->addWidget(m_nextTestDate, 2, 1);
    for (size_t i = 6; i < m_summaryLines.size(); ++i)
        instrumentLayout->addWidget(m_summaryLines[i]);
    summaryLayout->addWidget(module);
    summaryLayout->addWidget(instrument);
    m_toleranceSign = new QCheckBox(QStringLiteral("Toleranz  ± Zeichen  einfügen"), m_summary);
    summaryLayout->addWidget(m_toleranceSign);
    auto *summaryButtons = new QHBoxLayout;
    auto *ok = m_buttons.summaryOk = makeButton(QStringLiteral("OK"), "summaryOkButton", m_summary);
    auto *cancel = m_buttons.summaryCancel = makeButton(QStringLiteral("Abbrechen"), "summaryCancelButton", m_summary);
    summaryButtons->addStretch();
    summaryButtons->addWidget(ok);
    summaryButtons->addWidget(cancel);
    summaryLayout->addLayout(summaryButtons);
    m_summary->hide();
    // Runs last, because it measures the grid, the range field and the right column's finished
    // content.
    fitWidths();
}

void BenchPanel::fitWidths()
{
    // Each field of the grid is wide enough for the longest text it holds, the range for a whole
    // range with its reading.
    for (const auto &row : m_fields)
        for (size_t c = 0; c < row.size(); ++c)
            row[c]->setMinimumWidth(textWidth(row[c], QString::fromUtf8(kColumnSamples[c])));
    m_range->setMinimumWidth(textWidth(m_range, kRangeSample));
    // The right column is as wide as its widest line needs, with room for its own scroll bar:
    // nothing in it is cut, and long texts of the status line wrap.
    m_rightColumn->setFixedWidth(m_rightColumn->widget()->minimumSizeHint().width()
                                 + m_rightColumn->verticalScrollBar()->sizeHint().width());
}

void BenchPanel::changeEvent(QEvent *event)
{
    // The window's font is scaled on small screens: the widths follow it.
    if (event->type() == QEvent::FontChange)
        fitWidths();
    QWidget::changeEvent(event);
}

int BenchPanel::measuredRow(QObject *watched) const
{
    // Gives the 0-based row of a reading field, or -1 for any other object.
    for (int r = 0; r < 6; ++r)
        if (watched == m_fields[size_t(r)][1])
            return r;
    return -1;
}

void BenchPanel::chooseSelectionRow(int row)
{
    // Nothing happens before bind, without a model, or for a row outside the model, so a stale row
    // from the quick selection is ignored.
    if (!m_bench || !m_selection->model() || row < 0 || row >= m_selection->model()->rowCount())
        return;
    // The view's current row is set first, the controller then loads that instrument, and only
    // then is focus placed, since applyFocus reads the controller's new focus.
    m_selection->setCurrentIndex(m_selection->model()->index(row, 0));
    m_bench->selectInstrument(row);
    applyFocus();
}

void BenchPanel::bind(BenchController *bench, QAbstractItemModel *selection)
{
    m_bench = bench;
    m_selection->setModel(selection);
    // The row number of the empty first selection (ID_Filter) means nothing to the user.
    const auto hideNumbers = [this, selection] {
        for (int c = 0; c < selection->columnCount(); ++c)
            m_selection->setColumnHidden(
                c, selection->headerData(c, Qt::Horizontal).toString().compare(QLatin1String("ID_Filter"), Qt::CaseInsensitive) == 0);
    };
    connect(selection, &QAbstractItemModel::modelReset, this, hideNumbers);
    connect(selection, &QAbstractItemModel::headerDataChanged, this, hideNumbers);
    hideNumbers();
    // A mouse click and keyboard activation of a row both select that instrument.
    connect(m_selection, &QTableView::clicked, this, [this](const QModelIndex &index) { chooseSelectionRow(index.row()); });
    connect(m_selection, &QTableView::activated, this, [this](const QModelIndex &index) { chooseSelectionRow(index.row()); });
    // Choosing an entry from the list tells the controller first and then hands the text to the
    // quick selection through quickSelectionChosen.
    connect(m_quick, &QComboBox::activated, this, [this] {
        m_bench->quickSelectionChosen();
        emit quickSelectionChosen(m_quick->currentText());
    });
    // Enter in the quick selection is taken in eventFilter: the combo box would hand an Enter the
    // field let pass back to the field, and a scanned instrument would be loaded twice.
    connect(m_buttons.createSelection, &QPushButton::clicked, bench, &BenchController::createSelection);
    connect(m_buttons.chooseReference, &QPushButton::clicked, bench, &BenchController::chooseReference);
    connect(m_buttons.computeTolerances, &QPushButton::clicked, bench, &BenchController::computeTolerances);
    // Evaluating and clearing change which field should have focus, so focus is placed afterwards
    // from the controller's state.
    connect(m_buttons.evaluate, &QPushButton::clicked, this, [this] {
        m_bench->evaluate();
        applyFocus();
    });
    connect(m_buttons.clearInputs, &QPushButton::clicked, this, [this] {
        m_bench->clearInputs();
        applyFocus();
    });
    connect(m_buttons.save, &QPushButton::clicked, bench, &BenchController::save);
    connect(m_buttons.summaryOk, &QPushButton::clicked, bench, &BenchController::confirmSummary);
    connect(m_buttons.summaryCancel, &QPushButton::clicked, bench, &BenchController::cancelSummary);
    connect(m_buttons.help, &QPushButton::clicked, bench, &BenchController::showHelp);
    // The normals buttons and fields go to the controller's normals part, which is also the
    // context object of their connections.
    NormalsController *normals = &bench->normals();
    connect(m_buttons.previousNormals, &QPushButton::clicked, normals, &NormalsController::previousNormals);
    connect(m_buttons.nextNormals, &QPushButton::clicked, normals, &NormalsController::nextNormals);
    connect(m_buttons.newNormals, &QPushButton::clicked, normals, &NormalsController::storeNewNormals);
    connect(m_buttons.changeNormals, &QPushButton::clicked, normals, &NormalsController::changeNormals);

    // Line edits report through textEdited, which fires only on user edits, so refresh's setText
    // never sends a text back.
    connect(m_identifier, &QLineEdit::textEdited, bench, &BenchController::setIdentifier);
    // currentTextChanged also fires when refresh sets the text, so changes are forwarded only
    // outside refresh.
    connect(m_kind, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_refreshing)
            m_bench->setKind(t);
    });
    connect(m_range, &QLineEdit::textEdited, bench, &BenchController::setRange);
    connect(m_range, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        // The first entry is a disabled heading; the others each apply one test-point template.
        menu.addAction(QStringLiteral("Prüfwerte"))->setEnabled(false);
        using T = BenchController::Template;
        const QList<QPair<QString, T>> entries{{QStringLiteral("20  60  100 %  0,00"), T::Percent},
                                               {QStringLiteral("20  60  100 %  INT"), T::PercentWhole},
                                               {QStringLiteral("0  41,3  131,4 mm"), T::GaugeBlocks150},
                                               {QStringLiteral("0  131,4  281,2 mm"), T::GaugeBlocks300},
                                               {QStringLiteral("0  41,3  131,4 mm +  Innenen D Tief C"), T::CaliperSet}};
        for (const auto &[caption, which] : entries)
            menu.addAction(caption, this, [this, which = which] { m_bench->applyTemplate(which); });
        // exec blocks until an entry is chosen or the menu is closed; the menu lives on the stack
        // and goes away afterwards.
        menu.exec(m_range->mapToGlobal(pos));
    });
    connect(m_tolerance, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_refreshing)
            m_bench->setTolerance(t);
    });
    connect(m_referenceId, &QLineEdit::textEdited, bench, &BenchController::setReferenceId);
    for (int r = 0; r < 6; ++r) {
        // Each row's lambda captures its own index, so an edit reaches the controller with its
        // row.
        connect(m_fields[size_t(r)][1], &QLineEdit::textEdited, this, [this, r](const QString &t) { m_bench->setMeasured(r, t); });
        connect(m_fields[size_t(r)][2], &QLineEdit::textEdited, this, [this, r](const QString &t) { m_bench->setReference(r, t); });
        connect(m_fields[size_t(r)][3], &QLineEdit::textEdited, this, [this, r](const QString &t) { m_bench->setPermitted(r, t); });
    }
    connect(m_visualTick, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_bench->setVisualTicked(on);
    });
    connect(m_visual, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_refreshing)
            m_bench->setVisualCheck(t);
    });
    connect(m_finding, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_refreshing)
            m_bench->setFinding(t);
    });
    // Only the "Freigegeben" button is connected: toggled fires on it whenever the choice changes,
    // and the controller gets true or false; it is guarded because refresh sets it too.
    connect(m_released, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_bench->setReleased(on);
    });
    connect(m_interval, &QLineEdit::textEdited, bench, &BenchController::setInterval);
    connect(m_nachpruefung, &QCheckBox::toggled, bench, &BenchController::setNachpruefung);
    // The radio buttons report clicked rather than toggled, so refresh's setChecked does not send
    // a mode back.
    connect(m_automatic, &QRadioButton::clicked, this, [this] { m_bench->setPointMode(BenchController::PointMode::Automatic); });
    connect(m_three, &QRadioButton::clicked, this, [this] { m_bench->setPointMode(BenchController::PointMode::Three); });
    connect(m_six, &QRadioButton::clicked, this, [this] { m_bench->setPointMode(BenchController::PointMode::Six); });
    connect(m_clearAfterSave, &QCheckBox::toggled, bench, &BenchController::setClearAfterSave);
    connect(m_takeReference, &QCheckBox::toggled, bench, &BenchController::setTakeReference);
    connect(m_autoReference, &QCheckBox::toggled, bench, &BenchController::setAutoReference);
    connect(m_summaryOption, &QCheckBox::toggled, bench, &BenchController::setSummaryBeforeSave);
    connect(m_refresh, &QCheckBox::toggled, bench, &BenchController::setRefreshSelection);
    connect(m_reminder, &QCheckBox::toggled, bench, &BenchController::setReminder);
    connect(m_toleranceSign, &QCheckBox::toggled, bench, &BenchController::setToleranceSign);
    using PM = BenchController::PercentMode;
    connect(m_percentEnd, &QRadioButton::clicked, this, [this] { m_bench->setPercentMode(PM::OfEndValue); });
    connect(m_percentMeasured, &QRadioButton::clicked, this, [this] { m_bench->setPercentMode(PM::OfMeasuredValue); });
    connect(m_percentOff, &QRadioButton::clicked, this, [this] { m_bench->setPercentMode(PM::Off); });
    for (int i = 0; i < 3; ++i)
        connect(m_three3[size_t(i)], &QLineEdit::textEdited, normals, [normals, i](const QString &t) { normals->setNormalThree(i, t); });
    for (int i = 0; i < 6; ++i)
        connect(m_six6[size_t(i)], &QLineEdit::textEdited, normals, [normals, i](const QString &t) { normals->setNormalSix(i, t); });
    connect(m_normalsApply, &QCheckBox::toggled, normals, &NormalsController::setNormalsApply);
    connect(m_caliperPrefix, &QLineEdit::textEdited, normals, &NormalsController::setCaliperPrefix);
    connect(m_inside, &QLineEdit::textEdited, normals, &NormalsController::setCaliperInside);
    connect(m_depth, &QLineEdit::textEdited, normals, &NormalsController::setCaliperDepth);
    connect(m_caliperApply, &QCheckBox::toggled, normals, &NormalsController::setCaliperApply);
    // From here on every change of the controller is drawn by refresh; the call afterwards draws
    // the state that was there at binding.
    connect(bench, &BenchController::changed, this, &BenchPanel::refresh);
    refresh();
}

bool BenchPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Until bind, every event passes through unhandled.
    if (!m_bench)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = measuredRow(watched);
        // Enter in the quick selection is consumed here, so the combo box does not handle it too;
        // the controller learns of it before the quick selection is asked for the row.
        if (watched == m_quick->lineEdit() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_bench->quickSelectionChosen();
            emit quickSelectionChosen(m_quick->currentText());
            return true;
        }
        // Enter in a reading field sends the text once more, reports the confirming key, moves
        // focus as the controller decides, and is consumed.
        if (row >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_bench->setMeasured(row, m_fields[size_t(row)][1]->text());
            m_bench->measuredKey(row, true);
            applyFocus();
            return true;
        }
        // Number fields take digits, the decimal comma and Backspace; a full stop becomes a comma.
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // The number fields are the readings, the interval, the caliper inside and depth fields,
        // the normals, and the reference and permitted-deviation columns.
        const bool numberField = edit && (row >= 0 || watched == m_interval || watched == m_inside || watched == m_depth
                                          || std::find(m_three3.begin(), m_three3.end(), edit) != m_three3.end()
                                          || std::find(m_six6.begin(), m_six6.end(), edit) != m_six6.end()
                                          || edit == m_fields[0][2] || edit == m_fields[1][2] || edit == m_fields[2][2]
                                          || edit == m_fields[3][2] || edit == m_fields[4][2] || edit == m_fields[5][2]
                                          || edit == m_fields[0][3] || edit == m_fields[1][3] || edit == m_fields[2][3]
                                          || edit == m_fields[3][3] || edit == m_fields[4][3] || edit == m_fields[5][3]);
        // Only keys that produce text and carry no Ctrl or Alt are checked, so arrows, Tab and
        // shortcuts such as copy and paste go through unchanged.
        if (numberField && !key->text().isEmpty() && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Tab
            && key->key() != Qt::Key_Backtab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // numberKey gives nothing for a refused character, which is swallowed, or the
            // character to insert; a reading field reports every checked key to the controller
            // first, refused or not.
            const auto allowed = BenchController::numberKey(key->text().at(0));
            if (row >= 0)
                m_bench->measuredKey(row, false);
            if (!allowed)
                return true;
            // A replaced character is inserted by hand, and textEdited is emitted so that the
            // controller sees the new text through the same connections as a typed one.
            if (*allowed != key->text().at(0)) {
                edit->insert(QString(*allowed));
                emit edit->textEdited(edit->text());
                return true;
            }
        } else if (row >= 0 && key->key() == Qt::Key_Backspace) {
            // Backspace passes to the field, but a reading field still reports the key.
            m_bench->measuredKey(row, false);
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Mouse presses are only reported; the event still reaches the field.
        if (watched == m_range)
            m_bench->clickRange();
        else if (watched == m_tolerance || watched == m_tolerance->lineEdit())
            m_bench->clickTolerance();
        else if (watched == m_referenceId)
            m_bench->clickReferenceId();
    } else if (event->type() == QEvent::FocusIn && watched == m_quick) {
        emit quickSelectionEntered();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_quick->lineEdit()) {
        emit quickSelectionChosen(m_quick->currentText());
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click on a normal or on a caliper field asks the controller to copy that value;
        // the event is not consumed.
        for (int i = 0; i < 3; ++i)
            if (watched == m_three3[size_t(i)])
                m_bench->copyNormalThree(i);
        for (int i = 0; i < 6; ++i)
            if (watched == m_six6[size_t(i)])
                m_bench->copyNormalSix(i);
        if (watched == m_inside)
            m_bench->copyCaliperInside();
        if (watched == m_depth)
            m_bench->copyCaliperDepth();
    } else if (event->type() == QEvent::FocusIn && watched == m_kind) {
        m_bench->enterKindField();
    } else if (event->type() == QEvent::FocusOut && watched == m_tolerance
               && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Opening the drop-down list is not leaving the field.
        m_bench->leaveTolerance();
    }
    return QWidget::eventFilter(watched, event);
}

void BenchPanel::applyFocus()
{
    // Focus follows the controller's choice; None leaves focus where it is, and an out-of-range
    // focus row sets none.
    switch (m_bench->focus()) {
    case BenchController::Focus::Measured:
        if (m_bench->focusRow() >= 0 && m_bench->focusRow() < 6)
            m_fields[size_t(m_bench->focusRow())][1]->setFocus();
        break;
    case BenchController::Focus::VisualCheck:
        m_visual->setFocus();
        break;
    case BenchController::Focus::Save:
        m_buttons.save->setFocus();
        break;
    case BenchController::Focus::None:
        break;
    }
}

void BenchPanel::refresh()
{
    // Set for the whole write-back, so that the guarded handlers in bind ignore the signals the
    // widgets emit while being set.
    m_refreshing = true;
    const BenchController &b = *m_bench;
    setText(m_identifier, b.identifier().text);
    paint(m_identifier, b.identifier().color);
    // The kind list is rebuilt only when its items differ, with signals blocked, so that clearing
    // the list does not send an empty kind to the controller.
    if (itemsOf(m_kind) != b.kindEntries()) {
        const QSignalBlocker block(m_kind);
        m_kind->clear();
        m_kind->addItems(b.kindEntries());
    }
    if (m_kind->currentText() != b.kind().text)
        m_kind->setCurrentText(b.kind().text);
    setText(m_range, b.range().text);
    // The range field never gets narrower than the sample range, and widens for a longer range.
    m_range->setMinimumWidth(std::max(textWidth(m_range, kRangeSample), textWidth(m_range, b.range().text)));
    paint(m_range, b.range().color);
    if (m_tolerance->currentText() != b.tolerance().text)
        m_tolerance->setCurrentText(b.tolerance().text);
    paint(m_tolerance, b.tolerance().color);
    setText(m_referenceId, b.referenceId().text);
    paint(m_referenceId, b.referenceId().color);
    m_referenceName->setText(b.referenceName());
    m_referenceSize->setText(b.referenceSize());
    if (b.quickSelectionColor().isValid())
        paint(m_quick, b.quickSelectionColor());
    m_dateLabel->setText(b.dateLabel());
    for (int r = 0; r < 6; ++r) {
        const auto &row = b.row(r);
        const QString texts[7] = {row.label, row.measured, row.reference, row.permitted, row.deviation, row.percent, row.result};
        const QColor colours[7] = {row.labelColor, row.measuredColor, row.referenceColor, row.permittedColor,
                                   row.deviationColor, row.percentColor, row.resultColor};
        // Each of the seven fields of a row gets its text, its colour and a minimum width of at
        // least its column's sample.
        for (int c = 0; c < 7; ++c) {
            QLineEdit *edit = m_fields[size_t(r)][size_t(c)];
            if (!(c == 1 && edit->hasFocus() && edit->text() == texts[c]))
                setText(edit, texts[c]);
            paint(edit, colours[c]);
            // A value longer than the column's usual one widens its field: it is never cut.
            edit->setMinimumWidth(std::max(textWidth(edit, QString::fromUtf8(kColumnSamples[c])), textWidth(edit, texts[c])));
        }
    }
    m_visualTick->setChecked(b.visualTicked());
    if (m_visual->currentText() != b.visualCheck().text)
        m_visual->setCurrentText(b.visualCheck().text);
    paint(m_visual, b.visualCheck().color);
    if (m_finding->currentText() != b.finding())
        m_finding->setCurrentText(b.finding());
    // Both radio buttons are set explicitly, so the panel matches the controller even where the
    // group would not uncheck one.
    m_released->setChecked(b.released());
    m_notReleased->setChecked(!b.released());
    setText(m_interval, b.interval().text);
    paint(m_interval, b.interval().color);
    Accessibility::showStatusText(m_status, b.statusLine());
    const QStringList data = b.instrumentData();
    // Only the first five entries are shown; a list that is shorter leaves the remaining labels
    // empty.
    for (int i = 0; i < 5; ++i)
        m_data[size_t(i)]->setText(data.value(i));
    m_recordCount->setText(QString::number(b.recordCount()));
    m_lastCalibrated->setText(b.lastCalibrated());
    const auto &o = b.options();
    m_nachpruefung->setChecked(o.nachpruefung);
    // setChecked emits no clicked, so setting the option radio buttons here does not reach the
    // controller again.
    m_automatic->setChecked(o.points == BenchController::PointMode::Automatic);
    m_three->setChecked(o.points == BenchController::PointMode::Three);
    m_six->setChecked(o.points == BenchController::PointMode::Six);
    m_clearAfterSave->setChecked(o.clearAfterSave);
    m_takeReference->setChecked(o.takeReference);
    m_autoReference->setChecked(o.autoReference);
    m_summaryOption->setChecked(o.summary);
    m_refresh->setChecked(o.refreshSelection);
    m_refresh->setVisible(o.refreshSelectionVisible);
    m_reminder->setChecked(o.reminder);
    m_toleranceSign->setChecked(o.toleranceSign);
    m_percentEnd->setChecked(o.percent == BenchController::PercentMode::OfEndValue);
    m_percentMeasured->setChecked(o.percent == BenchController::PercentMode::OfMeasuredValue);
    m_percentOff->setChecked(o.percent == BenchController::PercentMode::Off);
    const auto &n = b.normals().values();
    for (int i = 0; i < 3; ++i)
        setText(m_three3[size_t(i)], n.three[size_t(i)]);
    for (int i = 0; i < 6; ++i)
        setText(m_six6[size_t(i)], n.six[size_t(i)]);
    m_normalsApply->setChecked(n.apply);
    setText(m_caliperPrefix, n.caliperPrefix);
    setText(m_inside, n.inside);
    setText(m_depth, n.depth);
    m_caliperApply->setChecked(n.caliperApply);
    m_setNumber->setText(n.setNumber);
    const auto &s = b.summary();
    if (s.visible) {
        // The order matches the summary labels: the first six go into the module box, with the
        // next-test line third beside its date field.
        const std::array<const BenchController::SummaryLine *, 11> lines{
            &s.database, &s.testDate, &s.nextTest,    &s.interval, &s.referenceId, &s.inspector,
            &s.identifier, &s.kind,   &s.visualCheck, &s.finding,  &s.state};
        for (size_t i = 0; i < lines.size(); ++i) {
            m_summaryLines[i]->setText(lines[i]->text);
            // A line marked red gets a red text; the others have their stylesheet cleared so that
            // an earlier red does not stay.
            m_summaryLines[i]->setStyleSheet(lines[i]->red ? QStringLiteral("color: red;") : QString());
        }
        // An invalid next-test date leaves the field empty.
        m_nextTestDate->setText(s.nextTestDate.isValid() ? DateText::format(s.nextTestDate) : QString());
        // The box is sized and placed only when it goes from hidden to shown; while it stays open,
        // refresh keeps the position it was dragged to.
        if (m_summary->isHidden()) {
            // Each time it opens, the box starts near the top left of the page.
            // Wide enough for its whole title, too.
            m_summary->adjustSize();
            m_summary->resize(m_summary->size().expandedTo(m_summary->minimumSizeHint()));
            m_summary->move(8, 8);
        }
        // Raised on every refresh while visible, so it stays over the bench's own widgets.
        m_summary->raise();
    }
    m_summary->setVisible(s.visible);
    m_refreshing = false;
}

void BenchPanel::setQuickSelectionEntries(const QStringList &entries)
{
    replaceItems(m_quick, entries);
}

void BenchPanel::setInfobox(const QString &text)
{
    m_infobox->setPlainText(text);
}

void BenchPanel::bindQuickSelection(QuickSelection *quick)
{
    // Each time the quick selection gets focus, its list is filled anew from the quick selection.
    connect(this, &BenchPanel::quickSelectionEntered, this, [this, quick] { setQuickSelectionEntries(quick->entries()); });
    connect(this, &BenchPanel::quickSelectionChosen, this, [this, quick](const QString &text) {
        // The chosen text is turned into a selection row; when no row matches, nothing is
        // selected.
        if (const auto row = quick->choose(text))
            chooseSelectionRow(*row);
    });
}

void BenchPanel::bindModule(TestModuleController *modules)
{
    // The infobox shows the module's address text again after every change of the test module.
    connect(modules, &TestModuleController::changed, this, [this, modules] { setInfobox(modules->moduleAddressText()); });
}
