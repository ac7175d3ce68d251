// A film beside a browser and beside a Flash movie, in the real player on
// the X server (tests/support/SideBySide.h): the browser's page and the
// movie show, alone and beside the playing film, and the film's frames
// reach the screen in their order, each one of the film's own. How soon
// they show and how many frames a second the film keeps depend on the
// machine and its load: bench/bench_live_side_by_side holds those against
// their goals.
//
// Five runs of the player, each of a few seconds: about 40 s in all.
#include "TestBuild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Last: it brings in Xlib, whose macros clash with GoogleTest's names.
#include "SideBySide.h"

namespace {

using namespace sidebyside;

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// How long the film is watched from its first frame: long enough for a
// film that plays at all to show several frames, however busy the machine.
constexpr qint64 kFilmWatchMs = 6000;

std::string framesText(const Timing &t)
{
    std::string text;
    for (int f : t.frames)
        text += std::to_string(f) + " ";
    return text;
}

class LiveSideBySide : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
        ASSERT_TRUE(film.isValid());
        QString error;
        ASSERT_TRUE(makeFilm(film.filePath(QStringLiteral("film.mp4")), &error)) << error.toStdString();
    }

    Timing run(bool withFilm, Beside beside)
    {
        QTemporaryDir cd;
        EXPECT_TRUE(cd.isValid());
        QString error;
        EXPECT_TRUE(publish(cd.path(), builtProgram(), film.filePath(QStringLiteral("film.mp4")), withFilm, beside,
                            &error))
            << error.toStdString();
        return watch(cd.path(), withFilm, beside, kFilmWatchMs);
    }

    // The film played: its frames came in their order, every one a frame
    // of the film, and it moved on from its first.
    static void expectFilmPlays(const Timing &t, const char *where)
    {
        SCOPED_TRACE(where);
        ASSERT_GE(t.filmShownMs, 0) << t.said.toStdString();
        EXPECT_GE(t.frames.size(), 3u) << "frames seen: " << framesText(t) << t.said.toStdString();
        for (size_t i = 0; i < t.frames.size(); ++i) {
            EXPECT_TRUE(t.frames[i] >= 1 && t.frames[i] < kFilmFrames) << "no frame of the film: " << t.frames[i];
            if (i > 0) {
                EXPECT_GT(t.frames[i], t.frames[i - 1]) << "frames out of order: " << framesText(t);
            }
        }
    }

    QTemporaryDir film;
};

TEST_F(LiveSideBySide, WindowSystemShowsAFilmBesideABrowserAndAFlashMovie)
{
    const Timing browser = run(false, Beside::Browser);
    const Timing movie = run(false, Beside::Flash);
    const Timing alone = run(true, Beside::Nothing);
    const Timing withBrowser = run(true, Beside::Browser);
    const Timing withMovie = run(true, Beside::Flash);
    std::printf("alone: page shown %lld ms, movie shown %lld ms, film %zu frames (shown at %lld ms)\n"
                "beside the browser: page shown %lld ms, film %zu frames (shown at %lld ms)\n"
                "beside the movie: movie shown %lld ms, film %zu frames (shown at %lld ms)\n",
                browser.otherShownMs, movie.otherShownMs, alone.frames.size(), alone.filmShownMs,
                withBrowser.otherShownMs, withBrowser.frames.size(), withBrowser.filmShownMs, withMovie.otherShownMs,
                withMovie.frames.size(), withMovie.filmShownMs);
    std::fflush(stdout);

    EXPECT_GE(browser.otherShownMs, 0) << "the browser's page alone: " << browser.said.toStdString();
    EXPECT_GE(movie.otherShownMs, 0) << "the movie alone: " << movie.said.toStdString();
    expectFilmPlays(alone, "the film alone");

    EXPECT_GE(withBrowser.otherShownMs, 0) << "the page beside the film: " << withBrowser.said.toStdString();
    expectFilmPlays(withBrowser, "the film beside the browser");

    EXPECT_GE(withMovie.otherShownMs, 0) << "the movie beside the film: " << withMovie.said.toStdString();
    expectFilmPlays(withMovie, "the film beside the movie");
}

} // namespace
