#pragma once
// The picture of a page's drop shadow on the design area: the shadow colour
// laid over the area's colour at the page's alpha, in the page's shape.
// A pure function of its arguments, so the inspector's shadow rows, the
// design surface and the tests all get the same pixels.
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

// `alpha` per cent of `shadow` over `area`, each of red, green and blue
// worked out in single precision and truncated: 50 on white under black
// gives 127, 100 gives the shadow colour and 0 the area's colour.
QColor mixShadowColour(const QColor &area, const QColor &shadow, int alpha);

// The shadow picture of a page window of `size`. For the two shape-image
// shapes only the inside of `shapeRegion` (in picture coordinates) shows the
// mixed colour, on the area's colour; without a shape picture the result is
// a null image, an empty overlay. Any other shape is filled whole.
QImage pageShadowPicture(const QSize &size, const QColor &area, const QColor &shadow, int alpha,
                         const QString &pageShape, bool hasShapePicture, const QRegion &shapeRegion);
