#pragma once
// The windows of another program as the X server holds them, read over a
// connection of the caller's own: a window found by its title, where it
// lies on the screen, its properties, the pixels the screen shows there,
// and a click of the server's own pointer into it. Include it after Qt's headers: Xlib's short
// macro names would shadow Qt's.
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

// A real click of the pointer at `at` of `window`, through the X server's
// test extension (loaded at run time): the pointer goes there and rests
// `restMs` before the button is pressed, as a hand's would, so that what
// lies under it sees it come. False without the extension.
inline bool click(Display *display, Window window, QPoint at, int restMs = 100)
{
    void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!xtst)
        return false;
    using Motion = int (*)(Display *, int, int, int, unsigned long);
    using Button = int (*)(Display *, unsigned, int, unsigned long);
    auto motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
    auto button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (!motion || !button)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), at.x(), at.y(), &x, &y, &child);
    motion(display, DefaultScreen(display), x, y, 0);
    XSync(display, False);
    QThread::msleep(restMs);
    button(display, 1, True, 0);
    button(display, 1, False, 50);
    XSync(display, False);
    return true;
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

} // namespace serverwindows
