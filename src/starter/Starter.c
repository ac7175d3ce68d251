/* The starter: the "autorun.exe" of a disc. It reads the list of the
 * player's packs beside itself (AutoRunRuntime/packs.list), makes the core
 * part of the runtime in the user's cache from the core pack when it is
 * not there and whole, and executes the player from there, telling it
 * where it was started from, where its runtime is and where the disc's
 * packs are. On a second start it reads nothing of the disc but the list.
 * Where nothing can be written it says why in a small window (the X
 * library is opened if the machine has it) and on its error output. */
#define _GNU_SOURCE
#include "RuntimeCache.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* A starter is told from any other program by this text in its first
 * bytes: it lies in a note section, which the linker puts at the start. */
__attribute__((used, section(".note.menuloom"), aligned(4))) static const struct {
    unsigned namesz, descsz, type;
    char name[12];
    char desc[28];
} kStarterNote = {12, 28, 1, "Menuloom-AR", "MENULOOM-AUTORUN-STARTER-1"};

/* Build folders unused for this long are cleared. */
enum { kUnusedDays = 30 };

#ifdef MENULOOM_STARTER_TEST_HOOKS
/* The test build's starter: MENULOOM_TEST_STARTER_STEP=N kills it at the
 * Nth step of making its cache, and every step is told on the error
 * output; MENULOOM_TEST_STARTER_NO_BOX leaves the window out. */
static int g_steps, g_kill_at;
static void test_step(const char *name)
{
    ++g_steps;
    fprintf(stderr, "starter step: %d %s\n", g_steps, name);
    if (g_steps == g_kill_at)
        raise(SIGKILL);
}
#endif

/* ---- The box ---- */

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
static void show_box(const char *message)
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

static int refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));
static int refuse(const char *format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    fprintf(stderr, "%s\n", message);
    show_box(message);
    return 1;
}

int main(int argc, char **argv)
{
    (void)argc;
    (void)kStarterNote;
#ifdef MENULOOM_STARTER_TEST_HOOKS
    if (getenv("MENULOOM_TEST_STARTER_STEP")) {
        g_kill_at = atoi(getenv("MENULOOM_TEST_STARTER_STEP"));
        mlrc_set_step_hook(test_step);
    }
#endif
    static char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return refuse("The menu cannot be shown: the starter cannot find where it lies (%s).", strerror(errno));
    self[n] = '\0';
    static char disc[PATH_MAX], packs_folder[PATH_MAX + 32], list[PATH_MAX + 64];
    snprintf(disc, sizeof disc, "%s", self);
    *strrchr(disc, '/') = '\0';
    snprintf(packs_folder, sizeof packs_folder, "%s/AutoRunRuntime", disc);
    snprintf(list, sizeof list, "%s/packs.list", packs_folder);

    mlrc_packs packs;
    char why[MLRC_WHY_SIZE];
    if (!mlrc_read_packs_list(list, &packs, why, sizeof why))
        return refuse("The menu cannot be shown: %s. Publish the project again.", why);
    static char core_pack[PATH_MAX + 128];
    snprintf(core_pack, sizeof core_pack, "%s/%s", packs_folder, packs.core);

    static char candidates[4][MLRC_PATH_SIZE];
    const int count = mlrc_cache_candidates(candidates, 4);
    static char build[MLRC_PATH_SIZE + 32], core[MLRC_PATH_SIZE + 64];
    int chosen = -1;
    /* A whole core part in any of the folders serves, even where nothing
     * can be written any more. */
    for (int i = 0; i < count && chosen < 0; ++i) {
        snprintf(build, sizeof build, "%s/%s", candidates[i], packs.build);
        snprintf(core, sizeof core, "%s/core", build);
        if (mlrc_part_is_whole(core, packs.core))
            chosen = i;
    }
    static char reasons[4096];
    for (int i = 0; i < count && chosen < 0; ++i) {
        snprintf(build, sizeof build, "%s/%s", candidates[i], packs.build);
        if (mlrc_ensure_part(build, "core", core_pack, why, sizeof why)) {
            chosen = i;
            break;
        }
        const size_t used = strlen(reasons);
        snprintf(reasons + used, sizeof reasons - used, "%s%s", used ? "; " : "", why);
    }
    if (chosen < 0) {
        if (count == 0)
            snprintf(reasons, sizeof reasons, "there is neither a home folder nor a temporary folder to write in");
        return refuse("The menu cannot be shown: the player's files cannot be unpacked on this computer (%s).",
                      reasons);
    }
    snprintf(build, sizeof build, "%s/%s", candidates[chosen], packs.build);
    mlrc_touch_used(build);
    mlrc_clear_stale(candidates[chosen], packs.build, kUnusedDays, time(NULL));

    /* The player's search path names the lib folders of the media and web
     * parts, which it unpacks later; the dynamic loader never looks again
     * in a folder that was missing when it first looked there, so each
     * part not made yet has an empty one in its place until then. */
    for (int i = 0; i < 2; ++i) {
        const char *part = i == 0 ? "media" : "web";
        const char *pack = mlrc_pack_of(&packs, part);
        static char folder[MLRC_PATH_SIZE + 64];
        snprintf(folder, sizeof folder, "%s/%s", build, part);
        if (pack && !mlrc_part_is_whole(folder, pack)) {
            snprintf(folder, sizeof folder, "%s/%s/lib", build, part);
            mlrc_make_folders(folder, 0);
        }
    }
    static char player[MLRC_PATH_SIZE + 64];
    snprintf(player, sizeof player, "%s/core/player", build);
    setenv("MENULOOM_STARTED_AS", self, 1);
    setenv("MENULOOM_RUNTIME", build, 1);
    setenv("MENULOOM_RUNTIME_PACKS", packs_folder, 1);
    /* The player takes its role from the name it is started under. */
    argv[0] = self;
    execv(player, argv);
    return refuse("The menu cannot be shown: the player \"%s\" cannot be started (%s).", player, strerror(errno));
}
