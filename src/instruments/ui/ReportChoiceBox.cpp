/*
 * Shows the report names of the PrintController in a list, with two labels taken from the
 * CurrentSelection. A click or Enter on a name hands it back through chooseReport. bind stores
 * both objects, subscribes refresh to the controller's changed and the selection's built signals,
 * and fills the box at once. refresh dereferences both pointers without a check, so it runs only
 * from bind on.
 */
#include "instruments/ui/ReportChoiceBox.h"

#include "instruments/CurrentSelection.h"
#include "instruments/PrintController.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ReportChoiceBox::ReportChoiceBox(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("reportHint"));
    m_selectionText = new QLabel(this);
    m_selectionText->setObjectName(QStringLiteral("reportSelectionText"));
    m_selectionText->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_hint);
    top->addWidget(m_selectionText);
    top->addStretch();
    layout->addLayout(top);
    auto *caption = new QLabel(QStringLiteral("Druckauswahl"), this);
    layout->addWidget(caption);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("reportList"));
    m_list->setAccessibleName(QStringLiteral("Druckauswahl"));
    m_list->setToolTip(QStringLiteral("Bericht anklicken"));
    m_list->setMinimumHeight(60);
    // The filter catches Enter in the list; see eventFilter.
    m_list->installEventFilter(this);
    caption->setBuddy(m_list);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, &ReportChoiceBox::choose);
}

void ReportChoiceBox::bind(PrintController *controller, CurrentSelection *selection)
{
    m_controller = controller;
    m_selection = selection;
    connect(controller, &PrintController::changed, this, &ReportChoiceBox::refresh);
    connect(selection, &CurrentSelection::built, this, &ReportChoiceBox::refresh);
    // Refreshing at once fills the list before either signal fires.
    refresh();
}

void ReportChoiceBox::refresh()
{
    m_hint->setText(m_selection->reportChoiceLabel());
    m_selectionText->setText(m_selection->reportChoiceText());
    // Item texts are compared with the controller's names, and the list is rebuilt only when they
    // differ. For example, shown {A, B} against names {A, B} keeps the list and its current row;
    // names {A, B, C} clear it and add three items.
    const QStringList names = m_controller->reportNames();
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown << m_list->item(i)->text();
    if (shown != names) {
        m_list->clear();
        m_list->addItems(names);
    }
}

void ReportChoiceBox::choose(QListWidgetItem *item)
{
    // A null item or a box not yet bound does nothing.
    if (item && m_controller)
        m_controller->chooseReport(item->text());
}

bool ReportChoiceBox::eventFilter(QObject *watched, QEvent *event)
{
    // The keyboard chooses the current report with Enter, as a click does.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            choose(m_list->currentItem());
            // Returning true consumes the key, so the list's own Enter handling does not also run.
            // With no current item the event goes on to the default handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
