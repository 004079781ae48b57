#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Lets the user move a floating panel with the mouse: pressing the left button on the panel
// itself (or on a child that leaves the mouse to it, such as a label) and moving drags it.
// The panel stays inside its parent. With a grip height, only a press in that many pixels at
// the top (the caption area) starts a drag.
class DragByBody final : public QObject {
    Q_OBJECT
public:
    static void install(QWidget *panel, int gripHeight = 0);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DragByBody(QWidget *panel, int gripHeight);

    QWidget *m_panel;
    int m_gripHeight;
    QPoint m_grip;
    bool m_dragging = false;
};
