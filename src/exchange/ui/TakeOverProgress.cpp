#include "exchange/ui/TakeOverProgress.h"

#include "exchange/LegacyTakeOver.h"

#include <QWidget>

TakeOverProgress::TakeOverProgress(LegacyTakeOver &takeOver, QWidget *parent)
    : QObject(parent), m_takeOver(takeOver), m_parent(parent)
{
    connect(&takeOver, &LegacyTakeOver::started, this, &TakeOverProgress::start);
    connect(&takeOver, &LegacyTakeOver::progress, this, &TakeOverProgress::show);
    connect(&takeOver, &LegacyTakeOver::finished, this, &TakeOverProgress::finish);
}

void TakeOverProgress::start(const QString &file)
{
    finish();
    m_dialog = new QProgressDialog(QStringLiteral("%1 wird in das aktuelle Format übernommen …").arg(file),
                                   QStringLiteral("Abbrechen"), 0, 1, m_parent);
    m_dialog->setObjectName(QStringLiteral("uebernahmeFortschritt"));
    m_dialog->setWindowTitle(QStringLiteral("Datei übernehmen"));
    m_dialog->setAccessibleName(QStringLiteral("Datei übernehmen"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(500); // small files are done before it would show
    m_dialog->setValue(0);
    connect(m_dialog, &QProgressDialog::canceled, &m_takeOver, &LegacyTakeOver::cancel);
}

void TakeOverProgress::show(qint64 done, qint64 total)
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

void TakeOverProgress::finish()
{
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = nullptr;
}
