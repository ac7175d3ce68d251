#include "player/PageImage.h"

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
    if (m_autoSize && hasPicture())
        resize(m_picture.size());
}

void PageImage::paintEvent(QPaintEvent *)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    if (m_stretch)
        painter.drawImage(rect(), m_picture);
    else if (m_center)
        painter.drawImage(QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2),
                          m_picture);
    else
        painter.drawImage(QPoint(0, 0), m_picture);
}
