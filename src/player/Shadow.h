#pragma once
// The drop-shadow window of a page: a borderless, input-less window of one
// colour that lies behind its page at an offset, with the page's shape.
//
// A window's opacity needs a compositing window manager; without one an
// all but transparent shadow would show as a solid block. So the window is
// mapped only while it is shown and its alpha value is above 1: shown at
// alpha 1 it is not on screen at all until its alpha rises, and then it
// goes back below its page.
#include "storage/Types.h"

#include <QRect>
#include <QRegion>
#include <QWidget>

class PageImage;
class QTimer;

class TShadow : public QWidget {
    Q_OBJECT
public:
    explicit TShadow(QWidget *parent = nullptr);

    TColor color() const { return m_color; }
    void setColor(TColor color);

    bool AlphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(bool on);
    int AlphaBlendValue() const { return m_alphaBlendValue; }
    void setAlphaBlendValue(int value);

    // Shown as the page asks: isShown(); on screen: isVisible().
    void setVisible(bool visible) override;
    bool isShown() const { return m_shown; }
    // The page window it lies below.
    void setPage(QWidget *page) { m_page = page; }
    // While its page is minimised the shadow is off the screen, whatever
    // it was asked; it comes back below its page when the page does.
    void setPageMinimized(bool minimized);

    // With a picture in ShapeImageBmp the window takes its region and the
    // picture is cleared; without one any shape is removed.
    void ApplyShadowShape();
    // Where the page's own area lies in the shadow, which has the size of
    // the page's frame: below the title bar a window manager draws above
    // the page, inside its borders. A shape cuts that area only, as it
    // cuts the page, and the title bar above it keeps its whole width.
    void setPageArea(const QRect &area);
    QRect pageArea() const { return m_pageArea; }

    PageImage *ShapeImageBmp = nullptr; // the bitmap its shape is built from
    QTimer *Timer1 = nullptr;

private:
    void syncMapped();
    void applyMask();

    QWidget *m_page = nullptr;
    bool m_shaped = false;
    QRegion m_shape; // the page's shape, in the page's coordinates
    QRect m_pageArea;
    bool m_shown = false;
    bool m_pageMinimized = false;
    TColor m_color = Colors::clBtnFace;
    bool m_alphaBlend = true;
    int m_alphaBlendValue = 1;
};
