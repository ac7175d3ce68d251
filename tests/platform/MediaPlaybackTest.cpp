// The media seam on the real backend, with files made here: a WAVE tone
// and a small AVI clip open, play and move on, video reaches its display;
// missing, empty and corrupt files answer false and show nothing.
#include "platform/MediaPlayback.h"
#include "platform/Seams.h"

#include "FakeSeams.h"
#include "MediaSamples.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using seams::MediaState;

class MediaPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        seams::setMessageBoxes(&boxes);
        playback = seams::media().create();
    }
    void TearDown() override
    {
        playback.reset();
        seams::setMessageBoxes(nullptr);
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    seams::FakeMessageBoxes boxes;
    std::unique_ptr<seams::MediaPlayback> playback;
};

TEST_F(MediaPlaybackTest, WaveOpensPlaysAndMovesOn)
{
    ASSERT_TRUE(samples::writeFile(file("tone.wav"), samples::waveTone(2000)));
    qint64 announced = 0;
    playback->onDuration = [&](qint64 ms) { announced = ms; };
    ASSERT_TRUE(playback->open(file("tone.wav")));
    EXPECT_TRUE(playback->isOpen());
    EXPECT_EQ(playback->state(), MediaState::Stopped);
    // The length comes once the backend has read the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced > 0; }, 5000));
    EXPECT_NEAR(double(announced), 2000.0, 50.0);
    EXPECT_EQ(playback->duration(), announced);

    playback->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->position() > 0; }, 5000));
    EXPECT_EQ(playback->state(), MediaState::Playing);

    playback->pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->state() == MediaState::Paused; }, 2000));
    playback->stop();
    EXPECT_EQ(playback->state(), MediaState::Stopped);
    playback->close();
    EXPECT_FALSE(playback->isOpen());
    EXPECT_EQ(playback->state(), MediaState::NotReady);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MediaPlaybackTest, VideoPlaysOntoItsDisplay)
{
    ASSERT_TRUE(samples::writeFile(file("clip.avi"), samples::aviClip(32, 24, 20, QColor(255, 0, 0))));
    QWidget display;
    display.resize(80, 60);
    display.show();
    playback->setVideoOutput(&display, QRect(0, 0, 80, 60));
    ASSERT_TRUE(playback->open(file("clip.avi")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->duration() > 0; }, 5000));
    EXPECT_NEAR(double(playback->duration()), 2000.0, 150.0);
    playback->play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->position() > 0; }, 5000));

    // The frames are painted on the display: red in its middle.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = display.grab().toImage();
            const QColor c = shot.pixelColor(40, 30);
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        },
        5000));
}

TEST_F(MediaPlaybackTest, UnusableFilesAnswerFalseAndShowNothing)
{
    ASSERT_TRUE(samples::writeFile(file("empty.wav"), QByteArray()));
    QByteArray noise;
    for (int i = 0; i < 6000; ++i)
        noise.append(char((i * 7919 + 13) % 251));
    ASSERT_TRUE(samples::writeFile(file("noise.avi"), noise));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.avi")));
    for (const char *name : {"missing.wav", "empty.wav", "noise.avi", "folder.avi"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(playback->open(file(name)));
        EXPECT_FALSE(playback->isOpen());
        EXPECT_EQ(playback->state(), MediaState::NotReady);
        playback->play(); // nothing open: nothing happens
        EXPECT_EQ(playback->state(), MediaState::NotReady);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());

    // A good file still opens afterwards.
    ASSERT_TRUE(samples::writeFile(file("tone.wav"), samples::waveTone(500)));
    EXPECT_TRUE(playback->open(file("tone.wav")));
}

} // namespace
