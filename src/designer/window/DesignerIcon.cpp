/*
 * Paints the application's icon with QPainter instead of loading an image. The first call of
 * designerIcon draws five sizes and later calls share that QIcon; since pixmaps are made, a
 * QGuiApplication must exist by then. Coordinates are fractions of the size, so each size is drawn
 * afresh, not scaled.
 */
#include "designer/window/DesignerIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

namespace {

QPixmap iconPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // The disc: silver with a rainbow sheen, its hole clear.
    const QRectF disc(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QRadialGradient sheen(disc.center(), disc.width() / 2);
    sheen.setColorAt(0.0, QColor(0xf4, 0xf4, 0xf8));
    sheen.setColorAt(0.55, QColor(0xc8, 0xd4, 0xe8));
    sheen.setColorAt(0.8, QColor(0xe8, 0xd8, 0xf0));
    sheen.setColorAt(1.0, QColor(0x98, 0xa4, 0xb8));
    // Both ellipses are in one path, whose default odd-even fill leaves the inner one transparent.
    QPainterPath ring;
    ring.addEllipse(disc);
    const double hole = s * 0.14;
    ring.addEllipse(disc.center(), hole, hole);
    p.setPen(QPen(QColor(0x50, 0x5c, 0x70), std::max(1.0, s / 32)));
    p.setBrush(sheen);
    p.drawPath(ring);
    // The menu on it: a small window with three buttons.
    const QRectF menu(s * 0.40, s * 0.46, s * 0.56, s * 0.50);
    p.setPen(QPen(QColor(0x10, 0x30, 0x70), std::max(1.0, s / 32)));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRect(menu);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x40, 0xa0));
    p.drawRect(QRectF(menu.left(), menu.top(), menu.width(), menu.height() * 0.22));
    p.setBrush(QColor(0x30, 0xa0, 0x40));
    // The bars start at 32, 54 and 76 percent of the menu's height and are 14 high, so the last
    // ends at 90.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(menu.left() + menu.width() * 0.15, menu.top() + menu.height() * (0.32 + 0.22 * i),
                          menu.width() * 0.7, menu.height() * 0.14));
    return pixmap;
}

} // namespace

QIcon designerIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64})
            made.addPixmap(iconPicture(size));
        return made;
    }();
    return icon;
}
