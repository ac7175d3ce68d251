// The transition view: a transition runs frame by frame on its timer, each
// frame the engine's frame at the progress reached; the picture is placed
// and the background drawn by their settings; clicks are announced.
#include "objects/PicShow.h"

#include "platform/Transitions.h"

#include "../platform/PictureSamples.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void setPicture(TPictureValue &value, const QImage &image)
{
    ASSERT_TRUE(value.setStored(StoredPicture{QStringLiteral("TPNGObject"), samples::encode(image, "PNG")}));
}

QRgb at(const TPicShow &view, int x, int y)
{
    return view.CurrentFrame().pixel(x, y);
}

TEST(PicShow, ATransitionRunsItsFramesAndEndsAtThePicture)
{
    TPicShow view;
    view.resize(20, 10);
    view.SetColor(Qt::black);
    view.SetStretch(true);
    view.SetStyleName(QStringLiteral("005-Reveal from left"));
    view.SetStep(25);
    view.SetExactTiming(false);
    setPicture(view.Picture(), samples::solid(20, 10, samples::red));
    QSignalSpy started(&view, &TPicShow::started), stopped(&view, &TPicShow::stopped);

    const QImage before = view.CurrentFrame();
    view.Execute();
    EXPECT_TRUE(view.Busy());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(view.CurrentFrame(), before);
    const QImage target = [] {
        QImage t(20, 10, QImage::Format_ARGB32_Premultiplied);
        t.fill(QColor(255, 0, 0));
        return t;
    }();
    for (int progress : {25, 50, 75}) {
        view.TimerTick();
        EXPECT_EQ(view.Progress(), progress);
        EXPECT_EQ(view.CurrentFrame(), transitions::compose(5, progress, before, target));
    }
    EXPECT_EQ(stopped.count(), 0);
    view.TimerTick();
    EXPECT_FALSE(view.Busy());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(at(view, 19, 9), samples::red);
}

TEST(PicShow, StopEndsATransitionAtItsLastFrame)
{
    TPicShow view;
    view.resize(8, 8);
    view.SetStretch(true);
    setPicture(view.Picture(), samples::solid(8, 8, samples::blue));
    QSignalSpy stopped(&view, &TPicShow::stopped);
    view.Execute();
    view.Stop();
    EXPECT_FALSE(view.Busy());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(at(view, 0, 0), samples::blue);
    // Stopping a view at rest announces nothing.
    view.Stop();
    EXPECT_EQ(stopped.count(), 1);
}

TEST(PicShow, BackwardsTheRevealStartsAtTheOtherSide)
{
    TPicShow view;
    view.resize(20, 4);
    view.SetStretch(true);
    view.SetStyle(5); // reveal from left
    view.SetStep(30);
    view.SetExactTiming(false);
    view.SetReverse(true);
    setPicture(view.Picture(), samples::solid(20, 4, samples::red));
    view.Execute();
    view.TimerTick();
    EXPECT_EQ(at(view, 19, 1), samples::red);
    EXPECT_NE(at(view, 0, 1), samples::red);
}

// With exact timing a late frame catches up: the progress follows the time
// since the start, one step per delay, not the number of ticks. No events
// run meanwhile, so only the one tick below counts.
TEST(PicShow, ExactTimingCatchesUpWithTheClock)
{
    for (const bool exact : {true, false}) {
        TPicShow view;
        view.resize(8, 8);
        view.SetDelay(10);
        view.SetStep(4);
        view.SetExactTiming(exact);
        view.Execute();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60) {
        }
        view.TimerTick();
        if (exact)
            EXPECT_GE(view.Progress(), 24);
        else
            EXPECT_EQ(view.Progress(), 4);
    }
}

TEST(PicShow, AStyleOutsideTheEffectsIsIgnored)
{
    TPicShow view;
    view.SetStyle(84);
    for (int bad : {0, -1, 172})
        view.SetStyle(bad);
    EXPECT_EQ(view.Style(), 84);
    view.SetStyleName(QStringLiteral("no such effect"));
    EXPECT_EQ(view.StyleName(), QStringLiteral("084-Circular reveal from centre"));
}

TEST(PicShow, ThePictureIsPlacedByTheFitting)
{
    const struct {
        bool center, stretch, autoSize;
        QPoint inside, outside; // a pixel of the picture, a pixel of the background
    } cases[] = {
        {true, false, false, {4, 4}, {1, 1}},   // centred: the 4 x 4 picture at (3, 3)
        {false, true, false, {0, 0}, {-1, -1}}, // stretched over all
        {false, false, false, {0, 0}, {5, 5}},  // at its own size, top left
        {true, false, true, {0, 0}, {5, 5}},    // auto size wins over centring
    };
    for (const auto &c : cases) {
        TPicShow view;
        view.resize(10, 10);
        view.SetColor(Qt::black);
        view.SetCenter(c.center);
        view.SetStretch(c.stretch);
        view.SetAutoSize(c.autoSize);
        setPicture(view.Picture(), samples::solid(4, 4, samples::green));
        view.Execute();
        view.Stop();
        EXPECT_EQ(at(view, c.inside.x(), c.inside.y()), samples::green) << c.center << c.stretch << c.autoSize;
        if (c.outside.x() >= 0)
            EXPECT_EQ(at(view, c.outside.x(), c.outside.y()), samples::black);
        else
            EXPECT_EQ(at(view, 9, 9), samples::green);
    }
}

TEST(PicShow, AFrameWidthInsetsThePicture)
{
    TPicShow view;
    view.resize(10, 10);
    view.SetStretch(true);
    view.SetFrameWidth(2);
    setPicture(view.Picture(), samples::solid(4, 4, samples::green));
    view.Execute();
    view.Stop();
    EXPECT_EQ(at(view, 2, 2), samples::green);
    EXPECT_EQ(at(view, 1, 5), qRgb(128, 128, 128));
}

TEST(PicShow, BackgroundModes)
{
    // A 2 x 1 picture, red then blue, in a 6 x 3 view.
    QImage pair(2, 1, QImage::Format_RGB32);
    pair.setPixel(0, 0, samples::red);
    pair.setPixel(1, 0, samples::blue);
    const struct {
        TPicBackgroundMode mode;
        QPoint point;
        QRgb colour;
    } cases[] = {
        {TPicBackgroundMode::bmpTiled, {4, 2}, samples::red},     {TPicBackgroundMode::bmpTiled, {5, 0}, samples::blue},
        {TPicBackgroundMode::bmpStretched, {1, 2}, samples::red}, {TPicBackgroundMode::bmpStretched, {4, 1}, samples::blue},
        {TPicBackgroundMode::bmpCentered, {2, 1}, samples::red},  {TPicBackgroundMode::bmpCentered, {0, 0}, samples::black},
        {TPicBackgroundMode::bmpNone, {2, 1}, samples::black},
    };
    for (const auto &c : cases) {
        TPicShow view;
        view.resize(6, 3);
        view.SetColor(Qt::black);
        view.SetBgMode(c.mode);
        setPicture(view.BgPicture(), pair);
        view.SetBgPicture(view.BgPicture());
        EXPECT_EQ(at(view, c.point.x(), c.point.y()), c.colour) << int(c.mode) << " " << c.point.x();
    }
}

// A background picture without pixels (none, or a metafile, which is kept
// but not drawn) is not tiled: the colour shows and drawing ends.
TEST(PicShow, ABackgroundWithoutPixelsIsNotTiled)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    drawPicBackground(image, QImage(), TPicBackgroundMode::bmpTiled);
    drawPicBackground(image, QImage(0, 3, QImage::Format_RGB32), TPicBackgroundMode::bmpTiled);
    EXPECT_EQ(image.pixel(1, 1), samples::white);

    TPicShow view;
    view.resize(5, 5);
    view.SetColor(Qt::blue);
    view.SetBgMode(TPicBackgroundMode::bmpTiled);
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    view.BgPicture().setStored(StoredPicture{QStringLiteral("TMetafile"), emf});
    view.SetBgPicture(view.BgPicture());
    EXPECT_EQ(at(view, 2, 2), samples::blue);
}

TEST(PicShow, ClicksAndDoubleClicksAreAnnounced)
{
    TPicShow view;
    view.resize(20, 20);
    view.show();
    QSignalSpy clicked(&view, &TPicShow::clicked), doubled(&view, &TPicShow::doubleClicked);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubled.count(), 1);
}

} // namespace
