#pragma once

#include <QLineEdit>

// A path field that opens its chooser when clicked (or with F4 / Alt+Down from the keyboard)
// and, when allowed, takes files dropped onto it.
class PathField final : public QLineEdit {
    Q_OBJECT
public:
    explicit PathField(const QString &accessibleName, QWidget *parent = nullptr);
    void setDropEnabled(bool on) { setAcceptDrops(on); }
    void setBackground(const QColor &colour);
    QColor background() const;

signals:
    void chooseRequested();
    void filesDropped(const QStringList &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
