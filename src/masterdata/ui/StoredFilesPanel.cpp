/*
 * Holds what the stored-file panels share: the constructor only sets up the group box, and a
 * subclass then calls the make functions in the order of its own layout and finally finish().
 * finish wires every widget to the controller and subscribes to its changed and listReloaded
 * signals. refresh copies the controller's state into the widgets and calls the subclass's
 * refreshOwn, while listReloaded hides the key column and restores the current row before
 * refreshing. m_refreshing marks those updates so that selection signals they raise are not sent
 * back to the controller.
 */
#include "masterdata/ui/StoredFilesPanel.h"

#include "common/ui/DragByBody.h"
#include "common/ui/GridKeys.h"
#include "masterdata/StoredFilesController.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

StoredFilesPanel::StoredFilesPanel(StoredFilesController &controller, const QString &objectName, QSize least, QWidget *parent)
    : QGroupBox(controller.kind().captions.panel, parent), m_controller(controller), m_least(least)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    DragByBody::install(this); // dragged with the mouse by its body
}

QTableView *StoredFilesPanel::makeList(const QString &objectName)
{
    m_list = new QTableView(this);
    letTabLeave(m_list);
    m_list->setObjectName(objectName);
    m_list->setAccessibleName(m_controller.kind().captions.list);
    m_list->setModel(m_controller.model());
    // Rows change only through the sub-panel, so that the file name and the bytes stay together.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row height and the hidden row header keep the list compact; the last column takes the
    // leftover width.
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(20);
    m_list->horizontalHeader()->setStretchLastSection(true);
    return m_list;
}

void StoredFilesPanel::makeButtons(const QString &create, const QString &change, const QString &remove)
{
    // The button texts come from the controller's kind, while the object names come from the
    // caller.
    const auto &captions = m_controller.kind().captions;
    m_create = new QPushButton(captions.create, this);
    m_create->setObjectName(create);
    m_change = new QPushButton(captions.change, this);
    m_change->setObjectName(change);
    m_delete = new QPushButton(captions.remove, this);
    m_delete->setObjectName(remove);
}

QPushButton *StoredFilesPanel::makeCloseButton(const QString &objectName)
{
    m_close = new QPushButton(QStringLiteral("X"), this);
    m_close->setObjectName(objectName);
    // The accessible name joins the panel's caption and " schließen".
    m_close->setAccessibleName(m_controller.kind().captions.panel + QStringLiteral(" schließen"));
    return m_close;
}

QGroupBox *StoredFilesPanel::makeEntry(const QString &entry, const QString &fileName, const QString &description,
                                       const QString &ok, const QString &cancel)
{
    const StoredFileKind &kind = m_controller.kind();
    m_entry = new QGroupBox(kind.captions.createPanel, this);
    m_entry->setObjectName(entry);
    m_fileName = new QLineEdit(m_entry);
    m_fileName->setObjectName(fileName);
    m_fileName->setAccessibleName(kind.captions.fileName);
    // A positive limit lets the user type the name up to that length; a limit of zero or below
    // makes the field read-only.
    if (kind.fileNameLimit > 0)
        m_fileName->setMaxLength(kind.fileNameLimit);
    else
        m_fileName->setReadOnly(true); // always the chosen file's
    m_description = new QLineEdit(m_entry);
    m_description->setObjectName(description);
    m_description->setAccessibleName(QStringLiteral("Beschreibung"));
    m_description->setMaxLength(kind.descriptionLimit);
    m_ok = new QPushButton(QStringLiteral("O K"), m_entry);
    m_ok->setObjectName(ok);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_entry);
    m_cancel->setObjectName(cancel);
    // The sub-panel stays hidden until the controller reports a sub-panel other than None.
    m_entry->hide();
    return m_entry;
}

void StoredFilesPanel::addFields(QFormLayout *form)
{
    form->addRow(m_controller.kind().captions.fileName, m_fileName);
    form->addRow(QStringLiteral("Beschreibung"), m_description);
}

void StoredFilesPanel::finish()
{
    StoredFilesController *c = &m_controller;
    connect(m_create, &QPushButton::clicked, c, &StoredFilesController::startCreate);
    connect(m_change, &QPushButton::clicked, c, &StoredFilesController::startChange);
    connect(m_delete, &QPushButton::clicked, c, &StoredFilesController::remove);
    connect(m_close, &QPushButton::clicked, c, &StoredFilesController::closePanel);
    connect(m_ok, &QPushButton::clicked, c, &StoredFilesController::confirm);
    connect(m_cancel, &QPushButton::clicked, c, &StoredFilesController::cancel);
    // A read-only file name field gets neither connection, so the user can neither edit it nor
    // confirm with Enter in it.
    if (!m_fileName->isReadOnly()) {
        connect(m_fileName, &QLineEdit::textEdited, c, &StoredFilesController::setFileName);
        connect(m_fileName, &QLineEdit::returnPressed, c, &StoredFilesController::confirm);
    }
    connect(m_description, &QLineEdit::textEdited, c, &StoredFilesController::setDescription);
    connect(m_description, &QLineEdit::returnPressed, c, &StoredFilesController::confirm);
    // listReloaded moves the current index itself, which also emits this signal, hence the guard;
    // an invalid index is reported as row -1.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_refreshing)
            m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
    });
    connect(c, &StoredFilesController::changed, this, &StoredFilesPanel::refresh);
    connect(c, &StoredFilesController::listReloaded, this, &StoredFilesPanel::listReloaded);
    // Hiding first means the refresh below sees the panel as opening when the controller already
    // wants it visible, so it is placed and raised.
    hide();
    listReloaded();
    refresh();
}

void StoredFilesPanel::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    // The larger of the size hint and the least size, in each dimension, is clipped to the page: a
    // hint of 300×200 and a least size of 400×150 give 400×200, which a page of 350×500 clips to
    // 350×200.
    const QSize wanted = sizeHint().expandedTo(m_least.isEmpty() ? minimumSizeHint() : m_least);
    resize(qMin(wanted.width(), page->width()), qMin(wanted.height(), page->height()));
    // Opens at the page's top left corner; dragging moves it from there.
    move(0, 0);
}

void StoredFilesPanel::refresh()
{
    m_refreshing = true;
    const StoredFilesController &c = m_controller;
    const auto &captions = c.kind().captions;
    // True only when the controller wants the panel shown while it is still hidden, so placing and
    // raising happen once per opening and a dragged position survives later refreshes.
    const bool opening = c.panelVisible() && !isVisible();
    const auto sub = c.subPanel();
    // In the same way, focus moves into the description only when the sub-panel changes from
    // hidden to shown.
    const bool entryOpening = sub != StoredFilesController::SubPanel::None && m_entry->isHidden();
    m_entry->setVisible(sub != StoredFilesController::SubPanel::None);
    m_entry->setTitle(sub == StoredFilesController::SubPanel::Change ? captions.changePanel : captions.createPanel);
    if (m_fileName->text() != c.fileName())
        m_fileName->setText(c.fileName());
    if (m_description->text() != c.description())
        m_description->setText(c.description());
    m_list->setEnabled(c.listEnabled());
    const bool idle = sub == StoredFilesController::SubPanel::None;
    // While a sub-panel is open none of the three buttons is enabled; change and delete also stay
    // disabled for a protected current row.
    m_create->setEnabled(c.canChange() && idle);
    m_change->setEnabled(c.canChange() && idle && !c.currentIsProtected());
    m_delete->setEnabled(c.canChange() && idle && !c.currentIsProtected());
    // Runs before the panel shows or hides, so the kind's own controls are already up to date when
    // it appears.
    refreshOwn();
    if (opening)
        place();
    setVisible(c.panelVisible());
    // Puts the panel above its sibling widgets on the page.
    if (opening)
        raise();
    if (entryOpening) { // ready to type the description
        m_description->setFocus(Qt::OtherFocusReason);
        m_description->selectAll();
    }
    m_refreshing = false;
}

void StoredFilesPanel::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels only while a sub-panel is open; otherwise the key takes the group box's
    // normal path.
    if (event->key() == Qt::Key_Escape && m_controller.subPanel() != StoredFilesController::SubPanel::None) {
        m_controller.cancel();
        return;
    }
    QGroupBox::keyPressEvent(event);
}

void StoredFilesPanel::listReloaded()
{
    m_refreshing = true;
    // indexOf yields -1 when the model has no key column, and then nothing is hidden.
    const int id = m_controller.model()->record().indexOf(m_controller.kind().key);
    if (id >= 0)
        m_list->setColumnHidden(id, true);
    const int row = m_controller.currentRow();
    // The current cell is in the column after the key column, or in column 0 when there is none: a
    // key at column 0 gives column 1, and -1 gives qMax(0, 0) = 0.
    m_list->setCurrentIndex(row >= 0 ? m_controller.model()->index(row, qMax(0, id + 1)) : QModelIndex());
    m_list->resizeColumnsToContents();
    m_refreshing = false;
    // Runs after the flag is cleared, so the widgets show the controller's state after the reload.
    refresh();
}
