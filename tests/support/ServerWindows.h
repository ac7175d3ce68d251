#pragma once
// The windows of another program as the X server holds them, read over a
// connection of the caller's own: a window found by its title, where it
// lies on the screen, and the pixels the screen shows there. Include it
// after Qt's headers: Xlib's short macro names would shadow Qt's.
#include <QImage>
#include <QRect>
#include <QString>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <optional>

namespace serverwindows {

// The first viewable window below `window` (the root for the whole screen)
// whose title `fits`; 0 when there is none.
inline Window viewableTitled(Display *display, Window window, const std::function<bool(const QString &)> &fits)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool same = fits(QString::fromUtf8(name));
        XFree(name);
        XWindowAttributes a{};
        if (same && XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = viewableTitled(display, children[i], fits);
    if (children)
        XFree(children);
    return found;
}

// The viewable window titled `title`.
inline Window viewableTitled(Display *display, const QString &title)
{
    return viewableTitled(display, DefaultRootWindow(display), [&title](const QString &t) { return t == title; });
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

// What the screen shows in `area` (screen coordinates): the picture of the
// root window, whatever window lies there.
inline std::optional<QImage> screenArea(Display *display, const QRect &area)
{
    XImage *x = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                          unsigned(area.height()), AllPlanes, ZPixmap);
    if (!x)
        return std::nullopt;
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int xx = 0; xx < area.width(); ++xx)
            image.setPixel(xx, y, QRgb(XGetPixel(x, xx, y)) | 0xff000000u);
    XDestroyImage(x);
    return image;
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

} // namespace serverwindows
