/*
 * Builds window masks from pictures by scanning each row for runs of pixels that differ from a key
 * colour and uniting the rows into one region. The key is passed in or read from the top-left
 * pixel. Picking or stretching a page's picture is a separate step that makes no region itself.
 */
#include "platform/WindowShape.h"

#include <QList>
#include <QString>
#include <QRect>

QRegion regionWithoutColour(const QImage &image, QRgb key)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // The top byte is dropped here and from each pixel below, so keys 0xFF00FF00 and 0x0000FF00
    // cut the same pixels.
    const QRgb want = key & 0x00FFFFFF;
    // Runs of each row, joined a row at a time: a region grows by whole
    // bands, so building it stays linear in the rows.
    QRegion region;
    QList<QRect> row;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        row.clear();
        // -1 means no open run. In a five-pixel row kept as 0 1 1 0 1, the first run closes at x =
        // 3 with width 2; the second reaches the edge and is added after the loop.
        int start = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            const bool keep = (line[x] & 0x00FFFFFF) != want;
            if (keep && start < 0)
                start = x;
            else if (!keep && start >= 0) {
                row.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
        if (start >= 0)
            row.append(QRect(start, y, rgb.width() - start, 1));
        if (!row.isEmpty()) {
            QRegion band;
            band.setRects(row.constData(), int(row.size()));
            region += band;
        }
    }
    return region;
}

QRegion RegionFromBitmap(const QImage &bitmap)
{
    if (bitmap.isNull() || bitmap.width() < 1 || bitmap.height() < 1)
        return {};
    return regionWithoutColour(bitmap, bitmap.pixel(0, 0));
}

bool PageShapeBitmap(const QString &shapeName, const QImage &shape, QSize windowSize, QImage *bitmap,
                     bool *ownSize)
{
    const bool stretch = shapeName == QLatin1String("ShapeImageStretch");
    if ((!stretch && shapeName != QLatin1String("ShapeImageNormal")) || shape.isNull())
        return false;
    *ownSize = !stretch;
    *bitmap = stretch ? shape.scaled(windowSize, Qt::IgnoreAspectRatio, Qt::FastTransformation) : shape;
    return true;
}
