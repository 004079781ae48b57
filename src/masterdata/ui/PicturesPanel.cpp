/*
 * Builds the picture panel of the stored-files family. The base class makes the list, the
 * create/replace/delete buttons, the close button and the entry sub-panel through its make*
 * helpers, and this constructor places them beside a picture view and the save-format choice. User
 * actions go straight to PicturesController. refreshOwn then copies the controller's copy
 * permission, format and image back into the widgets. finish() is called last, after every widget
 * made by the base helpers has been placed and connected.
 */
#include "masterdata/ui/PicturesPanel.h"

#include "common/ui/PictureView.h"
#include "masterdata/PicturesController.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

PicturesPanel::PicturesPanel(PicturesController &controller, QWidget *parent)
    : StoredFilesPanel(controller, QStringLiteral("picturesPanel"), QSize(), parent), m_controller(controller)
{
    // The panel splits into two equal halves, each with stretch 1: the picture on the left, the
    // list and editing on the right.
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
    // Max650 stays checked until refreshOwn sets the controller's format. The button group makes
    // the two radio buttons exclusive.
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
    QPushButton *close = makeCloseButton(QStringLiteral("closePicturesButton"));
    close->setFixedWidth(28);
    top->addWidget(close);
    right->addLayout(top);
    QTableView *list = makeList(QStringLiteral("pictureList"));
    list->setMinimumSize(300, 140);
    right->addWidget(list, 1);
    makeButtons(QStringLiteral("createPictureButton"), QStringLiteral("replacePictureButton"),
                QStringLiteral("deletePictureButton"));
    m_copy = new QPushButton(QStringLiteral("Bild in die Zwischenablage kopieren"), this);
    m_copy->setObjectName(QStringLiteral("copyPictureButton"));
    auto *buttons = new QGridLayout;
    buttons->addWidget(createButton(), 0, 0);
    buttons->addWidget(changeButton(), 0, 1);
    buttons->addWidget(deleteButton(), 0, 2);
    // The copy button spans all three columns of the second row, under create, replace and delete.
    buttons->addWidget(m_copy, 1, 0, 1, 3);
    right->addLayout(buttons);

    QGroupBox *entry = makeEntry(QStringLiteral("pictureEntryPanel"), QStringLiteral("pictureFileName"),
                                 QStringLiteral("pictureDescription"), QStringLiteral("pictureOkButton"),
                                 QStringLiteral("pictureCancelButton"));
    auto *form = new QFormLayout(entry);
    addFields(form);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addStretch();
    entryButtons->addWidget(okButton());
    entryButtons->addWidget(cancelButton());
    form->addRow(entryButtons);
    right->addWidget(entry);
    layout->addLayout(right, 1);

    connect(m_copy, &QPushButton::clicked, &m_controller, &PicturesController::copyToClipboard);
    // Only m_original is watched. In the exclusive group, checking either button flips m_original,
    // so on = true means Original and on = false means Max650. The refreshing() check keeps the
    // setChecked calls in refreshOwn from being written back to the controller as a user choice.
    connect(m_original, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing())
            m_controller.setFormat(on ? PicturesController::Format::Original : PicturesController::Format::Max650);
    });
    finish();
}

void PicturesPanel::refreshOwn()
{
    const PicturesController &c = m_controller;
    m_copy->setEnabled(c.copyEnabled());
    m_original->setChecked(c.format() == PicturesController::Format::Original);
    m_reduced->setChecked(c.format() == PicturesController::Format::Max650);
    // Without a picture the view's place stays, empty.
    m_view->setImage(c.view());
}
