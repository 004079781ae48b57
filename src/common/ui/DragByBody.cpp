/*
 * An event filter parented to its panel, so it is deleted with the panel, turns left-button
 * presses on the panel into drags. The press records the grab point, each move keeps that point
 * under the cursor, and the release ends the drag.
 */
#include "common/ui/DragByBody.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

void DragByBody::install(QWidget *panel, int gripHeight)
{
    panel->installEventFilter(new DragByBody(panel, gripHeight));
}

DragByBody::DragByBody(QWidget *panel, int gripHeight) : QObject(panel), m_panel(panel), m_gripHeight(gripHeight) {}

bool DragByBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panel)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // With no grip height any y counts; with 20, only presses above y = 20 start a drag.
        m_dragging = mouse->button() == Qt::LeftButton && (m_gripHeight <= 0 || at.y() < m_gripHeight);
        m_grip = at;
        return m_dragging;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_dragging || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Example: grab point (10, 5) and cursor at (110, 55) in the parent put the panel at (100,
        // 50).
        const QPoint wanted = m_panel->mapToParent(mouse->position().toPoint()) - m_grip;
        const QWidget *parent = m_panel->parentWidget();
        const QPoint limit = parent ? QPoint(qMax(0, parent->width() - m_panel->width()), qMax(0, parent->height() - m_panel->height()))
                                    : wanted;
        m_panel->move(qBound(0, wanted.x(), limit.x()), qBound(0, wanted.y(), limit.y()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}
