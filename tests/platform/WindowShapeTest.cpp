// Shape regions from pictures, compared with the plain definition: the
// union of every single pixel that differs from the key colour.
#include "platform/WindowShape.h"

#include <QImage>
#include <QRegion>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QRegion naiveRegion(const QImage &image, QRgb key)
{
    QRegion region;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (key & 0xFFFFFF))
                region += QRect(x, y, 1, 1);
    return region;
}

// A picture from rows of characters: '.' is white, '#' black, 'r' red.
QImage picture(std::initializer_list<const char *> rows)
{
    const int h = int(rows.size());
    const int w = int(std::strlen(*rows.begin()));
    QImage image(w, h, QImage::Format_RGB32);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, row[x] == '.' ? qRgb(255, 255, 255) : row[x] == 'r' ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
        ++y;
    }
    return image;
}

struct ShapeCase {
    const char *name;
    QImage image;
};

TEST(RegionFromBitmap, EqualsThePixelByPixelRegion)
{
    const ShapeCase cases[] = {
        {"a figure with a hole of the key colour", picture({"......", ".####.", ".#..#.", ".####.", "......"})},
        {"a one-pixel line", picture({".....", "..#..", "....."})},
        {"a figure touching the lower edge", picture({"....", ".##.", ".##."})},
        {"all of the key colour", picture({"...", "...", "..."})},
        {"only the corner has the key colour", picture({".##", "###", "###"})},
        {"colours that are not the key all stay", picture({".r#", "r.#", "#r."})},
        {"a single pixel", picture({"."})},
        {"diagonal runs", picture({".#..", "..#.", "...#", "#..."})},
    };
    for (const ShapeCase &c : cases) {
        const QRegion expected = naiveRegion(c.image, c.image.pixel(0, 0));
        EXPECT_EQ(RegionFromBitmap(c.image), expected) << c.name;
    }
}

TEST(RegionFromBitmap, NamedShapes)
{
    // Every white pixel goes, inside the figure too.
    const QImage ring = picture({"......", ".####.", ".#..#.", ".####.", "......"});
    const QRegion r = RegionFromBitmap(ring);
    EXPECT_TRUE(r.contains(QPoint(1, 1)));
    EXPECT_FALSE(r.contains(QPoint(2, 2)));
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    // The bottom row of a figure that reaches the lower edge stays.
    EXPECT_TRUE(RegionFromBitmap(picture({"....", ".##.", ".##."})).contains(QPoint(1, 2)));
    // Only the corner pixel has its colour: all but that pixel.
    EXPECT_EQ(RegionFromBitmap(picture({".##", "###", "###"})), QRegion(0, 0, 3, 3) - QRegion(0, 0, 1, 1));
    EXPECT_TRUE(RegionFromBitmap(picture({"...", "..."})).isEmpty());
    EXPECT_TRUE(RegionFromBitmap(QImage()).isEmpty());
}

TEST(RegionWithoutColour, IgnoresAlphaAndTakesOtherFormats)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(1, 0, qRgba(10, 20, 30, 0)); // the same colour, transparent
    image.setPixel(2, 1, qRgba(11, 20, 30, 255));
    EXPECT_EQ(regionWithoutColour(image, qRgb(10, 20, 30)), QRegion(2, 1, 1, 1));
    EXPECT_EQ(regionWithoutColour(image.convertToFormat(QImage::Format_RGB888), qRgb(10, 20, 30)),
              QRegion(2, 1, 1, 1));
}

} // namespace
