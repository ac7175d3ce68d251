// Every frame of every transition effect on small pictures of awkward
// sizes: the first frame is the old picture and the last the new one, pixel
// for pixel; the mask effects show one picture or the other at each pixel
// and never take back a pixel once turned; running backwards swaps where an
// effect starts and ends. Built with the address sanitizer, so a frame that
// reads or writes outside a picture fails here.
#include "platform/Transitions.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

using transitions::compose;

constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

// Two pictures that differ at every pixel: a red ramp and a blue checker.
QImage oldPicture(QSize size)
{
    QImage image(size, kFormat);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(200 + (x * 7 + y) % 50, (x * 3) % 40, 10));
    return image;
}

QImage newPicture(QSize size)
{
    QImage image(size, kFormat);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, ((x / 3 + y / 3) % 2) ? qRgb(0, 60, 250) : qRgb(20, 200, 230));
    return image;
}

// Which pixels show the new picture; -1 where a pixel shows neither.
std::vector<int> turned(const QImage &frame, const QImage &from, const QImage &to)
{
    std::vector<int> map;
    map.reserve(size_t(frame.width()) * size_t(frame.height()));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            map.push_back(p == to.pixel(x, y) ? 1 : p == from.pixel(x, y) ? 0 : -1);
        }
    return map;
}

const QSize kSizes[] = {{37, 23}, {24, 40}, {1, 1}, {2, 3}};

TEST(TransitionFrames, EveryEffectStartsAtTheOldPictureAndEndsAtTheNewOne)
{
    for (const QSize size : kSizes) {
        const QImage from = oldPicture(size), to = newPicture(size);
        for (int style = 1; style <= transitions::Count; ++style) {
            SCOPED_TRACE(transitions::name(style));
            for (const bool reverse : {false, true}) {
                EXPECT_EQ(compose(style, 0, from, to, reverse), from) << size.width() << "x" << size.height();
                EXPECT_EQ(compose(style, 100, from, to, reverse), to) << size.width() << "x" << size.height();
                for (int p = 1; p < 100; ++p) {
                    const QImage frame = compose(style, p, from, to, reverse);
                    ASSERT_EQ(frame.size(), size) << p;
                    ASSERT_EQ(frame.format(), kFormat);
                }
            }
        }
    }
}

TEST(TransitionFrames, MaskEffectsNeverTakeBackATurnedPixel)
{
    const QSize size(37, 23);
    const QImage from = oldPicture(size), to = newPicture(size);
    int masks = 0;
    for (int style = 1; style <= transitions::Count; ++style) {
        if (!transitions::isMask(style))
            continue;
        ++masks;
        SCOPED_TRACE(transitions::name(style));
        for (const bool reverse : {false, true}) {
            std::vector<int> before(size_t(size.width() * size.height()), 0);
            for (int p = 0; p <= 100; ++p) {
                const std::vector<int> now = turned(compose(style, p, from, to, reverse), from, to);
                for (size_t i = 0; i < now.size(); ++i) {
                    ASSERT_NE(now[i], -1) << "pixel " << i << " at " << p << "% shows neither picture";
                    ASSERT_GE(now[i], before[i]) << "pixel " << i << " turned back at " << p << "%";
                }
                before = now;
            }
        }
    }
    // Most effects are masks; the moving ones are the minority.
    EXPECT_GT(masks, 100);
}

// The moving effects really move: halfway, a frame is neither picture.
TEST(TransitionFrames, EveryEffectIsHalfwayBetweenThePictures)
{
    const QSize size(40, 30);
    const QImage from = oldPicture(size), to = newPicture(size);
    for (int style = 1; style <= transitions::Count; ++style) {
        SCOPED_TRACE(transitions::name(style));
        const QImage half = compose(style, 50, from, to);
        EXPECT_NE(half, from);
        EXPECT_NE(half, to);
    }
}

// Where the new picture shows first, by the name, and where it shows first
// when the effect runs backwards.
TEST(TransitionFrames, ReverseSwapsStartAndEndShapes)
{
    const QSize size(40, 30);
    const QImage from = oldPicture(size), to = newPicture(size);
    const QPoint centre(20, 15), corner(0, 0), left(1, 15), right(38, 15), top(20, 1), bottom(20, 28);
    const struct {
        int style;
        QPoint firstForward; // turned early when running forwards
        QPoint firstBackward; // turned early when running backwards
    } cases[] = {
        {5, left, right},       // reveal from left
        {22, top, bottom},      // reveal from top
        {53, centre, corner},   // reveal out from centre
        {84, centre, corner},   // circular reveal from centre
        {85, corner, centre},   // circular reveal to centre
        {165, centre, corner},  // diamond out from centre
        {128, left, right},     // push right: the new picture comes in at the left
        {1, right, left},       // expand from right
    };
    // A moving effect shows the new picture moved or stretched and may move
    // the old one; only the masks keep both in place.
    for (const auto &c : cases) {
        SCOPED_TRACE(transitions::name(c.style));
        const QImage forward = compose(c.style, 25, from, to);
        EXPECT_NE(forward.pixel(c.firstForward), from.pixel(c.firstForward));
        const QImage backward = compose(c.style, 25, from, to, true);
        EXPECT_NE(backward.pixel(c.firstBackward), from.pixel(c.firstBackward));
        if (transitions::isMask(c.style)) {
            EXPECT_EQ(forward.pixel(c.firstForward), to.pixel(c.firstForward));
            EXPECT_EQ(backward.pixel(c.firstBackward), to.pixel(c.firstBackward));
            EXPECT_EQ(forward.pixel(c.firstBackward), from.pixel(c.firstBackward));
            EXPECT_EQ(backward.pixel(c.firstForward), from.pixel(c.firstForward));
        }
    }
}

TEST(TransitionFrames, ProgressOutsideItsRangeIsClamped)
{
    const QSize size(10, 10);
    const QImage from = oldPicture(size), to = newPicture(size);
    EXPECT_EQ(compose(1, -20, from, to), from);
    EXPECT_EQ(compose(1, 250, from, to), to);
}

// A new picture of another size is placed at the top left of a frame of
// the old picture's size; what it does not cover is transparent.
TEST(TransitionFrames, ANewPictureOfAnotherSizeIsPlacedInTheOldPicturesFrame)
{
    const QImage from = oldPicture(QSize(30, 20));
    for (const QSize other : {QSize(12, 9), QSize(50, 33)}) {
        const QImage to = newPicture(other);
        for (int style = 1; style <= transitions::Count; ++style) {
            SCOPED_TRACE(transitions::name(style));
            for (int p : {0, 33, 100}) {
                const QImage frame = compose(style, p, from, to);
                ASSERT_EQ(frame.size(), from.size());
            }
        }
        const QImage end = compose(84, 100, from, to);
        EXPECT_EQ(end.pixel(5, 5), to.pixel(5, 5));
        if (other.width() < 30) {
            EXPECT_EQ(qAlpha(end.pixel(29, 19)), 0);
        }
    }
}

TEST(TransitionFrames, AnEmptyOldPictureGivesAnEmptyFrame)
{
    const QImage to = newPicture(QSize(5, 5));
    for (int style : {1, 84, 118, 168, 169})
        EXPECT_TRUE(compose(style, 40, QImage(), to).isNull());
}

// An unknown number cuts over halfway instead of failing.
TEST(TransitionFrames, AnUnknownEffectCutsOverHalfway)
{
    const QSize size(8, 8);
    const QImage from = oldPicture(size), to = newPicture(size);
    for (int style : {0, 172, -3}) {
        EXPECT_EQ(compose(style, 49, from, to), from);
        EXPECT_EQ(compose(style, 50, from, to), to);
    }
}

} // namespace
