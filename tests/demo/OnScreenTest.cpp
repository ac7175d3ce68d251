// The Demolet window on a real X server: where it lands and what the screen
// shows there. Writes a screenshot into the build folder for review. Skips
// unless the platform is a real window system (xcb).
#include "demo/Form1.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class DemoletOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
    }
};

TEST_F(DemoletOnScreen, ShownCentredAndAsItPaintsItself)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The window system put the client area where the program asked for it.
    const QPoint origin = form.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(form.windowHandle()->title(), QStringLiteral("AutoRun Demo"));
    EXPECT_NEAR(origin.x() + 348 / 2, area.center().x(), 1);
    EXPECT_NEAR(origin.y() + 178 / 2, area.center().y(), 1);

    // What the X server shows at that place is the window's own picture.
    const QImage own = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage shown;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shown = screen->grabWindow(0, origin.x(), origin.y(), 348, 178).toImage().convertToFormat(
            QImage::Format_RGB32);
        return shown == own;
    })) << "the screen does not show the window where it claims to be";

    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    const QString file = QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("demolet.png"));
    EXPECT_TRUE(shown.save(file));
    EXPECT_TRUE(form.windowIcon().pixmap(256).toImage().save(
        QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("demolet-icon.png"))));
}

} // namespace
