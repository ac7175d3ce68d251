/*
 * Checks when a TPictureValue holding a GIF moves and when it stands still. Loading must leave it
 * on frame 0, startAnimation sets it running through the event loop, and stopAnimation or a new
 * picture ends that. The samples are red in frame 0 and blue in frame 1, so one pixel tells which
 * frame is shown.
 */
#include "platform/Picture.h"

#include "PictureSamples.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace samples;

namespace {

StoredPicture gif(const QByteArray &bytes)
{
    return {QStringLiteral("TGIFImage"), bytes};
}

TEST(PictureGif, StandsOnTheFirstFrameUntilStarted)
{
    TPictureValue value;
    // Made before setStored, so a frameChanged sent while loading would be counted too.
    QSignalSpy frames(&value, &TPictureValue::frameChanged);
    ASSERT_TRUE(value.setStored(gif(twoFrameGif())));
    EXPECT_TRUE(value.isGif());
    EXPECT_EQ(value.frameCount(), 2);
    EXPECT_EQ(value.size(), QSize(2, 2));
    EXPECT_EQ(value.currentFrame(), 0);
    EXPECT_FALSE(value.isAnimating());
    QCoreApplication::processEvents();
    EXPECT_EQ(value.currentFrame(), 0);
    EXPECT_EQ(value.image().pixel(0, 0), red);
    EXPECT_EQ(frames.count(), 0);
}

TEST(PictureGif, RunsAndStopsOnRequest)
{
    TPictureValue value;
    ASSERT_TRUE(value.setStored(gif(twoFrameGif())));
    QSignalSpy frames(&value, &TPictureValue::frameChanged);
    value.startAnimation();
    EXPECT_TRUE(value.isAnimating());
    // qWaitFor runs the event loop between looks at the frame; the sample loops, so a missed frame
    // 1 comes round again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return value.currentFrame() == 1; }));
    EXPECT_EQ(value.image().pixel(1, 1), blue);
    EXPECT_GE(frames.count(), 1);
    value.stopAnimation();
    EXPECT_FALSE(value.isAnimating());
    // Both are read after the stop, so a frame change still delivered by the next event pass would
    // show.
    const int stoppedAt = value.currentFrame();
    const int signalled = int(frames.count());
    QCoreApplication::processEvents();
    EXPECT_EQ(value.currentFrame(), stoppedAt);
    EXPECT_EQ(frames.count(), signalled);
}

TEST(PictureGif, StillPicturesDoNotAnimate)
{
    TPictureValue single, png;
    ASSERT_TRUE(single.setStored(gif(oneFrameGif())));
    ASSERT_TRUE(png.setStored({QStringLiteral("TPNGObject"), encode(sixColours(), "png")}));
    EXPECT_EQ(single.frameCount(), 1);
    EXPECT_EQ(png.frameCount(), 1);
    EXPECT_FALSE(png.isGif());
    single.startAnimation();
    png.startAnimation();
    EXPECT_FALSE(single.isAnimating());
    EXPECT_FALSE(png.isAnimating());
    EXPECT_EQ(single.image().pixel(0, 0), red);
}

TEST(PictureGif, ReplacingTheGifEndsItsAnimation)
{
    TPictureValue value;
    ASSERT_TRUE(value.setStored(gif(twoFrameGif())));
    value.startAnimation();
    ASSERT_TRUE(value.setStored({QStringLiteral("TBitmap"), encode(sixColours(), "bmp")}));
    EXPECT_FALSE(value.isGif());
    EXPECT_FALSE(value.isAnimating());
    EXPECT_EQ(value.frameCount(), 1);
    EXPECT_EQ(value.currentFrame(), 0);
}

} // namespace
