#pragma once
// Window shapes from pictures: the region of the pixels that are not of a
// key colour, as a window mask takes it.
#include <QImage>
#include <QRegion>
#include <QSize>

class QString;

// The region of every pixel of `image` whose colour differs from `key`
// (compared as exact red, green and blue values); empty for a null image.
QRegion regionWithoutColour(const QImage &image, QRgb key);

// The region of a shape bitmap: every pixel that differs from the colour of
// its top-left pixel. Pixels of that colour inside the figure are cut away
// too.
QRegion RegionFromBitmap(const QImage &bitmap);

// The bitmap a page's shape cuts its window by: for "ShapeImageStretch" the
// shape picture stretched over `windowSize`, for "ShapeImageNormal" the
// picture as it is, the window then taking its size (`*ownSize` true).
// False, and nothing set, for any other shape name or a null picture.
bool PageShapeBitmap(const QString &shapeName, const QImage &shape, QSize windowSize, QImage *bitmap,
                     bool *ownSize);
