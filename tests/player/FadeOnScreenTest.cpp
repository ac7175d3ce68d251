// Fades and drop shadows as the screen shows them. With a compositing
// manager on the X server (the *Composited* tests, run by
// with-compositor.sh) every step of a fade reaches the screen while the
// fade runs, and a shadow darkens what lies below it; without one (the
// *OnScreen* tests on a bare X server) a fading page shows at once and
// casts no shadow, since a translucent window would be drawn solid.
#include "player/AutoRunForm.h"

#include "objects/ImageBase.h"
#include "platform/Picture.h"
#include "platform/WindowAlpha.h"
#include "player/PageSequence.h"
#include "player/Shadow.h"
#include "storage/PictureData.h"
#include "storage/ProjectModel.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

#include <cstdlib>
#include <set>

namespace {

const QRgb Blue = qRgb(0, 0, 255);
const QRgb Red = qRgb(255, 0, 0);

class PageOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        resetAppState();
        resetSequenceEnvironment();
        sequenceEnvironment().quit = [](int) {};
        // A plain blue window lies below everything the test shows.
        below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        below.setAutoFillBackground(true);
        QPalette p = below.palette();
        p.setColor(QPalette::Window, QColor(Blue));
        below.setPalette(p);
        below.setGeometry(0, 0, 600, 500);
        below.show();
        // Only the ground the test stands on. Once in many runs on a busy
        // machine its first showing, just after the compositing manager took
        // the screen, never reached it: it is shown once more before the
        // test gives up.
        if (!QTest::qWaitForWindowExposed(&below, 10000)) {
            below.hide();
            below.show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&below, 20000));
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        delete page.data();
        resetSequenceEnvironment();
        resetAppState();
    }

    // The root window's picture: what the compositing manager made of the
    // windows, where one runs. It is read over a connection of its own:
    // a request on the program's connection would hand the X server what
    // waits there, which is what the program itself must do.
    QRgb screenPixel(QPoint at)
    {
        if (!display)
            display = XOpenDisplay(nullptr);
        if (!display)
            return 0;
        const std::optional<QImage> pixel = serverwindows::screenArea(display, QRect(at, QSize(1, 1)));
        return pixel ? pixel->pixel(0, 0) & 0xFFFFFF : 0;
    }
    static bool near(QRgb a, QRgb b, int tolerance = 6)
    {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
               std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    }
    bool waitForPixel(QPoint at, QRgb rgb, int timeout = 5000)
    {
        return QTest::qWaitFor([&] { return near(screenPixel(at), rgb); }, timeout);
    }

    // A borderless red page of 160 x 100 at (100, 100).
    TAutoRunForm &makeRedPage()
    {
        page = new TAutoRunForm;
        page->setObjectName(QStringLiteral("SubA"));
        A_CForm &data = page->PageData();
        data.TabName = QStringLiteral("SubA");
        data.BackColor = 0x0000FF; // TColor: red
        data.GradualColor = 0x0000FF;
        page->SetBorderStyle(QStringLiteral("None"));
        page->resize(160, 100);
        page->move(100, 100);
        return *page;
    }
    static QPoint centre() { return QPoint(180, 150); }

    QWidget below;
    QPointer<TAutoRunForm> page;
    Display *display = nullptr;
};

class FadeComposited : public PageOnScreen {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("MENULOOM_COMPOSITOR"))
            GTEST_SKIP() << "needs a compositing manager (tests/player/with-compositor.sh)";
        // The manager takes the screen while the test starts.
        ASSERT_TRUE(QTest::qWaitFor([] { return windowOpacityShows(); }, 10000))
            << "no compositing manager owns the screen";
        PageOnScreen::SetUp();
    }

    // Samples the red of the page's middle on the screen until `done`; the
    // levels between what lies below and the full page seen meanwhile.
    template <class Done>
    std::set<int> levelsUntil(Done done)
    {
        std::set<int> between;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QRgb seen = screenPixel(centre());
                if (qRed(seen) > 20 && qRed(seen) < 235)
                    between.insert(qRed(seen) / 8);
                return done();
            },
            15000));
        return between;
    }
};

} // namespace

TEST_F(FadeComposited, AFadeInShowsItsStepsWhileItRuns)
{
    TAutoRunForm &p = makeRedPage();
    p.PageData().FadeIn = true;
    p.PageData().FadeInDelay = 80;
    p.PageData().FadeInStep = 10;
    p.show();
    ASSERT_TRUE(p.Timer1->isActive()) << "the page fades in";
    const std::set<int> between = levelsUntil([&] { return !p.Timer1->isActive(); });
    EXPECT_EQ(p.AlphaBlendValue(), 255);
    EXPECT_TRUE(waitForPixel(centre(), Red));
    // Ten steps of 80 ms: a fade that reached the screen only at its end
    // would show none of them.
    EXPECT_GE(between.size(), 3u) << "levels of red seen during the fade: " << between.size();
}

TEST_F(FadeComposited, AFadeOutShowsItsStepsAndThePageGoes)
{
    TAutoRunForm &p = makeRedPage();
    p.PageData().FadeOut = true;
    p.PageData().FadeOutDelay = 80;
    p.PageData().FadeOutStep = 10;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    ASSERT_TRUE(waitForPixel(centre(), Red));
    p.close();
    ASSERT_TRUE(p.isVisible()) << "the page fades out before it goes";
    const std::set<int> between = levelsUntil([&] { return !p.isVisible(); });
    EXPECT_TRUE(waitForPixel(centre(), Blue));
    EXPECT_GE(between.size(), 3u) << "levels of red seen during the fade: " << between.size();
}

class ShadowComposited : public FadeComposited {};

TEST_F(ShadowComposited, AShadowDarkensWhatLiesBelowAtItsOffsetAndFollowsThePage)
{
    TAutoRunForm &p = makeRedPage();
    A_CForm &data = p.PageData();
    data.Shadow = true;
    data.ShadowColor = 0x000000;
    data.ShadowXoff = 15;
    data.ShadowYoff = 10;
    data.ShadowAlpha = 40;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.ShadowForm->isVisible(); }, 5000)) << "the shadow shows";

    // 40 % black over blue; the page's own pixels where both lie.
    const QRgb shaded = qRgb(0, 0, 153);
    EXPECT_TRUE(waitForPixel(centre(), Red));
    EXPECT_TRUE(waitForPixel(QPoint(100 + 160 + 5, 150), shaded)) << "right of the page";
    EXPECT_TRUE(waitForPixel(QPoint(180, 100 + 100 + 5), shaded)) << "below the page";
    EXPECT_TRUE(waitForPixel(QPoint(100 + 5, 100 + 100 + 5), Blue)) << "left of the shadow";
    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 400, 300).save(QDir(dir).filePath(QStringLiteral("page-shadow-composited.png")));

    // It follows the page.
    p.move(200, 150);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return p.ShadowForm->geometry().topLeft() == p.frameGeometry().topLeft() + QPoint(15, 10); }));
    EXPECT_TRUE(waitForPixel(QPoint(200 + 160 + 5, 200), shaded));

    // A pointer over the shadow is over the window beneath it.
    struct Counter : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter)
                ++n;
            return false;
        }
    } belowEvents, shadowEvents;
    below.setMouseTracking(true);
    below.installEventFilter(&belowEvents);
    p.ShadowForm->installEventFilter(&shadowEvents);
    QCursor::setPos(5, 5);
    (void)QTest::qWaitFor([&] { return belowEvents.n > 0; }, 1000);
    belowEvents.n = 0;
    QCursor::setPos(200 + 160 + 8, 150 + 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return belowEvents.n > 0; }, 3000));
    EXPECT_EQ(shadowEvents.n, 0);
    below.removeEventFilter(&belowEvents);
    p.ShadowForm->removeEventFilter(&shadowEvents);
}

// A shaped page with a title bar under a window manager (openbox) that
// frames it: the shape cuts the page's client area and the manager draws
// its title bar above what is left, and the shadow has that shape, title
// bar and figure, at its offset from what the screen shows.
class ShadowCompositedUnderWindowManager : public FadeComposited {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("MENULOOM_WINDOW_MANAGER"))
            GTEST_SKIP() << "needs a window manager (tests/designer/with-window-manager.sh)";
        FadeComposited::SetUp();
    }
};

TEST_F(ShadowCompositedUnderWindowManager, AShapedPagesShadowLiesAtItsOffsetFromTheFigureAndTheTitleBar)
{
    // The figure: a rectangle of 120 x 60 at (20, 20) of the 160 x 100
    // page; the white around it is cut away.
    QImage shape(160, 100, QImage::Format_RGB32);
    shape.fill(Qt::white);
    {
        QPainter painter(&shape);
        painter.fillRect(QRect(20, 20, 120, 60), Qt::black);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shape.save(&buffer, "PNG");

    page = new TAutoRunForm;
    TAutoRunForm &p = *page;
    p.setObjectName(QStringLiteral("SubA"));
    A_CForm &data = p.PageData();
    data.TabName = QStringLiteral("SubA");
    data.BackColor = data.GradualColor = 0x0000FF; // TColor: red
    data.PageShape = QStringLiteral("ShapeImageStretch");
    data.Shadow = true;
    data.ShadowColor = 0x000000;
    data.ShadowXoff = 12;
    data.ShadowYoff = 12;
    data.ShadowAlpha = 40;
    ASSERT_TRUE(p.ShapeImage->Picture().setStored(StoredPicture{QStringLiteral("TPNGObject"), png}));
    p.SetBorderStyle(QStringLiteral("Single"));
    p.setPageWidth(160);
    p.setPageHeight(100);
    p.move(100, 100);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // Framed, with a title bar above the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.geometry().top() - p.frameGeometry().top() >= 10; }, 5000))
        << "no title bar";
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.ShadowForm->isVisible(); }, 5000)) << "the shadow shows";

    const QPoint client = p.geometry().topLeft();
    const QRect frame = p.frameGeometry();
    const QRgb shaded = qRgb(0, 0, 153); // 40 % black over blue
    const QString where = QStringLiteral("page %1,%2 in frame %3,%4 %5x%6")
                              .arg(client.x()).arg(client.y()).arg(frame.x()).arg(frame.y())
                              .arg(frame.width()).arg(frame.height());
    SCOPED_TRACE(where.toStdString());
    EXPECT_TRUE(waitForPixel(client + QPoint(80, 50), Red)) << "the figure";
    EXPECT_TRUE(waitForPixel(client + QPoint(10, 50), Blue)) << "cut away left of the figure";
    // The figure's shadow: 12 right and 12 down from the figure.
    EXPECT_TRUE(waitForPixel(client + QPoint(140 + 6, 60), shaded)) << "right of the figure";
    EXPECT_TRUE(waitForPixel(client + QPoint(80, 80 + 6), shaded)) << "below the figure";
    EXPECT_TRUE(waitForPixel(client + QPoint(20 + 6, 80 + 6), Blue)) << "left of the figure's shadow";
    EXPECT_TRUE(waitForPixel(client + QPoint(80, 16), Blue)) << "between the title bar's shadow and the figure";
    // The title bar's: beside it on the right, and below it where the
    // figure is cut away.
    EXPECT_TRUE(waitForPixel(QPoint(frame.right() + 6, client.y() - 4), shaded)) << "right of the title bar";
    EXPECT_TRUE(waitForPixel(client + QPoint(80, 6), shaded)) << "below the title bar";
    EXPECT_TRUE(waitForPixel(client + QPoint(6, 30), Blue)) << "below the title bar's left end";

    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 400, 300).save(
        QDir(dir).filePath(QStringLiteral("page-shadow-shaped-framed.png")));

    // Moved by the user, it takes its shadow along.
    p.move(200, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.geometry().topLeft() != client; }, 5000));
    const QPoint moved = p.geometry().topLeft();
    EXPECT_TRUE(waitForPixel(moved + QPoint(80, 80 + 6), shaded)) << "below the moved figure";
    EXPECT_TRUE(waitForPixel(moved + QPoint(80, 16), Blue)) << "above the moved figure";
}

// A page with a shadow minimised by its Minimize action and restored, as a
// task bar restores it (a request to activate it) or by the program: the
// shadow comes back with it, at its offsets and below the page, and stays
// so when the page is moved.
TEST_F(ShadowCompositedUnderWindowManager, AMinimizedPageComesBackWithItsShadowBelowIt)
{
    // The player's actions, not the preview's notice.
    appState().Role = AppRole::Player;
    TAutoRunForm &p = makeRedPage();
    A_CForm &data = p.PageData();
    data.Shadow = true;
    data.ShadowColor = 0x000000;
    data.ShadowXoff = 12;
    data.ShadowYoff = 12;
    data.ShadowAlpha = 100;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const QRgb Black = qRgb(0, 0, 0);
    // The page's middle, and the shadow beside and below it, for the page
    // at `at`.
    auto expectWhole = [&](const char *when) {
        const QPoint at = p.frameGeometry().topLeft();
        EXPECT_TRUE(waitForPixel(at + QPoint(80, 50), Red)) << when << ": the page";
        EXPECT_TRUE(waitForPixel(at + QPoint(160 + 6, 50), Black)) << when << ": the shadow beside the page";
        EXPECT_TRUE(waitForPixel(at + QPoint(80, 100 + 6), Black)) << when << ": the shadow below the page";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !near(screenPixel(at + QPoint(3, 100 + 6)), Black); }))
            << when << ": left of the shadow";
        // Still the page's own pixels over the shadow's at the end.
        EXPECT_TRUE(near(screenPixel(at + QPoint(80, 50)), Red)) << when << ": the page under its shadow";
    };
    expectWhole("shown");

    auto minimize = [&](const char *when) {
        p.RunAction(QStringLiteral("Minimize"), QString(), QString(), false, QStringLiteral("Normal"), p.Auto1, false);
        // Whatever lies below (the window under the page is minimised too).
        const QPoint at = p.frameGeometry().topLeft();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !near(screenPixel(at + QPoint(80, 50)), Red); }))
            << when << ": the page went";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !near(screenPixel(at + QPoint(160 + 6, 50)), Black); }))
            << when << ": the shadow went";
    };
    minimize("minimised");
    // The request a task bar sends to activate the page.
    if (!display)
        display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    serverwindows::askToActivate(display, Window(p.winId()));
    expectWhole("restored from the task bar");

    p.move(220, 160);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.frameGeometry().topLeft() == QPoint(220, 160); }, 5000));
    expectWhole("moved");
    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 500, 400).save(
        QDir(dir).filePath(QStringLiteral("page-shadow-after-minimize.png")));

    minimize("minimised again");
    p.showNormal();
    expectWhole("restored by the program");
}

// On a bare X server a translucent window is drawn opaque: a fade could not
// show, and a shadow would be a solid block.
TEST_F(PageOnScreen, WithoutACompositorAFadingPageShowsAtOnceWithoutItsShadow)
{
    if (windowOpacityShows())
        GTEST_SKIP() << "a compositing manager runs";
    TAutoRunForm &p = makeRedPage();
    A_CForm &data = p.PageData();
    data.FadeIn = true;
    data.FadeInDelay = 200;
    data.FadeInStep = 10;
    data.FadeOut = true;
    data.FadeOutDelay = 200;
    data.FadeOutStep = 10;
    data.Shadow = true;
    data.ShadowColor = 0x000000;
    data.ShadowXoff = 15;
    data.ShadowYoff = 10;
    data.ShadowAlpha = 40;
    p.show();
    // Shown whole at once: no fade runs, nothing waits for one.
    EXPECT_FALSE(p.Timer1->isActive());
    EXPECT_EQ(p.AlphaBlendValue(), 255);
    EXPECT_FALSE(p.AlphaBlend());
    EXPECT_FALSE(p.Timer4->isActive());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_TRUE(waitForPixel(centre(), Red));
    // No block of the shadow's colour beside the page.
    EXPECT_FALSE(p.ShadowForm->isShown());
    EXPECT_FALSE(QTest::qWaitFor([&] { return !near(screenPixel(QPoint(100 + 160 + 5, 150)), Blue); }, 500))
        << "something is drawn where the shadow would lie";
    // And it goes at once.
    p.close();
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(waitForPixel(centre(), Blue));
}
