/* The starter's box: a message in a small window with an OK button. The
 * X library is opened only when a box is shown, so that the starter
 * links the C library alone and plays on a machine without it (where the
 * message goes to the error output only). */
#define _GNU_SOURCE
#include "StarterBox.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct _XDisplay Display;
typedef unsigned long XID;
typedef struct {
    int type;
    unsigned long serial;
    int send_event;
    Display *display;
    XID window;
    char rest[160];
} AnyEvent;

static void draw_box(Display *d, XID w, void *gc, const char *lines[], int count, int width, int height,
                     void *draw_string, void *draw_rect, void *clear)
{
    ((int (*)(Display *, XID))clear)(d, w);
    for (int i = 0; i < count; ++i)
        ((int (*)(Display *, XID, void *, int, int, const char *, int))draw_string)(
            d, w, gc, 16, 28 + i * 16, lines[i], (int)strlen(lines[i]));
    const int bx = width / 2 - 40, by = height - 44;
    ((int (*)(Display *, XID, void *, int, int, unsigned, unsigned))draw_rect)(d, w, gc, bx, by, 80, 28);
    ((int (*)(Display *, XID, void *, int, int, const char *, int))draw_string)(d, w, gc, bx + 33, by + 18, "OK", 2);
}

/* The message in a window with an OK button, until it is closed. */
void starter_show_box(const char *message)
{
#ifdef MENULOOM_STARTER_TEST_HOOKS
    if (getenv("MENULOOM_TEST_STARTER_NO_BOX"))
        return;
#endif
    void *x = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x)
        return;
#define X(name) void *name = dlsym(x, #name)
    X(XOpenDisplay);
    X(XDefaultScreen);
    X(XRootWindow);
    X(XBlackPixel);
    X(XWhitePixel);
    X(XCreateSimpleWindow);
    X(XStoreName);
    X(XSelectInput);
    X(XMapWindow);
    X(XNextEvent);
    X(XDrawString);
    X(XDrawRectangle);
    X(XDefaultGC);
    X(XInternAtom);
    X(XSetWMProtocols);
    X(XClearWindow);
    X(XCloseDisplay);
#undef X
    if (!XOpenDisplay || !XDefaultScreen || !XRootWindow || !XBlackPixel || !XWhitePixel || !XCreateSimpleWindow ||
        !XStoreName || !XSelectInput || !XMapWindow || !XNextEvent || !XDrawString || !XDrawRectangle ||
        !XDefaultGC || !XInternAtom || !XSetWMProtocols || !XClearWindow || !XCloseDisplay)
        return;
    Display *d = ((Display * (*)(const char *)) XOpenDisplay)(NULL);
    if (!d)
        return;
    /* The message in lines of at most 64 characters, broken at spaces. */
    static char text[4096];
    snprintf(text, sizeof text, "%s", message);
    const char *lines[40];
    int count = 0;
    char *p = text;
    while (*p && count < 40) {
        lines[count++] = p;
        size_t n = strlen(p);
        if (n <= 64)
            break;
        char *cut = p + 64;
        while (cut > p && *cut != ' ')
            --cut;
        if (cut == p)
            cut = p + 64;
        *cut = '\0';
        p = cut + 1;
    }
    const int width = 440, height = 28 + count * 16 + 60;
    const int screen = ((int (*)(Display *))XDefaultScreen)(d);
    const XID root = ((XID(*)(Display *, int))XRootWindow)(d, screen);
    const unsigned long black = ((unsigned long (*)(Display *, int))XBlackPixel)(d, screen);
    const unsigned long white = ((unsigned long (*)(Display *, int))XWhitePixel)(d, screen);
    const XID w = ((XID(*)(Display *, XID, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long))
                       XCreateSimpleWindow)(d, root, 200, 200, width, height, 1, black, white);
    ((int (*)(Display *, XID, const char *))XStoreName)(d, w, "Error");
    /* Exposure, key press and button press. */
    ((int (*)(Display *, XID, long))XSelectInput)(d, w, (1L << 15) | (1L << 0) | (1L << 2));
    XID close_atom = ((XID(*)(Display *, const char *, int))XInternAtom)(d, "WM_DELETE_WINDOW", 0);
    ((int (*)(Display *, XID, XID *, int))XSetWMProtocols)(d, w, &close_atom, 1);
    ((int (*)(Display *, XID))XMapWindow)(d, w);
    void *gc = ((void *(*)(Display *, int))XDefaultGC)(d, screen);
    for (;;) {
        AnyEvent e;
        ((int (*)(Display *, AnyEvent *))XNextEvent)(d, &e);
        if (e.type == 12 /* Expose */) {
            draw_box(d, w, gc, lines, count, width, height, XDrawString, XDrawRectangle, XClearWindow);
        } else if (e.type == 2 /* KeyPress */) {
            break;
        } else if (e.type == 4 /* ButtonPress */) {
            /* x and y follow root, subwindow and time in the button event. */
            struct {
                int type;
                unsigned long serial;
                int send_event;
                Display *display;
                XID window, root, subwindow;
                unsigned long time;
                int x, y;
            } *b = (void *)&e;
            const int bx = width / 2 - 40, by = height - 44;
            if (b->x >= bx && b->x <= bx + 80 && b->y >= by && b->y <= by + 28)
                break;
        } else if (e.type == 33 /* ClientMessage */) {
            break;
        }
    }
    ((int (*)(Display *))XCloseDisplay)(d);
}
