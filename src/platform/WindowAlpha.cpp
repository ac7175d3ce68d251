#include "platform/WindowAlpha.h"

#include "platform/LazyLibrary.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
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
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) rootsIterator = nullptr;
    decltype(&xcb_screen_next) nextScreen = nullptr;
    decltype(&xcb_send_event) sendEvent = nullptr;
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
                     lazyBind(c.parseDisplay, so, "xcb_parse_display") &&
                     lazyBind(c.getSetup, so, "xcb_get_setup") &&
                     lazyBind(c.rootsIterator, so, "xcb_setup_roots_iterator") &&
                     lazyBind(c.nextScreen, so, "xcb_screen_next") && lazyBind(c.sendEvent, so, "xcb_send_event");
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

// The number of the X screen the program shows on.
int screenNumber()
{
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb().parseDisplay(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

xcb_atom_t atomNamed(xcb_connection_t *c, const QByteArray &name)
{
    const XcbCalls &x = xcb();
    xcb_intern_atom_reply_t *reply =
        x.internAtomReply(c, x.internAtom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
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
    const xcb_atom_t atom = atomNamed(c, "_NET_WM_CM_S" + QByteArray::number(screenNumber()));
    if (atom == XCB_NONE)
        return false;
    const XcbCalls &x = xcb();
    xcb_get_selection_owner_reply_t *owner = x.getSelectionOwnerReply(c, x.getSelectionOwner(c, atom), nullptr);
    const bool composited = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return composited;
}

void keepAboveOthers(QWidget &window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window.windowHandle() || !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const XcbCalls &x = xcb();
    xcb_screen_iterator_t screens = x.rootsIterator(x.getSetup(c));
    for (int n = screenNumber(); n > 0 && screens.rem; --n)
        x.nextScreen(&screens);
    if (!screens.rem)
        return;
    const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
    const xcb_atom_t above = atomNamed(c, "_NET_WM_STATE_ABOVE");
    if (state == XCB_NONE || above == XCB_NONE)
        return;
    // The request a shown window makes to change its state: add (1) the
    // state "above", asked by an application (1).
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.windowHandle()->winId());
    event.type = state;
    event.data.data32[0] = 1;
    event.data.data32[1] = above;
    event.data.data32[3] = 1;
    x.sendEvent(c, 0, screens.data->root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char *>(&event));
    x.flush(c);
}
