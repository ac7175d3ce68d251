#include "platform/WindowAlpha.h"

#include "platform/LazyLibrary.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The program links no X library itself: the few calls it makes are taken
// from the one the X platform of Qt has loaded, so a player started on
// another window system needs none.
struct XcbCalls {
    decltype(&xcb_flush) flush = nullptr;
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_selection_owner) getSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) getSelectionOwnerReply = nullptr;
    decltype(&xcb_parse_display) parseDisplay = nullptr;
    bool complete = false;
};

const XcbCalls &xcb()
{
    static const XcbCalls calls = [] {
        XcbCalls c;
        const char *so = "libxcb.so.1";
        c.complete = lazyBind(c.flush, so, "xcb_flush") && lazyBind(c.internAtom, so, "xcb_intern_atom") &&
                     lazyBind(c.internAtomReply, so, "xcb_intern_atom_reply") &&
                     lazyBind(c.getSelectionOwner, so, "xcb_get_selection_owner") &&
                     lazyBind(c.getSelectionOwnerReply, so, "xcb_get_selection_owner_reply") &&
                     lazyBind(c.parseDisplay, so, "xcb_parse_display");
        return c;
    }();
    return calls;
}

// The X server's connection when the program runs on one, else null.
xcb_connection_t *xConnection()
{
    auto *app = qGuiApp;
    if (!app)
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !xcb().complete)
        return nullptr;
    return x11->connection();
}

} // namespace

double windowOpacityFor(bool alphaBlend, int alphaBlendValue)
{
    if (!alphaBlend)
        return 1.0;
    return std::clamp(alphaBlendValue, 0, 255) / 255.0;
}

void applyWindowAlpha(QWidget &window, bool alphaBlend, int alphaBlendValue)
{
    window.setWindowOpacity(windowOpacityFor(alphaBlend, alphaBlendValue));
    if (window.windowHandle())
        flushWindowSystem();
}

void flushWindowSystem()
{
    if (xcb_connection_t *c = xConnection())
        xcb().flush(c);
}

bool windowOpacityShows()
{
    xcb_connection_t *c = xConnection();
    if (!c)
        return true;
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb().parseDisplay(nullptr, &host, &display, &screen))
        std::free(host);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const XcbCalls &x = xcb();
    xcb_intern_atom_reply_t *atom =
        x.internAtomReply(c, x.internAtom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        x.getSelectionOwnerReply(c, x.getSelectionOwner(c, atom->atom), nullptr);
    const bool composited = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return composited;
}
