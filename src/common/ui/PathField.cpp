/*
 * A read-only line edit that turns a left click, F4 or Alt+Down into chooseRequested(), so the
 * owner can open its chooser, and turns dropped local files into filesDropped(). Drops stay off
 * until setDropEnabled(true).
 */
#include "common/ui/PathField.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

PathField::PathField(const QString &accessibleName, QWidget *parent) : QLineEdit(parent)
{
    setAccessibleName(accessibleName);
    // Read-only, so the text changes only through the program; the pointing cursor shows that a
    // click opens the chooser.
    setReadOnly(true);
    setAcceptDrops(false);
    setCursor(Qt::PointingHandCursor);
}

void PathField::setBackground(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

QColor PathField::background() const
{
    return palette().color(QPalette::Base);
}

void PathField::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first so focus and cursor placement work as usual; only the left
    // button asks for the chooser.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit chooseRequested();
}

void PathField::keyPressEvent(QKeyEvent *event)
{
    // These keys open the chooser and are consumed, so the line edit never sees them.
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        emit chooseRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PathField::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PathField::dropEvent(QDropEvent *event)
{
    QStringList paths;
    // Only local files are kept and other URLs are skipped, so the list can be empty while the
    // drop is still accepted and signalled.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    emit filesDropped(paths);
}
