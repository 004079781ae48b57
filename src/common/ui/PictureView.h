#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture centred and scaled to the widget with its proportions kept (smoothly), or a
// text in its place when there is no picture.
class PictureView final : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(const QString &accessibleName, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void clear();
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    // Shown without a picture.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }
    // Where the picture lies in the widget (empty without one).
    QRect pictureRect() const;

    QSize sizeHint() const override { return {320, 240}; }
    QSize minimumSizeHint() const override { return {120, 90}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    QImage m_scaled; // the picture at the size it is painted
    QString m_emptyText;
};
