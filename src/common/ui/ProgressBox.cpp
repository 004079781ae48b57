#include "common/ui/ProgressBox.h"

#include <QWidget>

ProgressBox::ProgressBox(QWidget *parent, const QString &objectName, const QString &title)
    : QObject(parent), m_parent(parent), m_objectName(objectName), m_title(title)
{
}

void ProgressBox::start(const QString &text, bool cancellable)
{
    finish();
    m_dialog = new QProgressDialog(text, cancellable ? QStringLiteral("Abbrechen") : QString(), 0, 1, m_parent);
    m_dialog->setObjectName(m_objectName);
    m_dialog->setWindowTitle(m_title);
    m_dialog->setAccessibleName(m_title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(500); // short work is done before it would show
    if (!cancellable)
        m_dialog->setCancelButton(nullptr);
    m_dialog->setValue(0);
    if (cancellable)
        connect(m_dialog, &QProgressDialog::canceled, this, &ProgressBox::cancelled);
}

void ProgressBox::show(qint64 done, qint64 total)
{
    if (!m_dialog)
        return;
    // A progress box counts in int; rows are scaled to per mille.
    const int maximum = 1000;
    if (m_dialog->maximum() != maximum)
        m_dialog->setMaximum(maximum);
    // setValue lets events through while the box is modal, so it repaints and can be cancelled.
    m_dialog->setValue(total > 0 ? int(done * maximum / total) : 0);
}

void ProgressBox::finish()
{
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = nullptr;
}
