/*
 * Turns the sizes and offsets of an image button into two top-left points. The centred positions
 * are worked out first, and each layout then uses them for the axes it does not set itself. Every
 * position carries the shift s, so picture and caption move together while the button is held.
 */
#include "objects/ImageButtonLayout.h"

ImageButtonPlacement imageButtonLayout(TImageButtonLayout layout, QSize button, QSize picture, QSize caption,
                                       int margin, int spacing, int textX, int textY, int s)
{
    const int W = button.width(), H = button.height();
    const int pw = picture.width(), ph = picture.height();
    const int cx = caption.width(), cy = caption.height();
    // Centred positions, as most layouts use them.
    const int pictureLeft = s + (W - pw) / 2;
    // Larger than the button, the picture gets a negative offset: with H 20, ph 25 and s 0 this is
    // -5 / 2 = -2.
    const int pictureTop = s + (H - ph) / 2;
    const int captionLeft = s + (W - cx) / 2 + textX;
    const int captionTop = s + (H - cy) / 2 + textY;

    ImageButtonPlacement p;
    switch (layout) {
    case TImageButtonLayout::bbsImageLeft:
        // With a 100 x 30 button, a 16 x 16 picture, a 40 x 12 caption, margin and spacing 4 and
        // no other offsets, the picture lies at (4, 7) and the caption at (24, 9).
        p.picture = {s + margin, pictureTop};
        p.caption = {s + margin + pw + spacing + textX, captionTop};
        break;
    case TImageButtonLayout::bbsImageRight:
        p.picture = {s + W - pw - margin, pictureTop};
        p.caption = {s + W - pw - margin - spacing - cx + textX, captionTop};
        break;
    case TImageButtonLayout::bbsImageTop:
        p.picture = {pictureLeft, s + (H - ph - cy) / 2};
        p.caption = {captionLeft, p.picture.y() + ph + s + textY};
        break;
    case TImageButtonLayout::bbsImageBottom:
        p.caption = {captionLeft, s + (H - ph - cy) / 2 + textY};
        p.picture = {pictureLeft, p.caption.y() + cy + s};
        break;
    case TImageButtonLayout::bbsImageMiddle:
        p.picture = {pictureLeft, pictureTop};
        p.caption = {captionLeft, captionTop};
        break;
    case TImageButtonLayout::bbsImageStretch:
    // A value outside the enumeration is laid out as stretched too; p.picture then stays at (0,
    // 0).
    default:
        p.stretched = true;
        p.caption = {captionLeft, captionTop};
        break;
    }
    return p;
}
