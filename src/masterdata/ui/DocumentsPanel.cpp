/*
 * Lays out the documents panel from the StoredFilesPanel building blocks. A list sits with its
 * buttons in a column, an entry group holds the fields plus OK, Cancel and "Textauswahlen", and a
 * read-only text view sits below. Buttons and the context-menu action call DocumentsController
 * directly. refreshOwn() then copies the controller's sub-panel, current id and view text into the
 * widgets, and finish() runs only after every widget has been built.
 */
#include "masterdata/ui/DocumentsPanel.h"

#include "masterdata/DocumentsController.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentsPanel::DocumentsPanel(DocumentsController &controller, QWidget *parent)
    : StoredFilesPanel(controller, QStringLiteral("documentsPanel"), QSize(560, 460), parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QTableView *list = makeList(QStringLiteral("documentList"));
    list->setMinimumHeight(110);
    top->addWidget(list, 1);
    makeButtons(QStringLiteral("createDocumentButton"), QStringLiteral("changeDocumentButton"),
                QStringLiteral("deleteDocumentButton"));
    makeCloseButton(QStringLiteral("closeDocumentsButton"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {closeButton(), createButton(), changeButton(), deleteButton()})
        buttons->addWidget(b);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top, 1);

    QGroupBox *entry = makeEntry(QStringLiteral("documentEntryPanel"), QStringLiteral("documentFileName"),
                                 QStringLiteral("documentDescription"), QStringLiteral("documentOkButton"),
                                 QStringLiteral("documentCancelButton"));
    auto *entryLayout = new QHBoxLayout(entry);
    auto *form = new QFormLayout;
    addFields(form);
    entryLayout->addLayout(form, 1);
    m_choose = new QPushButton(QStringLiteral("Textauswahlen"), entry);
    m_choose->setObjectName(QStringLiteral("chooseDocumentButton"));
    auto *entryButtons = new QVBoxLayout;
    entryButtons->addWidget(okButton());
    entryButtons->addWidget(cancelButton());
    entryButtons->addWidget(m_choose);
    entryLayout->addLayout(entryButtons);
    layout->addWidget(entry);

    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("documentView"));
    m_view->setAccessibleName(QStringLiteral("Dokument"));
    m_view->setReadOnly(true);
    m_view->setMinimumHeight(160);
    // With CustomContextMenu, a right-click emits customContextMenuRequested instead of showing
    // the default menu, so the lambda below can add the open action to the standard one.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_open = new QAction(QStringLiteral("Dokument extern öffnen"), this);
    m_open->setObjectName(QStringLiteral("openDocumentAction"));
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = m_view->createStandardContextMenu(pos);
        // The caller owns the menu returned by createStandardContextMenu, so it deletes itself
        // when closed rather than piling up one menu per right-click.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The open action goes before the first standard entry; value(0) is null on an empty menu,
        // in which case insertAction appends. The separator then goes before index 1, directly
        // after the open action.
        menu->insertAction(menu->actions().value(0), m_open);
        menu->insertSeparator(menu->actions().value(1));
        menu->popup(m_view->viewport()->mapToGlobal(pos));
    });
    // Stretch 2 here against 1 for the list row gives the view twice the spare height.
    layout->addWidget(m_view, 2);

    connect(m_open, &QAction::triggered, &m_controller, &DocumentsController::openExternally);
    connect(m_choose, &QPushButton::clicked, &m_controller, &DocumentsController::chooseFile);
    finish();
}

void DocumentsPanel::refreshOwn()
{
    const DocumentsController &c = m_controller;
    // "Textauswahlen" shows only while the change sub-panel is open.
    m_choose->setVisible(c.subPanel() == DocumentsController::SubPanel::Change);
    // A negative id means no document is current, so there is nothing to open outside.
    m_open->setEnabled(c.currentId() >= 0);
    // The text is set only when it changed, so that the reader keeps his place.
    const auto &view = c.view();
    // The kind is compared too, because the same text switched between HTML and plain must be
    // rendered again.
    if (view.text != m_shownText || view.kind != m_shownKind) {
        m_shownText = view.text;
        m_shownKind = view.kind;
        if (view.kind == DocumentText::Kind::Html)
            m_view->setHtml(view.text);
        else
            m_view->setPlainText(view.text);
    }
}
