// The bevel's pixels: edges, frames, lines, circle and rounded rectangle,
// hatches and the gradient bands, painted into images in the fixed classic
// palette (shadow $808080, highlight white).
#include "objects/BevelPaint.h"
#include "objects/MyBevel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBack = 0xFF123456; // what lies under the bevel
constexpr QRgb kShadow = 0xFF808080;
constexpr QRgb kHighlight = 0xFFFFFFFF;

QImage painted(const BevelLook &look)
{
    QImage image(look.size, QImage::Format_ARGB32);
    image.fill(kBack);
    QPainter painter(&image);
    paintBevel(painter, look);
    return image;
}

BevelLook lookOf(QSize size, TMBevelShape shape, TMBevelStyle style = TMBevelStyle::bsy_Lowered,
                 TMFillStyle fill = TMFillStyle::fsSolid)
{
    BevelLook look;
    look.size = size;
    look.shape = shape;
    look.style = style;
    look.fill = fill;
    look.brush.Style = FillBrushStyle(fill);
    return look;
}

struct PixelCase {
    int x, y;
    QRgb colour;
};

void expectPixels(const QImage &image, std::initializer_list<PixelCase> cases)
{
    for (const PixelCase &c : cases)
        EXPECT_EQ(image.pixel(c.x, c.y), c.colour) << "at (" << c.x << ", " << c.y << ")";
}

// The smallest rectangle holding every pixel that is not the background.
QRect paintedBounds(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kBack)
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST(BevelPaint, NewBevelIsASunkenBoxWithNothingFilled)
{
    TMBevel bevel;
    const QImage image = painted(bevel.look());
    ASSERT_EQ(image.size(), QSize(50, 50));
    expectPixels(image, {
        {0, 0, kShadow}, {25, 0, kShadow}, {48, 0, kShadow}, {0, 25, kShadow}, {0, 49, kShadow},
        // The top-right corner begins the second polyline.
        {49, 0, kHighlight}, {49, 25, kHighlight}, {49, 49, kHighlight}, {25, 49, kHighlight}, {1, 49, kHighlight},
        {1, 1, kBack}, {25, 25, kBack}, {48, 48, kBack},
    });
}

TEST(BevelPaint, RaisedFrameDrawsTheHighlightRectangleOverTheShadowOne)
{
    const QImage image = painted(lookOf({40, 30}, TMBevelShape::bsa_Frame, TMBevelStyle::bsy_Raised));
    expectPixels(image, {
        // (0, 0) .. (38, 28) in the highlight colour, drawn last: it wins
        // where the two cross.
        {0, 0, kHighlight}, {38, 0, kHighlight}, {0, 28, kHighlight}, {38, 28, kHighlight},
        {38, 10, kHighlight}, {10, 28, kHighlight}, {38, 1, kHighlight}, {1, 28, kHighlight},
        // (1, 1) .. (39, 29) in the shadow colour where the other does not lie.
        {1, 1, kShadow}, {20, 1, kShadow}, {1, 15, kShadow}, {39, 1, kShadow}, {39, 29, kShadow}, {1, 29, kShadow},
        {20, 29, kShadow}, {39, 15, kShadow},
        {39, 0, kBack}, {0, 29, kBack}, {10, 10, kBack},
    });
    const QImage lowered = painted(lookOf({40, 30}, TMBevelShape::bsa_Frame, TMBevelStyle::bsy_Lowered));
    expectPixels(lowered, {{1, 1, kHighlight}, {39, 29, kHighlight}, {0, 0, kShadow}, {38, 1, kShadow}});
}

TEST(BevelPaint, EdgeLinesLieAlongTheirSide)
{
    struct LineCase {
        TMBevelShape shape;
        std::initializer_list<PixelCase> pixels;
    };
    const QSize size(20, 10);
    const LineCase cases[] = {
        {TMBevelShape::bsa_TopLine, {{0, 0, kShadow}, {19, 0, kShadow}, {0, 1, kHighlight}, {19, 1, kHighlight}, {5, 2, kBack}}},
        {TMBevelShape::bsa_BottomLine, {{0, 8, kShadow}, {19, 8, kShadow}, {0, 9, kHighlight}, {19, 9, kHighlight}, {5, 7, kBack}}},
        {TMBevelShape::bsa_LeftLine, {{0, 0, kShadow}, {0, 9, kShadow}, {1, 0, kHighlight}, {1, 9, kHighlight}, {2, 5, kBack}}},
        {TMBevelShape::bsa_RightLine, {{18, 0, kShadow}, {18, 9, kShadow}, {19, 0, kHighlight}, {19, 9, kHighlight}, {17, 5, kBack}}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(int(c.shape));
        const QImage image = painted(lookOf(size, c.shape));
        expectPixels(image, c.pixels);
        EXPECT_EQ(paintedBounds(image).width() * paintedBounds(image).height(), 2 * (c.shape <= TMBevelShape::bsa_BottomLine ? 20 : 10));
    }
    EXPECT_TRUE(paintedBounds(painted(lookOf(size, TMBevelShape::bsa_Spacer))).isNull());
}

TEST(BevelPaint, CircleSpansTheCentredSquareAndRoundRectTheWholeBox)
{
    EXPECT_EQ(bevelShapeBox(TMBevelShape::bsa_Circle, {100, 60}, 1), QRect(20, 0, 60, 60));
    EXPECT_EQ(bevelShapeBox(TMBevelShape::bsa_RoundRect, {100, 60}, 1), QRect(0, 0, 100, 60));
    EXPECT_EQ(bevelCornerSize({100, 60}, 1), 15);
    // A wider pen shrinks the box by its width: x = 3 div 2, w = 100 - 3 + 1.
    EXPECT_EQ(bevelShapeBox(TMBevelShape::bsa_RoundRect, {100, 60}, 3), QRect(1, 1, 98, 58));
    EXPECT_EQ(bevelShapeBox(TMBevelShape::bsa_Circle, {100, 60}, 3), QRect(21, 1, 58, 58));

    // The ellipse leaves out the box's right and bottom edge.
    const QImage circle = painted(lookOf({100, 60}, TMBevelShape::bsa_Circle));
    EXPECT_EQ(paintedBounds(circle), QRect(20, 0, 60, 60));
    expectPixels(circle, {{50, 30, kHighlight}, {50, 0, 0xFF000000}, {20, 30, 0xFF000000}, {79, 30, 0xFF000000},
                          {50, 59, 0xFF000000}, {20, 0, kBack}});

    const QImage round = painted(lookOf({100, 60}, TMBevelShape::bsa_RoundRect));
    EXPECT_EQ(paintedBounds(round), QRect(0, 0, 100, 60));
    // Corners of 15 by 15 round off the corner pixels but not the edges'
    // middles.
    expectPixels(round, {{0, 0, kBack}, {99, 59, kBack}, {1, 1, kBack}, {50, 0, 0xFF000000}, {0, 30, 0xFF000000},
                         {99, 30, 0xFF000000}, {50, 59, 0xFF000000}, {10, 0, 0xFF000000}, {0, 10, 0xFF000000},
                         {50, 30, kHighlight}});
}

TEST(BevelPaint, HatchShowsOnlyInsideACircleAndNotInABox)
{
    // In a box the brush is never used.
    EXPECT_EQ(painted(lookOf({50, 50}, TMBevelShape::bsa_Box, TMBevelStyle::bsy_Lowered, TMFillStyle::fsBDiagonal)),
              painted(lookOf({50, 50}, TMBevelShape::bsa_Box)));

    BevelLook look = lookOf({60, 60}, TMBevelShape::bsa_Circle, TMBevelStyle::bsy_Lowered, TMFillStyle::fsBDiagonal);
    look.brush.Color = Colors::clRed;
    const QImage image = painted(look);
    int hatch = 0, gaps = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const double dx = x + 0.5 - 30, dy = y + 0.5 - 30;
            const bool inside = dx * dx + dy * dy < 28.0 * 28.0;
            const QRgb p = image.pixel(x, y);
            if (p == 0xFFFF0000) {
                ++hatch;
                EXPECT_LT(dx * dx + dy * dy, 30.0 * 30.0) << "hatch outside the circle at " << x << ", " << y;
            } else if (inside && p == kBack) {
                ++gaps; // the background shows between the hatch lines
            }
        }
    }
    EXPECT_GT(hatch, 200);
    EXPECT_GT(gaps, 1000);
}

TEST(BevelPaint, TopToBottomGradientOn255RowsGivesRowNTheGrey255MinusN)
{
    BevelLook look = lookOf({7, 255}, TMBevelShape::bsa_Circle, TMBevelStyle::bsy_Lowered, TMFillStyle::fsGradientTopBottom);
    const QImage image = painted(look);
    for (int n = 0; n <= 254; ++n)
        for (int x : {0, 3, 6})
            ASSERT_EQ(image.pixel(x, n), qRgb(255 - n, 255 - n, 255 - n)) << "row " << n;
}

// White to black over 255 rows or columns: where each style has its start
// and end colours (band i is grey 255 - i, or 255 - 2i in the middle styles).
TEST(BevelPaint, EachGradientStyleRunsItsWay)
{
    struct GradientCase {
        TMFillStyle fill;
        std::initializer_list<std::pair<int, int>> positionAndGrey;
    };
    const GradientCase cases[] = {
        {TMFillStyle::fsGradientTopBottom, {{0, 255}, {254, 1}}},
        {TMFillStyle::fsGradientBottomTop, {{254, 255}, {0, 1}}},
        {TMFillStyle::fsGradientRightLeft, {{254, 255}, {0, 1}}},
        {TMFillStyle::fsGradientLeftRight, {{0, 255}, {254, 1}}},
        {TMFillStyle::fsGradientTopBottomMiddle, {{0, 255}, {127, 1}, {128, 3}, {254, 255}}},
        {TMFillStyle::fsGradientMiddleTopBottom, {{0, 1}, {127, 255}, {128, 255}, {254, 3}}},
        {TMFillStyle::fsGradientMiddleLeftRight, {{0, 3}, {126, 255}, {127, 255}, {254, 1}}},
        {TMFillStyle::fsGradientLeftRightMiddle, {{0, 255}, {127, 1}, {128, 3}, {254, 255}}},
    };
    for (const GradientCase &c : cases) {
        SCOPED_TRACE(int(c.fill));
        const bool vertical = isVerticalGradient(c.fill);
        const QImage image = painted(lookOf(vertical ? QSize(5, 255) : QSize(255, 5), TMBevelShape::bsa_Box,
                                            TMBevelStyle::bsy_Lowered, c.fill));
        for (auto [at, grey] : c.positionAndGrey) {
            const QPoint p = vertical ? QPoint(2, at) : QPoint(at, 2);
            EXPECT_EQ(image.pixel(p), qRgb(grey, grey, grey)) << "at " << at;
        }
    }
}

TEST(BevelPaint, GradientBandsCountAndTheBandDrawnTwice)
{
    const QColor w(Qt::white), b(Qt::black);
    EXPECT_EQ(gradientBands(TMFillStyle::fsGradientTopBottom, w, b, 255).size(), 256);
    const auto bands = gradientBands(TMFillStyle::fsGradientMiddleLeftRight, w, b, 255);
    ASSERT_EQ(bands.size(), 257);
    // Band 128 by both rules: columns -2 .. -1 and then 127 .. 128, start colour.
    EXPECT_EQ(bands[128], (GradientBand{-2, -1, w}));
    EXPECT_EQ(bands[129], (GradientBand{127, 128, w}));
    EXPECT_TRUE(gradientBands(TMFillStyle::fsSolid, w, b, 255).isEmpty());
}

// Every gradient covers the whole control, over any shape, and with equal
// start and end colours it is a plain fill; system colours come from the
// fixed table.
TEST(BevelPaint, EqualColoursGiveAFlatFillOverEveryShape)
{
    for (int f = int(TMFillStyle::fsGradientTopBottom); f <= int(TMFillStyle::fsGradientLeftRightMiddle); ++f) {
        for (TMBevelShape shape : {TMBevelShape::bsa_Box, TMBevelShape::bsa_Circle}) {
            SCOPED_TRACE(f);
            BevelLook look = lookOf({37, 23}, shape, TMBevelStyle::bsy_Raised, TMFillStyle(f));
            look.startColor = Colors::clBtnFace;
            look.endColor = Colors::clBtnFace;
            const QImage image = painted(look);
            QImage flat(image.size(), QImage::Format_ARGB32);
            flat.fill(qRgb(0xD4, 0xD0, 0xC8));
            EXPECT_EQ(image, flat);
        }
    }
}

// Fewer rows than bands: each row shows the last band painted over it.
TEST(BevelPaint, WithFewerThan255RowsTheLastBandWins)
{
    const QImage two = painted(lookOf({3, 2}, TMBevelShape::bsa_Box, TMBevelStyle::bsy_Lowered, TMFillStyle::fsGradientTopBottom));
    // Row 0 is covered by bands 0 .. 63, row 1 by bands 64 .. 191.
    EXPECT_EQ(two.pixel(1, 0), qRgb(192, 192, 192));
    EXPECT_EQ(two.pixel(1, 1), qRgb(64, 64, 64));
    // Bottom to top: row 1 is covered by bands 0 .. 63 first, then row 0 by
    // the later ones, the last being 191.
    const QImage up = painted(lookOf({3, 2}, TMBevelShape::bsa_Box, TMBevelStyle::bsy_Lowered, TMFillStyle::fsGradientBottomTop));
    EXPECT_EQ(up.pixel(1, 1), qRgb(192, 192, 192));
    EXPECT_EQ(up.pixel(1, 0), qRgb(64, 64, 64));
}

TEST(BevelPaint, FillStyleSetsTheBrushStyle)
{
    const std::pair<TMFillStyle, TBrushStyle> table[] = {
        {TMFillStyle::fsSolid, TBrushStyle::bsSolid},          {TMFillStyle::fsClear, TBrushStyle::bsClear},
        {TMFillStyle::fsBDiagonal, TBrushStyle::bsBDiagonal},  {TMFillStyle::fsCross, TBrushStyle::bsCross},
        {TMFillStyle::fsDiagCross, TBrushStyle::bsDiagCross},  {TMFillStyle::fsFDiagonal, TBrushStyle::bsFDiagonal},
        {TMFillStyle::fsHorizontal, TBrushStyle::bsHorizontal}, {TMFillStyle::fsVertical, TBrushStyle::bsVertical},
        {TMFillStyle::fsGradientMiddleLeftRight, TBrushStyle::bsSolid},
    };
    TMBevel bevel;
    for (auto [fill, brush] : table) {
        bevel.SetFillStyle(TMFillStyle::fsCross);
        bevel.SetFillStyle(fill);
        EXPECT_EQ(bevel.Brush()->Style(), brush) << int(fill);
    }
}

} // namespace

namespace {

// Tiny and empty bevels paint nothing outside their own rectangle, in every
// shape, with a thin and a wide pen and with a gradient.
TEST(BevelPaint, TinyBevelsStayInsideTheirRectangle)
{
    for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(2, 2), QSize(1, 40), QSize(40, 1), QSize(3, 2)}) {
        for (int shape = 0; shape <= int(TMBevelShape::bsa_RoundRect); ++shape) {
            for (int width : {1, 4}) {
                for (TMFillStyle fill : {TMFillStyle::fsSolid, TMFillStyle::fsGradientMiddleLeftRight}) {
                    BevelLook look = lookOf(size, TMBevelShape(shape), TMBevelStyle::bsy_Raised, fill);
                    look.pen.Width = width;
                    QImage image(60, 60, QImage::Format_ARGB32);
                    image.fill(kBack);
                    QPainter painter(&image);
                    painter.translate(10, 10);
                    paintBevel(painter, look);
                    painter.end();
                    const QRect bounds = paintedBounds(image);
                    EXPECT_TRUE(bounds.isNull() || QRect(QPoint(10, 10), size).contains(bounds))
                        << size.width() << " x " << size.height() << " shape " << shape << " pen " << width;
                }
            }
        }
    }
}

} // namespace

namespace {

// The pen's mode and style reach the edges and outlines: no pen draws
// nothing, an inverting pen inverts what lies below, a copying one copies.
TEST(BevelPaint, PenModeAndStyleApplyToTheEdges)
{
    struct PenCase {
        const char *what;
        TPenMode mode;
        TPenStyle style;
        QRgb edge; // the top-left pixel of a lowered box
    };
    const PenCase cases[] = {
        {"copy", TPenMode::pmCopy, TPenStyle::psSolid, kShadow},
        {"no operation", TPenMode::pmNop, TPenStyle::psSolid, kBack},
        {"clear pen", TPenMode::pmCopy, TPenStyle::psClear, kBack},
        {"inverts the background", TPenMode::pmNot, TPenStyle::psSolid, 0xFFEDCBA9},
        {"xor with the shadow", TPenMode::pmXor, TPenStyle::psSolid, 0xFF92B4D6},
    };
    for (const PenCase &c : cases) {
        SCOPED_TRACE(c.what);
        BevelLook look = lookOf({20, 20}, TMBevelShape::bsa_Box);
        look.pen.Mode = c.mode;
        look.pen.Style = c.style;
        const QImage image = painted(look);
        EXPECT_EQ(image.pixel(0, 0), c.edge);
        EXPECT_EQ(image.pixel(10, 10), kBack);
    }
    // A circle without a pen is its brush alone.
    BevelLook circle = lookOf({20, 20}, TMBevelShape::bsa_Circle);
    circle.pen.Style = TPenStyle::psClear;
    circle.brush.Color = Colors::clRed;
    const QImage image = painted(circle);
    EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000);
    EXPECT_EQ(image.pixel(10, 2), 0xFFFF0000);
    EXPECT_EQ(image.pixel(0, 0), kBack);
}

} // namespace
