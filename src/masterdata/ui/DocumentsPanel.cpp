#include "masterdata/ui/DocumentsPanel.h"

#include "common/ui/DragByBody.h"
#include "masterdata/DocumentsController.h"
#include "common/ui/GridKeys.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentsPanel::DocumentsPanel(DocumentsController &controller, QWidget *parent)
    : QGroupBox(QStringLiteral("Dokumente/Daten"), parent), m_controller(controller)
{
    setObjectName(QStringLiteral("documentsPanel"));
    setAutoFillBackground(true);
    DragByBody::install(this); // dragged with the mouse by its body

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_list = new QTableView(this);
    letTabLeave(m_list);
    m_list->setObjectName(QStringLiteral("documentList"));
    m_list->setAccessibleName(QStringLiteral("Dokumente"));
    m_list->setModel(m_controller.model());
    // Rows change only through "Ändern", so that the file name and the bytes stay together.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(20);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumHeight(110);
    top->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    m_create = new QPushButton(QStringLiteral("Anlegen"), this);
    m_create->setObjectName(QStringLiteral("createDocumentButton"));
    m_change = new QPushButton(QStringLiteral("Ändern"), this);
    m_change->setObjectName(QStringLiteral("changeDocumentButton"));
    m_delete = new QPushButton(QStringLiteral("Löschen"), this);
    m_delete->setObjectName(QStringLiteral("deleteDocumentButton"));
    m_close = new QPushButton(QStringLiteral("X"), this);
    m_close->setObjectName(QStringLiteral("closeDocumentsButton"));
    m_close->setAccessibleName(QStringLiteral("Dokumente/Daten schließen"));
    for (QPushButton *b : {m_close, m_create, m_change, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top, 1);

    m_entry = new QGroupBox(QStringLiteral("TEXT ANLEGEN"), this);
    m_entry->setObjectName(QStringLiteral("documentEntryPanel"));
    auto *entry = new QHBoxLayout(m_entry);
    auto *form = new QFormLayout;
    m_fileName = new QLineEdit(m_entry);
    m_fileName->setObjectName(QStringLiteral("documentFileName"));
    m_fileName->setAccessibleName(QStringLiteral("Textdateiname"));
    m_fileName->setMaxLength(m_controller.kind().fileNameLimit);
    m_description = new QLineEdit(m_entry);
    m_description->setObjectName(QStringLiteral("documentDescription"));
    m_description->setAccessibleName(QStringLiteral("Beschreibung"));
    m_description->setMaxLength(m_controller.kind().descriptionLimit);
    form->addRow(QStringLiteral("Textdateiname"), m_fileName);
    form->addRow(QStringLiteral("Beschreibung"), m_description);
    entry->addLayout(form, 1);
    auto *entryButtons = new QVBoxLayout;
    m_ok = new QPushButton(QStringLiteral("O K"), m_entry);
    m_ok->setObjectName(QStringLiteral("documentOkButton"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_entry);
    m_cancel->setObjectName(QStringLiteral("documentCancelButton"));
    m_choose = new QPushButton(QStringLiteral("Textauswahlen"), m_entry);
    m_choose->setObjectName(QStringLiteral("chooseDocumentButton"));
    entryButtons->addWidget(m_ok);
    entryButtons->addWidget(m_cancel);
    entryButtons->addWidget(m_choose);
    entry->addLayout(entryButtons);
    m_entry->hide();
    layout->addWidget(m_entry);

    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("documentView"));
    m_view->setAccessibleName(QStringLiteral("Dokument"));
    m_view->setReadOnly(true);
    m_view->setMinimumHeight(160);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_open = new QAction(QStringLiteral("Dokument extern öffnen"), this);
    m_open->setObjectName(QStringLiteral("openDocumentAction"));
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = m_view->createStandardContextMenu(pos);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->insertAction(menu->actions().value(0), m_open);
        menu->insertSeparator(menu->actions().value(1));
        menu->popup(m_view->viewport()->mapToGlobal(pos));
    });
    layout->addWidget(m_view, 2);

    connect(m_open, &QAction::triggered, &m_controller, &DocumentsController::openExternally);
    connect(m_create, &QPushButton::clicked, &m_controller, &DocumentsController::startCreate);
    connect(m_change, &QPushButton::clicked, &m_controller, &DocumentsController::startChange);
    connect(m_delete, &QPushButton::clicked, &m_controller, &DocumentsController::remove);
    connect(m_close, &QPushButton::clicked, &m_controller, &DocumentsController::closePanel);
    connect(m_ok, &QPushButton::clicked, &m_controller, &DocumentsController::confirm);
    connect(m_cancel, &QPushButton::clicked, &m_controller, &DocumentsController::cancel);
    connect(m_choose, &QPushButton::clicked, &m_controller, &DocumentsController::chooseFile);
    connect(m_fileName, &QLineEdit::textEdited, &m_controller, &DocumentsController::setFileName);
    connect(m_description, &QLineEdit::textEdited, &m_controller, &DocumentsController::setDescription);
    // Enter in either field is "O K"; Escape anywhere in the panel is "Abbrechen" (below).
    connect(m_fileName, &QLineEdit::returnPressed, &m_controller, &DocumentsController::confirm);
    connect(m_description, &QLineEdit::returnPressed, &m_controller, &DocumentsController::confirm);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_refreshing)
            m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
    });
    connect(&m_controller, &DocumentsController::changed, this, &DocumentsPanel::refresh);
    connect(&m_controller, &DocumentsController::listReloaded, this, &DocumentsPanel::listReloaded);
    hide();
    listReloaded();
    refresh();
}

void DocumentsPanel::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    const QSize wanted = sizeHint().expandedTo(QSize(560, 460));
    resize(qMin(wanted.width(), page->width()), qMin(wanted.height(), page->height()));
    move(0, 0);
}

void DocumentsPanel::refresh()
{
    m_refreshing = true;
    const DocumentsController &c = m_controller;
    const bool opening = c.panelVisible() && !isVisible();
    const auto sub = c.subPanel();
    const bool entryOpening = sub != DocumentsController::SubPanel::None && m_entry->isHidden();
    m_entry->setVisible(sub != DocumentsController::SubPanel::None);
    m_entry->setTitle(sub == DocumentsController::SubPanel::Change ? QStringLiteral("TEXT ÄNDERN") : QStringLiteral("TEXT ANLEGEN"));
    m_choose->setVisible(sub == DocumentsController::SubPanel::Change);
    if (m_fileName->text() != c.fileName())
        m_fileName->setText(c.fileName());
    if (m_description->text() != c.description())
        m_description->setText(c.description());
    const bool idle = sub == DocumentsController::SubPanel::None;
    const bool current = c.currentId() >= 0;
    m_create->setEnabled(c.canChange() && idle);
    m_change->setEnabled(c.canChange() && idle && current);
    m_delete->setEnabled(c.canChange() && idle && current);
    m_open->setEnabled(current);
    // The text is set only when it changed, so that the reader keeps his place.
    const auto &view = c.view();
    if (view.text != m_shownText || view.kind != m_shownKind) {
        m_shownText = view.text;
        m_shownKind = view.kind;
        if (view.kind == DocumentText::Kind::Html)
            m_view->setHtml(view.text);
        else
            m_view->setPlainText(view.text);
    }
    if (opening)
        place();
    setVisible(c.panelVisible());
    if (opening)
        raise();
    if (entryOpening) { // ready to type the description
        m_description->setFocus(Qt::OtherFocusReason);
        m_description->selectAll();
    }
    m_refreshing = false;
}

void DocumentsPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_controller.subPanel() != DocumentsController::SubPanel::None) {
        m_controller.cancel();
        return;
    }
    QGroupBox::keyPressEvent(event);
}

void DocumentsPanel::listReloaded()
{
    m_refreshing = true;
    const int id = m_controller.model()->record().indexOf(QStringLiteral("ID_Dokumente"));
    if (id >= 0)
        m_list->setColumnHidden(id, true);
    const int row = m_controller.currentRow();
    m_list->setCurrentIndex(row >= 0 ? m_controller.model()->index(row, qMax(0, id + 1)) : QModelIndex());
    m_list->resizeColumnsToContents();
    m_refreshing = false;
    refresh();
}
