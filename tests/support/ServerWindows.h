#pragma once
// The windows of another program as the X server holds them, read over a
// connection of the caller's own: a window found by its title, where it
// lies on the screen, its properties, the pixels the screen shows there,
// and a click of the server's own pointer or a press of its keys into it. Include it after Qt's headers: Xlib's short
// macro names would shadow Qt's.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <functional>
#include <optional>
#include <vector>

namespace serverwindows {

// Whether this run has an X server with a window manager on it, as the
// window-manager entries of CTest give the tests that need one.
inline bool haveWindowManager()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
           !qEnvironmentVariableIsEmpty("MENULOOM_WINDOW_MANAGER");
}

// A connection of the caller's own to the X server. A window that goes
// while it is asked about is no error here: the programs watched end
// theirs whenever they like, and Xlib's own handler would end this one.
inline Display *openDisplay()
{
    Display *display = XOpenDisplay(nullptr);
    if (display)
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    return display;
}

// Visits `window` and then every window below it, in the order of the
// window tree, until `visit` returns true; returns whether it did.
inline bool visitTree(Display *display, Window window, const std::function<bool(Window)> &visit)
{
    if (visit(window))
        return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool stopped = false;
    for (unsigned i = 0; i < count && !stopped; ++i)
        stopped = visitTree(display, children[i], visit);
    if (children)
        XFree(children);
    return stopped;
}

// Whether `window` has a title that `fits` and is viewable.
inline bool viewableWithTitle(Display *display, Window window, const std::function<bool(const QString &)> &fits)
{
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool same = fits(QString::fromUtf8(name));
    XFree(name);
    XWindowAttributes a{};
    return same && XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
}

// The first viewable window below `window` (the root for the whole screen)
// whose title `fits`; 0 when there is none.
inline Window viewableTitled(Display *display, Window window, const std::function<bool(const QString &)> &fits)
{
    Window found = 0;
    visitTree(display, window, [&](Window w) {
        if (viewableWithTitle(display, w, fits))
            found = w;
        return found != 0;
    });
    return found;
}

// The viewable window titled `title`.
inline Window viewableTitled(Display *display, const QString &title)
{
    return viewableTitled(display, DefaultRootWindow(display), [&title](const QString &t) { return t == title; });
}

// Every viewable window titled `title`, in the order of the window tree:
// two programs may show windows of one title.
inline QList<Window> allViewableTitled(Display *display, const QString &title)
{
    QList<Window> found;
    visitTree(display, DefaultRootWindow(display), [&](Window w) {
        if (viewableWithTitle(display, w, [&title](const QString &t) { return t == title; }))
            found << w;
        return false;
    });
    return found;
}

// Where `window` lies on the screen, without any frame around it.
inline QRect onScreen(Display *display, Window window)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

// The 32-bit items of the property `name` of `window`, of `type`
// (AnyPropertyType for any); empty when it has none.
inline std::vector<unsigned long> property(Display *display, Window window, const char *name, Atom type)
{
    std::vector<unsigned long> items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

// The pixels of `area` of the window itself (window coordinates).
inline std::optional<QImage> windowArea(Display *display, Window window, const QRect &area)
{
    XImage *x = XGetImage(display, window, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()),
                          AllPlanes, ZPixmap);
    if (!x)
        return std::nullopt;
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int xx = 0; xx < area.width(); ++xx)
            image.setPixel(xx, y, QRgb(XGetPixel(x, xx, y)) | 0xff000000u);
    XDestroyImage(x);
    return image;
}

// What the screen shows in `area` (screen coordinates): the picture of the
// root window, whatever window lies there.
inline std::optional<QImage> screenArea(Display *display, const QRect &area)
{
    return windowArea(display, DefaultRootWindow(display), area);
}

// The pixels of the whole window; a null picture when there is no such
// window.
inline QImage wholeWindow(Display *display, Window window)
{
    XWindowAttributes a{};
    if (!window || !XGetWindowAttributes(display, window, &a) || a.width <= 0)
        return {};
    return windowArea(display, window, QRect(0, 0, a.width, a.height)).value_or(QImage());
}

// The X server's test extension, loaded at run time: the pointer's motion,
// its buttons and the keys. Null where the extension is missing.
struct TestInput {
    int (*motion)(Display *, int, int, int, unsigned long) = nullptr;
    int (*button)(Display *, unsigned, int, unsigned long) = nullptr;
    int (*key)(Display *, unsigned, int, unsigned long) = nullptr;
};
inline const TestInput *testInput()
{
    static const TestInput input = [] {
        TestInput found;
        if (void *xtst = dlopen("libXtst.so.6", RTLD_NOW)) {
            found.motion = reinterpret_cast<decltype(found.motion)>(dlsym(xtst, "XTestFakeMotionEvent"));
            found.button = reinterpret_cast<decltype(found.button)>(dlsym(xtst, "XTestFakeButtonEvent"));
            found.key = reinterpret_cast<decltype(found.key)>(dlsym(xtst, "XTestFakeKeyEvent"));
        }
        return found;
    }();
    return input.motion && input.button && input.key ? &input : nullptr;
}

// Real presses of the pointer's `button` (1 the left, 3 the right),
// `count` of them in a row (2: a double click), at `at` of `window`,
// through the X server's test extension: the pointer goes there and rests
// `restMs` before the button is pressed, as a hand's would, so that what
// lies under it sees it come. False without the extension.
inline bool press(Display *display, Window window, QPoint at, unsigned button, int count, int restMs = 100)
{
    const TestInput *input = testInput();
    if (!input)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), at.x(), at.y(), &x, &y, &child);
    input->motion(display, DefaultScreen(display), x, y, 0);
    XSync(display, False);
    QThread::msleep(restMs);
    for (int i = 0; i < count; ++i) {
        input->button(display, button, True, i ? 40 : 0);
        input->button(display, button, False, 40);
    }
    XSync(display, False);
    return true;
}

// Real strokes of the keys `keys`, where the X server sends them: each
// stroke the names of its keys joined by "+" (X's key names: "Return",
// "Escape", "Down", "a", "Control_L+c"), the strokes apart by spaces.
// False without the extension or for a name that is no key.
inline bool strokeKeys(Display *display, const QString &keys)
{
    const TestInput *input = testInput();
    if (!input)
        return false;
    for (const QString &stroke : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        std::vector<unsigned> codes;
        for (const QString &name : stroke.split(QLatin1Char('+'))) {
            const KeySym sym = XStringToKeysym(name.toLatin1().constData());
            const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
            if (!code)
                return false;
            codes.push_back(code);
        }
        for (unsigned code : codes)
            input->key(display, code, True, 0);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            input->key(display, *it, False, 30);
        XSync(display, False);
        QThread::msleep(60);
    }
    return true;
}

// A real click of the pointer at `at` of `window`, through the X server's
// test extension (loaded at run time): the pointer goes there and rests
// `restMs` before the button is pressed, as a hand's would, so that what
// lies under it sees it come. False without the extension.
inline bool click(Display *display, Window window, QPoint at, int restMs = 100)
{
    return press(display, window, at, 1, 1, restMs);
}

// The same at `at` of the shown window titled `title`, on a connection of
// its own; false without such a window.
inline bool clickTitled(const QString &title, QPoint at, int restMs = 200)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window window = viewableTitled(display, title);
    const bool clicked = window && click(display, window, at, restMs);
    XCloseDisplay(display);
    return clicked;
}

// What the close box of a window asks of its program, as the window
// manager sends it.
inline void askToClose(Display *display, Window window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
}

// The request a task bar or pager sends the window manager to activate a
// window (and to restore it when it is minimised).
inline void askToActivate(Display *display, Window window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
}

// The picture of a box once its text is drawn: at most 5 s for `least`
// dark pixels above its button row (the bottom 50 pixels); `dark` is how
// many it has.
inline QImage drawnBox(Display *display, Window box, int least, int *dark)
{
    QImage shot;
    *dark = 0;
    for (int i = 0; i < 50 && *dark < least; ++i) {
        QThread::msleep(100);
        shot = wholeWindow(display, box);
        *dark = 0;
        for (int y = 0; y < shot.height() - 50; ++y)
            for (int x = 0; x < shot.width(); ++x)
                *dark += qGray(shot.pixel(x, y)) < 100;
    }
    return shot;
}

// A real press and release of the key `keysym` through the same extension:
// it goes to the window that has the input focus. False without it.
inline bool pressKey(Display *display, KeySym keysym)
{
    const TestInput *input = testInput();
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (!input || !code)
        return false;
    input->key(display, code, True, 0);
    input->key(display, code, False, 50);
    XSync(display, False);
    return true;
}

} // namespace serverwindows
