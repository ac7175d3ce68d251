// The real player plays a movie in a media player that starts by itself
// (VeriDede), on the machine's real media backend under a real X server:
// the object's display shows the movie's frames, stretched over the video
// rectangle, and they move; without a sound server a movie plays all the
// same (one with sound silently, saying so once on the error output); with
// a sound server of the test's own the movie's sound reaches its sink.
#include "AviSamples.h"
#include "SoundServer.h"

#include "sample/SampleProject.h"
#include "objects/MyHtml.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "ShotRun.h"
#include "TestBuild.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// The player on the page, and the part of its video rectangle that the
// display shows: the rectangle is (0, 0, width, height - 20) on the display
// panel, which lies inside the one-pixel bevel above the 22-pixel bar.
const QRect kPlayerRect(40, 30, 240, 200);
const QSize kVideoSize(kPlayerRect.width(), kPlayerRect.height() - 20);
const QRect kShown(kPlayerRect.topLeft() + QPoint(1, 1), QSize(kPlayerRect.width() - 2, kPlayerRect.height() - 24));

// A point of the movie inside its second colour bar, on the page.
const QPoint kSamplePoint = kShown.topLeft() + QPoint(60 * kVideoSize.width() / 320, 40 * kVideoSize.height() / 240);

// ffmpeg writes the movies at test time: the test pattern with its colours
// turning round once every two seconds, so that every bar changes.
bool makeMovie(const QString &path, bool withSound, QString *error)
{
    QStringList args{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                     QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=320x240:rate=25")};
    if (withSound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100");
    args << QStringLiteral("-t") << QStringLiteral("10") << QStringLiteral("-vf") << QStringLiteral("hue=H=PI*t")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-c:v")
         << QStringLiteral("libx264");
    if (withSound)
        args << QStringLiteral("-c:a") << QStringLiteral("aac");
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg (scripts/packages.sh lists it): ") +
                 QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return false;
    }
    return true;
}

// An uncompressed AVI of 32 x 24 frames, ten a second for ten seconds,
// each of one colour, the colours going round the colour wheel once in
// two seconds: frames that reach the program's main thread straight from
// the file, with no decoder between.
QByteArray colourWheelClip()
{
    avisample::Clip c;
    c.width = 32;
    c.height = 24;
    c.microseconds = 100000;
    for (int i = 0; i < 100; ++i) {
        const QColor colour = QColor::fromHsv((i * 18) % 360, 255, 255);
        const QByteArray pixel = QByteArray(1, char(colour.blue())) + char(colour.green()) + char(colour.red());
        c.frames << pixel.repeated(c.width * c.height);
    }
    return avisample::build(c);
}

// The movie's frames as ffmpeg decodes them, scaled to the video rectangle.
std::vector<QImage> movieFrames(const QString &path, QSize size)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), path,
                  QStringLiteral("-t"), QStringLiteral("8"), QStringLiteral("-vf"),
                  QStringLiteral("scale=%1:%2:flags=bilinear").arg(size.width()).arg(size.height()),
                  QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("rgb24"), QStringLiteral("-")});
    ffmpeg.waitForFinished(60000);
    const QByteArray raw = ffmpeg.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    std::vector<QImage> frames;
    for (qsizetype at = 0; at + frameBytes <= raw.size(); at += frameBytes)
        frames.push_back(QImage(reinterpret_cast<const uchar *>(raw.constData() + at), size.width(), size.height(),
                                size.width() * 3, QImage::Format_RGB888)
                             .copy());
    return frames;
}

// The mean difference of a channel between what the page shows of the
// video and the frame, over the shown part.
double difference(const QImage &page, const QImage &frame)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < kShown.height(); y += 2)
        for (int x = 0; x < kShown.width(); x += 2) {
            const QRgb a = page.pixel(kShown.left() + x, kShown.top() + y);
            const QRgb b = frame.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            count += 3;
        }
    return sum / count;
}

using PlayerRun = ShotRun;

class MediaVideoPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        registerObjectClasses();
        ASSERT_TRUE(cd.isValid());
    }

    // How the movie is started: by itself when the page shows, by the
    // object's own Play button, or by a page button whose action is "Play".
    enum class Start { Itself, OwnButton, PageButton };

    void publish(const QString &movie, Start start, bool withBrowser = false)
    {
        m_start = start;
        SampleProject project;
        project.header.Caption = QStringLiteral("Movie");
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                           QStringLiteral("Movie"), 400, 300);
        main.color = 0x00808080;
        auto *player = new TMMediaPlayer;
        player->setObjectName(QStringLiteral("MediaPlayer1"));
        player->common.CommentName = QStringLiteral("MediaPlayer1");
        player->SetFiles(QStringLiteral("\\") + movie);
        player->SetVeriDede(start == Start::Itself);
        player->SetVisibleTV(true);
        player->setGeometry(kPlayerRect);
        main.addObject(player);
        TMButton *button = SampleProject::button(QStringLiteral("PlayButton"), QStringLiteral("Play"),
                                                 QRect(300, 40, 80, 25));
        button->common.ClickAction = QStringLiteral("Play");
        button->common.Files = QStringLiteral("MediaPlayer1");
        // The button clicks with a built-in sound, as menus' buttons do:
        // the program's sound output is up before the movie starts.
        button->common.SoundDown = true;
        button->common.SoundDownType = QStringLiteral("Sound1");
        main.addObject(button);
        if (withBrowser) {
            // A page of the disc in a browser beside the player: the web
            // engine starts while the movie's first frames arrive, and keeps
            // the program's main thread busy for long stretches.
            QFile page(cd.filePath(QStringLiteral("page.htm")));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write("<html><body style='background:#c00000'><h1>A page beside the movie</h1></body></html>");
            page.close();
            auto *browser = new TMPHtml;
            browser->setObjectName(QStringLiteral("Browser1"));
            browser->SetFiles(QStringLiteral("\\page.htm"));
            browser->SetStyle(QStringLiteral("File"));
            browser->setGeometry(QRect(290, 120, 100, 150));
            main.addObject(browser);
        }
        QString error;
        ASSERT_TRUE(project.write(cd.path(), &error)) << error.toStdString();
        const QString exe = cd.filePath(QStringLiteral("autorun.exe"));
        QFile::remove(exe);
        ASSERT_TRUE(QFile::copy(builtProgram(), exe));
        QFile::setPermissions(exe, QFile::permissions(builtProgram()));
    }

    // The player runs until its picture is taken and the sample point has
    // been read for three seconds. Without a server of the test's own no
    // sound server can be reached.
    PlayerRun play(const SoundServer *server)
    {
        const QString shot = cd.filePath(QStringLiteral("shot.png"));
        QProcess p;
        start(p, server, shot);
        return finishShotRun(p, shot, 90000);
    }
    // `home`, when given, is the user's home folder: a user who plays a
    // disc for the first time has no caches of an earlier run.
    void start(QProcess &p, const SoundServer *server, const QString &shot, const QString &home = QString())
    {
        QFile::remove(shot);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!home.isEmpty()) {
            env.insert(QStringLiteral("HOME"), home);
            env.remove(QStringLiteral("XDG_CACHE_HOME"));
            env.remove(QStringLiteral("XDG_CONFIG_HOME"));
            env.remove(QStringLiteral("XDG_DATA_HOME"));
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
        env.insert(QStringLiteral("MENULOOM_TEST_SAMPLE"),
                   QStringLiteral("%1,%2").arg(kSamplePoint.x()).arg(kSamplePoint.y()));
        if (m_start != Start::Itself)
            env.insert(QStringLiteral("MENULOOM_TEST_CLICK"),
                       m_start == Start::OwnButton ? QStringLiteral("btPlay") : QStringLiteral("PlayButton"));
        if (server) {
            server->addTo(env);
        } else {
            // Where a sound server of the user would be, an empty folder.
            env.remove(QStringLiteral("PULSE_SERVER"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        }
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cd.path());
        p.start(cd.filePath(QStringLiteral("autorun.exe")), QStringList());
    }

    // The shown video is one of the movie's frames at the video rectangle's
    // size, and the sample point changes within every second.
    void expectMovingFrames(const PlayerRun &run, const QString &movie, const char *shotName)
    {
        ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
        ASSERT_FALSE(run.shot.isNull());
        run.shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../") + QLatin1String(shotName));
        const std::vector<QImage> frames = movieFrames(cd.filePath(movie), kVideoSize);
        ASSERT_GE(frames.size(), 100u);
        double best = std::numeric_limits<double>::max();
        for (const QImage &frame : frames)
            best = std::min(best, difference(run.shot, frame));
        QImage black(kVideoSize, QImage::Format_RGB32);
        black.fill(Qt::black);
        EXPECT_LT(best, 12.0) << "the display shows a frame of the movie, stretched over the video rectangle";
        EXPECT_GT(difference(run.shot, black), 60.0) << "the display is not black";
        // Ten samples a second for three seconds: the point changes within
        // every second but one, and keeps changing over the run. (A machine
        // under load may hold a frame for a second now and then; a picture
        // that stays on its first frame never changes at all.)
        ASSERT_GE(run.samples.size(), 25) << run.out.toStdString();
        int seconds = 0;
        int movingSeconds = 0;
        for (qsizetype i = 0; i + 10 <= run.samples.size(); i += 10) {
            const QStringList second = run.samples.mid(i, 10);
            ++seconds;
            if (QSet<QString>(second.begin(), second.end()).size() > 1)
                ++movingSeconds;
        }
        EXPECT_GE(movingSeconds, seconds - 1)
            << "the picture moves: " << run.samples.join(QLatin1Char(' ')).toStdString();
        EXPECT_GT(QSet<QString>(run.samples.begin(), run.samples.end()).size(), 3)
            << "the picture moves: " << run.samples.join(QLatin1Char(' ')).toStdString();
    }

    QTemporaryDir cd;
    QTemporaryDir runtime;
    Start m_start = Start::Itself;
};

TEST_F(MediaVideoPlay, WindowSystemShowsTheFramesOfAMovieWithoutSoundWhenNoSoundServerRuns)
{
    QString error;
    ASSERT_TRUE(makeMovie(cd.filePath(QStringLiteral("movie.mp4")), false, &error)) << error.toStdString();
    publish(QStringLiteral("movie.mp4"), Start::PageButton);
    const PlayerRun run = play(nullptr);
    EXPECT_TRUE(run.out.contains(QStringLiteral("click: PlayButton\n"))) << run.out.toStdString();
    expectMovingFrames(run, QStringLiteral("movie.mp4"), "media-video-no-server.png");
    EXPECT_FALSE(run.err.contains(QStringLiteral("without sound"))) << "a movie without sound misses nothing";
}

TEST_F(MediaVideoPlay, WindowSystemShowsTheFramesOfAMovieWithSoundSilentlyWhenNoSoundServerRuns)
{
    QString error;
    ASSERT_TRUE(makeMovie(cd.filePath(QStringLiteral("movie.mp4")), true, &error)) << error.toStdString();
    const struct {
        Start start;
        const char *shot;
    } cases[] = {{Start::Itself, "media-video-sound-no-server-itself.png"},
                 {Start::OwnButton, "media-video-sound-no-server-own-button.png"},
                 {Start::PageButton, "media-video-sound-no-server-page-button.png"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shot);
        publish(QStringLiteral("movie.mp4"), c.start);
        const PlayerRun run = play(nullptr);
        expectMovingFrames(run, QStringLiteral("movie.mp4"), c.shot);
        const QString line = QDir::toNativeSeparators(cd.filePath(QStringLiteral("movie.mp4"))) +
                             QStringLiteral(" plays without sound: no sound device can be opened.\n");
        EXPECT_EQ(run.err.count(line), 1) << run.err.toStdString();
    }
}

TEST_F(MediaVideoPlay, WindowSystemPlaysTheSoundOfAMovieIntoTheSoundServersSink)
{
    SoundServer server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    QString error;
    ASSERT_TRUE(makeMovie(cd.filePath(QStringLiteral("movie.mp4")), true, &error)) << error.toStdString();
    publish(QStringLiteral("movie.mp4"), Start::OwnButton);
    server.startRecording();
    const PlayerRun run = play(&server);
    const int loudest = server.stopRecording();
    EXPECT_TRUE(run.out.contains(QStringLiteral("click: btPlay\n"))) << run.out.toStdString();
    expectMovingFrames(run, QStringLiteral("movie.mp4"), "media-video-sound-server.png");
    EXPECT_FALSE(run.err.contains(QStringLiteral("without sound"))) << run.err.toStdString();
    // The tone is written at an eighth of the full scale.
    EXPECT_GT(loudest, 2000) << "the movie's sound reached the sink";
}

TEST_F(MediaVideoPlay, WindowSystemShowsAMovieBesideABrowserWhileOtherPlayersRun)
{
    // The backend's streaming thread gives the main thread a limited time
    // to take each frame. A main thread kept busy (the web engine starting
    // beside the movie, other programs on the machine) that took a frame
    // late once stopped the movie with an error box ("Internal data stream
    // error") after its first frame. Four players at once, twice, each as
    // a first start on the machine, load it as a busy desktop does.
    QFile movie(cd.filePath(QStringLiteral("movie.avi")));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.write(colourWheelClip());
    movie.close();
    publish(QStringLiteral("movie.avi"), Start::Itself, true);
    // As on a disc: the player's runtime beside it.
    ASSERT_TRUE(QFile::link(QStringLiteral(MENULOOM_SHIPPED_DIR "/AutoRunRuntime"),
                            cd.filePath(QStringLiteral("AutoRunRuntime"))));
    const std::vector<QImage> frames = movieFrames(cd.filePath(QStringLiteral("movie.avi")), kVideoSize);
    ASSERT_FALSE(frames.empty());
    constexpr int kAtOnce = 4;
    for (int round = 0; round < 2; ++round) {
        QProcess players[kAtOnce];
        QString shots[kAtOnce];
        QTemporaryDir homes[kAtOnce];
        for (int i = 0; i < kAtOnce; ++i) {
            shots[i] = cd.filePath(QStringLiteral("shot-%1.png").arg(i));
            ASSERT_TRUE(homes[i].isValid());
            start(players[i], nullptr, shots[i], homes[i].path());
        }
        for (int i = 0; i < kAtOnce; ++i) {
            SCOPED_TRACE(QStringLiteral("round %1, player %2").arg(round).arg(i).toStdString());
            const PlayerRun run = finishShotRun(players[i], shots[i], 120000);
            EXPECT_FALSE(run.out.contains(QStringLiteral("box: "))) << run.out.toStdString();
            // A frame of the film shows and the film goes on: a film stopped
            // after its first frame shows one colour for good. (Four players
            // on a small machine may each hold a frame now and then.)
            ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
            ASSERT_FALSE(run.shot.isNull());
            run.shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../media-video-beside-browser.png"));
            double best = std::numeric_limits<double>::max();
            for (const QImage &frame : frames)
                best = std::min(best, difference(run.shot, frame));
            EXPECT_LT(best, 12.0) << "the display shows a frame of the film";
            EXPECT_GT(QSet<QString>(run.samples.begin(), run.samples.end()).size(), 3)
                << "the film goes on: " << run.samples.join(QLatin1Char(' ')).toStdString();
        }
    }
}

} // namespace
