/*
 * Works with a window's opacity and stacking and, on X11, talks to the server directly about
 * compositing, mapping and the background shown before the first paint. Requests go out on the
 * connection Qt already holds, through function pointers bound on first use and shared by the
 * whole process. The functions that talk to the server ask for that connection first and give a
 * neutral answer or do nothing when there is none. A window needs its native handle before it can
 * be mapped, raised or painted here. xcb queues requests, so the functions that change something
 * end with a flush.
 */
#include "platform/WindowAlpha.h"

#include "platform/LazyLibrary.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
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
    decltype(&xcb_map_window) mapWindow = nullptr;
    // True when every pointer above is bound; xConnection() gives out no connection without it.
    bool complete = false;
    // What painting a window's background takes.
    decltype(&xcb_generate_id) generateId = nullptr;
    decltype(&xcb_get_maximum_request_length) maximumRequestLength = nullptr;
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    decltype(&xcb_get_window_attributes) getWindowAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) getWindowAttributesReply = nullptr;
    decltype(&xcb_setup_pixmap_formats) pixmapFormats = nullptr;
    decltype(&xcb_setup_pixmap_formats_length) pixmapFormatsLength = nullptr;
    decltype(&xcb_screen_allowed_depths_iterator) depthsIterator = nullptr;
    decltype(&xcb_depth_next) nextDepth = nullptr;
    decltype(&xcb_depth_visuals) depthVisuals = nullptr;
    decltype(&xcb_depth_visuals_length) depthVisualsLength = nullptr;
    decltype(&xcb_create_pixmap) createPixmap = nullptr;
    decltype(&xcb_free_pixmap) freePixmap = nullptr;
    decltype(&xcb_create_gc) createGc = nullptr;
    decltype(&xcb_free_gc) freeGc = nullptr;
    decltype(&xcb_put_image) putImage = nullptr;
    decltype(&xcb_change_window_attributes) changeWindowAttributes = nullptr;
    // True when the pointers above and the painting ones are all bound. It is separate so that a
    // library lacking only the painting calls still serves the rest.
    bool paints = false;
};

// Binding happens once, at the first call, and the result is never changed afterwards, so
// references to it stay good for the whole run.
const XcbCalls &xcb()
{
    static const XcbCalls calls = [] {
        XcbCalls c;
        const char *so = "libxcb.so.1";
        // The chain stops at the first name that fails to bind and leaves the pointers after it
        // null. Hence no pointer may be called before its flag has been checked.
        c.complete = lazyBind(c.flush, so, "xcb_flush") && lazyBind(c.internAtom, so, "xcb_intern_atom") &&
                     lazyBind(c.internAtomReply, so, "xcb_intern_atom_reply") &&
                     lazyBind(c.getSelectionOwner, so, "xcb_get_selection_owner") &&
                     lazyBind(c.getSelectionOwnerReply, so, "xcb_get_selection_owner_reply") &&
                     lazyBind(c.parseDisplay, so, "xcb_parse_display") &&
                     lazyBind(c.getSetup, so, "xcb_get_setup") &&
                     lazyBind(c.rootsIterator, so, "xcb_setup_roots_iterator") &&
                     lazyBind(c.nextScreen, so, "xcb_screen_next") && lazyBind(c.sendEvent, so, "xcb_send_event") &&
                     lazyBind(c.mapWindow, so, "xcb_map_window");
        // Starting from complete means that paints alone is enough to test before using either
        // group.
        c.paints = c.complete && lazyBind(c.generateId, so, "xcb_generate_id") &&
                   lazyBind(c.maximumRequestLength, so, "xcb_get_maximum_request_length") &&
                   lazyBind(c.getGeometry, so, "xcb_get_geometry") &&
                   lazyBind(c.getGeometryReply, so, "xcb_get_geometry_reply") &&
                   lazyBind(c.getWindowAttributes, so, "xcb_get_window_attributes") &&
                   lazyBind(c.getWindowAttributesReply, so, "xcb_get_window_attributes_reply") &&
                   lazyBind(c.pixmapFormats, so, "xcb_setup_pixmap_formats") &&
                   lazyBind(c.pixmapFormatsLength, so, "xcb_setup_pixmap_formats_length") &&
                   lazyBind(c.depthsIterator, so, "xcb_screen_allowed_depths_iterator") &&
                   lazyBind(c.nextDepth, so, "xcb_depth_next") && lazyBind(c.depthVisuals, so, "xcb_depth_visuals") &&
                   lazyBind(c.depthVisualsLength, so, "xcb_depth_visuals_length") &&
                   lazyBind(c.createPixmap, so, "xcb_create_pixmap") && lazyBind(c.freePixmap, so, "xcb_free_pixmap") &&
                   lazyBind(c.createGc, so, "xcb_create_gc") && lazyBind(c.freeGc, so, "xcb_free_gc") &&
                   lazyBind(c.putImage, so, "xcb_put_image") &&
                   lazyBind(c.changeWindowAttributes, so, "xcb_change_window_attributes");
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
    // Null when Qt runs on another platform. It is tested before xcb() is called, so the library
    // is not even looked for there.
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    // A connection that is not null therefore also promises that the basic calls are bound, which
    // is why callers test only the connection.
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
    // A null name makes xcb read the DISPLAY variable: ":0.1" gives display 0 and screen 1. On
    // failure the screen stays 0 and no host was allocated; on success the host string belongs to
    // the caller.
    if (xcb().parseDisplay(nullptr, &host, &display, &screen))
        std::free(host);
    return screen;
}

// The screen the program shows on.
xcb_screen_t *ownScreen(xcb_connection_t *c)
{
    const XcbCalls &x = xcb();
    xcb_screen_iterator_t screens = x.rootsIterator(x.getSetup(c));
    // Steps once per screen number: for screen 1 the iterator advances once. If the server has
    // fewer screens, rem reaches 0 and the result is null. The screen data lies in the
    // connection's setup and must not be freed.
    for (int n = screenNumber(); n > 0 && screens.rem; --n)
        x.nextScreen(&screens);
    return screens.rem ? screens.data : nullptr;
}

// Waits for the server's answer. The 0 passed as only_if_exists has the server create an atom it
// does not know yet, so XCB_NONE means that the request failed, not that the name is new.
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
    // Before the native window exists there is nothing on the server to hurry along.
    if (window.windowHandle())
        flushWindowSystem();
}

void flushWindowSystem()
{
    if (xcb_connection_t *c = xConnection())
        xcb().flush(c);
}

// A compositing manager owns the selection _NET_WM_CM_Sn for screen n, "_NET_WM_CM_S0" on the
// first, so an owner means that opacity has an effect. With no usable X connection the answer is
// true.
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

bool isOwnMapEvent(const QByteArray &eventType, const void *message, const QWidget &window)
{
    if (eventType != "xcb_generic_event_t" || !message || !window.windowHandle())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client and is masked off: 147 and 19 both count as
    // MapNotify, which is 19. The cast to the map event below is valid only after this test.
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
        return false;
    const auto *map = static_cast<const xcb_map_notify_event_t *>(message);
    // The field compared is the window that was mapped, not the one the event was reported to, so
    // the mapping of a child window does not match.
    return map->window == xcb_window_t(window.windowHandle()->winId());
}

// Asks the server directly, past Qt's own idea of whether the window is shown. Mapping a window
// that is already mapped has no effect in X.
void mapAgain(QWidget &window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window.windowHandle())
        return;
    xcb().mapWindow(c, xcb_window_t(window.windowHandle()->winId()));
    xcb().flush(c);
}

void keepAboveOthers(QWidget &window)
{
    xcb_connection_t *c = xConnection();
    if (!c || !window.windowHandle() || !window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const XcbCalls &x = xcb();
    const xcb_screen_t *screen = ownScreen(c);
    if (!screen)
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
    // The second property slot, data32[2], stays 0 from the initialiser, so one state alone is
    // changed.
    event.data.data32[1] = above;
    event.data.data32[3] = 1;
    // The message goes to the root window with the substructure masks because the window manager
    // listens there; sent to the window itself, it would not reach it.
    x.sendEvent(c, 0, screen->root,
                XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                reinterpret_cast<const char *>(&event));
    x.flush(c);
}

namespace {

// The form in which the pictures of a window of `depth` and `visual` go to
// the X server: 32-bit pixels in the order of the program's own pictures,
// red, green and blue in the usual places. Any other form the program does
// not draw in.
bool drawsLikeOurPictures(xcb_connection_t *c, uint8_t depth, xcb_visualid_t visual)
{
    const XcbCalls &x = xcb();
    const xcb_setup_t *setup = x.getSetup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const xcb_format_t *formats = x.pixmapFormats(setup);
    bool thirtyTwo = false;
    // The pixel size is looked up rather than taken from the depth, since a server may store depth
    // 24 in 24 or in 32 bits. A depth that is not listed leaves the answer false.
    for (int i = 0; i < x.pixmapFormatsLength(setup); ++i)
        if (formats[i].depth == depth)
            thirtyTwo = formats[i].bits_per_pixel == 32 && formats[i].scanline_pad == 32;
    if (!thirtyTwo)
        return false;
    const xcb_screen_t *screen = ownScreen(c);
    if (!screen)
        return false;
    for (xcb_depth_iterator_t d = x.depthsIterator(screen); d.rem; x.nextDepth(&d)) {
        const xcb_visualtype_t *visuals = x.depthVisuals(d.data);
        for (int i = 0; i < x.depthVisualsLength(d.data); ++i)
            if (visuals[i].visual_id == visual)
                return visuals[i]._class == XCB_VISUAL_CLASS_TRUE_COLOR && visuals[i].red_mask == 0xff0000u &&
                       visuals[i].green_mask == 0xff00u && visuals[i].blue_mask == 0xffu;
    }
    return false;
}

} // namespace

bool paintBeforeMapping(QWidget &window)
{
    xcb_connection_t *c = xConnection();
    QWindow *handle = window.windowHandle();
    if (!c || !handle || !xcb().paints)
        return false;
    const XcbCalls &x = xcb();
    const auto id = xcb_window_t(handle->winId());
    xcb_get_geometry_reply_t *geometry = x.getGeometryReply(c, x.getGeometry(c, id), nullptr);
    xcb_get_window_attributes_reply_t *attributes =
        x.getWindowAttributesReply(c, x.getWindowAttributes(c, id), nullptr);
    const uint8_t depth = geometry ? geometry->depth : 0;
    const QSize size = geometry ? QSize(geometry->width, geometry->height) : QSize();
    // The order matters: the replies are tested before attributes is read, and everything needed
    // is copied or decided before both are freed below.
    const bool drawable = geometry && attributes && (depth == 24 || depth == 32) &&
                          drawsLikeOurPictures(c, depth, attributes->visual);
    std::free(geometry);
    std::free(attributes);
    if (!drawable)
        return false;
    // The window as it paints now, at the X window's own size.
    const QImage picture = window.grab().toImage().convertToFormat(
        depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The grab is in device pixels, as is the X geometry: a 400 by 300 widget at scale 2 gives 800
    // by 600 on both sides. If they differ, the picture would be tiled or cut off, so nothing is
    // set.
    if (picture.size() != size || size.isEmpty())
        return false;
    const xcb_pixmap_t pixmap = x.generateId(c);
    // A background pixmap must have the window's own depth, or the server refuses it.
    x.createPixmap(c, depth, pixmap, id, uint16_t(size.width()), uint16_t(size.height()));
    const xcb_gcontext_t gc = x.generateId(c);
    x.createGc(c, gc, pixmap, 0, nullptr);
    // In bands of rows that each fit one request.
    const qsizetype line = picture.bytesPerLine();
    // The limit comes in units of four bytes, and 64 bytes are kept back for the request's header.
    // With a limit of 65535 units, 262076 bytes remain; a picture 1000 pixels wide takes 4000
    // bytes a line, so a band has 65 rows.
    const qsizetype room = qsizetype(x.maximumRequestLength(c)) * 4 - 64;
    const int band = int(std::max<qsizetype>(1, room / line));
    for (int top = 0; top < size.height(); top += band) {
        // The last band takes what is left: 600 rows in bands of 65 end with one of 15.
        const int rows = std::min(band, size.height() - top);
        x.putImage(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(size.width()), uint16_t(rows), 0, int16_t(top),
                   0, depth, uint32_t(line * rows), picture.constScanLine(top));
    }
    x.freeGc(c, gc);
    const uint32_t background = pixmap;
    // This does not repaint a window already shown; the server fills in the background when the
    // window is mapped or an area is exposed.
    x.changeWindowAttributes(c, id, XCB_CW_BACK_PIXMAP, &background);
    // The window keeps the pixmap as long as it is its background.
    x.freePixmap(c, pixmap);
    x.flush(c);
    // True says that the requests were sent. Errors from the server would arrive later, as events.
    return true;
}

// With no background the server leaves newly exposed areas alone instead of tiling the old picture
// into them, for example when the window grows. Dropping the window's hold on the pixmap also lets
// the server release it.
void forgetPaintBeforeMapping(QWidget &window)
{
    xcb_connection_t *c = xConnection();
    QWindow *handle = window.windowHandle();
    if (!c || !handle || !xcb().paints)
        return;
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb().changeWindowAttributes(c, xcb_window_t(handle->winId()), XCB_CW_BACK_PIXMAP, &none);
    xcb().flush(c);
}
