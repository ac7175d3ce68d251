// Metafiles drawn from their records: small files written by the tests,
// each drawn and its pixels checked, and broken files that must draw what
// they can without reading past their bytes.
#include "platform/Metafile.h"
#include "platform/Picture.h"
#include "platform/PictureDecode.h"

#include "MetafileWriter.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Opaque 0xAARRGGBB values as QImage::pixel() returns them. They are compared whole, alpha
// included, so a blended edge pixel equals none of them.
constexpr QRgb kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000,
               kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;
// Colours as the records take them, made by mfw::rgb. They go into the metafile builders, while
// the k-constants above are for comparing pixels; the two kinds are both 32-bit integers, so the
// compiler will not notice a mix-up.
const quint32 red = mfw::rgb(255, 0, 0), blue = mfw::rgb(0, 0, 255), black = mfw::rgb(0, 0, 0);

// The metafile drawn on white into a target of `size` at `at`.
QImage drawn(const QByteArray &bytes, QSize size = QSize(100, 100), QSize canvas = {}, QPoint at = {})
{
    // A default QSize is -1 x -1 and so counts as empty; without a canvas the image is just the
    // size of the target. A larger canvas leaves a margin in which drawing outside the target
    // would show.
    QImage image(canvas.isEmpty() ? size : canvas, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    metafile::play(bytes, p, QRectF(at, size));
    // The painter is ended before the image is handed back, so nothing is still painting on it
    // when the caller reads pixels.
    p.end();
    return image;
}

// Counts the pixels of `area` that pass `test`. The area must lie inside the image, since nothing
// here trims it to the image's bounds.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. A rectangle at
    // y 20 of height 40 covers rows 20 to 59.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixel(x, y)))
                ++n;
    return n;
}

// Accepts the smoothed edges of red letters as well as their solid parts. On white, a pixel half
// covered by red is about (255, 128, 128) and fails the limit of 110; one covered by 60 per cent
// is about (255, 102, 102) and passes. On blue the red limit of 150 asks for much the same cover.
bool reddish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110;
}

// A 2 x 2 picture with a different colour in every pixel, so that a wrong result can be told by
// its kind: upside down puts blue in the top left corner, mirrored puts green there, and exchanged
// red and blue channels also swap the two left pixels.
QImage quadrants()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, kRed);
    image.setPixel(1, 0, kGreen);
    image.setPixel(0, 1, kBlue);
    image.setPixel(1, 1, kYellow);
    return image;
}

// One expected pixel. The point is in pixels of the drawn image, not in the units of the records,
// which matters where a file has its own mapping; the colour has to match exactly.
struct Probe {
    QPoint at;
    QRgb colour;
};

// A metafile and the pixels it must give. The name goes into the failure message. An empty probe
// list means that the table-driven loop checks no pixels of this file.
struct PixelCase {
    const char *name;
    QByteArray bytes;
    QList<Probe> probes;
};

// A red rectangle over x 20 to 60 and y 30 to 70 in a 100 x 100 frame, off centre in both
// directions so that a shift or an exchange of the axes shows. Other tests place their probes by
// these numbers, so a change here has to be carried over to them.
QByteArray redRectEmf()
{
    return mfw::Emf(100, 100).brush(1, red).select(1).stock(8).rectangle(QRect(20, 30, 40, 40)).bytes();
}

// The table of enhanced metafiles. Its order matters: the hatch brush test takes entry 9 by index,
// so new cases belong after that one. The frame is 100 x 100 throughout, because the loop that
// runs the table also checks the natural size.
QList<PixelCase> enhancedCases()
{
    using mfw::Emf;
    // With a 100 x 100 target one unit is one pixel unless the records say otherwise. Two traced
    // cases: the transform with scale 0.5 and shift 50 takes x 0..100 to 50..100, so (75, 50) is
    // red and (25, 50) white. In the round rectangle the corner arc has radius 20 about (30, 30);
    // (11, 11) is some 27 away and stays white, while (50, 11), just below the straight top edge,
    // is red.
    return {
        {"red filled rectangle", redRectEmf(),
         {{{40, 50}, kRed}, {{21, 31}, kRed}, {{10, 10}, kWhite}, {{70, 50}, kWhite}, {{40, 75}, kWhite}}},
        {"blue line of a wide pen",
         Emf(100, 100).pen(1, blue, 3).select(1).moveTo(10, 50).lineTo(90, 50).bytes(),
         {{{50, 50}, kBlue}, {{50, 51}, kBlue}, {{50, 45}, kWhite}, {{95, 50}, kWhite}}},
        {"32-bit polygon, filled and outlined",
         Emf(100, 100)
             .brush(1, red)
             .select(1)
             .pen(2, black, 3)
             .select(2)
             .points32(3, {{10, 10}, {90, 10}, {90, 90}, {10, 90}})
             .bytes(),
         {{{50, 50}, kRed}, {{10, 50}, kBlack}, {{5, 50}, kWhite}}},
        {"16-bit polyline is not filled",
         Emf(100, 100).brush(1, red).select(1).pen(2, blue, 3).select(2)
             .points16(87, {{10, 20}, {90, 20}, {90, 80}})
             .bytes(),
         {{{50, 20}, kBlue}, {{90, 50}, kBlue}, {{50, 50}, kWhite}}},
        {"16-bit polygon", Emf(100, 100).brush(1, blue).select(1).stock(8).points16(86, {{0, 0}, {50, 0}, {50, 50}, {0, 50}}).bytes(),
         {{{25, 25}, kBlue}, {{75, 75}, kWhite}}},
        {"poly-polygon with a hole",
         Emf(100, 100).brush(1, red).select(1).stock(8)
             .polyPolygon16({{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {{40, 40}, {60, 40}, {60, 60}, {40, 60}}})
             .bytes(),
         {{{20, 20}, kRed}, {{50, 50}, kWhite}}},
        {"ellipse", Emf(100, 100).brush(1, blue).select(1).stock(8).ellipse(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kBlue}, {{3, 3}, kWhite}, {{96, 96}, kWhite}}},
        {"round rectangle leaves its corners",
         Emf(100, 100).brush(1, red).select(1).stock(8).record(44, {10, 10, 90, 90, 40, 40}).bytes(),
         {{{50, 50}, kRed}, {{11, 11}, kWhite}, {{50, 11}, kRed}}},
        {"pie: the quarter from the right end to the top",
         Emf(100, 100).brush(1, red).select(1).stock(8).record(47, {0, 0, 100, 100, 100, 50, 50, 0}).bytes(),
         {{{70, 30}, kRed}, {{30, 30}, kWhite}, {{70, 70}, kWhite}}},
        {"hatch brush: lines and opaque gaps",
         Emf(100, 100).bkMode(1).brush(1, blue, 2, 4).select(1).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).brush(2, black, 2, 0).select(2).bkMode(2)
             .record(25, {qint64(mfw::rgb(0, 255, 0))})
             .rectangle(QRect(0, 0, 100, 10))
             .bytes(),
         {}},
        {"device-independent bitmap by StretchDIBits",
         Emf(100, 100).stretchDib(QRect(0, 0, 100, 100), quadrants()).bytes(),
         {{{25, 25}, kRed}, {{75, 25}, kGreen}, {{25, 75}, kBlue}, {{75, 75}, kYellow}}},
        {"device-independent bitmap by BitBlt",
         Emf(100, 100).bitBlt(QPoint(10, 10), quadrants()).bytes(),
         {{{10, 10}, kRed}, {{11, 10}, kGreen}, {{10, 11}, kBlue}, {{11, 11}, kYellow}, {{12, 12}, kWhite}}},
        {"fill clipped to a rectangle",
         Emf(100, 100).intersectClip(QRect(0, 0, 50, 100)).brush(1, red).select(1).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{25, 50}, kRed}, {{75, 50}, kWhite}}},
        {"fill with a hole cut out of the clip",
         Emf(100, 100).excludeClip(QRect(40, 40, 20, 20)).brush(1, red).select(1).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kWhite}, {{20, 20}, kRed}}},
        {"clip region selected, then taken away",
         Emf(100, 100).selectClip({QRect(0, 0, 100, 20)}).brush(1, red).select(1).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).selectClip({}).brush(2, blue).select(2)
             .rectangle(QRect(0, 80, 100, 20)).bytes(),
         {{{50, 10}, kRed}, {{50, 50}, kWhite}, {{50, 90}, kBlue}}},
        {"world transform moves and scales the fill",
         Emf(100, 100).worldTransform(0.5f, 0, 0, 1, 50, 0).brush(1, red).select(1).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{75, 50}, kRed}, {{25, 50}, kWhite}}},
        {"world transform modified by a left multiply",
         Emf(100, 100).worldTransform(1, 0, 0, 1, 50, 0).worldTransform(1, 0, 0, 0.5f, 0, 0, 2)
             .brush(1, red).select(1).stock(8).rectangle(QRect(0, 0, 50, 100)).bytes(),
         {{{75, 25}, kRed}, {{75, 75}, kWhite}, {{25, 25}, kWhite}}},
        {"window and viewport of an anisotropic mapping",
         Emf(100, 100).record(17, {8}).record(9, {1000, 1000}).record(11, {100, 100}).record(10, {0, 0})
             .brush(1, red).select(1).stock(8).rectangle(QRect(500, 0, 500, 1000)).bytes(),
         {{{75, 50}, kRed}, {{25, 50}, kWhite}}},
        {"a saved state comes back",
         Emf(100, 100).brush(1, red).brush(2, blue).select(1).stock(8).saveDc().select(2).restoreDc(-1)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kRed}}},
        {"the clip is part of the saved state",
         Emf(100, 100).saveDc().intersectClip(QRect(0, 0, 10, 10)).restoreDc(-1).brush(1, red).select(1).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kRed}}},
        {"a filled path",
         Emf(100, 100).brush(1, blue).select(1).stock(8).record(59, {}).moveTo(0, 0).lineTo(100, 0)
             .lineTo(0, 100).record(61, {}).record(60, {}).record(62, {0, 0, 100, 100}).bytes(),
         {{{20, 20}, kBlue}, {{80, 80}, kWhite}}},
        {"a stroked path draws no fill",
         Emf(100, 100).brush(1, red).select(1).pen(2, blue, 4).select(2).record(59, {}).moveTo(10, 50)
             .lineTo(90, 50).record(60, {}).record(64, {0, 0, 100, 100}).bytes(),
         {{{50, 50}, kBlue}, {{50, 30}, kWhite}}},
        {"an object outside the table is not selected",
         Emf(100, 100, 4).brush(1, red).brush(9, blue).select(1).select(9).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kRed}}},
        {"a deleted object is not selected",
         Emf(100, 100).brush(1, red).brush(2, blue).select(1).remove(2).select(2).stock(8)
             .rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kRed}}},
        {"arc: an outline without fill",
         Emf(100, 100).brush(1, red).select(1).pen(2, blue, 3).select(2)
             .record(45, {10, 10, 90, 90, 90, 50, 50, 10}).bytes(),
         {{{78, 22}, kBlue}, {{50, 50}, kWhite}, {{22, 78}, kWhite}}},
        {"chord: the upper half filled",
         Emf(100, 100).brush(1, red).select(1).stock(8).record(46, {0, 0, 100, 100, 100, 50, 0, 50}).bytes(),
         {{{50, 25}, kRed}, {{50, 75}, kWhite}}},
        {"bezier curve through its end points",
         Emf(100, 100).pen(1, blue, 3).select(1).points32(2, {{10, 50}, {30, 10}, {70, 90}, {90, 50}}).bytes(),
         {{{50, 50}, kBlue}, {{10, 50}, kBlue}, {{50, 20}, kWhite}}},
        {"device-independent bitmap by StretchBlt",
         Emf(100, 100).stretchBlt(QRect(0, 0, 100, 100), quadrants()).bytes(),
         {{{25, 25}, kRed}, {{75, 25}, kGreen}, {{25, 75}, kBlue}, {{75, 75}, kYellow}}},
        {"pattern brush of a bitmap, laid in device pixels",
         Emf(100, 100).patternBrush(1, quadrants()).select(1).stock(8).rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{10, 10}, kRed}, {{11, 10}, kGreen}, {{10, 11}, kBlue}, {{11, 11}, kYellow}, {{51, 50}, kGreen}}},
        {"metric mapping with the y axis up",
         Emf(100, 100).record(17, {3}).brush(1, red).select(1).stock(8).rectangle(QRect(0, -1323, 1323, 1323))
             .bytes(),
         {{{25, 25}, kRed}, {{75, 25}, kWhite}, {{25, 75}, kWhite}}},
        {"an opaque text rectangle is filled with the background colour",
         Emf(100, 100).record(25, {qint64(blue)}).textOut(0, 0, QString(), QRect(0, 0, 100, 30), 2).bytes(),
         {{{50, 15}, kBlue}, {{50, 40}, kWhite}}},
        {"unknown and unused records are passed over",
         Emf(100, 100).record(70, {4, 0x12345678}).record(115, {1, 2, 3}).record(500, {1}).brush(1, red)
             .select(1).stock(8).rectangle(QRect(0, 0, 100, 100)).bytes(),
         {{{50, 50}, kRed}}},
    };
}

// Runs the whole table of enhanced cases. The probes use EXPECT, so one wrong pixel does not hide
// the others of the same case or the cases after it.
TEST(MetafileDrawing, EnhancedRecordsDrawTheirPixels)
{
    for (const PixelCase &c : enhancedCases()) {
        // The cases share the same check lines, so only this trace tells which one failed.
        SCOPED_TRACE(c.name);
        // An assertion, as pixels say little about a file whose format was not recognised. It
        // leaves the test function, so the cases after a failing one are not run.
        ASSERT_EQ(metafile::formatOf(c.bytes), metafile::Format::Enhanced);
        EXPECT_EQ(metafile::naturalSize(c.bytes), QSize(100, 100));
        const QImage out = drawn(c.bytes);
        for (const Probe &p : c.probes)
            EXPECT_EQ(out.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
    }
}

// The table entry for the hatch brushes carries no probes, because which pixel a hatch line falls
// on is not fixed; colours are counted over areas here instead.
TEST(MetafileDrawing, HatchBrushDrawsLinesOverItsBackgroundColour)
{
    // A cross hatch on a transparent ground lets the white show between its
    // lines; a horizontal hatch on an opaque ground fills its gaps with the
    // background colour.
    const QByteArray bytes = enhancedCases()[9].bytes;
    const QImage out = drawn(bytes);
    // The cross hatch is looked at from row 20 down, the horizontal one in rows 0 to 9, where the
    // second rectangle was drawn. The rows between are left out to keep the two areas well apart.
    const QRect cross(0, 20, 100, 80), horizontal(0, 0, 100, 10);
    const int blues = countPixels(out, cross, [](QRgb c) { return c == kBlue; });
    const int whites = countPixels(out, cross, [](QRgb c) { return c == kWhite; });
    // Loose lower limits on an area of 8000 pixels: lines and gaps must both be there, without
    // fixing the distance between the lines.
    EXPECT_GT(blues, 800);
    EXPECT_GT(whites, 3000);
    // The two counts together must make up the full 8000 pixels. A single smoothed line pixel,
    // neither pure blue nor pure white, would break this.
    EXPECT_EQ(blues + whites, cross.width() * cross.height());
    const int blacks = countPixels(out, horizontal, [](QRgb c) { return c == kBlack; });
    const int greens = countPixels(out, horizontal, [](QRgb c) { return c == kGreen; });
    // The area is ten rows of 100 pixels. With whole rows of one colour, one to four black rows
    // satisfy both limits, the rest being green.
    EXPECT_GT(blacks, 50);
    EXPECT_GT(greens, 500);
    // Black and green must fill all 1000 pixels, which also shows that the opaque gaps have
    // covered the blue hatch drawn there before.
    EXPECT_EQ(blacks + greens, horizontal.width() * horizontal.height());
}

TEST(MetafileDrawing, TextIsDrawnInItsFontAndColourInsideItsBox)
{
    // The file uses one unit to a pixel: the text starts at (10, 20), and the font height of -40
    // stands for 40 pixels. In Windows fonts a negative height measures the characters themselves,
    // without the extra leading of the line.
    const QByteArray bytes = mfw::Emf(200, 100)
                                 .font(1, -40, QStringLiteral("Arial"), 700)
                                 .select(1)
                                 .textColor(red)
                                 .bkMode(1)
                                 .textOut(10, 20, QStringLiteral("HHH"))
                                 .bytes();
    const QImage out = drawn(bytes, QSize(200, 100));
    // Three bold capitals 40 pixels high stand from the top left corner.
    const QRect box(10, 20, 120, 40);
    const int inside = countPixels(out, box, reddish);
    EXPECT_GT(inside, 600);
    // The same count over the whole image as inside the box means that not one reddish pixel lies
    // outside it.
    EXPECT_EQ(countPixels(out, out.rect(), reddish), inside);
    // Nothing below the capitals' height and nothing to the left.
    EXPECT_EQ(countPixels(out, QRect(0, 0, 9, 100), reddish), 0);
    // Narrower than the check against the whole image; when that one fails, these strips tell
    // whether the letters slipped downwards or to the left.
    EXPECT_EQ(countPixels(out, QRect(0, 62, 200, 38), reddish), 0);
    // A larger font gives larger letters.
    const QByteArray small = mfw::Emf(200, 100).font(1, -12, QStringLiteral("Arial"), 700).select(1)
                                 .textColor(red).bkMode(1).textOut(10, 20, QStringLiteral("HHH")).bytes();
    // Letter area grows with the square of the height: from 12 to 40 that is about eleven times. A
    // factor of four leaves room for smoothed edges and thin strokes at the small size.
    EXPECT_LT(countPixels(drawn(small, QSize(200, 100)), box, reddish) * 4, inside);
}

TEST(MetafileDrawing, TextOnAnOpaqueGroundAndCentredOnItsPoint)
{
    // The default opaque background fills the text's cell; centred text
    // (TA_CENTER) stands on both sides of its point.
    const QByteArray bytes = mfw::Emf(200, 100)
                                 .font(1, -30, QStringLiteral("Arial"))
                                 .select(1)
                                 .record(25, {qint64(mfw::rgb(0, 0, 255))})
                                 .record(22, {6})
                                 .textColor(red)
                                 .textOut(100, 30, QStringLiteral("MMMM"))
                                 .bytes();
    const QImage out = drawn(bytes, QSize(200, 100));
    // The text point is x 100, and the two areas are the 60 columns on either side of it. Text
    // starting at its point would leave the left one without red, text ending there the right one.
    EXPECT_GT(countPixels(out, QRect(40, 30, 60, 30), reddish), 50);
    EXPECT_GT(countPixels(out, QRect(100, 30, 60, 30), reddish), 50);
    // Pure blue only, so pixels where letter and ground blend are not counted.
    EXPECT_GT(countPixels(out, QRect(40, 30, 120, 30), [](QRgb c) { return c == kBlue; }), 200);
    // The ground belongs to the text's cell alone; a far corner of the image has to remain white.
    EXPECT_EQ(out.pixel(5, 5), kWhite);
}

TEST(MetafileDrawing, TextFollowsItsSpacingClipAndEscapement)
{
    // Returns a new builder by value on each call, so the drawings share no selected font or other
    // state left by an earlier one.
    auto base = [] {
        mfw::Emf e(200, 100);
        e.textColor(red).bkMode(1);
        return e;
    };
    // The second letter stands where the spacing puts it.
    const QImage spaced = drawn(base().font(1, -30, QStringLiteral("Arial"), 700).select(1)
                                    .textOut(10, 10, QStringLiteral("II"), {}, 0, {100, 0}).bytes(),
                                QSize(200, 100));
    // The first advance is 100, so the second letter starts at x 10 + 100 = 110, inside the area
    // from 105 to 124. Were the advances ignored, both letters would stand side by side near x 10
    // and the last of these three counts would be zero.
    EXPECT_GT(countPixels(spaced, QRect(5, 10, 20, 30), reddish), 20);
    // The gap between the letters, columns 30 to 104, over the full height of the image.
    EXPECT_EQ(countPixels(spaced, QRect(30, 0, 75, 100), reddish), 0);
    EXPECT_GT(countPixels(spaced, QRect(105, 10, 20, 30), reddish), 20);
    // Clipped to its rectangle.
    const QImage clipped = drawn(base().font(1, -40, QStringLiteral("Arial"), 700).select(1)
                                     .textOut(0, 0, QStringLiteral("WWWW"), QRect(0, 0, 30, 100), 4).bytes(),
                                 QSize(200, 100));
    // Four wide capitals of this size run far beyond 30 pixels, so the clip has something to cut;
    // this count makes sure that it does not cut everything.
    EXPECT_GT(countPixels(clipped, QRect(0, 0, 30, 100), reddish), 50);
    EXPECT_EQ(countPixels(clipped, QRect(30, 0, 170, 100), reddish), 0);
    // Turned a quarter: the line goes up from its point.
    const QImage turned = drawn(mfw::Emf(100, 200).textColor(red).bkMode(1)
                                    .font(1, -30, QStringLiteral("Arial"), 700, 900).select(1)
                                    .textOut(40, 190, QStringLiteral("HHHH")).bytes(),
                                QSize(100, 200));
    // The angle 900 is in tenths of a degree, counter-clockwise. From (40, 190) the line runs up
    // through rows 189 to 80.
    EXPECT_GT(countPixels(turned, QRect(40, 80, 40, 110), reddish), 300);
    // After the turn the tops of the letters point left. The text point is the top of the line, so
    // the letters hang to the right of x 40 and the columns before it stay free.
    EXPECT_EQ(countPixels(turned, QRect(0, 0, 38, 200), reddish), 0);
    EXPECT_EQ(countPixels(turned, QRect(0, 192, 100, 8), reddish), 0);
}

// The target has another shape and another origin than the frame, so that the scale in each
// direction and the offset are checked separately.
TEST(MetafileDrawing, TheFrameIsStretchedOverTheTarget)
{
    // Twice as wide and at an offset: the rectangle 20..60 lands at 40..120.
    const QImage out = drawn(redRectEmf(), QSize(200, 100), QSize(220, 110), QPoint(10, 5));
    // With the offset (10, 5), x is doubled and y kept: the rectangle covers x 50 to 130 and y 35
    // to 75. The probes sit five pixels inside and outside the left and right edges, and two
    // pixels outside and inside the top edge.
    EXPECT_EQ(out.pixel(10 + 45, 5 + 50), kRed);
    EXPECT_EQ(out.pixel(10 + 115, 5 + 50), kRed);
    EXPECT_EQ(out.pixel(10 + 35, 5 + 50), kWhite);
    EXPECT_EQ(out.pixel(10 + 125, 5 + 50), kWhite);
    EXPECT_EQ(out.pixel(10 + 80, 5 + 28), kWhite);
    EXPECT_EQ(out.pixel(10 + 80, 5 + 32), kRed);
}

// Playing a file must behave as a guest on the caller's painter: it draws within the clip it finds
// there and leaves pen and clip as they were.
TEST(MetafileDrawing, ThePaintersClipStaysAndItsStateComesBack)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setClipRect(0, 0, 30, 100);
    // An unusual pen width, easily told from a default pen or one left behind by the records.
    p.setPen(QPen(Qt::green, 7));
    // The file takes its own clip away before it fills the whole frame. That must undo only clips
    // set by the file, never the one the caller has set on the painter.
    const QByteArray full = mfw::Emf(100, 100).brush(1, red).select(1).stock(8)
                                .selectClip({}).rectangle(QRect(0, 0, 100, 100)).bytes();
    metafile::play(full, p, QRectF(0, 0, 100, 100));
    // Read before end(), since the painter's state is gone once it has stopped painting.
    EXPECT_EQ(p.pen().width(), 7);
    EXPECT_TRUE(p.hasClipping());
    p.end();
    EXPECT_EQ(image.pixel(20, 50), kRed);
    // Outside the caller's 30 columns, though inside the file's rectangle.
    EXPECT_EQ(image.pixel(50, 50), kWhite);
}

// The table of old Windows metafiles. Objects are created here without a number and take the
// lowest free place, so select() counts on the order of creation. In the polygon case blue gets 0
// and red 1; after 0 is removed the pen moves into 0, and red is still 1. A region takes a place
// too, which is why the brush after it is selected as 1.
QList<PixelCase> windowsCases()
{
    using mfw::Wmf;
    // A placeable box of 1000 units to the inch, drawn into 100 pixels: ten
    // units a pixel.
    return {
        {"red filled rectangle",
         Wmf().brush(red).select(0).rectangle(QRect(200, 300, 400, 400)).bytes(),
         {{{40, 50}, kRed}, {{10, 10}, kWhite}, {{70, 50}, kWhite}}},
        {"blue line of a wide pen",
         Wmf().pen(blue, 30).select(0).moveTo(100, 500).lineTo(900, 500).bytes(),
         {{{50, 50}, kBlue}, {{50, 40}, kWhite}}},
        {"polygon, with its objects in the lowest free places",
         Wmf().brush(blue).brush(red).remove(0).pen(black, 1).select(1).select(0)
             .polygon({{0, 0}, {500, 0}, {500, 500}, {0, 500}}).bytes(),
         {{{25, 25}, kRed}, {{75, 75}, kWhite}}},
        {"ellipse", Wmf().brush(blue).select(0).ellipse(QRect(0, 0, 1000, 1000)).bytes(),
         {{{50, 50}, kBlue}, {{3, 3}, kWhite}}},
        {"device-independent bitmap by StretchDIB",
         Wmf().stretchDib(QRect(0, 0, 1000, 1000), quadrants()).bytes(),
         {{{25, 25}, kRed}, {{75, 25}, kGreen}, {{25, 75}, kBlue}, {{75, 75}, kYellow}}},
        {"fill clipped to a rectangle",
         Wmf().intersectClip(QRect(0, 0, 500, 1000)).brush(red).select(0).rectangle(QRect(0, 0, 1000, 1000)).bytes(),
         {{{25, 50}, kRed}, {{75, 50}, kWhite}}},
        {"fill with a hole cut out of the clip",
         Wmf().excludeClip(QRect(400, 400, 200, 200)).brush(red).select(0).rectangle(QRect(0, 0, 1000, 1000)).bytes(),
         {{{50, 50}, kWhite}, {{20, 20}, kRed}}},
        {"a saved state comes back",
         Wmf().brush(red).brush(blue).select(0).saveDc().select(1).restoreDc(-1)
             .rectangle(QRect(0, 0, 1000, 1000)).bytes(),
         {{{50, 50}, kRed}}},
        {"the window the records set fills the target",
         Wmf().windowOrg(0, 0).windowExt(200, 200).brush(red).select(0).rectangle(QRect(100, 0, 100, 100)).bytes(),
         {{{75, 25}, kRed}, {{25, 25}, kWhite}, {{75, 75}, kWhite}}},
        {"without the placeable header",
         Wmf(false).windowOrg(0, 0).windowExt(100, 100).brush(red).select(0).rectangle(QRect(20, 30, 40, 40)).bytes(),
         {{{40, 50}, kRed}, {{70, 50}, kWhite}}},
        {"an object outside the table is not selected",
         Wmf(true, QRect(0, 0, 1000, 1000), 1000, 1).brush(red).brush(blue).select(0).select(1)
             .rectangle(QRect(0, 0, 1000, 1000)).bytes(),
         {{{50, 50}, kRed}}},
        {"a region selected as the clip",
         Wmf().region(QRect(0, 0, 500, 1000)).selectClip(0).brush(red).select(1).rectangle(QRect(0, 0, 1000, 1000))
             .bytes(),
         {{{25, 50}, kRed}, {{75, 50}, kWhite}}},
        {"pattern fill by PatBlt",
         Wmf().brush(blue).select(0).patBlt(QRect(0, 0, 500, 500)).bytes(),
         {{{25, 25}, kBlue}, {{75, 75}, kWhite}}},
        {"device-independent bitmap by DIBStretchBlt",
         Wmf().dibStretchBlt(QRect(0, 0, 1000, 1000), quadrants()).bytes(),
         {{{25, 25}, kRed}, {{75, 25}, kGreen}, {{25, 75}, kBlue}, {{75, 75}, kYellow}}},
        {"unknown records are passed over",
         Wmf().record(0x0626, {15, 4, 1, 2, 3, 4}).record(0x00AA, {1, 2}).brush(red).select(0)
             .rectangle(QRect(0, 0, 1000, 1000)).bytes(),
         {{{50, 50}, kRed}}},
    };
}

// Works like the loop over the enhanced cases but leaves out the natural size, which is not the
// same for these files: a box of 1000 units at 1000 to the inch is 96 pixels wide, not 100.
TEST(MetafileDrawing, OldWindowsRecordsDrawTheirPixels)
{
    for (const PixelCase &c : windowsCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(metafile::formatOf(c.bytes), metafile::Format::Windows);
        // The target is 100 x 100 whatever the natural size, so a 1000-unit box comes to ten units
        // a pixel and the probes can use plain pixel numbers.
        const QImage out = drawn(c.bytes);
        for (const Probe &p : c.probes)
            EXPECT_EQ(out.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
    }
}

TEST(MetafileDrawing, OldWindowsTextIsDrawnInItsFont)
{
    // A box of 2000 x 1000 units on 200 x 100 pixels, again ten units a pixel. The font of 400
    // units is 40 pixels high and the text starts at (10, 20), so the box and the limit of the
    // enhanced text test fit here too.
    const QByteArray bytes = mfw::Wmf(true, QRect(0, 0, 2000, 1000), 1000)
                                 .font(-400, QStringLiteral("Arial"), 700)
                                 .select(0)
                                 .textColor(red)
                                 .bkMode(1)
                                 .textOut(100, 200, "HHH")
                                 .bytes();
    const QImage out = drawn(bytes, QSize(200, 100));
    const int inside = countPixels(out, QRect(10, 20, 120, 40), reddish);
    EXPECT_GT(inside, 600);
    // No reddish pixel may lie outside the letters' box.
    EXPECT_EQ(countPixels(out, out.rect(), reddish), inside);
}

TEST(MetafileDrawing, OldWindowsExtTextOutKeepsItsSpacing)
{
    // In pixels this is a 30 pixel font at (10, 10) and a first advance of 100, the same picture
    // as the spaced text of the enhanced test; the areas below are therefore the same.
    const QByteArray bytes = mfw::Wmf(true, QRect(0, 0, 2000, 1000), 1000)
                                 .font(-300, QStringLiteral("Arial"), 700)
                                 .select(0)
                                 .textColor(red)
                                 .bkMode(1)
                                 .extTextOut(100, 100, "II", {1000, 0})
                                 .bytes();
    const QImage out = drawn(bytes, QSize(200, 100));
    EXPECT_GT(countPixels(out, QRect(5, 10, 20, 30), reddish), 20);
    EXPECT_EQ(countPixels(out, QRect(30, 0, 75, 100), reddish), 0);
    EXPECT_GT(countPixels(out, QRect(105, 10, 20, 30), reddish), 20);
}

// Covers the ways a size is found: from the enhanced header, from the placeable box and its units
// to the inch, and from the window extent when there is no such box. The box of 2000 units at 1000
// to the inch is 2 inches, at 96 pixels each 192.
TEST(MetafileDrawing, NaturalSizes)
{
    EXPECT_EQ(metafile::naturalSize(mfw::Emf(120, 60).bytes()), QSize(120, 60));
    // 1000 units to the inch: 2 x 1 inches.
    EXPECT_EQ(metafile::naturalSize(mfw::Wmf(true, QRect(0, 0, 2000, 1000), 1000).bytes()), QSize(192, 96));
    EXPECT_EQ(metafile::naturalSize(mfw::Wmf(false).windowExt(300, 150).bytes()), QSize(300, 150));
    // With neither box nor window extent there is nothing to measure. The answer is the invalid
    // QSize() of -1 x -1, which differs from a size of 0 x 0.
    EXPECT_EQ(metafile::naturalSize(mfw::Wmf(false).bytes()), QSize());
    EXPECT_EQ(metafile::naturalSize(QByteArray("not a metafile")), QSize());
    EXPECT_EQ(metafile::formatOf(QByteArray("not a metafile")), metafile::Format::None);
}

// ------------------------------------------------------------ broken files

QByteArray withU32(QByteArray b, qsizetype at, quint32 v)
{
    // Overwrites four bytes in place, low byte first as the files store numbers. The array came in
    // by value, so the caller's copy is unchanged; `at` + 4 must not go beyond its end, as nothing
    // checks that here.
    qToLittleEndian(v, b.data() + at);
    return b;
}

// Every cut of a file draws without reading past it; a cut after the red
// rectangle's record still shows it.
TEST(MetafileBroken, EveryTruncationDrawsWhatComesBefore)
{
    // The rectangle comes early, and after it stand records whose length depends on their content:
    // a text, a bitmap and a polygon list. The cuts thus fall inside counts, offsets and data
    // alike.
    const QByteArray emf = mfw::Emf(100, 100).brush(1, red).select(1).stock(8).rectangle(QRect(0, 0, 50, 100))
                               .font(2, -20, QStringLiteral("Arial")).select(2)
                               .textOut(60, 10, QStringLiteral("Hi"))
                               .stretchDib(QRect(60, 60, 30, 30), quadrants())
                               .polyPolygon16({{{70, 0}, {80, 0}, {80, 10}}})
                               .bytes();
    // Length of the file up to and including the rectangle: header 108, brush 24, two selections
    // of 12 and the rectangle 24, together 180 bytes. Records added before the rectangle have to
    // be added here as well.
    const qsizetype rectEnd = 108 + 24 + 12 + 12 + 24;
    for (qsizetype n = 0; n < emf.size(); ++n) {
        // left() makes a copy of only n bytes, so the rest of the file does not lie behind the cut
        // where a read too far would find valid data. The loop starts with an empty array.
        const QByteArray cut = emf.left(n);
        const QImage out = drawn(cut);
        // Shorter cuts are drawn as well, but without a check of pixels: for them it is enough
        // that drawing returns.
        if (n >= rectEnd) {
            ASSERT_EQ(out.pixel(25, 50), kRed) << n;
        }
    }
    const QByteArray wmf = mfw::Wmf().brush(red).select(0).rectangle(QRect(0, 0, 500, 1000))
                               .font(-200, QStringLiteral("Arial")).select(1).textOut(600, 100, "Hi")
                               .stretchDib(QRect(600, 600, 300, 300), quadrants())
                               .polygon({{700, 0}, {800, 0}, {800, 100}})
                               .bytes();
    // The same sum for the old format: placeable header 22, file header 18, brush 14, selection 8,
    // rectangle 14, together 76 bytes.
    const qsizetype wmfRectEnd = 22 + 18 + 14 + 8 + 14;
    for (qsizetype n = 0; n < wmf.size(); ++n) {
        const QImage out = drawn(wmf.left(n));
        if (n >= wmfRectEnd) {
            ASSERT_EQ(out.pixel(25, 50), kRed) << n;
        }
    }
}

// A damaged file and what must survive of it. Most cases put one faulty record behind a valid red
// rectangle on the left half, so that the records before the fault can be seen to have been drawn.
struct BrokenCase {
    const char *name;
    QByteArray bytes;
    bool redStays; // the red rectangle drawn before the fault stays
};

// Builds the faulty records by hand or by changing one number in a valid record, then adds them
// with raw() after the red rectangle. Each fault is kept to a record of its own, so a failure
// points to one kind of check.
QList<BrokenCase> brokenCases()
{
    using mfw::Emf;
    using mfw::Wmf;
    // A function rather than a shared builder: every case starts from a fresh file that holds only
    // the rectangle.
    auto emfRed = [] { return Emf(100, 100).brush(1, red).select(1).stock(8).rectangle(QRect(0, 0, 50, 100)); };
    auto wmfRed = [] { return Wmf().brush(red).select(0).rectangle(QRect(0, 0, 500, 1000)); };
    QByteArray zeroSize, pastEnd, oddSize, hugeCount, hugePolyCount, hugeText, hugeRegion, dibPastRecord;
    // Type and then size. A reader that steps forward by a size of zero would stay on this record
    // for ever.
    mfw::put32(zeroSize, 43);
    mfw::put32(zeroSize, 0);
    mfw::put32(pastEnd, 43);
    // A multiple of four, so only its reach is wrong. Added to the record's position of 180 it
    // passes 2147483647, the largest signed 32-bit number, so a sum in that type would not show
    // the overrun.
    mfw::put32(pastEnd, 0x7FFFFFF0);
    mfw::put32(oddSize, 43);
    // The ten bytes are all present, two numbers and two zero bytes; only the size itself breaks
    // the rule of four.
    mfw::put32(oddSize, 10);
    oddSize.append(QByteArray(2, '\0'));
    // A polygon claiming a billion points in a record of a few.
    for (qint64 v : {qint64(3), qint64(44), qint64(0), qint64(0), qint64(0), qint64(0), qint64(0x40000000),
                     qint64(1), qint64(2), qint64(3)})
        mfw::put32(hugeCount, v);
    // Both counts, of polygons and of points, are the largest signed 32-bit number, so multiplying
    // them by an element size in 32 bits would overflow.
    for (qint64 v : {qint64(91), qint64(44), qint64(0), qint64(0), qint64(0), qint64(0), qint64(0x7FFFFFFF),
                     qint64(0x7FFFFFFF), qint64(3)})
        mfw::put32(hugePolyCount, v);
    // Brings the nine numbers, 36 bytes, up to the 44 that the record gives as its size, so its
    // own length is right and only the counts are wrong.
    hugePolyCount.append(QByteArray(8, '\0'));
    {
        // Cuts a single record out of a valid file: mid() drops the 108-byte header and chop() the
        // 20-byte end record. All but the number changed next is then as the builder wrote it.
        QByteArray t = Emf(1, 1).textOut(10, 10, QStringLiteral("ab")).bytes().mid(108);
        t.chop(20);
        // Offset 44 holds the number of characters. The new value asks for 512 MiB of text at two
        // bytes a character.
        hugeText = withU32(t, 44, 0x10000000);
    }
    {
        QByteArray r = Emf(1, 1).selectClip({QRect(0, 0, 10, 10)}).bytes().mid(108);
        r.chop(20);
        // The region data begins 16 bytes into the record and has its rectangle count 8 bytes
        // further on. At 16 bytes a rectangle this count needs 4294967280 bytes, and the 32 bytes
        // of the region's header push the sum past 32 bits.
        hugeRegion = withU32(r, 16 + 8, 0x0FFFFFFF);
    }
    {
        QByteArray d = Emf(1, 1).stretchDib(QRect(0, 0, 10, 10), quadrants()).bytes().mid(108);
        d.chop(20);
        // Offset 60 holds the length of the pixel data. The bitmap's header is still right; only
        // the stated length leads out of the record.
        dibPastRecord = withU32(d, 60, 0x7FFFFFFF);
    }
    // A 32-bit size in 16-bit words, then the function number. The length 6 is passed because the
    // zero bytes would otherwise end the text at once. In the second record, doubling the size to
    // get bytes no longer fits a signed 32-bit number.
    QByteArray wmfZero("\0\0\0\0\x1B\x04", 6), wmfPastEnd("\xFF\xFF\xFF\x7F\x1B\x04", 6);
    QByteArray wmfHugePolygon;
    // Five words are what the record really has: two of size, the function, the count and a single
    // coordinate. The count 0xFFFF is 65535 if read without a sign and -1 if read with one, and
    // neither may be followed.
    mfw::put32(wmfHugePolygon, 5);
    mfw::put16(wmfHugePolygon, 0x0324);
    mfw::put16(wmfHugePolygon, 0xFFFF);
    mfw::put16(wmfHugePolygon, 0);
    QByteArray wmfHugeText;
    // Six words, again the true length. The text is said to have 32767 characters, while only two
    // words follow the count.
    mfw::put32(wmfHugeText, 6);
    mfw::put16(wmfHugeText, 0x0521);
    mfw::put16(wmfHugeText, 0x7FFF);
    mfw::put16(wmfHugeText, 0);
    mfw::put16(wmfHugeText, 0);
    QByteArray wmfShortDib;
    // Three words of size and function, eleven of parameters (the 22 zero bytes) and four for the
    // start of a bitmap header. That header gives its own size as 40 bytes, but only 8 of them lie
    // in the record.
    mfw::put32(wmfShortDib, 3 + 11 + 4);
    mfw::put16(wmfShortDib, 0x0F43);
    wmfShortDib.append(QByteArray(22, '\0'));
    mfw::put32(wmfShortDib, 40);
    mfw::put32(wmfShortDib, 1000);

    // The header's own size field, at offset 4, set to 1 MiB. No record can be found after such a
    // header, and the file has no rectangle, so its case expects no red.
    QByteArray emfHeaderPastEnd = withU32(Emf(100, 100).bytes(), 4, 0x100000);
    // Selects the last place of a table of 65535 entries, so a table cut down to fewer places
    // would lose the red brush.
    QByteArray emfHugeHandles = Emf(100, 100, 0xFFFF).brush(0xFFFE, red).select(0xFFFE).stock(8)
                                    .rectangle(QRect(0, 0, 50, 100)).bytes();
    return {
        {"zero-size record", emfRed().raw(zeroSize).bytes(), true},
        {"record size past the end of the file", emfRed().raw(pastEnd).bytes(), true},
        {"record size not a multiple of four", emfRed().raw(oddSize).bytes(), true},
        {"point count far beyond the record", emfRed().raw(hugeCount).bytes(), true},
        {"poly-polygon counts far beyond the record", emfRed().raw(hugePolyCount).bytes(), true},
        {"text length beyond the record", emfRed().raw(hugeText).bytes(), true},
        {"region count beyond the record", emfRed().raw(hugeRegion).bytes(), true},
        {"bitmap bits beyond the record", emfRed().raw(dibPastRecord).bytes(), true},
        {"header size past the end", emfHeaderPastEnd, false},
        {"the largest object table", emfHugeHandles, true},
        {"old: zero-size record", wmfRed().raw(wmfZero).bytes(), true},
        {"old: record size past the end", wmfRed().raw(wmfPastEnd).bytes(), true},
        {"old: polygon count beyond the record", wmfRed().raw(wmfHugePolygon).bytes(), true},
        {"old: text length beyond the record", wmfRed().raw(wmfHugeText).bytes(), true},
        {"old: bitmap beyond the record", wmfRed().raw(wmfShortDib).bytes(), true},
    };
}

// Goes through the broken files twice: once by play() with pixels checked, and once by way of a
// picture value, where it is enough that the work comes to an end.
TEST(MetafileBroken, FaultsDrawWhatTheyCanAndNeverReadPastTheBytes)
{
    for (const BrokenCase &c : brokenCases()) {
        SCOPED_TRACE(c.name);
        const QImage out = drawn(c.bytes);
        if (c.redStays) {
            EXPECT_EQ(out.pixel(25, 50), kRed);
        }
        // The right half is left free by the valid records, so a faulty one that painted something
        // there would be noticed.
        EXPECT_EQ(out.pixel(75, 50), kWhite);
        TPictureValue value;
        // Broken bytes are still accepted as a stored metafile; the faults are met only when the
        // picture is drawn.
        EXPECT_TRUE(value.setStored({QStringLiteral("TMetafile"), c.bytes}));
        // The image is not looked at, as its size depends on what could be read of the header.
        value.image();
    }
}

// Files that would cost a great deal of work if taken at their word: a
// clip region of many rectangles, an old file filling its largest object
// table again and again, clip paths of many corners and long texts.
TEST(MetafileBroken, HugeTablesRegionsAndTextsStayCheap)
{
    // No time is measured here. Work that grows out of hand shows as a test that takes very long
    // or runs out of memory, and the red pixel shows that saving work has not dropped the records
    // that matter.
    mfw::Emf e(100, 100);
    QList<QRect> many;
    // 100000 rectangles of one pixel each. They cover the 100 x 100 cells ten times over, so the
    // list is long although the region is simply the full frame.
    for (int i = 0; i < 100000; ++i)
        many.append(QRect(i % 100, (i / 100) % 100, 1, 1));
    e.selectClip(many).selectClip({}).brush(1, red).select(1).stock(8);
    // A zigzag of 20000 corners, ten million units wide and about as high, closed as a path and
    // used as the clip. The empty selectClip() at the end is needed: without it the last rectangle
    // would be cut by the zigzag.
    e.record(59, {}).points32(3, [] {
        QList<QPoint> pts;
        for (int i = 0; i < 20000; ++i)
            pts.append(QPoint(i % 2 ? -5000000 : 5000000, i * 500 - 5000000));
        return pts;
    }()).record(60, {}).record(67, {1}).selectClip({});
    e.font(2, -12, QStringLiteral("Arial")).select(2);
    // 60 texts of 2000 letters make 120000 letters, each with its own advance of one unit. They
    // stay near the top edge, away from the probe at y 50.
    for (int i = 0; i < 60; ++i)
        e.textOut(0, 0, QString(2000, QLatin1Char('x')), {}, 0, QList<int>(2000, 1));
    // Comes last on purpose: it is seen only if the costly records before it neither end the
    // drawing nor leave a clip behind.
    e.rectangle(QRect(0, 0, 50, 100));
    EXPECT_EQ(drawn(e.bytes()).pixel(25, 50), kRed);

    mfw::Wmf w(true, QRect(0, 0, 1000, 1000), 1000, 0xFFFF);
    w.brush(red).select(0);
    // More pens than the table has places. With red in 0, 65534 pens fill it and the other 34466
    // find no place; a search through the full table for each of them would be slow.
    for (int i = 0; i < 100000; ++i)
        w.pen(blue);
    // Frees place 1, 2 or 3 in turn and fills it again at once. Place 0 is left alone, because the
    // red brush selected there is needed for the last rectangle.
    for (int i = 0; i < 20000; ++i)
        w.remove(1 + i % 3).pen(blue);
    w.rectangle(QRect(0, 0, 500, 1000));
    EXPECT_EQ(drawn(w.bytes()).pixel(25, 50), kRed);
}

// Run-length bitmaps of a few bytes each that would unfold into large
// pictures: only so many pixels are decoded for one metafile.
TEST(MetafileBroken, BitmapsThatUnfoldLargeAreBudgeted)
{
    // A 40-byte bitmap header followed by a palette of one colour: 2048 x 2048 pixels, one plane,
    // 8 bits a pixel, run-length coded.
    QByteArray info;
    for (qint64 v : {40, 2048, 2048})
        mfw::put32(info, v);
    mfw::put16(info, 1);
    mfw::put16(info, 8);
    // The second number is the length of the coded data and has to agree with the two bytes in
    // `bits`; the fifth is the number of palette colours.
    for (qint64 v : {1, 2, 0, 0, 1, 0})
        mfw::put32(info, v);
    mfw::put32(info, mfw::rgb(0, 0, 255));
    const QByteArray bits("\0\1", 2); // the end of the bitmap at once
    mfw::Emf e(100, 100);
    e.brush(1, red).select(1).stock(8);
    // Unfolded in full, 400 pictures of 4194304 pixels would be about 1.7 thousand million pixels
    // from a file of a few dozen kilobytes. Their target begins at x 60, clear of the probe.
    for (int i = 0; i < 400; ++i)
        e.stretchDib(QRect(60, 0, 40, 40), QSize(2048, 2048), info, bits);
    // Using up the allowance for bitmaps must not stop the other records, so the rectangle after
    // them is still expected.
    e.rectangle(QRect(0, 0, 50, 100));
    EXPECT_EQ(drawn(e.bytes()).pixel(25, 50), kRed);
}

// Red is selected when the states are saved and blue afterwards. The upper half is filled before
// the restores and the lower half after them, so the two colours show which brush was in force at
// each time.
TEST(MetafileBroken, DeepSavesAndRestoresStayBounded)
{
    mfw::Emf e(100, 100);
    e.brush(1, red).brush(2, blue).select(1).stock(8);
    for (int i = 0; i < 2000; ++i)
        e.saveDc();
    e.select(2).rectangle(QRect(0, 0, 100, 50));
    // As many restores as saves. Red has to come back even if not all 2000 states are kept.
    for (int i = 0; i < 2000; ++i)
        e.restoreDc(-1);
    // By now the saved states are used up, so these restores name states that do not exist.
    // Nothing is drawn after them; they only have to be passed over.
    e.rectangle(QRect(0, 50, 100, 50)).restoreDc(-5).restoreDc(3).restoreDc(0).restoreDc(1);
    const QImage out = drawn(e.bytes());
    EXPECT_EQ(out.pixel(50, 25), kBlue);
    EXPECT_EQ(out.pixel(50, 75), kRed);
}

TEST(MetafileBroken, ExtremeTransformsAndCoordinatesAreLeftOut)
{
    // The line's ends are 4294967294 units apart, more than a signed 32-bit difference can hold.
    // Of the transforms, the one of zeros would shrink everything to a point and the one with NaN
    // gives no usable position, so neither may remain in force. The last mapping record brings
    // back one unit to a pixel for the closing rectangle.
    const QByteArray bytes = mfw::Emf(100, 100)
                                 .brush(1, red)
                                 .select(1)
                                 .pen(2, blue, 1, 1)
                                 .select(2)
                                 .worldTransform(1e30f, 0, 0, 1e30f, 0, 0)
                                 .worldTransform(0, 0, 0, 0, 0, 0)
                                 .worldTransform(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0)
                                 .record(9, {0, 0})
                                 .moveTo(-0x7FFFFFFF, -0x7FFFFFFF)
                                 .lineTo(0x7FFFFFFF, 0x7FFFFFFF)
                                 .ellipse(QRect(-0x40000000, -0x40000000, 0x7FFFFFFF, 0x7FFFFFFF))
                                 .record(17, {8})
                                 .record(9, {1, 1})
                                 .record(11, {0x7FFFFFFF, 0x7FFFFFFF})
                                 .font(3, -0x7FFFFFFF, QStringLiteral("Arial"))
                                 .select(3)
                                 .textOut(0, 0, QStringLiteral("x"))
                                 .record(17, {1})
                                 .rectangle(QRect(0, 0, 50, 100))
                                 .bytes();
    const QImage out = drawn(bytes);
    // Red here means that the rectangle was placed as if the unusable transforms and extents had
    // never been set.
    EXPECT_EQ(out.pixel(25, 50), kRed);
}

// Follows one metafile through the picture value: its size, its image at that size and at half of
// it, and drawing it straight onto a painter.
TEST(MetafilePicture, AMetafilePictureHasAnImageOfItsOwnSize)
{
    TPictureValue value;
    ASSERT_TRUE(value.setStored({QStringLiteral("TMetafile"), redRectEmf()}));
    EXPECT_TRUE(value.isMetafile());
    EXPECT_EQ(value.size(), QSize(100, 100));
    const QImage image = value.image();
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixel(40, 50), kRed);
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0); // the rest stays transparent
    // At half size the rectangle covers x 10 to 30 and y 15 to 35, and (20, 25) is its middle.
    EXPECT_EQ(value.imageFor(QSize(50, 50)).pixel(20, 25), kRed);

    QImage canvas(200, 200, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // Drawn at twice its size, the rectangle covers x 40 to 120 and y 60 to 140. Two probes sit
    // one pixel inside opposite corners; the third, to the right of it, shows that the canvas is
    // left white where the metafile draws nothing.
    value.draw(p, QRectF(0, 0, 200, 200));
    p.end();
    EXPECT_EQ(canvas.pixel(41, 61), kRed);
    EXPECT_EQ(canvas.pixel(119, 139), kRed);
    EXPECT_EQ(canvas.pixel(130, 100), kWhite);

    // A huge frame is drawn proportionally smaller.
    TPictureValue huge;
    // At full size this frame would be 900 million pixels, about 3.6 GB at four bytes each.
    huge.setStored({QStringLiteral("TMetafile"), mfw::Emf(30000, 30000).bytes()});
    // The limit applies to the image alone; the size still reports the whole frame.
    EXPECT_EQ(huge.size(), QSize(30000, 30000));
    const QImage big = huge.image();
    EXPECT_GT(big.width(), 1000);
    // At most 4194304 pixels, which for a square picture is 2048 on a side. With the check before
    // it, any width from 1001 to 2048 is accepted, and the equal sides checked next show that the
    // proportions were kept.
    EXPECT_LE(qint64(big.width()) * big.height(), qint64(1) << 22);
    EXPECT_EQ(big.width(), big.height());
}

} // namespace
