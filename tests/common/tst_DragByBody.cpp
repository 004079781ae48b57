/*
 * Checks that DragByBody lets a child widget be moved by pressing and dragging on it. Each row
 * installs it on a 100x100 panel at 50,50 inside a 400x400 parent, using the row's grip height. It
 * then sends a left press, one move and a release as direct events. The panel's position is
 * compared after the drag and again after a later hover.
 */
#include "common/ui/DragByBody.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

class tst_DragByBody : public QObject {
    Q_OBJECT
private slots:
    void drag_data();
    void drag();
};

void tst_DragByBody::drag_data()
{
    QTest::addColumn<int>("grip");       // grip height, 0: the whole body
    QTest::addColumn<QPoint>("press");   // in the panel
    QTest::addColumn<QPoint>("by");      // mouse movement
    QTest::addColumn<QPoint>("expected"); // panel position afterwards (starts at 50,50)
    QTest::newRow("body") << 0 << QPoint(30, 40) << QPoint(20, 10) << QPoint(70, 60);
    // With a grip of 24, only a press in the top 24 pixels starts a drag: y 10 moves the panel,
    // but y 40 leaves it at 50,50.
    QTest::newRow("caption area") << 24 << QPoint(30, 10) << QPoint(-20, 5) << QPoint(30, 55);
    QTest::newRow("below the caption area") << 24 << QPoint(30, 40) << QPoint(20, 10) << QPoint(50, 50);
    // The panel is clamped to the parent: x 50-500 stops at 0, and y 50+900 stops at 400-100 =
    // 300.
    QTest::newRow("kept inside the parent") << 0 << QPoint(10, 10) << QPoint(-500, 900) << QPoint(0, 300);
}

void tst_DragByBody::drag()
{
    QFETCH(int, grip);
    QFETCH(QPoint, press);
    QFETCH(QPoint, by);
    QFETCH(QPoint, expected);
    QWidget parent;
    parent.resize(400, 400);
    auto *panel = new QWidget(&parent);
    panel->setGeometry(50, 50, 100, 100);
    DragByBody::install(panel, grip);
    QMouseEvent down(QEvent::MouseButtonPress, press, panel->mapToGlobal(press), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the events straight to the panel, so the parent never has to be shown.
    QCoreApplication::sendEvent(panel, &down);
    const QPoint to = press + by;
    QMouseEvent move(QEvent::MouseMove, to, panel->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &move);
    QCOMPARE(panel->pos(), expected);
    // After the button is released, moving the mouse leaves the panel where it is.
    QMouseEvent up(QEvent::MouseButtonRelease, to, panel->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &up);
    QMouseEvent hover(QEvent::MouseMove, QPoint(5, 5), panel->mapToGlobal(QPoint(5, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &hover);
    QCOMPARE(panel->pos(), expected);
}

QTEST_MAIN(tst_DragByBody)
#include "tst_DragByBody.moc"
