#include "player/BackgroundPainter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Start colour: red 0, green 0, blue 128. End colour: red 128, green 64,
// blue 0. Band i of n thus has red 128 i / n, which names the band.
constexpr TColor kStart = 0x800000;
constexpr TColor kEnd = 0x004080;
constexpr QRgb kWhite = 0xFFFFFFFF;

QRgb rgbOf(TColor c)
{
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Band `i` of bands 0..n from `from` to `to`, halves to even.
QRgb band(int i, int n, TColor from = kStart, TColor to = kEnd)
{
    auto mix = [&](int a, int b) { return int(std::nearbyint((double(i) / n) * b + (double(n - i) / n) * a)); };
    return qRgb(mix(from & 0xFF, to & 0xFF), mix((from >> 8) & 0xFF, (to >> 8) & 0xFF),
                mix((from >> 16) & 0xFF, (to >> 16) & 0xFF));
}

QImage gradient(int code, int w, int h, TColor start = kStart, TColor end = kEnd)
{
    return paintBackground(QSize(w, h), start, end, code, QImage(), QString());
}

std::string describe(QRgb c)
{
    return "rgb(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," +
           std::to_string(qBlue(c)) + ")";
}

struct Probe {
    int x, y;
    QRgb colour;
};

struct GradientCase {
    const char *what;
    int code, w, h;
    std::vector<Probe> probes;
};

TEST(BackgroundPainter, GradientStyleCodesAreExactNames)
{
    const char *names[] = {"TopBottom",          "BottomTop",          "RightLeft",
                           "LeftRight",          "TopBottomMiddle",    "MiddleTopBottom",
                           "MiddleLeftRight",    "LeftRightMiddle",    "TopLeftBottomRight",
                           "BottomRightTopLeft", "BottomLeftTopRight", "TopRightBottomLeft",
                           "RectangleOut",       "RectangleIn",        "CircleOut",
                           "CircleIn"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gradientStyleCode(QString::fromLatin1(names[i])), i + 1) << names[i];
    for (const char *other : {"", "topbottom", "TOPBOTTOM", "TopBottom ", " TopBottom", "Circle",
                              "None", "Normal"})
        EXPECT_EQ(gradientStyleCode(QString::fromLatin1(other)), 0) << other;
}

TEST(BackgroundPainter, EveryGradientCodeAtItsEdgesAndMiddle)
{
    const QRgb s = rgbOf(kStart), e = rgbOf(kEnd);
    const GradientCase cases[] = {
        // Codes 1 to 4: one band per row or column, H or W bands in all.
        {"TopBottom", 1, 6, 5, {{0, 0, s}, {5, 0, s}, {3, 1, band(1, 4)}, {0, 4, e}, {5, 4, e}}},
        {"BottomTop", 2, 6, 5, {{0, 0, e}, {5, 0, e}, {3, 3, band(1, 4)}, {0, 4, s}, {5, 4, s}}},
        {"RightLeft", 3, 5, 6, {{0, 0, e}, {0, 5, e}, {1, 3, band(3, 4)}, {4, 0, s}, {4, 5, s}}},
        {"LeftRight", 4, 5, 6, {{0, 0, s}, {0, 5, s}, {1, 3, band(1, 4)}, {4, 0, e}, {4, 5, e}}},
        // Codes 5 to 8: C = nearest(H / 2 - 1) mirrored bands; H = 6 gives
        // C = 2, the two middle rows share the last band.
        {"TopBottomMiddle", 5, 4, 6, {{0, 0, s}, {3, 5, s}, {1, 1, band(1, 2)}, {1, 4, band(1, 2)}, {0, 2, e}, {3, 3, e}}},
        {"MiddleTopBottom", 6, 4, 6, {{0, 0, e}, {3, 5, e}, {0, 2, s}, {3, 3, s}}},
        {"MiddleLeftRight", 7, 6, 4, {{0, 0, s}, {5, 3, s}, {2, 0, e}, {3, 3, e}}},
        {"LeftRightMiddle", 8, 6, 4, {{0, 0, e}, {5, 3, e}, {2, 0, s}, {3, 3, s}}},
        // H = 10: H / 2 - 1 = 4 exactly; rows 4 and 5 are the last band.
        {"TopBottomMiddle, even", 5, 3, 10, {{1, 0, s}, {1, 9, s}, {1, 4, e}, {1, 5, e}, {1, 3, band(3, 4)}}},
        // H = 7: H / 2 - 1 = 2.5 goes to 2, so the middle row is no band's
        // and keeps the cleared white; rounding halves up would paint it.
        {"TopBottomMiddle, half down", 5, 3, 7, {{1, 2, e}, {1, 4, e}, {1, 3, kWhite}}},
        // H = 9: 3.5 goes to 4, and row 4 is the last band.
        {"TopBottomMiddle, half up", 5, 3, 9, {{1, 4, e}, {1, 3, band(3, 4)}, {1, 5, band(3, 4)}}},
        {"MiddleLeftRight, half down", 7, 7, 2, {{3, 0, kWhite}, {2, 1, e}, {4, 1, e}}},
        // Codes 9 to 12 on 5 x 5: C = 8 diagonal bands; band i is the line
        // whose end point (not painted) lies just outside.
        {"TopLeftBottomRight", 9, 5, 5, {{0, 0, band(1, 8)}, {4, 0, band(5, 8)}, {0, 4, band(5, 8)}, {2, 2, band(5, 8)}, {4, 3, e}, {4, 4, kWhite}}},
        // 3 x 2: band 2 runs from (1, 0) to (-1, 1) and band 4 from (3, 0)
        // to (-1, 2); where the line passes halfway between two rows the
        // pixel nearer the start is painted.
        {"TopLeftBottomRight, halves towards the start", 9, 3, 2, {{0, 0, band(2, 4)}, {2, 0, e}, {1, 1, e}}},
        {"BottomRightTopLeft", 10, 5, 5, {{0, 0, band(7, 8)}, {2, 2, band(3, 8)}, {4, 3, s}, {4, 4, kWhite}}},
        {"BottomLeftTopRight", 11, 5, 5, {{0, 3, band(1, 8)}, {4, 0, e}, {0, 0, band(4, 8)}, {3, 3, band(4, 8)}, {0, 4, kWhite}, {2, 4, kWhite}}},
        {"TopRightBottomLeft", 12, 5, 5, {{0, 3, band(7, 8)}, {4, 0, s}, {0, 0, band(4, 8)}, {0, 4, kWhite}}},
        // Codes 13 to 16 grow from the centre; the last band runs along the
        // border, so the corners have its colour and the centre an early one.
        {"RectangleOut", 13, 7, 7, {{0, 0, e}, {6, 6, e}, {0, 6, e}, {3, 3, band(1, 2)}, {1, 1, band(1, 2)}}},
        {"RectangleIn", 14, 7, 7, {{0, 0, s}, {6, 6, s}, {3, 3, band(1, 2, kEnd, kStart)}}},
        {"CircleOut", 15, 31, 31, {{0, 0, e}, {30, 30, e}, {15, 15, band(1, 3)}}},
        {"CircleIn", 16, 31, 31, {{0, 0, s}, {30, 0, s}, {15, 15, band(1, 3, kEnd, kStart)}}},
    };
    for (const auto &c : cases) {
        const QImage image = gradient(c.code, c.w, c.h);
        ASSERT_EQ(image.size(), QSize(c.w, c.h));
        for (const Probe &p : c.probes)
            EXPECT_EQ(describe(image.pixel(p.x, p.y)), describe(p.colour))
                << c.what << " at " << p.x << "," << p.y;
    }
}

TEST(BackgroundPainter, RowGradientsDrawOneBandPerRowAcrossTheWholeWidth)
{
    const int h = 9;
    for (int code : {1, 2}) {
        const QImage image = gradient(code, 4, h);
        std::set<QRgb> rows;
        for (int y = 0; y < h; ++y) {
            const QRgb expected = code == 1 ? band(y, h - 1) : band(h - 1 - y, h - 1);
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(describe(image.pixel(x, y)), describe(expected)) << code << ": " << x << "," << y;
            rows.insert(image.pixel(0, y));
        }
        EXPECT_EQ(rows.size(), size_t(h)) << code;
    }
}

TEST(BackgroundPainter, DiagonalBandsOnAWideWindowReachBothEdges)
{
    // 9 x 3: C = 16 bands, not at 45 degrees; band i runs from (i - 1, 0)
    // towards (-1, nearest(i / 4)). The top-left pixel is last painted by
    // the flat band 2; the last band crosses the right edge at row 2.
    const QImage image = gradient(9, 9, 3);
    int unpainted = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            unpainted += image.pixel(x, y) == kWhite;
    EXPECT_LE(unpainted, 1);
    EXPECT_EQ(describe(image.pixel(0, 0)), describe(band(2, 16)));
    EXPECT_EQ(describe(image.pixel(8, 2)), describe(band(16, 16)));
}

TEST(BackgroundPainter, AnyOtherCodeFillsWithTheStartColour)
{
    for (int code : {0, 17, -1}) {
        const QImage image = gradient(code, 3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image.pixel(x, y), rgbOf(kStart)) << code;
    }
}

TEST(BackgroundPainter, SystemColoursAreTakenByTheirLowBytes)
{
    // clBtnFace is $FF00000F: red 15, green 0, blue 0, not the face colour.
    const TColor btnFace = Colors::clBtnFace;
    EXPECT_EQ(gradient(0, 2, 2, btnFace, kEnd).pixel(0, 0), qRgb(15, 0, 0));
    EXPECT_EQ(gradient(1, 2, 2, kStart, btnFace).pixel(0, 1), qRgb(15, 0, 0));
}

TEST(BackgroundPainter, ASingleBandFillsTheWholeAreaInTheStartColour)
{
    struct Tiny {
        int code, w, h;
    };
    // Sizes whose band count is 0: one band, no colour steps.
    const Tiny cases[] = {{1, 5, 1}, {2, 5, 1},  {3, 1, 4},  {4, 1, 4},  {5, 4, 2},  {6, 4, 3},
                          {7, 2, 4}, {8, 3, 4},  {9, 1, 1},  {10, 1, 1}, {11, 1, 1}, {12, 1, 1},
                          {13, 3, 2}, {14, 3, 3}, {15, 8, 8}, {16, 5, 7}};
    for (const auto &c : cases) {
        const QImage image = gradient(c.code, c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(describe(image.pixel(x, y)), describe(rgbOf(kStart)))
                    << "code " << c.code << " " << c.w << "x" << c.h << " at " << x << "," << y;
    }
    // Two bands are still a gradient.
    EXPECT_EQ(gradient(1, 3, 2).pixel(0, 1), rgbOf(kEnd));
}

TEST(BackgroundPainter, AnEmptyAreaGivesNoPicture)
{
    for (int code = 0; code <= 16; ++code) {
        EXPECT_TRUE(gradient(code, 0, 5).isNull());
        EXPECT_TRUE(gradient(code, 5, 0).isNull());
    }
}

// A picture whose pixel (x, y) is rgb(10 + x, 20 + y, 30).
QImage numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(10 + x, 20 + y, 30));
    return image;
}

QImage withPicture(int w, int h, const QImage &picture, const char *style, int code = 1)
{
    return paintBackground(QSize(w, h), kStart, kEnd, code, picture, QString::fromLatin1(style));
}

TEST(BackgroundPainter, NormalPictureAtTheTopLeftAndNoGradientBeside)
{
    const QImage image = withPicture(6, 4, numbered(2, 3), "Normal");
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(1, 2), qRgb(11, 22, 30));
    // The picture suppresses the colour and the gradient entirely.
    EXPECT_EQ(image.pixel(2, 0), kWhite);
    EXPECT_EQ(image.pixel(5, 3), kWhite);
    EXPECT_EQ(image.pixel(0, 3), kWhite);
}

TEST(BackgroundPainter, CenterOffsetsRoundTowardZero)
{
    // (6 - 2) div 2 = 2, (5 - 2) div 2 = 1.
    const QImage small = withPicture(6, 5, numbered(2, 2), "Center", 0);
    EXPECT_EQ(small.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(small.pixel(3, 2), qRgb(11, 21, 30));
    EXPECT_EQ(small.pixel(0, 0), kWhite);
    EXPECT_EQ(small.pixel(5, 4), kWhite);
    // A larger picture: (3 - 6) div 2 = -1 (not -2), so pixel (0, 0) shows
    // the picture's (1, 1).
    const QImage large = withPicture(3, 3, numbered(6, 6), "Center");
    EXPECT_EQ(large.pixel(0, 0), qRgb(11, 21, 30));
    EXPECT_EQ(large.pixel(2, 2), qRgb(13, 23, 30));
}

TEST(BackgroundPainter, StretchFillsTheArea)
{
    const QImage image = withPicture(6, 4, numbered(2, 2), "Stretch");
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(3, 0), qRgb(11, 20, 30));
    EXPECT_EQ(image.pixel(5, 3), qRgb(11, 21, 30));
    EXPECT_EQ(image.pixel(0, 2), qRgb(10, 21, 30));
}

TEST(BackgroundPainter, TileCoversTheAreaWithCopies)
{
    const QImage image = withPicture(7, 5, numbered(3, 2), "Tile");
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(10 + x % 3, 20 + y % 2, 30)) << x << "," << y;
}

TEST(BackgroundPainter, TileBoundsAreInclusive)
{
    // 6 is a multiple of 2 and 4 of 2: copies are placed at x = 6 and y = 4 too.
    const auto origins = tileOrigins(QSize(6, 4), QSize(2, 2));
    EXPECT_EQ(origins.size(), 4 * 3);
    EXPECT_TRUE(origins.contains(QPoint(6, 0)));
    EXPECT_TRUE(origins.contains(QPoint(0, 4)));
    EXPECT_TRUE(origins.contains(QPoint(6, 4)));
    EXPECT_EQ(origins.first(), QPoint(0, 0));
    EXPECT_EQ(origins.at(1), QPoint(0, 2)); // columns outside, rows inside
    const auto uneven = tileOrigins(QSize(5, 3), QSize(2, 2));
    EXPECT_EQ(uneven.size(), 3 * 2);
    EXPECT_FALSE(uneven.contains(QPoint(5, 0)));
    EXPECT_TRUE(uneven.contains(QPoint(4, 2)));
}

TEST(BackgroundPainter, TileOfAnEmptyPictureDrawsNothing)
{
    EXPECT_TRUE(tileOrigins(QSize(6, 4), QSize(0, 2)).isEmpty());
    EXPECT_TRUE(tileOrigins(QSize(6, 4), QSize(2, 0)).isEmpty());
    EXPECT_TRUE(tileOrigins(QSize(6, 4), QSize(0, 0)).isEmpty());
}

TEST(BackgroundPainter, UnknownPictureStyleDrawsNothingAndStillNoGradient)
{
    for (const char *style : {"tile", "Centre", "", "Stretched"}) {
        const QImage image = withPicture(4, 3, numbered(2, 2), style);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(image.pixel(x, y), kWhite) << style;
    }
}

} // namespace
