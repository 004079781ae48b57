/*
 * A fixed 16×16 widget that paints its Lamp state as a disc with a black edge: grey for Off,
 * otherwise red, green or blue.
 */
#include "common/ui/StatusLamp.h"

#include <QPainter>

StatusLamp::StatusLamp(const QString &accessibleName, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(accessibleName);
    setFixedSize(16, 16);
}

void StatusLamp::setState(Lamp state)
{
    // An unchanged state skips the repaint.
    if (m_state == state)
        return;
    m_state = state;
    update();
}

void StatusLamp::paintEvent(QPaintEvent *)
{
    QColor colour;
    switch (m_state) {
    case Lamp::Off: colour = QColor(0x80, 0x80, 0x80); break;
    case Lamp::Red: colour = Qt::red; break;
    case Lamp::Green: colour = QColor(0x00, 0xC0, 0x00); break;
    case Lamp::Blue: colour = Qt::blue; break;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    // The inset keeps the 1-pixel antialiased outline inside the 16×16 area, giving a 13×13 disc
    // at (1, 1).
    p.drawEllipse(rect().adjusted(1, 1, -2, -2));
}
