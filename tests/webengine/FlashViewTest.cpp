// The Flash view on the real engine and emulator: the emulator's files come
// from what the build carries, a movie opened on the view shows its first
// frame with the movie's own pixels, and a movie whose engine process ends
// is loaded again once; a second end is said in its place.
#include "SwfSamples.h"

#include "objects/MyFlash.h"
#include "webengine/FlashEngineView.h"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

TEST(FlashEngineFiles, TheBuildCarriesTheEmulatorAndItsLicences)
{
    if (!flashEngineCarried())
        GTEST_SKIP() << "this build was made without the Flash emulator";
    const QByteArray script = flashEngineFile(QStringLiteral("ruffle.js"));
    EXPECT_GT(script.size(), 100000);
    EXPECT_FALSE(flashEngineFile(QStringLiteral("LICENSE_MIT")).isEmpty());
    EXPECT_FALSE(flashEngineFile(QStringLiteral("LICENSE_APACHE")).isEmpty());
    EXPECT_EQ(flashEngineFile(QStringLiteral("ruffle.js")), script) << "inflated once, the same bytes";
    EXPECT_TRUE(flashEngineFile(QStringLiteral("../ruffle.js")).isNull());
    EXPECT_TRUE(flashEngineFile(QStringLiteral("ruffle.js.map")).isNull()) << "no source maps are carried";
}

// The Flash view on a host of 120 x 100, counting what it tells: each
// first frame it shows and each failure it says.
class FlashEngineView : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!flashEngineCarried())
            GTEST_SKIP() << "this build was made without the Flash emulator";
        // The engine's caches go into a folder of this test's own.
        static QTemporaryDir cache;
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        host.resize(120, 100);
        view = makeFlashEngineView(&host);
        ASSERT_NE(view, nullptr);
        view->widget()->setGeometry(0, 0, 120, 100);
        view->firstFrame = [this] { ++frames; };
        view->failed = [this](const QString &why) { failures << why; };
    }

    // The host shown and the red movie with its green square opened, until
    // its first frame shows.
    void openMovie()
    {
        host.show();
        view->open(swfsample::redWithGreen(120, 100));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames == 1 || !failures.isEmpty(); }, 60000)) << "no first frame";
        ASSERT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    }

    QWidget host;
    std::unique_ptr<FlashView> view;
    int frames = 0;
    QStringList failures;
};

TEST_F(FlashEngineView, AMovieShowsItsFirstFrameWithItsOwnPixels)
{
    ASSERT_NO_FATAL_FAILURE(openMovie());
    QImage picture;
    // The frame reaches the widget's picture a moment later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            picture = view->widget()->grab().toImage();
            return picture.pixelColor(60, 50) == QColor(0, 255, 0);
        },
        10000));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(255, 0, 0));
    auto *engine = qobject_cast<QWebEngineView *>(view->widget());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->url().scheme(), QStringLiteral("menuloom-flash"));
    EXPECT_EQ(engine->contextMenuPolicy(), Qt::NoContextMenu);

    bool answered = false;
    QString result;
    engine->page()->runJavaScript(QStringLiteral("typeof window.menuloomFlash"), [&](const QVariant &v) {
        result = v.toString();
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    EXPECT_EQ(result, QStringLiteral("object")) << "the page holds the emulator's player";
}

TEST_F(FlashEngineView, AMovieWhoseProcessEndsIsLoadedAgainOnceAndThenSaidToFail)
{
    ASSERT_NO_FATAL_FAILURE(openMovie());
    auto *engine = qobject_cast<QWebEngineView *>(view->widget());
    ASSERT_NE(engine, nullptr);

    // The first end: the movie comes back, its first frame shown again.
    const qint64 first = engine->page()->renderProcessPid();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames == 2 || !failures.isEmpty(); }, 60000))
        << "the movie did not come back";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    const qint64 second = engine->page()->renderProcessPid();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);

    // The second end: said as a movie that cannot be played, not loaded again.
    ASSERT_EQ(::kill(pid_t(second), SIGSEGV), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 30000)) << "nothing said";
    EXPECT_EQ(failures.front(), QStringLiteral("the browser engine's process of the movie crashed once more; it is "
                                               "not loaded again"));
    QTest::qWait(2000);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(failures.size(), 1);

    // Its place says so, as a browser's place says a page it does not
    // show, never left white: the text, and its dark pixels on white.
    const QString said = QStringLiteral("The Flash movie cannot be played: the browser engine's process of the movie "
                                        "crashed once more; it is not loaded again.");
    QStringList shown;
    for (const QLabel *label : view->widget()->findChildren<QLabel *>())
        if (label->isVisibleTo(view->widget()))
            shown << label->text();
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), said.toStdString());
    const QImage place = view->widget()->grab().toImage();
    place.save(QStringLiteral(MENULOOM_BIN_DIR "/../flash-ended-twice.png"));
    int dark = 0, white = 0;
    for (int y = 0; y < place.height(); ++y)
        for (int x = 0; x < place.width(); ++x) {
            const int grey = qGray(place.pixel(x, y));
            dark += grey < 110;
            white += grey > 245;
        }
    EXPECT_GT(dark, 100) << "the text shows";
    EXPECT_GT(white, place.width() * place.height() / 2) << "on white";
}

} // namespace
