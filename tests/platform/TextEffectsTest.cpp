// The smoothed-text renderer probed pixel by pixel on a fixed font: the
// shadow, the gradients, the outline, the seeded noise, the qualities, the
// turning and the background modes.
#include "platform/Fonts.h"
#include "platform/TextEffects.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The shared starting point of these tests: one bold row, opaque black, at the highest quality,
// with every effect left at its default. A test copies or changes the block it gets, so two
// renderings differ just in what that test sets.
TextBlock block(const char *text, int pixels = 40)
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    // A negative height follows the Windows font convention, where it means the character height
    // in pixels and not the height of the whole text cell.
    f.Height = -pixels;
    f.Style = fsBold;
    TextBlock b;
    b.lines = QStringList{QString::fromLatin1(text)};
    b.font = toQFont(f);
    b.color = Qt::black;
    b.quality = TAAQuality::aqHigh;
    return b;
}

// The pixel of a rendering at a point of the laid-out block (transparent
// outside the image).
QRgb at(const RenderedText &r, QPoint blockPoint)
{
    // The offset is the place of the image's top left pixel in the block. With an offset of (-3,
    // -2), block point (0, 0) is image pixel (3, 2). Reading by block point lets renderings with
    // different margins be compared.
    const QPoint p = blockPoint - r.offset;
    return r.image.rect().contains(p) ? r.image.pixel(p) : qRgba(0, 0, 0, 0);
}

// Undoes the scaling of the colour by its alpha, so a half-covered edge still reads as its full
// ink colour: (128, 0, 0) at alpha 128 comes back as (255, 0, 0).
QColor unpremultiplied(QRgb p)
{
    return QColor::fromRgba(qUnpremultiply(p));
}

// Compares the colour channels and leaves alpha out, so a test that cares about opacity has to
// check it separately.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Finds a point that just the shadow can reach, then compares the two renderings there. No blur
// and full alpha keep the shadow sharp and strong enough for the alpha limit of 200.
TEST(TextEffects, TheShadowLiesAtItsOffsetInItsColourAndIsGoneWithoutIt)
{
    TextBlock plain = block("I");
    TextBlock shadowed = plain;
    shadowed.effect.shadow.enabled = true;
    shadowed.effect.shadow.offsetX = 3;
    shadowed.effect.shadow.offsetY = 3;
    shadowed.effect.shadow.blur = 0;
    shadowed.effect.shadow.alpha = 100;
    shadowed.effect.shadow.color = Qt::red;
    const RenderedText without = renderText(plain);
    const RenderedText with = renderText(shadowed);

    // A point the text itself does not ink, three pixels right and down of
    // one it inks fully.
    QPoint probe(-1, -1);
    // If the text inks (10, 12) fully and leaves (13, 15) empty, the shadow of the first point
    // falls on the second. Both loops stop at the first hit, because the probe then has an x of at
    // least 3.
    for (int y = 0; y < plain.font.pixelSize() * 2 && probe.x() < 0; ++y)
        for (int x = 0; x < 60 && probe.x() < 0; ++x)
            if (qAlpha(at(without, {x, y})) == 255 && qAlpha(at(without, {x + 3, y + 3})) == 0)
                probe = QPoint(x + 3, y + 3);
    // The probe keeps its -1 when no such point exists, and the test stops here instead of reading
    // a meaningless pixel.
    ASSERT_GE(probe.x(), 0);

    EXPECT_EQ(qAlpha(at(without, probe)), 0);
    const QRgb shadow = at(with, probe);
    EXPECT_GT(qAlpha(shadow), 200);
    EXPECT_TRUE(near(unpremultiplied(shadow), Qt::red, 10)) << unpremultiplied(shadow).name().toStdString();
}

// The colour of the most opaque pixel of a column of the image.
QColor columnColour(const QImage &image, int x)
{
    // The most opaque pixel is taken because a faint one loses colour precision when its alpha is
    // divided out. A column without ink gives transparent black.
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) > qAlpha(best))
            best = image.pixel(x, y);
    return unpremultiplied(best);
}

// Asks for more than half coverage, so the faint smoothed fringe of a letter does not count as the
// edge of the ink.
bool inked(const QImage &image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) > 128)
            return true;
    return false;
}

// Each case names the colours expected at the left end, the middle and the right end of the ink.
// Right to left swaps the ends, and the centre style has the start colour in the middle and the
// end colour on both sides.
TEST(TextEffects, GradientsRunFromTheirStartToTheirEndColourAcrossTheInk)
{
    const QColor start(255, 0, 0), end(0, 0, 255);
    const struct {
        TGradualStyle style;
        QColor first, middle, last;
    } cases[] = {
        {TGradualStyle::gsLeftToRight, start, mixColors(start, end, 0.5), end},
        {TGradualStyle::gsRightToLeft, end, mixColors(start, end, 0.5), start},
        {TGradualStyle::gsCenterToLR, end, start, end},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.style));
        TextBlock b = block("MMMMMM");
        b.effect.gradual.enabled = true;
        b.effect.gradual.style = c.style;
        b.effect.gradual.start = start;
        b.effect.gradual.end = end;
        const QImage image = renderText(b).image;
        int first = 0, last = image.width() - 1;
        // The two scans skip the margins around the text. Without any ink, first ends at the width
        // and last at 0, so the assertion below fails before a column outside the image is read.
        while (first < image.width() && !inked(image, first))
            ++first;
        while (last > 0 && !inked(image, last))
            --last;
        ASSERT_LT(first, last);
        EXPECT_TRUE(near(columnColour(image, first), c.first, 24)) << columnColour(image, first).name().toStdString();
        EXPECT_TRUE(near(columnColour(image, last), c.last, 24)) << columnColour(image, last).name().toStdString();
        // The middle column lies between (or at the start colour for the
        // centre styles); M has ink in the middle of the row.
        int middle = (first + last) / 2;
        // This ends at the last inked column at the latest, so it needs no bound of its own. It
        // can move away from the exact middle, which the wider tolerance of 40 allows for.
        while (!inked(image, middle))
            ++middle;
        EXPECT_TRUE(near(columnColour(image, middle), c.middle, 40))
            << columnColour(image, middle).name().toStdString();
    }
}

// Follows one column through the stem from its first to its last fully opaque pixel. White to
// black passes through greys, so the red channel alone tells how far the gradient has run.
TEST(TextEffects, TopToBottomGradientRunsDownTheRows)
{
    TextBlock b = block("I", 60);
    b.effect.gradual.enabled = true;
    b.effect.gradual.style = TGradualStyle::gsTopToBottom;
    b.effect.gradual.start = Qt::white;
    b.effect.gradual.end = Qt::black;
    const QImage image = renderText(b).image;
    int top = -1, bottom = -1;
    const int x = image.width() / 2;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) == 255) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    ASSERT_LT(top, bottom);
    EXPECT_GT(unpremultiplied(image.pixel(x, top)).red(), 200);
    EXPECT_LT(unpremultiplied(image.pixel(x, bottom)).red(), 55);
}

// The filled rendering serves as the map: it tells where the stem lies, and the outlined one is
// then read at the same block points.
TEST(TextEffects, AnOutlineInksOutsideTheFillAndLeavesTheInsideHollow)
{
    TextBlock filled = block("I", 80);
    filled.color = Qt::green;
    TextBlock outlined = filled;
    outlined.effect.outline = true;
    const RenderedText f = renderText(filled), o = renderText(outlined);

    // Along the middle row of the stem: just outside the fill the outline
    // is green, deep inside it is empty.
    const int y = filled.font.pixelSize() / 2 + 10;
    int left = -1, right = -1;
    for (int x = 0; x < 100; ++x)
        if (qAlpha(at(f, {x, y})) == 255) {
            if (left < 0)
                left = x;
            right = x;
        }
    // The stem must be wide enough for its centre to stay clear of the line drawn along both
    // edges. Otherwise the hollow check at the end would hit the outline itself.
    ASSERT_GT(right - left, 8);
    int edge = left;
    // Steps out over the partly covered edge pixels until the next one to the left is empty. It
    // ends at the image border at the latest, since at() gives transparent there.
    while (qAlpha(at(f, {edge - 1, y})) > 0)
        --edge;
    const QRgb outside = at(o, {edge - 1, y});
    EXPECT_EQ(qAlpha(at(f, {edge - 1, y})), 0);
    EXPECT_GT(qAlpha(outside), 60);
    EXPECT_TRUE(near(unpremultiplied(outside), Qt::green, 10));
    EXPECT_EQ(qAlpha(at(o, {(left + right) / 2, y})), 0);
}

// Equal images from two calls show that the noise depends on the block alone and not on a running
// random state. The rendering without noise proves that the noise changes something at all.
TEST(TextEffects, TheSameSeedGivesTheSameNoiseAndAnotherSeedOther)
{
    TextBlock b = block("Noise");
    b.color = QColor(128, 128, 128);
    b.effect.noise = 40;
    const QImage once = renderText(b).image;
    const QImage twice = renderText(b).image;
    EXPECT_EQ(once, twice);
    TextBlock other = b;
    other.seed = b.seed + 1;
    EXPECT_NE(renderText(other).image, once);
    TextBlock quiet = b;
    quiet.effect.noise = 0;
    EXPECT_NE(renderText(quiet).image, once);
}

TEST(TextEffects, SprayIsSeededToo)
{
    TextBlock b = block("Spray");
    b.effect.spray = 30;
    EXPECT_EQ(renderText(b).image, renderText(b).image);
    TextBlock plain = b;
    plain.effect.spray = 0;
    EXPECT_NE(renderText(plain).image, renderText(b).image);
}

// Counts the pixels that are neither empty nor solid, which is what smoothing leaves along an
// edge. The comparison adds 1 or 0.
int partialPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            n += a > 0 && a < 255;
        }
    return n;
}

// The slanted strokes of the word cannot fall on whole pixels, so smoothing has to leave partly
// covered ones there.
TEST(TextEffects, QualityNoneDrawsHardEdgesAndTheOthersSmoothOnes)
{
    TextBlock b = block("Wave");
    b.quality = TAAQuality::aqNone;
    EXPECT_EQ(partialPixels(renderText(b).image), 0);
    for (TAAQuality q : {TAAQuality::aqLow, TAAQuality::aqNormal, TAAQuality::aqHigh}) {
        b.quality = q;
        EXPECT_GT(partialPixels(renderText(b).image), 0) << int(q);
    }
}

// Just the proportions are compared, so this holds for a turn in either direction.
TEST(TextEffects, AQuarterTurnStandsAWideTextUpright)
{
    TextBlock b = block("Wide text");
    const QImage flat = renderText(b).image;
    b.effect.angle = 90;
    const QImage upright = renderText(b).image;
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(upright.height(), upright.width());
}

// The strongest pixel lies inside the stem, where the unscaled text is solid: half of 255 is
// 127.5. Edge pixels are weaker and would say nothing about the scale.
TEST(TextEffects, AlphaScalesTheWholeText)
{
    TextBlock b = block("I", 60);
    b.effect.alpha = 50;
    const QImage image = renderText(b).image;
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qAlpha(image.pixel(x, y)));
    EXPECT_NEAR(most, 127, 2);
}

// Joining the rows with single blanks must give the text back, so a break drops its blank and no
// word is split or lost. The width stays set when wrapping goes off, and then has no effect.
TEST(TextEffects, WordWrapBreaksAtBlanksWithinTheWidth)
{
    TextBlock b = block("one two three four", 20);
    b.wordWrap = true;
    b.width = 90;
    const QStringList rows = layoutRows(b);
    EXPECT_GT(rows.size(), 1);
    EXPECT_EQ(rows.join(QLatin1Char(' ')), "one two three four");
    b.wordWrap = false;
    EXPECT_EQ(layoutRows(b).size(), 1);
}

TEST(TextEffects, BackgroundPicturesInTheirFourModes)
{
    // A 2 x 2 picture, red at its top left, in a 6 x 6 area filled white.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    // Tiled, (4, 2) falls on picture pixel (0, 0) and (5, 5) on (1, 1). Centred, the picture
    // starts at (6 - 2) / 2 = 2. Stretched, each picture pixel covers 3 x 3, so (2, 2) is still
    // the red one.
    const struct {
        TBackGroundMode mode;
        QPoint point;
        QRgb expected;
    } cases[] = {
        {TBackGroundMode::bmTiled, {4, 2}, qRgb(255, 0, 0)},   {TBackGroundMode::bmTiled, {5, 5}, qRgb(0, 0, 255)},
        {TBackGroundMode::bmNormal, {0, 0}, qRgb(255, 0, 0)},  {TBackGroundMode::bmNormal, {4, 4}, qRgb(255, 255, 255)},
        {TBackGroundMode::bmCenter, {2, 2}, qRgb(255, 0, 0)},  {TBackGroundMode::bmCenter, {0, 0}, qRgb(255, 255, 255)},
        {TBackGroundMode::bmStretched, {2, 2}, qRgb(255, 0, 0)}, {TBackGroundMode::bmStretched, {5, 5}, qRgb(0, 0, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        QImage target(6, 6, QImage::Format_RGB32);
        // Green is in neither the picture nor the fill, so a spot the background failed to paint
        // would show up.
        target.fill(Qt::green);
        QPainter p(&target);
        TextBackground bg;
        bg.transparent = false;
        bg.color = Qt::white;
        bg.picture = picture;
        bg.mode = c.mode;
        paintTextBackground(p, target.rect(), bg);
        p.end();
        EXPECT_EQ(target.pixel(c.point), c.expected) << c.point.x() << "," << c.point.y();
    }
}

// The white colour is set on purpose of the check: the transparent flag has to win over it.
TEST(TextEffects, ATransparentBackgroundLeavesWhatLiesBehind)
{
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::green);
    QPainter p(&target);
    TextBackground bg;
    bg.transparent = true;
    bg.color = Qt::white;
    paintTextBackground(p, target.rect(), bg);
    p.end();
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 255, 0));
}

// The texture has one colour throughout, so its placement does not matter. The block's own black
// must not show through.
TEST(TextEffects, ATextureFillsTheInkWithThePicturesColours)
{
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(qRgb(0, 200, 0));
    TextBlock b = block("I", 60);
    b.effect.texture.enabled = true;
    b.effect.texture.mode = TTextureMode::tmTiled;
    b.effect.texture.picture = texture;
    const QImage image = renderText(b).image;
    const int x = image.width() / 2;
    const QColor middle = columnColour(image, x);
    EXPECT_TRUE(near(middle, QColor(0, 200, 0), 8)) << middle.name().toStdString();
}

// Where the ink's weight lies within its bounds, from 0 (left, top) to 1.
QPointF inkBalance(const QImage &image)
{
    // Weights each pixel by its alpha and scales the mean to the bounds: ink from column 10 to 20
    // with its mean at 12 gives 0.2. The image must hold some ink, or the total is 0 and the
    // result is not a number.
    double sx = 0, sy = 0, total = 0;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int a = qAlpha(image.pixel(x, y))) {
                sx += a * x;
                sy += a * y;
                total += a;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // The lower bound of 1 avoids a division by zero when the ink is a single column or row.
    return {(sx / total - left) / std::max(1, right - left), (sy / total - top) / std::max(1, bottom - top)};
}

// An L is heavy at the left and the bottom, which the assertions confirm first. A mirror turns a
// balance of 0.35 into 0.65 on its own axis and leaves the other axis as it was.
TEST(TextEffects, MirrorsTurnTheInkOverItsAxes)
{
    TextBlock b = block("L", 60);
    const QPointF plain = inkBalance(renderText(b).image);
    ASSERT_LT(plain.x(), 0.45);
    ASSERT_GT(plain.y(), 0.55);
    b.effect.horzMirror = true;
    const QPointF horz = inkBalance(renderText(b).image);
    EXPECT_GT(horz.x(), 0.55);
    EXPECT_NEAR(horz.y(), plain.y(), 0.02);
    // Switched off again so that the vertical mirror is measured alone.
    b.effect.horzMirror = false;
    b.effect.vertMirror = true;
    const QPointF vert = inkBalance(renderText(b).image);
    EXPECT_NEAR(vert.x(), plain.x(), 0.02);
    EXPECT_LT(vert.y(), 0.45);
}

} // namespace
