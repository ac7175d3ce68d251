// The designer's main window under a real window manager (openbox on the
// X server; tests/designer/with-window-manager.sh starts it): the window is
// placed by its frame, so its title bar lies on the screen and the whole
// frame inside the screen's available area, and it can be moved.
#include "DesignerFixture.h"
#include "DiscSnapshot.h"

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <unistd.h>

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

// What the X server shows of a window the moment it first stands on the
// screen, read before the program has taken the news that the window is
// mapped, and so before it could paint anything in answer: the window's
// content as the server holds it then, beside what the program's own
// painting of the window gives at that moment.
class FirstExposure : public QAbstractNativeEventFilter {
public:
    explicit FirstExposure(QWidget *window) : m_window(window), m_display(XOpenDisplay(nullptr))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FirstExposure() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (seen || type != "xcb_generic_event_t" || !m_display || !m_window->windowHandle())
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        const Window id = Window(m_window->windowHandle()->winId());
        if (reinterpret_cast<const xcb_map_notify_event_t *>(event)->window != id)
            return false;
        seen = true;
        // The window manager puts its frame, and with it the window, on
        // the screen on its own time; the program waits here meanwhile.
        XWindowAttributes attributes{};
        QElapsedTimer clock;
        clock.start();
        while (XGetWindowAttributes(m_display, id, &attributes) && attributes.map_state != IsViewable &&
               clock.elapsed() < 5000)
            usleep(2000);
        if (attributes.map_state != IsViewable)
            return false;
        // The screen where the window lies, as far as it lies on the
        // screen (a window whose frame the manager has still to fit may
        // reach beyond its edge).
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, id, attributes.root, 0, 0, &x, &y, &child);
        const int screen = XDefaultScreen(m_display);
        const QRect shown = QRect(x, y, attributes.width, attributes.height) &
                            QRect(0, 0, XDisplayWidth(m_display, screen), XDisplayHeight(m_display, screen));
        if (shown.isEmpty())
            return false;
        if (XImage *image = XGetImage(m_display, attributes.root, shown.x(), shown.y(), unsigned(shown.width()),
                                      unsigned(shown.height()), AllPlanes, ZPixmap)) {
            if (image->bits_per_pixel == 32) {
                onScreen = QImage(attributes.width, attributes.height, QImage::Format_RGB32);
                onScreen.fill(Qt::transparent);
                QPainter p(&onScreen);
                p.drawImage(shown.topLeft() - QPoint(x, y),
                            QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height,
                                   image->bytes_per_line, QImage::Format_RGB32));
            }
            XDestroyImage(image);
        }
        painted = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return false;
    }

    bool seen = false;
    QImage onScreen;
    QImage painted;

private:
    QWidget *m_window;
    Display *m_display;
};

// The share of the pixels of `area` that two pictures have alike.
double alike(const QImage &a, const QImage &b, QRect area)
{
    area &= a.rect() & b.rect();
    if (area.isEmpty())
        return 0;
    qint64 same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            same += (a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF);
    return double(same) / (qint64(area.width()) * area.height());
}

// The first frame of the main window that reaches the screen is the window
// painted: its menu bar and tool bars as the program draws them, not the
// empty inside of a window the server has only just put there.
TEST_F(MainWindowUnderWindowManager, TheFirstFrameOnTheScreenIsTheWindowPainted)
{
    form = std::make_unique<TMainForm>();
    FirstExposure first(form.get());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(first.seen);
    ASSERT_FALSE(first.onScreen.isNull());
    // The menu bar and both tool bars; the right end is left out, where the
    // window manager's fitting of the frame may narrow the window.
    const QRect bars(0, 0, form->width() - 150, form->ToolBar1->geometry().bottom() + 1);
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    first.onScreen.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("main-window-first-frame.png")));
    EXPECT_GE(alike(first.onScreen, first.painted, bars), 0.97);
    // The inside as a whole is no unpainted field either: most of it is
    // what the program paints.
    EXPECT_GE(alike(first.onScreen, first.painted, first.painted.rect().adjusted(0, 0, -150, -150)), 0.8);
}

} // namespace
