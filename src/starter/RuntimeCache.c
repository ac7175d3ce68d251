#define _GNU_SOURCE
#include "RuntimeCache.h"

#include <zstd.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static mlrc_step_hook g_step_hook;

void mlrc_set_step_hook(mlrc_step_hook hook)
{
    g_step_hook = hook;
}

static void step(const char *name)
{
    if (g_step_hook)
        g_step_hook(name);
}

static int fail(char *why, size_t why_size, const char *format, ...)
{
    if (why && why_size) {
        va_list args;
        va_start(args, format);
        vsnprintf(why, why_size, format, args);
        va_end(args);
    }
    return 0;
}

/* a/b into `out` (MLRC_PATH_SIZE bytes); false when too long. */
static int join(char *out, const char *a, const char *b)
{
    return snprintf(out, MLRC_PATH_SIZE, "%s/%s", a, b) < MLRC_PATH_SIZE;
}

static int is_hex(const char *s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f')))
            return 0;
    return 1;
}

/* "<part>-<16 hex digits>.pack" */
static int is_pack_name(const char *part, const char *name)
{
    const size_t p = strlen(part);
    return strlen(name) == p + 1 + 16 + 5 && strncmp(name, part, p) == 0 && name[p] == '-' &&
           is_hex(name + p + 1, 16) && strcmp(name + p + 17, ".pack") == 0;
}

const char *mlrc_pack_of(const mlrc_packs *packs, const char *part)
{
    const char *name = NULL;
    if (strcmp(part, "core") == 0)
        name = packs->core;
    else if (strcmp(part, "media") == 0)
        name = packs->media;
    else if (strcmp(part, "web") == 0)
        name = packs->web;
    return name && name[0] ? name : NULL;
}

/* Reads a whole small file (at most `limit` bytes) into a new buffer ending
 * in a NUL. */
static char *read_small_file(const char *path, size_t limit, size_t *size, int *error)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return NULL;
    }
    char *text = malloc(limit + 1);
    size_t have = 0;
    while (text && have < limit) {
        const ssize_t n = read(fd, text + have, limit - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            free(text);
            text = NULL;
            break;
        }
        if (n == 0)
            break;
        have += (size_t)n;
    }
    if (text && have == limit) {
        /* Longer than any such file: refused. */
        char extra;
        if (read(fd, &extra, 1) > 0) {
            *error = EFBIG;
            free(text);
            text = NULL;
        }
    }
    close(fd);
    if (text) {
        text[have] = '\0';
        *size = have;
    }
    return text;
}

int mlrc_read_packs_list(const char *path, mlrc_packs *packs, char *why, size_t why_size)
{
    memset(packs, 0, sizeof *packs);
    size_t size = 0;
    int error = 0;
    char *text = read_small_file(path, 4096, &size, &error);
    if (!text)
        return fail(why, why_size, "the list of the player's packs \"%s\" cannot be read (%s)", path,
                    strerror(error));
    int header = 0, ok = 1;
    char *save = NULL;
    for (char *line = strtok_r(text, "\n", &save); line && ok; line = strtok_r(NULL, "\n", &save)) {
        if (!header) {
            header = strcmp(line, "menuloom-packs 1") == 0;
            ok = header;
            continue;
        }
        char *space = strchr(line, ' ');
        if (!space) {
            ok = 0;
            break;
        }
        *space = '\0';
        const char *key = line, *value = space + 1;
        if (strcmp(key, "build") == 0) {
            ok = strlen(value) == 16 && is_hex(value, 16);
            if (ok)
                memcpy(packs->build, value, 17);
        } else if (strcmp(key, "core") == 0 || strcmp(key, "media") == 0 || strcmp(key, "web") == 0) {
            ok = is_pack_name(key, value);
            char *slot = key[0] == 'c' ? packs->core : key[0] == 'm' ? packs->media : packs->web;
            if (ok)
                snprintf(slot, sizeof packs->core, "%s", value);
        }
        /* Other lines are for later versions of the list. */
    }
    free(text);
    if (!ok || !header || !packs->build[0] || !packs->core[0])
        return fail(why, why_size, "the list of the player's packs \"%s\" is damaged", path);
    return 1;
}

int mlrc_make_folders(const char *path, int private_last)
{
    char buffer[MLRC_PATH_SIZE];
    if (snprintf(buffer, sizeof buffer, "%s", path) >= (int)sizeof buffer)
        return 0;
    for (char *p = buffer + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = '\0';
        if (mkdir(buffer, 0755) != 0 && errno != EEXIST)
            return 0;
        *p = '/';
    }
    if (mkdir(buffer, private_last ? 0700 : 0755) != 0 && errno != EEXIST)
        return 0;
    struct stat st;
    return stat(buffer, &st) == 0 && S_ISDIR(st.st_mode);
}

static int remove_one(const char *path, const struct stat *st, int flag, struct FTW *ftw)
{
    (void)st;
    (void)flag;
    (void)ftw;
    remove(path);
    return 0;
}

void mlrc_remove_tree(const char *path)
{
    nftw(path, remove_one, 16, FTW_DEPTH | FTW_PHYS);
}

/* ---- The part's stamp ---- */

int mlrc_part_is_whole(const char *folder, const char *pack_name)
{
    char path[MLRC_PATH_SIZE];
    if (snprintf(path, sizeof path, "%s/" MLRC_STAMP, folder) >= (int)sizeof path)
        return 0;
    size_t size = 0;
    int error = 0;
    char *text = read_small_file(path, 1 << 20, &size, &error);
    if (!text)
        return 0;
    int whole = 0, line_number = 0;
    char *save = NULL;
    for (char *line = strtok_r(text, "\n", &save); line; line = strtok_r(NULL, "\n", &save), ++line_number) {
        if (line_number == 0) {
            if (strcmp(line, "menuloom-part 1") != 0)
                break;
            continue;
        }
        if (line_number == 1) {
            if (strncmp(line, "pack ", 5) != 0 || strcmp(line + 5, pack_name) != 0)
                break;
            continue;
        }
        if (strcmp(line, "end") == 0) {
            whole = 1;
            break;
        }
        char *end = NULL;
        errno = 0;
        const unsigned long long bytes = strtoull(line, &end, 10);
        if (errno || end == line || *end != ' ')
            break;
        struct stat st;
        if (snprintf(path, sizeof path, "%s/%s", folder, end + 1) >= (int)sizeof path ||
            lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || (unsigned long long)st.st_size != bytes)
            break;
    }
    free(text);
    return whole;
}

/* ---- Unpacking ---- */

typedef struct {
    const char *dest;
    char why[MLRC_WHY_SIZE];
    int failed;
    /* The header being read, or the file being written. */
    unsigned char header[512];
    size_t header_have;
    int in_file;
    int fd;
    char name[MLRC_PATH_SIZE];
    unsigned long long left;    /* data bytes of the current file still to come */
    unsigned long long padding; /* bytes after them up to the next 512 */
    int ended;                  /* the archive's end was read */
    int files;
    /* The stamp's lines: "<size> <name>\n" for each file. */
    char *listing;
    size_t listing_size, listing_capacity;
} untar;

static void untar_fail(untar *u, const char *format, ...)
{
    if (u->failed)
        return;
    u->failed = 1;
    va_list args;
    va_start(args, format);
    vsnprintf(u->why, sizeof u->why, format, args);
    va_end(args);
}

static int add_listing(untar *u, const char *line)
{
    const size_t n = strlen(line);
    if (u->listing_size + n + 1 > u->listing_capacity) {
        size_t capacity = u->listing_capacity ? u->listing_capacity * 2 : 8192;
        while (capacity < u->listing_size + n + 1)
            capacity *= 2;
        char *bigger = realloc(u->listing, capacity);
        if (!bigger)
            return 0;
        u->listing = bigger;
        u->listing_capacity = capacity;
    }
    memcpy(u->listing + u->listing_size, line, n);
    u->listing_size += n;
    u->listing[u->listing_size] = '\0';
    return 1;
}

static int octal(const unsigned char *field, size_t size, unsigned long long *value)
{
    size_t i = 0;
    while (i < size && field[i] == ' ')
        ++i;
    if (i == size || field[i] < '0' || field[i] > '7')
        return 0;
    unsigned long long v = 0;
    for (; i < size && field[i] >= '0' && field[i] <= '7'; ++i) {
        if (v >> 60)
            return 0;
        v = v * 8 + (unsigned long long)(field[i] - '0');
    }
    for (; i < size; ++i)
        if (field[i] != ' ' && field[i] != '\0')
            return 0;
    *value = v;
    return 1;
}

/* A name that stays inside the part: relative, of plain components, none
 * of them empty, "." or "..", and none of the part's own files. */
static int safe_name(const char *name)
{
    if (!name[0] || name[0] == '/')
        return 0;
    if (strchr(name, '\n') || strchr(name, '\\'))
        return 0;
    const char *p = name;
    for (;;) {
        const char *slash = strchr(p, '/');
        const size_t n = slash ? (size_t)(slash - p) : strlen(p);
        if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.'))
            return 0;
        if (!slash)
            break;
        p = slash + 1;
    }
    if (strcmp(name, MLRC_STAMP) == 0 || strcmp(name, ".lock") == 0 || strncmp(name, MLRC_STAMP ".", 15) == 0)
        return 0;
    return 1;
}

/* Makes the folders above `relative` inside the destination. */
static int make_parents(const untar *u, const char *relative)
{
    char path[MLRC_PATH_SIZE];
    if (snprintf(path, sizeof path, "%s/%s", u->dest, relative) >= (int)sizeof path)
        return 0;
    char *last = strrchr(path, '/');
    *last = '\0';
    return mlrc_make_folders(path, 0);
}

static void begin_entry(untar *u)
{
    const unsigned char *h = u->header;
    int zero = 1;
    for (int i = 0; i < 512; ++i)
        if (h[i]) {
            zero = 0;
            break;
        }
    if (zero) {
        u->ended = 1;
        return;
    }
    unsigned long long stored = 0;
    if (!octal(h + 148, 8, &stored))
        return untar_fail(u, "a header of the archive is damaged");
    unsigned long long sum = 0;
    for (int i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : h[i];
    if (sum != stored)
        return untar_fail(u, "a header of the archive is damaged (its checksum differs)");
    if (memcmp(h + 257, "ustar", 5) != 0)
        return untar_fail(u, "the archive is not a ustar archive");
    char name[256 + 1 + 100 + 1];
    char prefix[156], base[101];
    memcpy(prefix, h + 345, 155);
    prefix[155] = '\0';
    memcpy(base, h, 100);
    base[100] = '\0';
    if (prefix[0])
        snprintf(name, sizeof name, "%s/%s", prefix, base);
    else
        snprintf(name, sizeof name, "%s", base);
    const char type = (char)h[156];
    unsigned long long size = 0, mode = 0;
    if (!octal(h + 124, 12, &size) || !octal(h + 100, 8, &mode))
        return untar_fail(u, "the header of \"%s\" in the archive is damaged", name);
    if (type == '5') {
        size_t n = strlen(name);
        while (n > 1 && name[n - 1] == '/')
            name[--n] = '\0';
        if (!safe_name(name))
            return untar_fail(u, "the archive names a folder outside its own (\"%s\")", name);
        char path[MLRC_PATH_SIZE];
        if (snprintf(path, sizeof path, "%s/%s", u->dest, name) >= (int)sizeof path || !mlrc_make_folders(path, 0))
            return untar_fail(u, "the folder \"%s\" cannot be made (%s)", name, strerror(errno));
        u->padding = 0;
        u->left = 0;
        return;
    }
    if (type != '0' && type != '\0')
        return untar_fail(u, "the archive holds \"%s\", which is a link or a special file", name);
    if (!safe_name(name))
        return untar_fail(u, "the archive names a file outside its own (\"%s\")", name);
    if (!make_parents(u, name))
        return untar_fail(u, "the folder of \"%s\" cannot be made (%s)", name, strerror(errno));
    char path[MLRC_PATH_SIZE];
    if (snprintf(path, sizeof path, "%s/%s", u->dest, name) >= (int)sizeof path)
        return untar_fail(u, "the name \"%s\" is too long", name);
    u->fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0111) ? 0755 : 0644);
    if (u->fd < 0)
        return untar_fail(u, "\"%s\" cannot be written (%s)", name, strerror(errno));
    snprintf(u->name, sizeof u->name, "%s", name);
    u->in_file = 1;
    u->left = size;
    u->padding = (512 - size % 512) % 512;
    char line[MLRC_PATH_SIZE + 32];
    snprintf(line, sizeof line, "%llu %s\n", size, name);
    if (!add_listing(u, line))
        return untar_fail(u, "there is not enough memory");
}

static void end_file(untar *u)
{
    if (close(u->fd) != 0)
        untar_fail(u, "\"%s\" cannot be written (%s)", u->name, strerror(errno));
    u->fd = -1;
    u->in_file = 0;
    if (++u->files == 1)
        step("first file written");
}

/* Takes in the next bytes of the archive. */
static void untar_feed(untar *u, const unsigned char *bytes, size_t n)
{
    while (n > 0 && !u->failed && !u->ended) {
        if (u->in_file && u->left > 0) {
            size_t take = u->left < n ? (size_t)u->left : n;
            const unsigned char *from = bytes;
            size_t rest = take;
            while (rest > 0) {
                const ssize_t w = write(u->fd, from, rest);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    untar_fail(u, "\"%s\" cannot be written (%s)", u->name, strerror(errno));
                    return;
                }
                from += w;
                rest -= (size_t)w;
            }
            u->left -= take;
            bytes += take;
            n -= take;
            if (u->left == 0 && u->padding == 0)
                end_file(u);
            continue;
        }
        if (u->padding > 0) {
            size_t take = u->padding < n ? (size_t)u->padding : n;
            u->padding -= take;
            bytes += take;
            n -= take;
            if (u->padding == 0 && u->in_file)
                end_file(u);
            continue;
        }
        if (u->in_file) {
            /* An empty file. */
            end_file(u);
            continue;
        }
        size_t take = 512 - u->header_have < n ? 512 - u->header_have : n;
        memcpy(u->header + u->header_have, bytes, take);
        u->header_have += take;
        bytes += take;
        n -= take;
        if (u->header_have == 512) {
            u->header_have = 0;
            begin_entry(u);
            if (u->in_file && u->left == 0 && u->padding == 0)
                end_file(u);
        }
    }
}

static int write_all(int fd, const char *bytes, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, bytes, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return 0;
        bytes += w;
        n -= (size_t)w;
    }
    return 1;
}

int mlrc_unpack(int pack_fd, const char *dest, const char *pack_name, char *why, size_t why_size)
{
    untar *u = calloc(1, sizeof *u);
    if (!u)
        return fail(why, why_size, "there is not enough memory");
    u->dest = dest;
    u->fd = -1;
    ZSTD_DStream *stream = ZSTD_createDStream();
    const size_t in_size = ZSTD_DStreamInSize(), out_size = ZSTD_DStreamOutSize();
    unsigned char *in = malloc(in_size), *out = malloc(out_size);
    size_t last = 1;
    int read_error = 0;
    if (!stream || !in || !out) {
        untar_fail(u, "there is not enough memory");
    } else {
        ZSTD_initDStream(stream);
        for (;;) {
            const ssize_t got = read(pack_fd, in, in_size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                read_error = errno;
                untar_fail(u, "the pack cannot be read (%s)", strerror(errno));
                break;
            }
            if (got == 0)
                break;
            ZSTD_inBuffer input = {in, (size_t)got, 0};
            while (input.pos < input.size && !u->failed) {
                ZSTD_outBuffer output = {out, out_size, 0};
                last = ZSTD_decompressStream(stream, &output, &input);
                if (ZSTD_isError(last)) {
                    untar_fail(u, "the pack is damaged (%s)", ZSTD_getErrorName(last));
                    break;
                }
                untar_feed(u, out, output.pos);
            }
            if (u->failed)
                break;
        }
        /* What the decoder still holds. */
        while (!u->failed && !read_error && last != 0) {
            ZSTD_inBuffer input = {in, 0, 0};
            ZSTD_outBuffer output = {out, out_size, 0};
            const size_t r = ZSTD_decompressStream(stream, &output, &input);
            if (ZSTD_isError(r)) {
                untar_fail(u, "the pack is damaged (%s)", ZSTD_getErrorName(r));
                break;
            }
            untar_feed(u, out, output.pos);
            if (output.pos == 0)
                break;
            last = r;
        }
        if (!u->failed && last != 0)
            untar_fail(u, "the pack ends before its end (it is cut off)");
        if (!u->failed && !u->ended)
            untar_fail(u, "the archive in the pack ends before its end (it is cut off)");
    }
    if (u->fd >= 0)
        close(u->fd);
    ZSTD_freeDStream(stream);
    free(in);
    free(out);
    int ok = !u->failed;
    if (ok) {
        step("every file written");
        /* The stamp comes last, under a temporary name until whole. */
        char path[MLRC_PATH_SIZE], temp[MLRC_PATH_SIZE];
        snprintf(path, sizeof path, "%s/" MLRC_STAMP, dest);
        snprintf(temp, sizeof temp, "%s/" MLRC_STAMP ".part", dest);
        const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        char head[128];
        snprintf(head, sizeof head, "menuloom-part 1\npack %s\n", pack_name);
        const int written = fd >= 0 && write_all(fd, head, strlen(head)) &&
                            write_all(fd, u->listing ? u->listing : "", u->listing_size) && write_all(fd, "end\n", 4);
        if (fd >= 0 && close(fd) != 0)
            ok = 0;
        if (!written || !ok || rename(temp, path) != 0) {
            ok = 0;
            fail(why, why_size, "the list of the unpacked files cannot be written (%s)", strerror(errno));
        } else {
            step("stamp written");
        }
    } else {
        fail(why, why_size, "%s", u->why);
    }
    free(u->listing);
    free(u);
    return ok;
}

/* ---- Making a part in place ---- */

int mlrc_ensure_part(const char *build_folder, const char *part, const char *pack_path, char *why,
                     size_t why_size)
{
    if (why && why_size)
        why[0] = '\0';
    const char *slash = strrchr(pack_path, '/');
    const char *pack_name = slash ? slash + 1 : pack_path;
    char target[MLRC_PATH_SIZE];
    if (snprintf(target, sizeof target, "%s/%s", build_folder, part) >= (int)sizeof target)
        return fail(why, why_size, "the cache folder's name is too long");
    if (mlrc_part_is_whole(target, pack_name))
        return 1;
    if (!mlrc_make_folders(build_folder, 0))
        return fail(why, why_size, "the folder \"%s\" cannot be made (%s)", build_folder, strerror(errno));
    const int pack_fd = open(pack_path, O_RDONLY | O_CLOEXEC);
    if (pack_fd < 0)
        return fail(why, why_size, "the pack \"%s\" cannot be read (%s)", pack_path, strerror(errno));
    posix_fadvise(pack_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    char temp[MLRC_PATH_SIZE];
    snprintf(temp, sizeof temp, "%s/.%s.tmp-XXXXXX", build_folder, part);
    if (!mkdtemp(temp)) {
        const int e = errno;
        close(pack_fd);
        return fail(why, why_size, "nothing can be written in \"%s\" (%s)", build_folder, strerror(e));
    }
    chmod(temp, 0755);
    /* Held while the folder is made: a folder whose lock nobody holds is
     * left over from a start that was killed. */
    char lock[MLRC_PATH_SIZE];
    const int lock_fd = !join(lock, temp, ".lock") ? -1 : open(lock, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock_fd >= 0)
        flock(lock_fd, LOCK_EX);
    step("temporary folder made");
    int ok = mlrc_unpack(pack_fd, temp, pack_name, why, why_size);
    close(pack_fd);
    if (ok) {
        unlink(lock);
        ok = 0;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            if (rename(temp, target) == 0) {
                ok = 1;
                step("put in place");
                break;
            }
            if (errno != EEXIST && errno != ENOTEMPTY) {
                fail(why, why_size, "the unpacked part cannot be put in place (%s)", strerror(errno));
                break;
            }
            /* Another player was quicker: its part serves. */
            if (mlrc_part_is_whole(target, pack_name)) {
                ok = 1;
                break;
            }
            /* A damaged part goes out of the way first. */
            char gone[MLRC_PATH_SIZE];
            snprintf(gone, sizeof gone, "%s/.%s.gone-XXXXXX", build_folder, part);
            if (mkdtemp(gone) && rename(target, gone) == 0)
                mlrc_remove_tree(gone);
            else
                rmdir(gone);
        }
        if (!ok && why && !why[0])
            fail(why, why_size, "the unpacked part cannot be put in place");
    }
    if (lock_fd >= 0)
        close(lock_fd);
    struct stat st;
    if (lstat(temp, &st) == 0)
        mlrc_remove_tree(temp);
    return ok;
}

/* ---- Clearing ---- */

static int has_prefix(const char *s, const char *prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

/* Whether the temporary folder's maker has ended: nobody holds its lock,
 * or it has none and is older than a few minutes. */
static int abandoned(const char *folder, time_t now)
{
    char lock[MLRC_PATH_SIZE];
    const int fd = !join(lock, folder, ".lock") ? -1 : open(lock, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        struct stat st;
        return lstat(folder, &st) == 0 && st.st_mtime < now - 10 * 60;
    }
    const int free_lock = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free_lock;
}

static void clear_build_folder(const char *build, time_t now)
{
    DIR *dir = opendir(build);
    if (!dir)
        return;
    struct dirent *e;
    while ((e = readdir(dir))) {
        if (e->d_name[0] != '.' || (!strstr(e->d_name, ".tmp-") && !strstr(e->d_name, ".gone-")))
            continue;
        char path[MLRC_PATH_SIZE];
        if (snprintf(path, sizeof path, "%s/%s", build, e->d_name) >= (int)sizeof path)
            continue;
        if (strstr(e->d_name, ".gone-") || abandoned(path, now))
            mlrc_remove_tree(path);
    }
    closedir(dir);
}

void mlrc_clear_stale(const char *cache, const char *current_build, int unused_days, time_t now)
{
    DIR *dir = opendir(cache);
    if (!dir)
        return;
    struct dirent *e;
    while ((e = readdir(dir))) {
        char path[MLRC_PATH_SIZE];
        if (snprintf(path, sizeof path, "%s/%s", cache, e->d_name) >= (int)sizeof path)
            continue;
        if (has_prefix(e->d_name, ".gone-")) {
            mlrc_remove_tree(path);
            continue;
        }
        if (strlen(e->d_name) != 16 || !is_hex(e->d_name, 16))
            continue;
        if (strcmp(e->d_name, current_build) == 0) {
            clear_build_folder(path, now);
            continue;
        }
        char used[MLRC_PATH_SIZE];
        struct stat st;
        if (!join(used, path, ".used"))
            continue;
        if (lstat(used, &st) != 0 && lstat(path, &st) != 0)
            continue;
        if (st.st_mtime >= now - (time_t)unused_days * 24 * 3600)
            continue;
        /* Out of the way under a name no player uses, then removed. */
        char gone[MLRC_PATH_SIZE];
        snprintf(gone, sizeof gone, "%s/.gone-XXXXXX", cache);
        if (mkdtemp(gone) && rename(path, gone) == 0)
            mlrc_remove_tree(gone);
        else
            rmdir(gone);
    }
    closedir(dir);
}

void mlrc_touch_used(const char *build_folder)
{
    char path[MLRC_PATH_SIZE];
    if (!join(path, build_folder, ".used"))
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    futimens(fd, NULL);
    close(fd);
}

/* ---- Where the cache is ---- */

/* The user's own folder under the temporary folder, made private, or 0
 * when what is there is not such a folder. */
static int private_temporary(char *folder, size_t size)
{
    const char *tmp = getenv("TMPDIR");
    if (!tmp || tmp[0] != '/')
        tmp = "/tmp";
    snprintf(folder, size, "%s/menuloom-%u", tmp, (unsigned)getuid());
    if (mkdir(folder, 0700) != 0 && errno != EEXIST)
        return 0;
    struct stat st;
    if (lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
        return 0;
    return 1;
}

int mlrc_cache_candidates(char folders[][MLRC_PATH_SIZE], int max)
{
    int n = 0;
    const char *xdg = getenv("XDG_CACHE_HOME");
    if (n < max && xdg && xdg[0] == '/')
        snprintf(folders[n++], MLRC_PATH_SIZE, "%s/menuloom/runtime", xdg);
    const char *home = getenv("HOME");
    if (n < max && home && home[0] == '/')
        snprintf(folders[n++], MLRC_PATH_SIZE, "%s/.cache/menuloom/runtime", home);
    char own[MLRC_PATH_SIZE - 16];
    if (n < max && private_temporary(own, sizeof own))
        snprintf(folders[n++], MLRC_PATH_SIZE, "%s/runtime", own);
    return n;
}
