// The media seam on the real backend, with files made here: a WAVE tone
// and a small AVI clip open, play and move on, video reaches its display;
// missing, empty and corrupt files answer false and show nothing.
#include "platform/MediaPlayback.h"
#include "platform/Seams.h"

#include "FakeSeams.h"
#include "MediaSamples.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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

namespace {

// The WAVE forms common tools write all play: 8 and 16 bits, mono and
// stereo, 8,000 to 48,000 Hz, short and long, with the pad byte after a data
// chunk of an odd size as RIFF asks (and without it, as some tools leave
// it), and with a chunk after the data. Each is played until the position
// moves, and its length is the one written.
TEST_F(MediaPlaybackTest, WaveFormsOfCommonToolsPlay)
{
    using samples::WaveTail;
    // The copies played in place of a file go to a temporary folder of this
    // test's own: other programs running beside it make theirs in the
    // shared one.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QString ownTmp = file("tmp");
    ASSERT_TRUE(QDir().mkpath(ownTmp));
    qputenv("TMPDIR", QFile::encodeName(ownTmp));
    const auto restoreTmp = qScopeGuard([&] {
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
    });
    ASSERT_EQ(QDir::tempPath(), QDir(ownTmp).absolutePath());
    const struct {
        int rate, bits, channels, ms;
        WaveTail tail;
    } cases[] = {
        {11025, 8, 1, 1000, WaveTail::Pad}, // 11,025 bytes of data: odd
        {11025, 8, 1, 3000, WaveTail::Pad},
        {44100, 8, 1, 250, WaveTail::Pad},
        {11025, 8, 1, 1000, WaveTail::NoPad},
        {11025, 8, 1, 1000, WaveTail::ListAfter},
        {11025, 8, 1, 500, WaveTail::Pad},
        {8000, 8, 1, 1000, WaveTail::Pad},
        {22050, 8, 1, 1000, WaveTail::Pad},
        {11025, 8, 2, 1000, WaveTail::Pad},
        {16000, 16, 1, 1000, WaveTail::Pad},
        {22050, 16, 2, 100, WaveTail::Pad},
        {44100, 16, 2, 3000, WaveTail::Pad},
        {48000, 16, 2, 1000, WaveTail::Pad},
    };
    // All at once: a pipeline takes most of a second to start here, and
    // several on a loaded two-core machine.
    struct Played {
        QString what, path;
        QByteArray bytes;
        std::unique_ptr<seams::MediaPlayback> sound;
        qint64 announced = 0;
        bool moved = false; // seen playing past the start, or at its end
    };
    std::vector<Played> played(std::size(cases));
    for (size_t i = 0; i < played.size(); ++i) {
        const auto &c = cases[i];
        Played &p = played[i];
        p.what = QStringLiteral("%1 Hz, %2 bits, %3 channels, %4 ms, tail %5")
                     .arg(c.rate).arg(c.bits).arg(c.channels).arg(c.ms).arg(int(c.tail));
        p.path = file(qPrintable(QStringLiteral("form%1.wav").arg(i)));
        p.bytes = samples::wavePcm(c.rate, c.bits, c.channels, c.ms, c.tail);
        ASSERT_TRUE(samples::writeFile(p.path, p.bytes));
        p.sound = seams::media().create();
        p.sound->onDuration = [&p](qint64 ms) { p.announced = ms; };
        ASSERT_TRUE(p.sound->open(p.path)) << p.what.toStdString();
        p.sound->play();
    }
    (void)QTest::qWaitFor([&] {
        for (Played &p : played)
            // Playing past the start, or already played to its end (a short
            // one may end between two looks): stop() would have gone back
            // to the start.
            p.moved = p.moved
                      || (p.sound->state() != MediaState::NotReady && p.sound->state() != MediaState::Paused
                          && p.sound->position() > 0);
        return std::all_of(played.begin(), played.end(), [](const Played &p) { return p.moved && p.announced > 0; });
    }, 30000);
    for (size_t i = 0; i < played.size(); ++i) {
        Played &p = played[i];
        SCOPED_TRACE(p.what.toStdString());
        EXPECT_TRUE(p.moved) << "the sound plays";
        EXPECT_NEAR(double(p.announced), double(cases[i].ms), 5.0);
        p.sound->close();
        QFile back(p.path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), p.bytes) << "the file is left as it was";
    }
    // What played in place of a file is gone once the files are closed.
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("menuloom-*.wav")}, QDir::Files).isEmpty());
}

} // namespace

namespace {

// Runs a tool that writes a file; false with the tool's words otherwise.
bool runTool(const QString &tool, const QStringList &args, QString *error)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = tool + QStringLiteral(" (scripts/packages.sh lists it): ") + p.errorString() + QLatin1Char(' ') +
                 QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// Files as common tools write them by default for their names, or with
// the codec named: each opens, plays, and announces its length.
TEST_F(MediaPlaybackTest, FilesThatCommonToolsWritePlay)
{
    const QStringList picture{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=25")};
    const QStringList tone{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=22050")};
    const struct {
        const char *name;
        QStringList input;
        QStringList codec;
    } ffmpegCases[] = {
        {"ima-adpcm.wav", tone, {QStringLiteral("-c:a"), QStringLiteral("adpcm_ima_wav")}},
        {"ima-adpcm-stereo.wav", tone, {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                                        QStringLiteral("adpcm_ima_wav")}},
        {"ms-adpcm.wav", tone, {QStringLiteral("-c:a"), QStringLiteral("adpcm_ms")}},
        {"ms-adpcm-stereo.wav", tone, {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                                       QStringLiteral("adpcm_ms")}},
        {"mu-law.wav", tone, {QStringLiteral("-c:a"), QStringLiteral("pcm_mulaw")}},
        {"tone.mp3", tone, {}},
        {"tone.ogg", tone, {}},
        {"tone.flac", tone, {}},
        {"tone.m4a", tone, {}},
        {"mpeg1.mpg", picture, {}},
        {"mpeg2.mpg", picture, {QStringLiteral("-c:v"), QStringLiteral("mpeg2video")}},
        {"mpeg4.avi", picture, {}},
        {"h264.mp4", picture, {}},
        {"vp8.webm", picture, {QStringLiteral("-c:v"), QStringLiteral("libvpx")}},
        {"vp9.webm", picture, {}},
        {"theora.ogv", picture, {}},
        {"mjpeg.avi", picture, {QStringLiteral("-c:v"), QStringLiteral("mjpeg")}},
        {"raw.avi", picture, {QStringLiteral("-c:v"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("yuv420p")}},
    };
    struct Played {
        QString name;
        std::unique_ptr<seams::MediaPlayback> media;
        qint64 announced = 0;
        bool moved = false;
        QString error;
    };
    std::vector<Played> played;
    QString error;
    for (const auto &c : ffmpegCases) {
        const QString path = file(c.name);
        QStringList args{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")};
        args << c.input << QStringLiteral("-t") << QStringLiteral("2") << c.codec << path;
        ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"), args, &error)) << c.name << ": " << error.toStdString();
        played.emplace_back();
        played.back().name = QLatin1String(c.name);
    }
    // sox writes ADPCM in blocks of its own size.
    for (const char *encoding : {"ima-adpcm", "ms-adpcm"}) {
        const QString name = QStringLiteral("sox-%1.wav").arg(QLatin1String(encoding));
        ASSERT_TRUE(runTool(QStringLiteral("sox"),
                            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-e"),
                             QLatin1String(encoding), dir.filePath(name), QStringLiteral("synth"), QStringLiteral("2"),
                             QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")},
                            &error))
            << error.toStdString();
        played.emplace_back();
        played.back().name = name;
    }
    for (Played &p : played) {
        p.media = seams::media().create();
        p.media->onDuration = [&p](qint64 ms) { p.announced = ms; };
        p.media->onError = [&p](const QString &message) { p.error = message; };
        ASSERT_TRUE(p.media->open(dir.filePath(p.name))) << p.name.toStdString();
        p.media->play();
    }
    (void)QTest::qWaitFor([&] {
        for (Played &p : played)
            p.moved = p.moved || (p.media->state() == MediaState::Playing && p.media->position() > 0);
        return std::all_of(played.begin(), played.end(),
                           [](const Played &p) { return (p.moved && p.announced > 0) || !p.error.isEmpty(); });
    }, 10000);
    for (Played &p : played) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_EQ(p.error, QString()) << "no error";
        EXPECT_TRUE(p.moved) << "it plays";
        EXPECT_NEAR(double(p.announced), 2000.0, 150.0);
        p.media->close();
    }
}

} // namespace

namespace {

// What the backend cannot decode is reported as an error once it has
// looked at the file: here an MPEG-4 AVI whose codec is renamed to one
// nobody knows.
TEST_F(MediaPlaybackTest, AFileTheBackendCannotDecodeIsReported)
{
    QString error;
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-t"), QStringLiteral("1"),
                         QStringLiteral("-c:v"), QStringLiteral("mpeg4"), file("unknown.avi")},
                        &error))
        << error.toStdString();
    ASSERT_TRUE(samples::renameCodec(file("unknown.avi"), "FMP4", "QQQQ"));
    QString reported;
    playback->onError = [&](const QString &message) { reported = message; };
    ASSERT_TRUE(playback->open(file("unknown.avi")));
    playback->play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reported.isEmpty(); }, 10000)) << "an error is reported";
    EXPECT_FALSE(playback->isOpen());
    EXPECT_TRUE(boxes.shown.isEmpty()) << "the backend shows nothing itself";
}

// Uncompressed video that ffmpeg stores top-down in an AVI never plays on
// GStreamer: it is refused at once. Stored bottom-up, as the clips made
// here are, it plays.
TEST_F(MediaPlaybackTest, TopDownUncompressedAviIsRefusedAtOnce)
{
    QString error;
    ASSERT_TRUE(runTool(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc=size=160x120:rate=25"), QStringLiteral("-t"), QStringLiteral("1"),
                         QStringLiteral("-c:v"), QStringLiteral("rawvideo"), file("bgr24.avi")},
                        &error))
        << error.toStdString();
    EXPECT_FALSE(playback->open(file("bgr24.avi")));
    EXPECT_FALSE(playback->isOpen());
    ASSERT_TRUE(samples::writeFile(file("bottom-up.avi"), samples::aviClip(32, 24, 10, QColor(255, 0, 0))));
    EXPECT_TRUE(playback->open(file("bottom-up.avi")));
}

} // namespace
