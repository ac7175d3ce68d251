// The cursor the X server shows over an AVI clip of a shown page: the hand
// (the same cursor image as over a control that asks for the hand), not the
// arrow the page shows elsewhere.
#include "ActionTestSupport.h"

#include "objects/MyAvi.h"
#include "player/BrowserClipSteps.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>
#include <vector>

namespace {

// The cursor image the server shows now: size, hot spot and pixels.
struct ShownCursor {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<unsigned long> pixels;
    bool operator==(const ShownCursor &o) const
    {
        return width == o.width && height == o.height && xhot == o.xhot && yhot == o.yhot && pixels == o.pixels;
    }
};

class ClipCursorOnScreen : public PlayerPageTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        int event = 0, error = 0;
        ASSERT_TRUE(XFixesQueryExtension(display, &event, &error));
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        if (QGuiApplication::platformName() == QStringLiteral("xcb"))
            PlayerPageTest::TearDown();
    }
    ShownCursor shown() const
    {
        ShownCursor c;
        XFixesCursorImage *image = XFixesGetCursorImage(display);
        if (!image)
            return c;
        c.width = image->width;
        c.height = image->height;
        c.xhot = image->xhot;
        c.yhot = image->yhot;
        c.pixels.assign(image->pixels, image->pixels + size_t(image->width) * image->height);
        XFree(image);
        return c;
    }
    // The cursor shown with the pointer at `global`, once it has settled.
    ShownCursor cursorAt(const QPoint &global)
    {
        QCursor::setPos(global);
        ShownCursor last = shown(), now;
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(50);
            now = shown();
            if (now == last && i > 3)
                break;
            last = now;
        }
        return now;
    }
    Display *display = nullptr;
};

TEST_F(ClipCursorOnScreen, TheHandShowsOverAClip)
{
    form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form->setGeometry(100, 100, 400, 300);
    auto *clip = new TMAvi(form.get());
    clip->setGeometry(20, 20, 150, 150);
    clip->SetFiles(QStringLiteral("\\intro.avi"));
    auto *hand = new QWidget(form.get());
    hand->setGeometry(250, 20, 100, 100);
    hand->setCursor(Qt::PointingHandCursor);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    const ShownCursor overPage = cursorAt(form->mapToGlobal(QPoint(300, 250)));
    const ShownCursor overHand = cursorAt(form->mapToGlobal(QPoint(300, 70)));
    ASSERT_FALSE(overHand.pixels.empty());
    ASSERT_FALSE(overHand == overPage) << "the hand and the arrow look the same";
    const ShownCursor overClip = cursorAt(clip->mapToGlobal(QPoint(75, 75)));
    EXPECT_TRUE(overClip == overHand) << "the clip shows the arrow";
}

} // namespace
