/*
 * The alpha and visibility setters store their value and end in syncMapped(), which works out from
 * all of them whether the window is mapped. The shape takes its own path: ApplyShadowShape() turns
 * the picture into a region, and applyMask() moves that region to the page area and sets it as the
 * mask, again when the area changes. The region is kept unmoved, so this needs no picture.
 */
#include "player/Shadow.h"

#include "platform/WindowAlpha.h"
#include "player/BackgroundPainter.h"
#include "player/PageImage.h"
#include "platform/WindowShape.h"

#include <QTimer>

TShadow::TShadow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("Shadow"));
    setWindowTitle(QStringLiteral("Shadow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEnabled(false);
    resize(541, 315);
    setAutoFillBackground(true);
    setColor(m_color);
    applyWindowAlpha(*this, m_alphaBlend, m_alphaBlendValue);

    ShapeImageBmp = new PageImage(this);
    ShapeImageBmp->setObjectName(QStringLiteral("ShapeImageBmp"));
    ShapeImageBmp->setGeometry(0, 0, 541, 315);
    ShapeImageBmp->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5);
}

void TShadow::setColor(TColor color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, colourOfLowBytes(color));
    setPalette(p);
}

void TShadow::setAlphaBlend(bool on)
{
    m_alphaBlend = on;
    applyWindowAlpha(*this, m_alphaBlend, m_alphaBlendValue);
    syncMapped();
}

void TShadow::setAlphaBlendValue(int value)
{
    m_alphaBlendValue = value;
    applyWindowAlpha(*this, m_alphaBlend, m_alphaBlendValue);
    syncMapped();
}

void TShadow::setVisible(bool visible)
{
    m_shown = visible;
    syncMapped();
}

void TShadow::setPageMinimized(bool minimized)
{
    m_pageMinimized = minimized;
    syncMapped();
}

void TShadow::syncMapped()
{
    const bool mapped = m_shown && !m_pageMinimized && (!m_alphaBlend || m_alphaBlendValue > 1);
    // Stopping here when nothing changes also spares the page a raise: an alpha going from 2 to
    // 255 lifts it at the first step only.
    if (mapped == isVisible())
        return;
    // The override would store the computed value in m_shown and so forget what was asked for
    // while the page is minimised.
    QWidget::setVisible(mapped);
    // Mapped anew it would lie above its page.
    if (mapped && m_page && m_page->isVisible())
        m_page->raise();
}

void TShadow::ApplyShadowShape()
{
    if (ShapeImageBmp && ShapeImageBmp->hasPicture()) {
        m_shape = RegionFromBitmap(ShapeImageBmp->picture());
        m_shaped = true;
        ShapeImageBmp->clearPicture();
    } else {
        m_shape = QRegion();
        m_shaped = false;
    }
    applyMask();
}

void TShadow::setPageArea(const QRect &area)
{
    if (area == m_pageArea)
        return;
    m_pageArea = area;
    if (m_shaped)
        applyMask();
}

void TShadow::applyMask()
{
    if (!m_shaped) {
        clearMask();
        return;
    }
    // With a page area starting at (4, 30) the shape moves right 4 and down 30, and rows 0 to 29
    // are added at full width.
    QRegion region = m_shape.translated(m_pageArea.topLeft());
    if (m_pageArea.top() > 0)
        region += QRect(0, 0, width(), m_pageArea.top());
    // An empty mask would mean no mask at all: a shape with nothing left
    // casts no shadow.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}
