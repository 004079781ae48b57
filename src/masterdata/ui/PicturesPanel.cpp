#include "masterdata/ui/PicturesPanel.h"

#include "common/ui/DragByBody.h"
#include "common/ui/PictureView.h"
#include "masterdata/PicturesController.h"
#include "common/ui/GridKeys.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

PicturesPanel::PicturesPanel(PicturesController &controller, QWidget *parent)
    : QGroupBox(QStringLiteral("Bildinfo"), parent), m_controller(controller)
{
    setObjectName(QStringLiteral("picturesPanel"));
    setAutoFillBackground(true);
    DragByBody::install(this); // dragged with the mouse by its body

    auto *layout = new QHBoxLayout(this);

    // Left: the picture and the notes.
    auto *left = new QVBoxLayout;
    m_view = new PictureView(QStringLiteral("Bild"), this);
    m_view->setObjectName(QStringLiteral("pictureView"));
    m_view->setMinimumSize(300, 240);
    left->addWidget(m_view, 1);
    auto *note = new QLabel(QStringLiteral("Verwenden Sie ein kleines Bildformat\ndie Datenbank wird sonst sehr groß "), this);
    left->addWidget(note);
    auto *format = new QGroupBox(QStringLiteral("Bildformat Speichern"), this);
    auto *formatLayout = new QVBoxLayout(format);
    m_original = new QRadioButton(QStringLiteral("Originalformat"), format);
    m_original->setObjectName(QStringLiteral("originalFormat"));
    m_reduced = new QRadioButton(QStringLiteral("Max. 650 X H"), format);
    m_reduced->setObjectName(QStringLiteral("reducedFormat"));
    m_reduced->setChecked(true);
    auto *formats = new QButtonGroup(format);
    formats->addButton(m_original);
    formats->addButton(m_reduced);
    formatLayout->addWidget(m_original);
    formatLayout->addWidget(m_reduced);
    left->addWidget(format);
    layout->addLayout(left, 1);

    // Right: the list, the buttons and the sub-panel.
    auto *right = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addStretch();
    m_close = new QPushButton(QStringLiteral("X"), this);
    m_close->setObjectName(QStringLiteral("closePicturesButton"));
    m_close->setAccessibleName(QStringLiteral("Bildinfo schließen"));
    m_close->setFixedWidth(28);
    top->addWidget(m_close);
    right->addLayout(top);
    m_list = new QTableView(this);
    letTabLeave(m_list);
    m_list->setObjectName(QStringLiteral("pictureList"));
    m_list->setAccessibleName(QStringLiteral("Bilder"));
    m_list->setModel(m_controller.model());
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(20);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumSize(300, 140);
    right->addWidget(m_list, 1);
    auto *buttons = new QGridLayout;
    m_create = new QPushButton(QStringLiteral("Bild  anlegen"), this);
    m_create->setObjectName(QStringLiteral("createPictureButton"));
    m_replace = new QPushButton(QStringLiteral("Bild ändern "), this);
    m_replace->setObjectName(QStringLiteral("replacePictureButton"));
    m_delete = new QPushButton(QStringLiteral("Bild löschen"), this);
    m_delete->setObjectName(QStringLiteral("deletePictureButton"));
    m_copy = new QPushButton(QStringLiteral("Bild in die Zwischenablage kopieren"), this);
    m_copy->setObjectName(QStringLiteral("copyPictureButton"));
    buttons->addWidget(m_create, 0, 0);
    buttons->addWidget(m_replace, 0, 1);
    buttons->addWidget(m_delete, 0, 2);
    buttons->addWidget(m_copy, 1, 0, 1, 3);
    right->addLayout(buttons);

    m_entry = new QGroupBox(QStringLiteral("Bild neu anlegen"), this);
    m_entry->setObjectName(QStringLiteral("pictureEntryPanel"));
    auto *form = new QFormLayout(m_entry);
    m_fileName = new QLineEdit(m_entry);
    m_fileName->setObjectName(QStringLiteral("pictureFileName"));
    m_fileName->setAccessibleName(QStringLiteral("Dateiname"));
    m_fileName->setReadOnly(true);
    m_description = new QLineEdit(m_entry);
    m_description->setObjectName(QStringLiteral("pictureDescription"));
    m_description->setAccessibleName(QStringLiteral("Beschreibung"));
    m_description->setMaxLength(m_controller.kind().descriptionLimit);
    form->addRow(QStringLiteral("Dateiname"), m_fileName);
    form->addRow(QStringLiteral("Beschreibung"), m_description);
    auto *entryButtons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("O K"), m_entry);
    m_ok->setObjectName(QStringLiteral("pictureOkButton"));
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), m_entry);
    m_cancel->setObjectName(QStringLiteral("pictureCancelButton"));
    entryButtons->addStretch();
    entryButtons->addWidget(m_ok);
    entryButtons->addWidget(m_cancel);
    form->addRow(entryButtons);
    m_entry->hide();
    right->addWidget(m_entry);
    layout->addLayout(right, 1);

    connect(m_create, &QPushButton::clicked, &m_controller, &PicturesController::startCreate);
    connect(m_replace, &QPushButton::clicked, &m_controller, &PicturesController::startChange);
    connect(m_delete, &QPushButton::clicked, &m_controller, &PicturesController::remove);
    connect(m_close, &QPushButton::clicked, &m_controller, &PicturesController::closePanel);
    connect(m_copy, &QPushButton::clicked, &m_controller, &PicturesController::copyToClipboard);
    connect(m_ok, &QPushButton::clicked, &m_controller, &PicturesController::confirm);
    connect(m_cancel, &QPushButton::clicked, &m_controller, &PicturesController::cancel);
    connect(m_original, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_controller.setFormat(on ? PicturesController::Format::Original : PicturesController::Format::Max650);
    });
    connect(m_description, &QLineEdit::textEdited, &m_controller, &PicturesController::setDescription);
    // Enter in "Beschreibung" is "O K"; Escape anywhere in the panel is "Abbrechen" (below).
    connect(m_description, &QLineEdit::returnPressed, &m_controller, &PicturesController::confirm);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_refreshing)
            m_controller.setCurrentRow(current.isValid() ? current.row() : -1);
    });
    connect(&m_controller, &PicturesController::changed, this, &PicturesPanel::refresh);
    connect(&m_controller, &PicturesController::listReloaded, this, &PicturesPanel::listReloaded);
    hide();
    listReloaded();
    refresh();
}

void PicturesPanel::place()
{
    QWidget *page = parentWidget();
    if (!page)
        return;
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    resize(qMin(wanted.width(), page->width()), qMin(wanted.height(), page->height()));
    move(0, 0);
}

void PicturesPanel::refresh()
{
    m_refreshing = true;
    const PicturesController &c = m_controller;
    const bool opening = c.panelVisible() && !isVisible();
    const auto sub = c.subPanel();
    const bool entryOpening = sub != PicturesController::SubPanel::None && m_entry->isHidden();
    m_entry->setVisible(sub != PicturesController::SubPanel::None);
    m_entry->setTitle(sub == PicturesController::SubPanel::Change ? QStringLiteral("Bild ersetzen") : QStringLiteral("Bild neu anlegen"));
    if (m_fileName->text() != c.fileName())
        m_fileName->setText(c.fileName());
    if (m_description->text() != c.description())
        m_description->setText(c.description());
    m_list->setEnabled(c.listEnabled());
    const bool idle = sub == PicturesController::SubPanel::None;
    const bool placeholder = c.currentIsProtected();
    m_create->setEnabled(c.canChange() && idle);
    m_replace->setEnabled(c.canChange() && idle && !placeholder);
    m_delete->setEnabled(c.canChange() && idle && !placeholder);
    m_copy->setEnabled(c.copyEnabled());
    m_original->setChecked(c.format() == PicturesController::Format::Original);
    m_reduced->setChecked(c.format() == PicturesController::Format::Max650);
    // Without a picture the view's place stays, empty.
    m_view->setImage(c.view());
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

void PicturesPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_controller.subPanel() != PicturesController::SubPanel::None) {
        m_controller.cancel();
        return;
    }
    QGroupBox::keyPressEvent(event);
}

void PicturesPanel::listReloaded()
{
    m_refreshing = true;
    const int id = m_controller.model()->record().indexOf(QStringLiteral("ID_Bilder"));
    if (id >= 0)
        m_list->setColumnHidden(id, true);
    const int row = m_controller.currentRow();
    m_list->setCurrentIndex(row >= 0 ? m_controller.model()->index(row, qMax(0, id + 1)) : QModelIndex());
    m_list->resizeColumnsToContents();
    m_refreshing = false;
    refresh();
}
