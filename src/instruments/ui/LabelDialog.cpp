/*
 * Shows a modal choice of label stock and, for sheet stock, the position of the first label, and
 * previews how many sheets or pages the print will take. The combo box holds each catalogue
 * format's name with its key as item data. Every change of format or start position recomputes the
 * spin box range and the preview in formatChanged. Only accept() writes the chosen key and start
 * back to the LabelController, so cancelling leaves it unchanged.
 */
#include "instruments/ui/LabelDialog.h"

#include "instruments/LabelController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

LabelDialog::LabelDialog(LabelController &labels, int count, QWidget *parent)
    : QDialog(parent), m_labels(labels), m_count(count)
{
    setWindowTitle(QStringLiteral("Etiketten drucken"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("labelFormatBox"));
    m_format->setAccessibleName(QStringLiteral("Etikettenformat"));
    if (const LabelCatalogue *catalogue = labels.catalogue())
        for (const LabelFormat &f : catalogue->formats())
            m_format->addItem(f.name, f.key);
    // An unknown stored key gives findData -1, which qMax turns into the first format; an empty
    // list leaves no selection.
    m_format->setCurrentIndex(qMax(0, m_format->findData(labels.formatKey())));
    form->addRow(QStringLiteral("Etikettenformat:"), m_format);
    m_start = new QSpinBox(this);
    m_start->setObjectName(QStringLiteral("labelStartBox"));
    m_start->setAccessibleName(QStringLiteral("Erstes Etikett auf dem Bogen"));
    m_start->setToolTip(QStringLiteral("Für einen angebrochenen Bogen: Etiketten werden zeilenweise von links oben gezählt"));
    form->addRow(QStringLiteral("Erstes Etikett auf dem Bogen:"), m_start);
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("labelPagesLabel"));
    form->addRow(QStringLiteral("Umfang:"), m_pages);
    layout->addLayout(form);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Weiter"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &LabelDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &LabelDialog::reject);
    connect(m_format, &QComboBox::currentIndexChanged, this, &LabelDialog::formatChanged);
    // Both connections are made before the start value is set, so the initial setValue already
    // updates the preview.
    connect(m_start, &QSpinBox::valueChanged, this, &LabelDialog::formatChanged);
    // setValue clamps to the spin box's current range; formatChanged below then narrows it to
    // 1..perPage and clamps again.
    m_start->setValue(labels.start());
    // Called explicitly because setValue emits nothing when the stored start equals the spin box's
    // current value.
    formatChanged();
    // With no formats, formatChanged returned early and there is nothing to store, so "Weiter"
    // stays disabled.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_format->count() > 0);
}

void LabelDialog::formatChanged()
{
    const LabelCatalogue *catalogue = m_labels.catalogue();
    // No catalogue or no matching key leaves range and preview untouched.
    const LabelFormat *f = catalogue ? catalogue->format(m_format->currentData().toString()) : nullptr;
    if (!f)
        return;
    // A tape has no positions to skip.
    m_start->setRange(1, f->perPage());
    m_start->setEnabled(f->perPage() > 1);
    // The page count depends on the start position: skipped positions on the first sheet push
    // labels onto later sheets.
    const int pages = f->pages(m_count, m_start->value());
    m_pages->setText(QStringLiteral("%1 %2 auf %3 %4")
                         .arg(m_count)
                         .arg(m_count == 1 ? QStringLiteral("Etikett") : QStringLiteral("Etiketten"))
                         .arg(pages)
                         .arg(f->perPage() > 1 ? (pages == 1 ? QStringLiteral("Bogen") : QStringLiteral("Bögen"))
                                               : (pages == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten"))));
}

void LabelDialog::accept()
{
    // The key is read from item data, not the displayed name.
    m_labels.setFormatKey(m_format->currentData().toString());
    m_labels.setStart(m_start->value());
    QDialog::accept();
}
