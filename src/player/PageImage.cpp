/*
 * Holds one picture and paints it on request: the setters store their value, then resize or
 * schedule a repaint, and paintEvent works out the placement afresh from the current size and
 * flags.
 */
#include "player/PageImage.h"

#include "platform/Picture.h"

#include <QPainter>

PageImage::PageImage(QWidget *parent) : QWidget(parent) {}

void PageImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    fitToPicture();
    update();
    emit pictureChanged();
}

void PageImage::clearPicture()
{
    setPicture(QImage());
}

void PageImage::setAutoSize(bool on)
{
    m_autoSize = on;
    fitToPicture();
}

void PageImage::setCenter(bool on)
{
    m_center = on;
    update();
}

void PageImage::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void PageImage::fitToPicture()
{
    // Turning AutoSize off or clearing the picture leaves the widget at its last size.
    if (m_autoSize && hasPicture())
        resize(m_picture.size());
}

void PageImage::paintEvent(QPaintEvent *)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    painter.drawImage(placedPictureRect(size(), m_picture.size(), m_stretch, m_center), m_picture);
}
