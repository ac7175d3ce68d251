/* The starter's box: a message in a small window with an OK button. The
 * starter links the C library alone, and its box needs no library either:
 * it speaks the X protocol to the display's server itself, over the socket
 * that every X client uses. A desktop that can show the menu has that
 * server (the player itself is drawn there), while the libraries a client
 * would use come with the player's core pack, which may be the very thing
 * that is damaged. Where there is no display the message goes to the error
 * output only. */
#define _GNU_SOURCE
#include "StarterBox.h"

#include "Common.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

/* ---- the connection ---- */

typedef struct {
    int fd;
    uint32_t next_id, id_mask, id_base;
    uint32_t root, white, black;
} xconn;

/* Reads `size` bytes, waiting at most `ms` for each piece (-1: for ever). */
static int read_all(int fd, void *data, size_t size, int ms)
{
    char *p = data;
    while (size > 0) {
        struct pollfd pfd = {fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        p += n;
        size -= (size_t)n;
    }
    return 1;
}

static uint16_t get16(const unsigned char *p) { return (uint16_t)(p[0] | p[1] << 8); }
static uint32_t get32(const unsigned char *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
static void put16(unsigned char *p, unsigned v) { p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); }
static void put32(unsigned char *p, uint32_t v)
{
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}
static size_t pad4(size_t n) { return (4 - n % 4) % 4; }

/* The display named by DISPLAY: its host (empty for this machine), its
 * number and its screen. */
static int parse_display(const char *name, char *host, size_t host_size, int *number, int *screen)
{
    if (!name || !*name)
        return 0;
    const char *colon = strrchr(name, ':');
    if (!colon || (size_t)(colon - name) >= host_size)
        return 0;
    memcpy(host, name, (size_t)(colon - name));
    host[colon - name] = '\0';
    if (strcmp(host, "unix") == 0)
        host[0] = '\0';
    char *end = NULL;
    *number = (int)strtol(colon + 1, &end, 10);
    if (end == colon + 1 || *number < 0)
        return 0;
    *screen = *end == '.' ? atoi(end + 1) : 0;
    return 1;
}

static int connect_to(const char *host, int number)
{
    if (!host[0]) {
        /* The server's socket in the abstract name space first (it serves a
         * client in a folder tree of its own too), then in the file system. */
        for (int abstract = 1; abstract >= 0; --abstract) {
            struct sockaddr_un a;
            memset(&a, 0, sizeof a);
            a.sun_family = AF_UNIX;
            const int len = snprintf(a.sun_path + abstract, sizeof a.sun_path - 1, "/tmp/.X11-unix/X%d", number);
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return -1;
            const socklen_t size = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + (size_t)abstract + (size_t)len +
                                               (abstract ? 0 : 1));
            if (connect(fd, (struct sockaddr *)&a, size) == 0)
                return fd;
            close(fd);
        }
        return -1;
    }
    char port[16];
    snprintf(port, sizeof port, "%d", 6000 + number);
    struct addrinfo hints, *found = NULL;
    memset(&hints, 0, sizeof hints);
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, port, &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (struct addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

/* The address an entry of the authority file names the server by, as the
 * X library compares it: for a local socket the machine's name (family
 * 256); for a network display the server's own address, 4 bytes of an
 * Internet address (family 0) or 16 of an IPv6 one (family 6), or this
 * machine's name where the server is reached on a loopback address. An
 * entry for another host is never sent: its cookie is that host's secret. */
typedef struct {
    unsigned family;
    unsigned char bytes[16];
    size_t size;
    int loopback;
} server_address;

static void peer_address(int fd, server_address *a)
{
    struct sockaddr_storage peer;
    socklen_t size = sizeof peer;
    memset(a, 0, sizeof *a);
    a->family = 0xfffe; /* matches no entry but the wild one */
    if (getpeername(fd, (struct sockaddr *)&peer, &size) != 0)
        return;
    if (peer.ss_family == AF_INET) {
        const struct sockaddr_in *in = (const struct sockaddr_in *)&peer;
        a->family = 0;
        a->size = 4;
        memcpy(a->bytes, &in->sin_addr, 4);
        a->loopback = a->bytes[0] == 127;
    } else if (peer.ss_family == AF_INET6) {
        const struct sockaddr_in6 *in6 = (const struct sockaddr_in6 *)&peer;
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (memcmp(&in6->sin6_addr, mapped, 12) == 0) {
            a->family = 0;
            a->size = 4;
            memcpy(a->bytes, (const unsigned char *)&in6->sin6_addr + 12, 4);
            a->loopback = a->bytes[0] == 127;
        } else {
            a->family = 6;
            a->size = 16;
            memcpy(a->bytes, &in6->sin6_addr, 16);
            a->loopback = memcmp(&in6->sin6_addr, &in6addr_loopback, 16) == 0;
        }
    }
}

/* The MIT-MAGIC-COOKIE-1 of the user's authority file for the display, as
 * the X library picks it: an entry for any host, or for this machine on a
 * local socket, or for the server's own address on a network display; of
 * the display's number or of none. False when there is none. */
static int read_cookie(int fd, const char *host, int number, unsigned char *cookie, size_t *cookie_size)
{
    server_address server = {.family = 0xfffe};
    if (host[0])
        peer_address(fd, &server);
    char path[4096];
    const char *file = getenv("XAUTHORITY");
    if (!file || !*file) {
        const char *home = getenv("HOME");
        if (!home)
            return 0;
        snprintf(path, sizeof path, "%s/.Xauthority", home);
        file = path;
    }
    FILE *f = fopen(file, "rbe");
    if (!f)
        return 0;
    char here[256] = "";
    gethostname(here, sizeof here - 1);
    char wanted_number[16];
    snprintf(wanted_number, sizeof wanted_number, "%d", number);
    int found = 0;
    for (;;) {
        unsigned char head[2];
        if (fread(head, 1, 2, f) != 2)
            break;
        const unsigned family = (unsigned)head[0] << 8 | head[1];
        unsigned char field[4][1024];
        size_t size[4];
        int whole = 1;
        for (int i = 0; i < 4 && whole; ++i) {
            unsigned char len[2];
            whole = fread(len, 1, 2, f) == 2;
            size[i] = (size_t)len[0] << 8 | len[1];
            whole = whole && size[i] < sizeof field[i] && fread(field[i], 1, size[i], f) == size[i];
        }
        if (!whole)
            break;
        const int any_host = family == 0xffff;
        const int this_host =
            !host[0] && family == 256 && size[0] == strlen(here) && memcmp(field[0], here, size[0]) == 0;
        const int network = host[0] && ((family == server.family && size[0] == server.size &&
                                         memcmp(field[0], server.bytes, server.size) == 0) ||
                                        (server.loopback && family == 256 && size[0] == strlen(here) &&
                                         memcmp(field[0], here, size[0]) == 0));
        const int number_fits =
            size[1] == 0 || (size[1] == strlen(wanted_number) && memcmp(field[1], wanted_number, size[1]) == 0);
        const int magic = size[2] == 18 && memcmp(field[2], "MIT-MAGIC-COOKIE-1", 18) == 0;
        if ((any_host || this_host || network) && number_fits && magic && size[3] <= 64) {
            memcpy(cookie, field[3], size[3]);
            *cookie_size = size[3];
            found = 1;
            break;
        }
    }
    fclose(f);
    return found;
}

static int open_display(xconn *c)
{
    char host[256];
    int number = 0, screen = 0;
    if (!parse_display(getenv("DISPLAY"), host, sizeof host, &number, &screen))
        return 0;
    c->fd = connect_to(host, number);
    if (c->fd < 0)
        return 0;
    unsigned char cookie[64];
    size_t cookie_size = 0;
    const int with_cookie = read_cookie(c->fd, host, number, cookie, &cookie_size);
    unsigned char setup[12 + 20 + 64];
    memset(setup, 0, sizeof setup);
    setup[0] = 'l';
    put16(setup + 2, 11);
    size_t at = 12;
    if (with_cookie) {
        put16(setup + 6, 18);
        put16(setup + 8, (unsigned)cookie_size);
        memcpy(setup + at, "MIT-MAGIC-COOKIE-1", 18);
        at += 20;
        memcpy(setup + at, cookie, cookie_size);
        at += cookie_size + pad4(cookie_size);
    }
    unsigned char head[8];
    if (!mlrc_write_all(c->fd, setup, at) || !read_all(c->fd, head, 8, 10000) || head[0] != 1) {
        close(c->fd);
        return 0;
    }
    const size_t size = (size_t)get16(head + 6) * 4;
    unsigned char *info = malloc(size);
    if (!info || !read_all(c->fd, info, size, 10000) || size < 32) {
        free(info);
        close(c->fd);
        return 0;
    }
    c->id_base = get32(info + 4);
    c->id_mask = get32(info + 8);
    c->next_id = 1;
    /* Past the vendor and the pixmap formats, the screens. */
    size_t p = 32 + get16(info + 16) + pad4(get16(info + 16)) + 8u * info[21];
    const int screens = info[20];
    if (screen >= screens)
        screen = 0;
    int ok = 0;
    for (int s = 0; s < screens && p + 40 <= size; ++s) {
        if (s == screen) {
            c->root = get32(info + p);
            c->white = get32(info + p + 8);
            c->black = get32(info + p + 12);
            ok = 1;
            break;
        }
        const int depths = info[p + 39];
        p += 40;
        for (int d = 0; d < depths && p + 8 <= size; ++d)
            p += 8 + 24u * get16(info + p + 2);
    }
    free(info);
    if (!ok)
        close(c->fd);
    return ok;
}

static uint32_t new_id(xconn *c) { return c->id_base | (c->next_id++ & c->id_mask); }

/* An atom by its name; 0 when the server does not answer. */
static uint32_t intern_atom(xconn *c, const char *name)
{
    const size_t n = strlen(name);
    unsigned char r[8 + 64] = {16, 0};
    put16(r + 2, (unsigned)(2 + (n + pad4(n)) / 4));
    put16(r + 4, (unsigned)n);
    memcpy(r + 8, name, n);
    if (!mlrc_write_all(c->fd, r, 8 + n + pad4(n)))
        return 0;
    /* Its reply, past any event that comes first. */
    for (;;) {
        unsigned char e[32];
        if (!read_all(c->fd, e, 32, 10000))
            return 0;
        if (e[0] == 0)
            return 0;
        if (e[0] == 1)
            return get32(e + 8);
    }
}

static void draw_box(xconn *c, uint32_t w, uint32_t gc, const char *lines[], int count, int width, int height)
{
    unsigned char clear[16] = {61, 0};
    put16(clear + 2, 4);
    put32(clear + 4, w);
    mlrc_write_all(c->fd, clear, sizeof clear);
    for (int i = 0; i < count + 1; ++i) {
        const char *text = i < count ? lines[i] : "OK";
        const size_t n = strlen(text) > 255 ? 255 : strlen(text);
        const int x = i < count ? 16 : width / 2 - 7, y = i < count ? 28 + i * 16 : height - 26;
        unsigned char r[16 + 256 + 4];
        memset(r, 0, sizeof r);
        r[0] = 76; /* ImageText8 */
        r[1] = (unsigned char)n;
        put16(r + 2, (unsigned)(4 + (n + pad4(n)) / 4));
        put32(r + 4, w);
        put32(r + 8, gc);
        put16(r + 12, (unsigned)x);
        put16(r + 14, (unsigned)y);
        memcpy(r + 16, text, n);
        mlrc_write_all(c->fd, r, 16 + n + pad4(n));
    }
    unsigned char rect[20] = {67, 0}; /* PolyRectangle: the OK button */
    put16(rect + 2, 5);
    put32(rect + 4, w);
    put32(rect + 8, gc);
    put16(rect + 12, (unsigned)(width / 2 - 40));
    put16(rect + 14, (unsigned)(height - 44));
    put16(rect + 16, 80);
    put16(rect + 18, 28);
    mlrc_write_all(c->fd, rect, sizeof rect);
}

/* The message in a window with an OK button, until it is closed. */
void starter_show_box(const char *message)
{
#ifdef MENULOOM_STARTER_TEST_HOOKS
    if (getenv("MENULOOM_TEST_STARTER_NO_BOX"))
        return;
#endif
    xconn c;
    if (!open_display(&c))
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
    const uint32_t w = new_id(&c), gc = new_id(&c);
    const uint32_t protocols = intern_atom(&c, "WM_PROTOCOLS");
    const uint32_t close_atom = intern_atom(&c, "WM_DELETE_WINDOW");
    if (!protocols || !close_atom) {
        close(c.fd);
        return;
    }
    /* CreateWindow with its background, border and the events it takes:
     * exposure, key press and button press. */
    unsigned char create[44] = {1, 0};
    put16(create + 2, 11);
    put32(create + 4, w);
    put32(create + 8, c.root);
    put16(create + 12, 200);
    put16(create + 14, 200);
    put16(create + 16, (unsigned)width);
    put16(create + 18, (unsigned)height);
    put16(create + 20, 1);
    put16(create + 22, 1); /* InputOutput */
    put32(create + 28, 0x2 | 0x8 | 0x800);
    put32(create + 32, c.white);
    put32(create + 36, c.black);
    put32(create + 40, (1u << 15) | (1u << 0) | (1u << 2));
    /* Its title and the close request it takes (ChangeProperty). */
    unsigned char title[24 + 8] = {18, 0};
    put16(title + 2, 6 + 2);
    put32(title + 4, w);
    put32(title + 8, 39); /* WM_NAME */
    put32(title + 12, 31); /* STRING */
    title[16] = 8;
    put32(title + 20, 5);
    memcpy(title + 24, "Error", 5);
    unsigned char closes[28] = {18, 0};
    put16(closes + 2, 7);
    put32(closes + 4, w);
    put32(closes + 8, protocols);
    put32(closes + 12, 4); /* ATOM */
    closes[16] = 32;
    put32(closes + 20, 1);
    put32(closes + 24, close_atom);
    unsigned char map[8] = {8, 0};
    put16(map + 2, 2);
    put32(map + 4, w);
    /* CreateGC: black on white, in the server's default font. */
    unsigned char makegc[24] = {55, 0};
    put16(makegc + 2, 6);
    put32(makegc + 4, gc);
    put32(makegc + 8, w);
    put32(makegc + 12, 0x4 | 0x8);
    put32(makegc + 16, c.black);
    put32(makegc + 20, c.white);
    if (!mlrc_write_all(c.fd, create, sizeof create) || !mlrc_write_all(c.fd, title, sizeof title) ||
        !mlrc_write_all(c.fd, closes, sizeof closes) || !mlrc_write_all(c.fd, makegc, sizeof makegc) ||
        !mlrc_write_all(c.fd, map, sizeof map)) {
        close(c.fd);
        return;
    }
    for (;;) {
        unsigned char e[32];
        if (!read_all(c.fd, e, 32, -1))
            break;
        const int type = e[0] & 0x7f;
        if (type == 1 || type == 35) {
            /* A reply or a generic event: what follows it is skipped. */
            size_t more = (size_t)get32(e + 4) * 4;
            unsigned char skip[256];
            while (more > 0) {
                const size_t n = more < sizeof skip ? more : sizeof skip;
                if (!read_all(c.fd, skip, n, 10000))
                    break;
                more -= n;
            }
        } else if (type == 12 /* Expose */) {
            if (get16(e + 16) == 0)
                draw_box(&c, w, gc, lines, count, width, height);
        } else if (type == 2 /* KeyPress */) {
            break;
        } else if (type == 4 /* ButtonPress */) {
            const int x = (int16_t)get16(e + 24), y = (int16_t)get16(e + 26);
            const int bx = width / 2 - 40, by = height - 44;
            if (x >= bx && x <= bx + 80 && y >= by && y <= by + 28)
                break;
        } else if (type == 33 /* ClientMessage */) {
            if (get32(e + 8) == protocols && get32(e + 12) == close_atom)
                break;
        }
    }
    close(c.fd);
}
