// The media module the program carries: it loads from the program's own
// bytes and gives both of its players; bytes that are no module load
// nothing and say why. The program's side of a playback checks each file
// before the module's playback sees it, and without a module nothing opens
// and nothing breaks.
#include "platform/EmbeddedMedia.h"
#include "platform/EmbeddedModule.h"

#include "FakeSeams.h"
#include "MediaSamples.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(EmbeddedMedia, TheCarriedModuleLoadsWithBothPlayers)
{
    const LoadedMediaModule &module = embeddedMediaModule();
    ASSERT_TRUE(module.loaded());
    std::unique_ptr<seams::MediaPlayback> playback(module.makePlayback());
    std::unique_ptr<seams::ClipPlayer> clips(module.makeClipPlayer());
    EXPECT_TRUE(playback);
    EXPECT_TRUE(clips);
    EXPECT_EQ(playback->state(), seams::MediaState::NotReady);
    // Loaded once: the second call answers the same entries.
    EXPECT_EQ(embeddedMediaModule().makePlayback, module.makePlayback);
}

// The bytes of the module the platform library carries.
extern "C" const unsigned char menuloom_media_module_start[];
extern "C" const unsigned char menuloom_media_module_end[];

// The loader knows a module by the path it was loaded from: a module
// loaded after another is a module of its own, not the first one again
// (each is loaded from a file of its own, which stays open with it).
TEST(EmbeddedMedia, EachModuleLoadedIsAModuleOfItsOwn)
{
    std::string error;
    void *first = loadEmbeddedModule("first", menuloom_media_module_start, menuloom_media_module_end, error);
    ASSERT_TRUE(first) << error;
    void *second = loadEmbeddedModule("second", menuloom_media_module_start, menuloom_media_module_end, error);
    ASSERT_TRUE(second) << error;
    EXPECT_NE(first, second) << "the second module was taken for the first";
}

TEST(EmbeddedMedia, BytesThatAreNoModuleLoadNothing)
{
    static const unsigned char noise[] = "\x7f" "ELF but not a shared object at all";
    const struct {
        const char *what;
        const unsigned char *begin;
        const unsigned char *end;
    } cases[] = {
        {"no bytes", noise, noise},
        {"noise", noise, noise + sizeof noise},
    };
    for (const auto &c : cases) {
        std::string error;
        const LoadedMediaModule module = loadMediaModule(c.begin, c.end, error);
        EXPECT_FALSE(module.loaded()) << c.what;
        EXPECT_FALSE(module.makePlayback) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

class CheckedPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto fake = std::make_unique<seams::FakeMediaPlayback>();
        inner = fake.get();
        playback = seams::makeCheckedPlayback(std::move(fake));
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    seams::FakeMediaPlayback *inner = nullptr;
    std::unique_ptr<seams::MediaPlayback> playback;
};

TEST_F(CheckedPlayback, OnlyFilesThatLookLikeMediaReachTheModule)
{
    ASSERT_TRUE(samples::writeFile(file("tone.wav"), samples::waveTone(200)));
    ASSERT_TRUE(samples::writeFile(file("empty.wav"), QByteArray()));
    ASSERT_TRUE(samples::writeFile(file("notes.wav"), QByteArray("Dear reader, this is a letter.\r\n")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.wav")));
    const struct {
        const char *name;
        bool reaches;
    } cases[] = {
        {"tone.wav", true}, {"missing.wav", false}, {"empty.wav", false}, {"notes.wav", false}, {"folder.wav", false},
    };
    for (const auto &c : cases) {
        inner->calls.clear();
        const bool opened = playback->open(file(c.name));
        EXPECT_EQ(opened, c.reaches) << c.name;
        // What was open is closed first, whatever the new file is.
        QStringList expected{QStringLiteral("close")};
        if (c.reaches)
            expected << QStringLiteral("open ") + file(c.name);
        EXPECT_EQ(inner->calls, expected) << c.name;
    }
}

TEST_F(CheckedPlayback, ARelativePathReachesTheModuleMadeAbsolute)
{
    ASSERT_TRUE(samples::writeFile(file("tone.wav"), samples::waveTone(200)));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool opened = playback->open(QStringLiteral("tone.wav"));
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    EXPECT_EQ(inner->path, QDir(dir.path()).absoluteFilePath(QStringLiteral("tone.wav")));
}

TEST_F(CheckedPlayback, TheModulesStateAndNewsComeThrough)
{
    ASSERT_TRUE(samples::writeFile(file("tone.wav"), samples::waveTone(200)));
    QString error;
    qint64 length = 0;
    playback->onError = [&](const QString &message) { error = message; };
    playback->onDuration = [&](qint64 ms) { length = ms; };
    ASSERT_TRUE(playback->open(file("tone.wav")));
    EXPECT_TRUE(playback->isOpen());
    playback->play();
    EXPECT_EQ(playback->state(), seams::MediaState::Playing);
    playback->setPosition(40);
    EXPECT_EQ(playback->position(), 40);
    EXPECT_EQ(playback->duration(), inner->length);
    QWidget display;
    playback->setVideoOutput(&display, QRect(1, 2, 30, 40));
    EXPECT_EQ(inner->videoDisplay, &display);
    EXPECT_EQ(inner->videoRect, QRect(1, 2, 30, 40));
    inner->onDuration(1234);
    EXPECT_EQ(length, 1234);
    inner->raiseError(QStringLiteral("gone"));
    EXPECT_EQ(error, QStringLiteral("gone"));
}

// A module that could not be loaded: every file is refused and every other
// request answers as for a closed file.
TEST(CheckedPlaybackWithoutModule, NothingOpensAndNothingBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(samples::writeFile(tone, samples::waveTone(200)));
    std::unique_ptr<seams::MediaPlayback> playback = seams::makeCheckedPlayback(nullptr);
    EXPECT_FALSE(playback->open(tone));
    EXPECT_FALSE(playback->isOpen());
    playback->play();
    playback->pause();
    playback->setPosition(100);
    QWidget display;
    playback->setVideoOutput(&display, QRect(0, 0, 10, 10));
    playback->stop();
    playback->close();
    EXPECT_EQ(playback->state(), seams::MediaState::NotReady);
    EXPECT_EQ(playback->position(), 0);
    EXPECT_EQ(playback->duration(), 0);
    EXPECT_TRUE(display.children().isEmpty());
}

} // namespace
