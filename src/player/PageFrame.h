#pragma once
// The frame around a page's client area for each border style: the width
// of the border on every side and the height of the caption bar above the
// client area. A page's stored Width and Height are its client size; the
// player's window gets the desktop's frame around it and the designer draws
// this frame around its page, so a stored size means the same client area
// in both and the designer's drawing matches the classic look.
#include "storage/ValueText.h"

#include <QMargins>

struct PageFrameMetrics {
    int border = 0;  // every side
    int caption = 0; // the caption bar, inside the top border
    // The frame as margins around the client area.
    QMargins margins() const { return QMargins(border, border + caption, border, border); }
};

PageFrameMetrics pageFrameMetrics(TFormBorderStyle style);
