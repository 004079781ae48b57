#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

class LegacyTakeOver;
class QWidget;

// Shows the progress of taking a file of the older format over: a window-modal progress box
// over `parent` while the copy is written, whose "Abbrechen" stops it.
class TakeOverProgress final : public QObject {
    Q_OBJECT
public:
    TakeOverProgress(LegacyTakeOver &takeOver, QWidget *parent);
    // The box while a conversion runs, else nothing (for tests).
    QProgressDialog *dialog() const { return m_dialog; }

private:
    void start(const QString &file);
    void show(qint64 done, qint64 total);
    void finish();

    LegacyTakeOver &m_takeOver;
    QWidget *m_parent;
    QPointer<QProgressDialog> m_dialog;
};
