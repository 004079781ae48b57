#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

class QWidget;

// The progress of a long piece of work that runs in the window's thread (taking a file of the
// older format over, copying a server register into a file): a window-modal progress box over
// `parent` while it runs. The box shows only when the work lasts longer than half a second.
class ProgressBox final : public QObject {
    Q_OBJECT
public:
    ProgressBox(QWidget *parent, const QString &objectName, const QString &title);
    // The box while the work runs, else nothing (for tests).
    QProgressDialog *dialog() const { return m_dialog; }

public slots:
    // A new box with `text`; with `cancellable` it has "Abbrechen", which emits cancelled().
    void start(const QString &text, bool cancellable);
    void show(qint64 done, qint64 total);
    void finish();

signals:
    void cancelled();

private:
    QWidget *m_parent;
    QString m_objectName;
    QString m_title;
    QPointer<QProgressDialog> m_dialog;
};
