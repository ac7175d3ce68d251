// The page shadow's picture: the mixed colour truncated in single precision,
// and the fill in the page's shape.
#include "player/PageShadowPicture.h"

#include <gtest/gtest.h>

namespace {

// Alpha is the shadow's share in percent: 0 leaves the area's colour, 100 gives the shadow's. At
// 50, blue values of 100 and 50 mix to 75.
struct MixCase {
    QRgb area;
    QRgb shadow;
    int alpha;
    QRgb expected;
};

class ShadowColourMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(ShadowColourMix, TruncatesTheSinglePrecisionMix)
{
    const MixCase &c = GetParam();
    // A QColor made from a plain QRgb is opaque, so both sides have the same alpha and only the
    // three colour channels are compared.
    EXPECT_EQ(mixShadowColour(QColor(c.area), QColor(c.shadow), c.alpha).rgb(), QColor(c.expected).rgb());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowColourMix,
    ::testing::Values(
        // 127.5 is cut to 127; rounding would give 128.
        MixCase{qRgb(255, 255, 255), qRgb(0, 0, 0), 50, qRgb(127, 127, 127)},
        // Each channel on its own.
        MixCase{qRgb(255, 0, 100), qRgb(0, 255, 50), 50, qRgb(127, 127, 75)},
        MixCase{qRgb(40, 90, 200), qRgb(10, 200, 30), 100, qRgb(10, 200, 30)},
        MixCase{qRgb(40, 90, 200), qRgb(10, 200, 30), 0, qRgb(40, 90, 200)},
        // 2.55 is cut to 2.
        MixCase{qRgb(0, 0, 0), qRgb(255, 255, 255), 1, qRgb(2, 2, 2)},
        // The weight 1.8 held as a float is just below it: 8.99999... gives 8.
        MixCase{qRgb(10, 10, 10), qRgb(0, 0, 0), 10, qRgb(8, 8, 8)}));

// Drops the alpha byte, so the comparison does not depend on whether the picture has an alpha
// channel.
QRgb at(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(PageShadowPicture, FillsAPlainPageWhole)
{
    // A word that is no known shape must be treated like "Normal". The small region passed in must
    // be ignored: the last pixel (29, 19) lies far outside its 5 by 5 square and is still mixed.
    for (const char *shape : {"Normal", "Anything"}) {
        const QImage p = pageShadowPicture(QSize(30, 20), Qt::white, Qt::black, 50, QString::fromLatin1(shape), false,
                                           QRegion(0, 0, 5, 5));
        ASSERT_EQ(p.size(), QSize(30, 20)) << shape;
        EXPECT_EQ(at(p, 0, 0), qRgb(127, 127, 127) & 0xFFFFFF) << shape;
        EXPECT_EQ(at(p, 29, 19), qRgb(127, 127, 127) & 0xFFFFFF) << shape;
    }
}

TEST(PageShadowPicture, ShowsTheShadowOnlyInsideTheShapeOfAShapedPage)
{
    // The ellipse fills the box from (10, 5) to (19, 14). Its middle is inside the shape, while
    // the box's corner is not, which tells a real ellipse from its bounding rectangle.
    const QRegion shape = QRegion(10, 5, 10, 10, QRegion::Ellipse);
    for (const char *kind : {"ShapeImageStretch", "ShapeImageNormal"}) {
        // With alpha 100 the inside is pure shadow colour, so black is expected without any
        // mixing.
        const QImage p = pageShadowPicture(QSize(30, 20), QColor(0, 0, 255), Qt::black, 100,
                                           QString::fromLatin1(kind), true, shape);
        ASSERT_EQ(p.size(), QSize(30, 20)) << kind;
        EXPECT_EQ(at(p, 15, 10), 0u) << kind;              // inside: the shadow colour
        EXPECT_EQ(at(p, 0, 0), qRgb(0, 0, 255) & 0xFFFFFF) << kind; // outside: the area
        EXPECT_EQ(at(p, 10, 5), qRgb(0, 0, 255) & 0xFFFFFF) << kind; // the ellipse's corner
    }
}

TEST(PageShadowPicture, IsEmptyForAShapedPageWithoutAShapePicture)
{
    EXPECT_TRUE(pageShadowPicture(QSize(30, 20), Qt::white, Qt::black, 50, QStringLiteral("ShapeImageStretch"), false,
                                  QRegion())
                    .isNull());
    // Even a region that covers the whole page does not help: with a shape word but no shape
    // picture, the result is a null image.
    EXPECT_TRUE(pageShadowPicture(QSize(30, 20), Qt::white, Qt::black, 50, QStringLiteral("ShapeImageNormal"), false,
                                  QRegion(0, 0, 30, 20))
                    .isNull());
}

} // namespace
