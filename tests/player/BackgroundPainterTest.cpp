#include "player/BackgroundPainter.h"

#include <QCryptographicHash>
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

// Every gradient at a few awkward sizes over a patterned image, as hashes of
// the pixels the per-pixel painter once gave: the row-filling painter must
// give the same pixels, also where no band reaches (the pattern stays).
TEST(BackgroundPainter, GradientsKeepTheirPixelsExactly)
{
    const struct {
        int code, w, h;
        const char *sha1Start;
    } cases[] = {
        {0, 7, 5, "bab287652224bb40"},
        {0, 2, 300, "a5a6ec576b04810d"},
        {0, 101, 77, "651f2a208498cde7"},
        {0, 628, 418, "b2e30401841e96f0"},
        {1, 7, 5, "824c086908cf17ca"},
        {1, 2, 300, "bc18b070b913dffc"},
        {1, 101, 77, "deb756c235abaa88"},
        {1, 628, 418, "ca1d131e73b4a989"},
        {2, 7, 5, "98ba2e5c41d7d9f4"},
        {2, 2, 300, "193844671ae8d1fc"},
        {2, 101, 77, "8f7dfdd988341af7"},
        {2, 628, 418, "bac52945e5a0f7ab"},
        {3, 7, 5, "a6408b0c8fb98673"},
        {3, 2, 300, "23c8fc7cee26a0c4"},
        {3, 101, 77, "435acbf2c2a6fdd0"},
        {3, 628, 418, "b5367e8794450b18"},
        {4, 7, 5, "8137680f3a0d4026"},
        {4, 2, 300, "a97e8cd94596ef3d"},
        {4, 101, 77, "fcba16108a72e7fd"},
        {4, 628, 418, "a813fcc741531e53"},
        {5, 7, 5, "5dccff874da93679"},
        {5, 2, 300, "7e3b1920673be56e"},
        {5, 101, 77, "882b3eb2a7c515e0"},
        {5, 628, 418, "31f60d567eed7e98"},
        {6, 7, 5, "c4339f61e3c9733e"},
        {6, 2, 300, "39b6047b57585fb9"},
        {6, 101, 77, "422ad24f15756d2c"},
        {6, 628, 418, "52ea005ef66a35e3"},
        {7, 7, 5, "99766a2cc72e4141"},
        {7, 2, 300, "a5a6ec576b04810d"},
        {7, 101, 77, "17df66f090849aa8"},
        {7, 628, 418, "5eb03e2ad76f058c"},
        {8, 7, 5, "8e702517c5e14c91"},
        {8, 2, 300, "a5a6ec576b04810d"},
        {8, 101, 77, "29d91d2b7848014c"},
        {8, 628, 418, "0cfd47cef0e58ce4"},
        {9, 7, 5, "ddc1370c80765a22"},
        {9, 2, 300, "d6e31f64b3f5ff45"},
        {9, 101, 77, "c009d1b3ee30ac48"},
        {9, 628, 418, "b12ebc94c5d701b8"},
        {10, 7, 5, "c49f3ce1af229898"},
        {10, 2, 300, "741ae657968babaa"},
        {10, 101, 77, "6830309e95840d8c"},
        {10, 628, 418, "40fa6c9045d15b75"},
        {11, 7, 5, "b057e581ea1a98f1"},
        {11, 2, 300, "1b7df804aab9443d"},
        {11, 101, 77, "7c04f685bf6aa569"},
        {11, 628, 418, "a000575154353fdc"},
        {12, 7, 5, "e16bf94d8bd7071a"},
        {12, 2, 300, "2675763575ee6c79"},
        {12, 101, 77, "8f5fc5169cda1ff0"},
        {12, 628, 418, "fea3454c7e6e74c5"},
        {13, 7, 5, "a9ff314aaef3f783"},
        {13, 2, 300, "da7efb0a9be20c4a"},
        {13, 101, 77, "38564c5a5ddddbdf"},
        {13, 628, 418, "3f555439c43edc54"},
        {14, 7, 5, "36fd8f436a99cfd5"},
        {14, 2, 300, "a5a6ec576b04810d"},
        {14, 101, 77, "75814e096329edb6"},
        {14, 628, 418, "38e46bea98d778f0"},
        {15, 7, 5, "bab287652224bb40"},
        {15, 2, 300, "da7efb0a9be20c4a"},
        {15, 101, 77, "d1c2bbb0e673ceeb"},
        {15, 628, 418, "0a9954b641d8cf74"},
        {16, 7, 5, "bab287652224bb40"},
        {16, 2, 300, "a5a6ec576b04810d"},
        {16, 101, 77, "f88dae71b27224ea"},
        {16, 628, 418, "9db6b8a66d46c09e"},
    };
    for (const auto &c : cases) {
        QImage image(c.w, c.h, QImage::Format_RGB32);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                image.setPixel(x, y, qRgb((x * 37) & 255, (y * 91) & 255, ((x + y) * 13) & 255));
        paintGradient(image, 0x00C08010, 0x00204080, c.code);
        const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16), QByteArray(c.sha1Start))
            << "code " << c.code << " at " << c.w << " x " << c.h;
    }
}

} // namespace
