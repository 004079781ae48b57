/*
 * A floating group box for entering the current instrument in the scrap list, with its state held
 * by a ScrapController. refresh runs on the controller's changed signal and shows or hides the
 * panel according to panelOpen. Only on opening does it load the fields from the controller and
 * place the panel. The scrap button writes the edited date, reason and action into the controller
 * and then calls scrap; cancel calls closePanel. The panel starts hidden.
 */
#include "instruments/ui/ScrapPanel.h"

#include "common/ui/DragByBody.h"
#include "instruments/ScrapController.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ScrapPanel::ScrapPanel(QWidget *parent) : QGroupBox(QStringLiteral("Verschrotten   "), parent)
{
    setObjectName(QStringLiteral("scrapPanel"));
    setAutoFillBackground(true);
    DragByBody::install(this, 24); // dragged by its caption area
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("<b>Werkzeug in die Verschrottungsliste eintragen</b>"), this));
    m_identifier = new QLineEdit(this);
    // Read-only, and filled from the controller only when the panel opens.
    m_identifier->setReadOnly(true);
    m_identifier->setAccessibleName(QStringLiteral("Kennung"));
    m_identifier->setStyleSheet(QStringLiteral("background-color: #FFFF00;"));
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setAccessibleName(QStringLiteral("Verschrottet am"));
    m_reason = new QComboBox(this);
    m_reason->setEditable(true);
    m_reason->addItems(ScrapController::reasons());
    // The editable combos accept free text. The line edit's max length cuts both typed and
    // programmatically set text to ReasonWidth characters (ActionWidth for the action combo
    // below).
    m_reason->lineEdit()->setMaxLength(ScrapController::ReasonWidth);
    m_reason->setAccessibleName(QStringLiteral("Ursache"));
    m_action = new QComboBox(this);
    m_action->setEditable(true);
    m_action->addItems(ScrapController::actions());
    m_action->lineEdit()->setMaxLength(ScrapController::ActionWidth);
    m_action->setAccessibleName(QStringLiteral("Vorgang"));
    form->addRow(QStringLiteral("Kennung"), m_identifier);
    form->addRow(QStringLiteral("Verschrottet am"), m_date);
    form->addRow(QStringLiteral("Ursache"), m_reason);
    form->addRow(QStringLiteral("Vorgang "), m_action);
    auto *buttons = new QHBoxLayout;
    m_scrap = new QPushButton(QStringLiteral("Verschrotten"), this);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_scrap->setObjectName(QStringLiteral("scrapConfirmButton"));
    m_cancel->setObjectName(QStringLiteral("scrapCancelButton"));
    buttons->addStretch();
    buttons->addWidget(m_scrap);
    buttons->addWidget(m_cancel);
    form->addRow(buttons);
    setMinimumWidth(340);
    // The panel stays hidden until refresh finds the panel open.
    hide();
}

void ScrapPanel::bind(ScrapController *controller)
{
    m_controller = controller;
    connect(controller, &ScrapController::changed, this, &ScrapPanel::refresh);
    // The setters run before scrap, so scrap works with the values on screen; edits reach the
    // controller only on this click.
    connect(m_scrap, &QPushButton::clicked, this, [this] {
        m_controller->setDate(m_date->date());
        m_controller->setReason(m_reason->currentText());
        m_controller->setAction(m_action->currentText());
        m_controller->scrap();
    });
    // Cancel goes straight to the controller. The panel itself hides only through refresh.
    connect(m_cancel, &QPushButton::clicked, controller, &ScrapController::closePanel);
}

void ScrapPanel::refresh()
{
    const bool open = m_controller->panelOpen();
    // Loading only on the change from hidden to open means a changed signal while the panel is
    // open does not overwrite what the user has typed.
    if (open && !isVisible()) {
        m_identifier->setText(m_controller->identifier());
        m_date->setDate(m_controller->date());
        m_reason->setCurrentText(m_controller->reason());
        m_action->setCurrentText(m_controller->action());
        // The panel floats over the page without a layout: it takes its own size, and stays
        // inside the page however small the window is.
        adjustSize();
        // The x position is bounded by 0 and page width minus panel width, and likewise for y. For
        // example, a 600x400 page with a 340x200 panel gives x = min(280, 260) = 260 and y = 128.
        // If the page is smaller than the panel, qMax makes the upper bound 0, which puts the
        // panel at 0.
        QPoint at(280, 128);
        if (const QWidget *page = parentWidget()) {
            at.setX(qBound(0, at.x(), qMax(0, page->width() - width())));
            at.setY(qBound(0, at.y(), qMax(0, page->height() - height())));
        }
        move(at);
        // raise lifts the panel above its sibling widgets on the page.
        raise();
    }
    setVisible(open);
}
