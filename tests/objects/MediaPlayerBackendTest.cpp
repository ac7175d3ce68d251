// The media player object on the real media backend: a generated tone
// plays and the position bar follows it; files it cannot play make
// OpenMedia false without a word to the user.
#include "objects/MediaButtons.h"
#include "objects/MyMediaPlayer.h"
#include "platform/Seams.h"

#include "../platform/MediaSamples.h"
#include "FakeSeams.h"

#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class MediaPlayerBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        seams::setMessageBoxes(&boxes);
    }
    void TearDown() override { seams::setMessageBoxes(nullptr); }

    QTemporaryDir dir;
    seams::FakeMessageBoxes boxes;
};

TEST_F(MediaPlayerBackendTest, ToneOpensPlaysAndThePositionBarFollows)
{
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(samples::writeFile(tone, samples::waveTone(3000)));
    TMMediaPlayer player;
    player.SetFileName(tone);
    ASSERT_TRUE(player.OpenMedia());
    // The range follows once the backend knows the length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.TrackBar->maximum() > 0; }, 5000));
    EXPECT_NEAR(double(player.TrackBar->maximum()), 3000.0, 50.0);
    player.SetVisibleL(false);
    player.Play();
    EXPECT_EQ(player.MciPlayer->EnabledButtons(), TMediaButtons::btPause | TMediaButtons::btStop);
    // The position timer's own ticks move the bar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.TrackBar->value() > 0; }, 5000));
    EXPECT_TRUE(player.MPlaying());
    EXPECT_TRUE(player.IsPlaying());

    player.ClosePlay();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.PositionTimer->isActive());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// A short tone with AutoRewind: it ends, and the position timer plays it
// again from the start.
TEST_F(MediaPlayerBackendTest, AutoRewindPlaysAnEndedToneAgain)
{
    const QString tone = dir.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(samples::writeFile(tone, samples::waveTone(300)));
    TMMediaPlayer player;
    player.SetFileName(tone);
    player.SetAutoRewind(true);
    ASSERT_TRUE(player.OpenMedia());
    player.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.playback().position() > 0; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 5000)) << "the tone ends";
    player.SetMPlaying(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsPlaying(); }, 5000)) << "and plays again";
    EXPECT_TRUE(player.MPlaying());
    EXPECT_TRUE(player.PositionTimer->isActive());
}

TEST_F(MediaPlayerBackendTest, MissingOrCorruptFilesDoNotOpen)
{
    const QString corrupt = dir.filePath(QStringLiteral("broken.avi"));
    ASSERT_TRUE(samples::writeFile(corrupt, QByteArray("This is a letter, not a clip.\r\n").repeated(20)));
    for (const QString &path : {dir.filePath(QStringLiteral("gone.wav")), corrupt}) {
        SCOPED_TRACE(path.toStdString());
        TMMediaPlayer player;
        player.SetFileName(path);
        EXPECT_FALSE(player.OpenMedia());
        EXPECT_EQ(player.TrackBar->maximum(), 0);
        player.Pause();    // nothing open: nothing happens
        player.Previous(); // the same
        EXPECT_FALSE(player.PositionTimer->isActive());
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace
