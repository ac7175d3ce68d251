// The designer's main window under a real window manager (openbox on the
// X server; tests/designer/with-window-manager.sh starts it): the window is
// placed by its frame, so its title bar lies on the screen and the whole
// frame inside the screen's available area, and it can be moved.
#include "DesignerFixture.h"
#include "DiscSnapshot.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QWindow>

namespace {

class MainWindowUnderWindowManager : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen(OnScreen::WindowManager);
        if (IsSkipped() || HasFatalFailure())
            return;
        // The screen as the X server has it.
        QScreen *screen = QGuiApplication::primaryScreen();
        fakes.screen.screenRect = screen->geometry();
        fakes.screen.availableRect = screen->availableGeometry();
        LoaderSample sample;
        sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Framed"), 400, 300);
        writeDisc(sample);
        writeSettings("[Option]\r\n");
    }
};

TEST_F(MainWindowUnderWindowManager, TheFrameWithItsTitleBarLiesInsideTheScreen)
{
    showDesigner(QSize(), Shown::Exposed);
    ASSERT_FALSE(HasFatalFailure());
    const QRect room = fakes.screen.availableRect;
    // Framed by the manager: its title bar above the content.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->windowHandle()->frameMargins().top() > 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return room.contains(form->frameGeometry()); }, 3000))
        << "frame " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
        << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " in " << room.width() << "x"
        << room.height();
    EXPECT_EQ(form->frameGeometry().topLeft(), room.topLeft());
    // The screen as the author sees it, frame and all.
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("main-window-framed.png")));
    // The content takes the rest: nearly the whole width and height.
    EXPECT_GE(form->width(), room.width() - 2 * form->windowHandle()->frameMargins().left() - 2);
    EXPECT_GE(form->frameGeometry().height(), room.height() - 29 - 2);
    // It can be moved, and stays framed where it is put.
    form->move(room.topLeft() + QPoint(40, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == room.topLeft() + QPoint(40, 30); }, 3000));
}

// A CD root whose project does not read: the title bar the window manager
// draws says that no project is open.
TEST_F(MainWindowUnderWindowManager, AfterAFailedOpenTheTitleBarSaysNoProjectIsOpen)
{
    writeAll(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), "not a project file");
    showDesigner(QSize(), Shown::Exposed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // The name the X server holds for the window, which the manager shows.
    const QString id = QString::number(form->windowHandle()->winId());
    QString held;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")});
            xprop.waitForFinished(5000);
            held = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
            return held.endsWith(QStringLiteral("\"Menuloom - No project is open\""));
        },
        5000))
        << held.toStdString();
}

} // namespace
