/*
 * Holds one image and paints it centred at the largest size that keeps its proportions, with the
 * scaled copy cached in m_scaled until the image or the widget size changes. Without an image, or
 * without room, it paints the empty text instead.
 */
#include "common/ui/PictureView.h"

#include <QPainter>

PictureView::PictureView(const QString &accessibleName, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureView::setImage(const QImage &image)
{
    m_image = image;
    // Dropping the cached copy makes the next paint scale the new image.
    m_scaled = QImage();
    update();
}

void PictureView::clear()
{
    setImage(QImage());
}

void PictureView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

QRect PictureView::pictureRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    // For example, a 400×200 image in a 300×300 widget scales to 300×150 and is placed at (0, 75).
    const QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PictureView::resizeEvent(QResizeEvent *event)
{
    m_scaled = QImage();
    QWidget::resizeEvent(event);
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect target = pictureRect();
    if (target.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    // The image is rescaled only when the target size differs from the cached copy. The
    // proportions were already kept in pictureRect, which is why IgnoreAspectRatio is used here.
    if (m_scaled.size() != target.size())
        m_scaled = m_image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target.topLeft(), m_scaled);
}
