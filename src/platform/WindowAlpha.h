#pragma once
// Window opacity from a window's alpha settings: a switch and a value from
// 0 (invisible) to 255 (opaque); and the few requests the program makes of
// the X server itself.
class QByteArray;
class QWidget;

// The opacity a window shows: value / 255 while alpha blending is on (the
// value is held to 0..255), fully opaque while it is off.
double windowOpacityFor(bool alphaBlend, int alphaBlendValue);

// Gives `window` the opacity of its alpha settings, and hands the change to
// the window system at once: on an X server the request would otherwise
// wait in the connection's buffer until the next event from the server
// wakes the event loop, so a fade driven by a timer would reach the screen
// all at once when it is over.
void applyWindowAlpha(QWidget &window, bool alphaBlend, int alphaBlendValue);

// Whether this desktop shows a window's opacity at all. An X server shows
// it only while a compositing manager runs (the owner of the selection
// _NET_WM_CM_S<screen>); without one a translucent window is drawn opaque.
// Other window systems (and the offscreen platform) compose every window.
bool windowOpacityShows();

// Sends the requests waiting in the connection to the X server, without
// waiting for an answer; nothing on other window systems.
void flushWindowSystem();

// Whether a window system's event (a widget's native event) tells that
// `window` itself has been mapped: on the X server, its MapNotify. Qt
// learns that a minimised window came back from the window manager's
// properties, read as they stand when it gets to them, so a restore that
// follows a minimise closely can leave Qt holding the window minimised
// while it is on the screen; its own map is the sure sign.
bool isOwnMapEvent(const QByteArray &eventType, const void *message, const QWidget &window);

// Maps a shown window again: one the window manager holds minimised comes
// back (a map is how a client asks for that), one on the screen stays as
// it is. Nothing on other window systems.
void mapAgain(QWidget &window);

// Asks the window manager once more to keep a shown window that stays on
// top above the others; nothing for another window or window system. A
// window shown again soon after it was hidden needs it: the manager, still
// behind, forgets the state of the window it hid once the window has
// already asked for it again, and manages it as an ordinary window.
void keepAboveOthers(QWidget &window);

// Paints `window`, shown but not yet on the screen, into the X window's
// background, so that the first frame the X server shows of it is the
// window drawn: until the program's first painting arrives, the server
// fills a window without a background with nothing, and a window manager's
// frame then shows a black inside. True when the background was set;
// nothing on other window systems or for pixels of a form the program does
// not draw in.
bool paintBeforeMapping(QWidget &window);

// Gives the window back its empty background once it has been painted on
// the screen, so that the picture of its first showing is freed and never
// shows again.
void forgetPaintBeforeMapping(QWidget &window);
