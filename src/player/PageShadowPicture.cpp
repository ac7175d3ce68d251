/*
 * Mixes the two colours once, then fills either the whole picture or only the clipped shape with
 * the result.
 */
#include "player/PageShadowPicture.h"

#include <QPainter>

#include <cmath>

QColor mixShadowColour(const QColor &area, const QColor &shadow, int alpha)
{
    // The two weights are kept as floats; their rounding shows in the
    // truncated result (10 under black at 10 per cent gives 8, not 9).
    const float s = float(alpha) / 50.0f;
    // The weights add up to 2, hence the halving below: alpha 25 gives 0.5 and 1.5, so 200 under
    // 100 becomes 175.
    const float t = 2.0f - s;
    auto channel = [s, t](int background, int over) {
        const double v = (double(background) * double(t) + double(over) * double(s)) / 2.0;
        // An alpha outside 0 to 100 makes one weight negative: 150 on white under black gives
        // -127, held at 0.
        return std::clamp(int(std::trunc(v)), 0, 255);
    };
    return QColor(channel(area.red(), shadow.red()), channel(area.green(), shadow.green()),
                  channel(area.blue(), shadow.blue()));
}

QImage pageShadowPicture(const QSize &size, const QColor &area, const QColor &shadow, int alpha,
                         const QString &pageShape, bool hasShapePicture, const QRegion &shapeRegion)
{
    if (size.isEmpty())
        return QImage();
    const QColor mixed = mixShadowColour(area, shadow, alpha);
    const bool shaped =
        pageShape == QLatin1String("ShapeImageStretch") || pageShape == QLatin1String("ShapeImageNormal");
    if (shaped && !hasShapePicture)
        return QImage();
    QImage picture(size, QImage::Format_RGB32);
    if (!shaped) {
        picture.fill(mixed);
        return picture;
    }
    // The area's colour goes in first, as the clipped fill leaves pixels outside the region
    // untouched.
    picture.fill(area);
    QPainter p(&picture);
    p.setClipRegion(shapeRegion);
    p.fillRect(picture.rect(), mixed);
    return picture;
}
