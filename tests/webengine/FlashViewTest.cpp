// The Flash view on the real engine and emulator: the emulator's files come
// from what the build carries, a movie opened on the view shows its first
// frame with the movie's own pixels.
#include "SwfSamples.h"

#include "objects/MyFlash.h"
#include "webengine/FlashEngineView.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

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

TEST(FlashEngineView, AMovieShowsItsFirstFrameWithItsOwnPixels)
{
    if (!flashEngineCarried())
        GTEST_SKIP() << "this build was made without the Flash emulator";
    // The engine's caches go into a folder of this test's own.
    static QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QWidget host;
    host.resize(120, 100);
    std::unique_ptr<FlashView> view = makeFlashEngineView(&host);
    ASSERT_NE(view, nullptr);
    view->widget()->setGeometry(0, 0, 120, 100);
    bool shown = false;
    QString failure;
    view->firstFrame = [&shown] { shown = true; };
    view->failed = [&failure](const QString &why) { failure = why; };
    host.show();
    view->open(swfsample::redWithGreen(120, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown || !failure.isEmpty(); }, 60000)) << "no first frame";
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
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

} // namespace
