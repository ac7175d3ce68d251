// What the X server shows of a media player on the real media backend: its
// video in the control, then over the whole screen in front of every
// window, then back in the control.
#include "objects/MyMediaPlayer.h"

#include "../platform/MediaSamples.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Plays a plain red clip in a media player on a blue page and proves by pixels grabbed from the
// real screen where the video shows. One parameterised test makes the clip in a temporary folder,
// opens and plays it, then switches to full screen and back, sampling points after each switch.
// Colour tells the parts apart: red is video, blue is bare page. The fixture skips every case
// unless Qt runs on xcb.
class MediaPlayerOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(dir.isValid());
    }
    // The margins let through a red that H.264 and its yuv420p colours have shifted slightly from
    // 255, 0, 0.
    static bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
    static QRgb screenPixel(QPoint at)
    {
        // Window 0 is the whole screen, so the pixel comes from whatever is in front there, not
        // from a widget's own drawing.
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0);
    }
    QTemporaryDir dir;
};

// The clips: a small uncompressed AVI made here, and an H.264 movie as
// ffmpeg writes it.
class MediaPlayerOnScreenClips : public MediaPlayerOnScreen, public ::testing::WithParamInterface<const char *> {};

TEST_P(MediaPlayerOnScreenClips, FullScreenVideoCoversTheScreenAndComesBack)
{
    const QString clip = dir.filePath(QLatin1String(GetParam()));
    if (clip.endsWith(QLatin1String(".avi"))) {
        ASSERT_TRUE(samples::writeFile(clip, samples::aviClip(32, 24, 100, QColor(255, 0, 0))));
    } else {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=red:s=320x240:r=25"),
                      QStringLiteral("-t"), QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), clip});
        // A missing ffmpeg ends the wait with false and so fails the test instead of skipping it.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0)
            << "ffmpeg (scripts/packages.sh lists it): " << ffmpeg.readAllStandardError().toStdString();
    }

    QWidget page;
    // Without a frame the page's contents start exactly at 50, 60, which the screen positions
    // below add up from.
    page.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    page.setGeometry(50, 60, 400, 300);
    page.setAutoFillBackground(true);
    QPalette blue = page.palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    page.setPalette(blue);
    auto *player = new TMMediaPlayer(&page);
    player->setGeometry(20, 20, 200, 150);
    player->SetVisibleL(false);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    player->SetFileName(clip);
    ASSERT_TRUE(player->OpenMedia());
    player->SetDisplayRect(QRect(0, 0, 200, 130));
    player->Play();
    const QPoint inControl(50 + 20 + 100, 60 + 20 + 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return isRed(screenPixel(inControl)); }, 5000)) << "video in the control";
    // The 4:3 frame is stretched over the wider video rectangle, to its
    // left and right edges.
    for (int x : {50 + 20 + 2, 50 + 20 + 197})
        EXPECT_TRUE(isRed(screenPixel(QPoint(x, inControl.y())))) << "video at the rectangle's edge, x " << x;

    player->ToggleFullScreen();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(player->DisplayPanel));
    // Both points lie outside the page, so red there can't come from the docked video.
    for (const QPoint &corner : {QPoint(2, 2), QPoint(screen.width() - 3, screen.height() - 3)})
        EXPECT_TRUE(QTest::qWaitFor([&] { return isRed(screenPixel(corner)); }, 5000))
            << "full screen at " << corner.x() << "," << corner.y();
    const QString shots = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(shots);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath(QStringLiteral("media-fullscreen-%1.png").arg(QFileInfo(clip).suffix())));

    player->ToggleFullScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isRed(screenPixel(QPoint(2, 2))); }, 5000))
        << "the screen is free again";
    // This is 300, 250 within the page, right of and below the player, which ends at 220, 170, so
    // only the page's own background can make it blue.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qBlue(screenPixel(QPoint(50 + 300, 60 + 250))) > 200; }, 5000))
        << "the page shows again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return isRed(screenPixel(inControl)); }, 5000)) << "video back in the control";
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 500, 400).save(QDir(shots).filePath(QStringLiteral("media-docked-%1.png").arg(QFileInfo(clip).suffix())));
}

// The extension picks how the clip is made and also keeps the two cases' screenshots apart.
INSTANTIATE_TEST_SUITE_P(Clips, MediaPlayerOnScreenClips, ::testing::Values("red.avi", "red.mp4"));

} // namespace
