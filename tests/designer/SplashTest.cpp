// The splash: its painted gradient and its fade, stepped tick by tick.
#include "designer/dialogs/SplashForm.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QApplication>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SplashGradient, RowsDarkenFromTheMiddleToBothEdges)
{
    const QImage image = paintSplashGradient(QSize(660, 189));
    auto grey = [&](int y) { return qRed(image.pixel(0, y)); };
    // The darkest bands lie at the edges, the white one across the middle.
    EXPECT_EQ(grey(0), 1);
    EXPECT_EQ(grey(188), 3);
    EXPECT_EQ(grey(94), 255);
    EXPECT_EQ(grey(95), 255);
    EXPECT_EQ(grey(93), 253);
    EXPECT_EQ(grey(96), 251); // band 129 covers no row
    // Every row is grey, the same across the width, and darkens outwards.
    for (int y = 0; y < 189; ++y) {
        const QRgb left = image.pixel(0, y);
        EXPECT_EQ(left, image.pixel(659, y)) << y;
        EXPECT_EQ(qRed(left), qGreen(left)) << y;
        EXPECT_EQ(qRed(left), qBlue(left)) << y;
        if (y > 0 && y <= 94) {
            EXPECT_GE(grey(y), grey(y - 1)) << y;
        }
        if (y > 95) {
            EXPECT_LE(grey(y), grey(y - 1)) << y;
        }
    }
}

TEST(SplashGradient, BandsAsPaintedForTheWindowHeight)
{
    const QList<SplashBand> bands = splashGradientBands(189);
    ASSERT_EQ(bands.size(), 256);
    // i = 0: grey 255 at N(127 h) .. N(128 h); i = 127: grey 1 at the top.
    EXPECT_EQ(bands[0].grey, 255);
    EXPECT_EQ(bands[0].top, 94);
    EXPECT_EQ(bands[0].bottom, 95);
    EXPECT_EQ(bands[127].grey, 1);
    EXPECT_EQ(bands[127].top, 0);
    EXPECT_EQ(bands[127].bottom, 1);
    // i = 128 starts the lower half white again; i = 255 lies below the
    // picture.
    EXPECT_EQ(bands[128].grey, 255);
    EXPECT_EQ(bands[128].top, 95);
    EXPECT_EQ(bands[255].grey, 1);
    EXPECT_EQ(bands[255].top, 189);
    // Bands of 0.74 pixel: some cover no row at all.
    int empty = 0;
    for (const SplashBand &b : bands)
        if (b.bottom == b.top)
            ++empty;
    EXPECT_GT(empty, 0);
}

std::vector<int> fadeIn(SplashFade &fade)
{
    std::vector<int> values;
    while (fade.fadingIn()) {
        fade.fadeInTick();
        values.push_back(fade.alpha());
    }
    return values;
}

TEST(SplashFadeMachine, FadesInInTenTicksAndHolds)
{
    SplashFade fade;
    fade.start();
    EXPECT_EQ(fade.alpha(), 1);
    EXPECT_EQ(fadeIn(fade), (std::vector<int>{27, 53, 79, 105, 131, 157, 183, 209, 235, 255}));
    EXPECT_TRUE(fade.holding());
    EXPECT_FALSE(fade.holdEnding());
    fade.holdDone();
    EXPECT_TRUE(fade.holdEnding());
    EXPECT_EQ(fade.alpha(), 255);
}

TEST(SplashFadeMachine, TheHoldEndAsksToCloseAndFadesOutInTwentySixTicks)
{
    SplashFade fade;
    fade.start();
    fadeIn(fade);
    fade.holdDone();
    EXPECT_FALSE(fade.holdEndTick()); // refused: the fade-out starts
    std::vector<int> values;
    bool closed = false;
    while (fade.fadingOut()) {
        ASSERT_TRUE(fade.fadeOutTick());
        values.push_back(fade.alpha());
        closed = fade.closeRequested();
    }
    EXPECT_TRUE(closed);
    ASSERT_EQ(values.size(), 26u);
    for (size_t i = 0; i < 25; ++i)
        EXPECT_EQ(values[i], 245 - 10 * int(i));
    EXPECT_EQ(values.back(), 0);
    EXPECT_FALSE(fade.holdEnding());
}

TEST(SplashFadeMachine, ACloseDuringTheFadeInClimbsFirstThenFalls)
{
    SplashFade fade;
    fade.start();
    fade.fadeInTick(); // 27
    EXPECT_FALSE(fade.closeRequested());
    // Both timers tick in turn: up 26, down 10, until the top is reached,
    // then only down.
    std::vector<int> values{fade.alpha()};
    bool closed = false;
    for (int guard = 0; guard < 200 && !closed; ++guard) {
        if (fade.fadingIn()) {
            fade.fadeInTick();
            values.push_back(fade.alpha());
        }
        if (fade.fadingOut() && fade.fadeOutTick()) {
            values.push_back(fade.alpha());
            closed = fade.closeRequested();
        }
    }
    ASSERT_TRUE(closed);
    // 27, 53, 43, 69, 59, ...: every pair of ticks climbs 16.
    const auto top = std::max_element(values.begin(), values.end());
    EXPECT_EQ(*top, 255);
    for (auto it = values.begin() + 2; it <= top; it += 2)
        EXPECT_EQ(*it - *(it - 2), 16) << (it - values.begin());
    for (auto it = top + 1; it != values.end(); ++it)
        EXPECT_LT(*it, *(it - 1));
    EXPECT_EQ(values.back(), 0);
    EXPECT_FALSE(fade.fadingIn());
}

TEST(SplashFadeMachine, RequestsDuringTheFadeOutChangeNothing)
{
    SplashFade fade;
    fade.start();
    fadeIn(fade);
    EXPECT_FALSE(fade.closeRequested());
    fade.fadeOutTick();
    EXPECT_EQ(fade.alpha(), 245);
    EXPECT_FALSE(fade.closeRequested());
    EXPECT_FALSE(fade.closeRequested());
    EXPECT_EQ(fade.alpha(), 245);
    fade.fadeOutTick();
    EXPECT_EQ(fade.alpha(), 235);
}

// The window runs the machine on its timers and closes itself.
TEST(SplashWindow, ShowsFadesAndClosesByItself)
{
    TSplashForm splash;
    EXPECT_EQ(splash.size(), QSize(660, 189));
    splash.show();
    EXPECT_TRUE(splash.Timer1->isActive());
    for (int i = 0; i < 10; ++i)
        splash.Timer1Timer();
    EXPECT_EQ(splash.AlphaBlendValue(), 255);
    EXPECT_FALSE(splash.Timer1->isActive());
    splash.HoldTimerTimer();
    EXPECT_TRUE(splash.Timer3->isActive());
    splash.Timer3Timer();
    EXPECT_TRUE(splash.isVisible()); // fading out first
    EXPECT_TRUE(splash.Timer2->isActive());
    for (int i = 0; i < 26; ++i)
        splash.Timer2Timer();
    EXPECT_EQ(splash.AlphaBlendValue(), 0);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer2->isActive());
    EXPECT_FALSE(splash.Timer3->isActive());
}

// On its own timers: the splash ends by itself after its hold, and a
// request to close it (Escape here) fades it out before it goes.
TEST(SplashWindow, EndsByItselfOnItsTimers)
{
    TSplashForm splash;
    splash.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.AlphaBlendValue() == 255; }, 2000));
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 5000));
    EXPECT_EQ(splash.AlphaBlendValue(), 0);
}

TEST(SplashWindow, EscapeDuringTheFadeInStillClimbsBeforeItCloses)
{
    TSplashForm splash;
    splash.show();
    int highest = 0;
    QObject::connect(splash.Timer2, &QTimer::timeout, &splash,
                     [&] { highest = std::max(highest, splash.AlphaBlendValue()); });
    QObject::connect(splash.Timer1, &QTimer::timeout, &splash,
                     [&] { highest = std::max(highest, splash.AlphaBlendValue()); });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&splash, &escape);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.Timer2->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 5000));
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(splash.AlphaBlendValue(), 0);
}

} // namespace
