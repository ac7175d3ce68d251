#pragma once
// Placement and drawing of a balloon hint, without widgets, so that both
// can be checked on plain values and images.
#include "storage/Types.h"

#include <QRect>
#include <QSize>

class QImage;
class QString;
struct HintStyle;

inline bool isUpDirection(THintDirection d)
{
    return d == THintDirection::hdUpRight || d == THintDirection::hdUpLeft;
}

// The balloon's window size for a text rectangle of w x h: 16 wider, and
// 20 higher above the cursor or 29 higher below it (room for the tail).
QSize balloonSize(QSize textSize, THintDirection direction);

struct BalloonPlacement {
    QRect rect;                // window rectangle on the screen
    THintDirection direction;  // the side actually used
};

// Places a balloon for a text rectangle of `textSize` so that its tail
// points at `cursor`: first the preferred side, then the opposite side on
// an axis where the balloon does not fit. Each axis changes sides at most
// once; when the other side does not fit either, the balloon stays on the
// side tried last and is moved inside `screen` as far as its size allows.
BalloonPlacement placeBalloon(QPoint cursor, QSize textSize, const QRect &screen,
                              THintDirection preferred);

// Draws the balloon (shadow, body, tail, text) over `image`, which holds
// the background and has the window's size.
void paintBalloon(QImage &image, const HintStyle &style, THintDirection direction,
                  const QString &text);
