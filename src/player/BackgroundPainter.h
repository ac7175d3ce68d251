#pragma once
// The page background: a colour fill or one of sixteen gradients between
// two colours, or the page's background picture laid out by its style.
// Works on plain images, so it needs no window.
#include "storage/Types.h"

#include <QList>
#include <QPoint>

class QColor;
class QImage;
class QSize;
class QString;

// The gradient code of a gradient name, compared exactly: "TopBottom" 1 to
// "CircleIn" 16; any other name 0 (a plain fill).
int gradientStyleCode(const QString &name);

// The colour of a TColor's low three bytes (red, green, blue) as they
// stand: a system colour constant is not resolved.
QColor colourOfLowBytes(TColor colour);

// Paints the gradient `code` from `startColour` to `endColour` over the
// whole of `target`. Code 0 fills it with the start colour. Parts that no
// band reaches keep what `target` held.
void paintGradient(QImage &target, TColor startColour, TColor endColour, int code);

// Draws `picture` into `target` by a picture style, compared exactly:
// "Normal", "Center", "Stretch" or "Tile"; any other style draws nothing.
void drawBackgroundPicture(QImage &target, const QImage &picture, const QString &style);

// Where "Tile" draws a picture of size `tile` over an area of size `area`:
// every multiple of its width from 0 to the area's width and of its height
// from 0 to the area's height, both bounds included; nothing for an empty
// picture.
QList<QPoint> tileOrigins(const QSize &area, const QSize &tile);

// The whole background of `size`: a cleared (white) image, then `picture`
// by `style` when it is not null, else the gradient. A picture suppresses
// the gradient and the colour fill entirely.
QImage paintBackground(const QSize &size, TColor startColour, TColor endColour, int code,
                       const QImage &picture, const QString &style);
