/*
 * Unpacks a zstd-compressed ustar archive into a folder piece by piece. mlrc_unpack sets up one
 * untar state and calls run, which reads a piece, digests it, decompresses it and hands the output
 * to untar_feed. That cuts the output into headers, data and padding wherever the pieces happen to
 * split: begin_entry opens a file, take_data writes and digests it, end_file closes it and adds
 * its line to the list. The first failure stays in the state and stops the unpacking, and whether
 * it was a write fault decides the result.
 */
#define _GNU_SOURCE
#include "Unpack.h"

#include "CachePlaces.h"
#include "Common.h"
#include "Digest.h"
#include "PartStamp.h"

#include <zstd.h>

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef struct {
    const char *dest;
    char why[MLRC_WHY_SIZE];
    int failed;
    int write_fault; /* the failure was in writing, not in the archive */
    /* The header being read, or the file being written. */
    unsigned char header[512];
    /* Bytes of the header gathered so far; a header may be split between two pieces, so the count
       outlives a call of untar_feed. */
    size_t header_have;
    int in_file;
    /* -1 while no file is open, so that run can tell at its end whether one is left to close. */
    int fd;
    mlrc_sha256 digest;
    char name[MLRC_PATH_SIZE];
    unsigned long long size;    /* of the current file */
    unsigned long long left;    /* data bytes of the current file still to come */
    unsigned long long padding; /* bytes after them up to the next 512 */
    int ended;                  /* the archive's end was read */
    mlrc_unpacked *files;
} untar;

static void untar_fail(untar *u, const char *format, ...) __attribute__((format(printf, 2, 3)));
/* A failure to write what the archive holds. */
#define write_fail(u, ...) ((u)->failed ? (void)0 : ((u)->write_fault = 1, untar_fail((u), __VA_ARGS__)))
static void untar_fail(untar *u, const char *format, ...)
{
    /* The first failure wins: later ones change neither the message nor, through write_fail, the
       kind of fault. */
    if (u->failed)
        return;
    u->failed = 1;
    va_list args;
    va_start(args, format);
    vsnprintf(u->why, sizeof u->why, format, args);
    va_end(args);
}

static int add_line(mlrc_unpacked *files, const char *line)
{
    const size_t n = strlen(line);
    /* The size leaves out the closing zero, hence the one byte more. With a capacity of 8192 and
       8200 bytes needed, the loop doubles once to 16384. */
    if (files->size + n + 1 > files->capacity) {
        size_t capacity = files->capacity ? files->capacity * 2 : 8192;
        while (capacity < files->size + n + 1)
            capacity *= 2;
        char *bigger = realloc(files->text, capacity);
        /* The old text is still valid and still belongs to the list, so the caller can free it as
           usual. */
        if (!bigger)
            return 0;
        files->text = bigger;
        files->capacity = capacity;
    }
    memcpy(files->text + files->size, line, n);
    files->size += n;
    files->text[files->size] = '\0';
    return 1;
}

void mlrc_free_unpacked(mlrc_unpacked *files)
{
    free(files->text);
    memset(files, 0, sizeof *files);
}

/* Reads a number field of a header: leading spaces, at least one octal digit, then only spaces or
   zero bytes. "0000644" with a zero byte gives 420; a blank field, or one that starts with another
   byte, is refused and leaves the value untouched. */
static int octal(const unsigned char *field, size_t size, unsigned long long *value)
{
    size_t i = 0;
    while (i < size && field[i] == ' ')
        ++i;
    if (i == size || field[i] < '0' || field[i] > '7')
        return 0;
    unsigned long long v = 0;
    for (; i < size && field[i] >= '0' && field[i] <= '7'; ++i) {
        /* Below 2^60, another digit keeps the value under 2^63, so the multiplication cannot
           overflow. */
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

int mlrc_safe_name(const char *name)
{
    if (!name[0] || name[0] == '/')
        return 0;
    /* A newline in a name would split the line that end_file writes for the file. */
    if (strchr(name, '\n') || strchr(name, '\\'))
        return 0;
    const char *p = name;
    for (;;) {
        const char *slash = strchr(p, '/');
        const size_t n = slash ? (size_t)(slash - p) : strlen(p);
        /* An empty component also catches "a//b" and a slash at the end, which is why begin_entry
           strips a folder's closing slashes first. */
        if (n == 0 || (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.'))
            return 0;
        if (!slash)
            break;
        p = slash + 1;
    }
    /* Only whole names at the top of the folder are compared: ".lock" is refused, "sub/.lock" is
       not. */
    if (strcmp(name, MLRC_STAMP) == 0 || strcmp(name, ".lock") == 0 ||
        strncmp(name, MLRC_STAMP ".", strlen(MLRC_STAMP) + 1) == 0)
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
    /* One block of zeros is enough to end the archive; untar_feed takes nothing after it. */
    if (zero) {
        u->ended = 1;
        return;
    }
    unsigned long long stored = 0;
    if (!octal(h + 148, 8, &stored))
        return untar_fail(u, "a header of the archive is damaged");
    unsigned long long sum = 0;
    /* The checksum is taken with its own eight bytes counted as spaces, which adds 8 * 32 = 256
       whatever they hold. */
    for (int i = 0; i < 512; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : h[i];
    if (sum != stored)
        return untar_fail(u, "a header of the archive is damaged (its checksum differs)");
    if (memcmp(h + 257, "ustar", 5) != 0)
        return untar_fail(u, "the archive is not a ustar archive");
    char name[256 + 1 + 100 + 1];
    char prefix[156], base[101];
    /* Neither field has a closing zero when it is full, so both are copied into buffers one byte
       longer. */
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
        if (!mlrc_safe_name(name))
            return untar_fail(u, "the archive names a folder outside its own (\"%s\")", name);
        char path[MLRC_PATH_SIZE];
        if (snprintf(path, sizeof path, "%s/%s", u->dest, name) >= (int)sizeof path || !mlrc_make_folders(path, 0))
            return write_fail(u, "the folder \"%s\" cannot be made (%s)", name, strerror(errno));
        /* A folder has no data, so the next 512 bytes are read as a header whatever size was
           stated. */
        u->padding = 0;
        u->left = 0;
        return;
    }
    if (type != '0' && type != '\0')
        return untar_fail(u, "the archive holds \"%s\", which is a link or a special file", name);
    if (!mlrc_safe_name(name))
        return untar_fail(u, "the archive names a file outside its own (\"%s\")", name);
    if (!make_parents(u, name))
        return write_fail(u, "the folder of \"%s\" cannot be made (%s)", name, strerror(errno));
    char path[MLRC_PATH_SIZE];
    if (snprintf(path, sizeof path, "%s/%s", u->dest, name) >= (int)sizeof path)
        return untar_fail(u, "the name \"%s\" is too long", name);
    /* Of the stored mode only the execute bits count. O_EXCL makes a name that already exists fail
       instead of overwriting the earlier file. */
    u->fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode & 0111) ? 0755 : 0644);
    /* The destination starts out empty, so a name already there came from this archive: a fault of
       the archive, not of writing. */
    if (u->fd < 0 && errno == EEXIST)
        return untar_fail(u, "the archive holds \"%s\" twice, which cannot be written", name);
    if (u->fd < 0)
        return write_fail(u, "\"%s\" cannot be written (%s)", name, strerror(errno));
    snprintf(u->name, sizeof u->name, "%s", name);
    mlrc_sha256_init(&u->digest);
    u->in_file = 1;
    u->size = size;
    u->left = size;
    /* A size of 1000 leaves 488 bytes in its last block and so 24 of padding; the outer remainder
       turns 512 into 0 for sizes such as 1024. */
    u->padding = (512 - size % 512) % 512;
}

static void end_file(untar *u)
{
    u->in_file = 0;
    /* The stamp keeps the file's size, the time it last changed and its
     * digest. */
    struct stat st;
    char hex[MLRC_HEX_DIGEST];
    mlrc_sha256_final_hex(&u->digest, hex);
    const int stated = fstat(u->fd, &st) == 0;
    /* close is called first, so the descriptor is given back even when fstat failed, and it can
       itself report a write that failed late. */
    if (close(u->fd) != 0 || !stated) {
        u->fd = -1;
        return write_fail(u, "\"%s\" cannot be written (%s)", u->name, strerror(errno));
    }
    u->fd = -1;
    char line[MLRC_PATH_SIZE + 160];
    /* The name comes last, so spaces in it do no harm. The nanoseconds are padded to nine digits:
       42 is written as .000000042. */
    snprintf(line, sizeof line, "file %llu %lld.%09ld %s %s\n", u->size, (long long)st.st_ctim.tv_sec,
             (long)st.st_ctim.tv_nsec, hex, u->name);
    if (!add_line(u->files, line))
        return write_fail(u, "there is not enough memory");
    if (++u->files->count == 1)
        mlrc_step("first file written");
}

static int take_data(untar *u, const unsigned char *bytes, size_t n)
{
    mlrc_sha256_update(&u->digest, bytes, n);
    if (!mlrc_write_all(u->fd, bytes, n)) {
        write_fail(u, "\"%s\" cannot be written (%s)", u->name, strerror(errno));
        return 0;
    }
    return 1;
}

/* Takes in the next bytes of the archive. */
static void untar_feed(untar *u, const unsigned char *bytes, size_t n)
{
    while (n > 0 && !u->failed && !u->ended) {
        if (u->in_file && u->left > 0) {
            const size_t take = u->left < n ? (size_t)u->left : n;
            if (!take_data(u, bytes, take))
                return;
            u->left -= take;
            bytes += take;
            n -= take;
            /* With padding still to come the file stays open, and the branch below ends it once
               the padding is skipped. */
            if (u->left == 0 && u->padding == 0)
                end_file(u);
            continue;
        }
        if (u->padding > 0) {
            const size_t take = u->padding < n ? (size_t)u->padding : n;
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
        const size_t take = 512 - u->header_have < n ? 512 - u->header_have : n;
        memcpy(u->header + u->header_have, bytes, take);
        u->header_have += take;
        bytes += take;
        n -= take;
        if (u->header_have == 512) {
            u->header_have = 0;
            begin_entry(u);
            /* An empty file is ended at once, since the loop stops here if its header used up the
               last bytes. */
            if (!u->failed && u->in_file && u->left == 0 && u->padding == 0)
                end_file(u);
        }
    }
}

/* Reads the pack from `fd` to its end, each piece digested as it is read
 * and decompressed into the archive reader, so that the bytes digested are
 * the bytes unpacked. After a fault in the archive the rest is still read
 * for the digest (a pack that is not the one says so rather than how it is
 * damaged); after a fault in writing it is not. */
static void run(untar *u, int fd, size_t limit, mlrc_sha256 *digest, int *read_whole)
{
    *read_whole = 0;
    ZSTD_DCtx *stream = ZSTD_createDCtx();
    const size_t in_size = ZSTD_DStreamInSize(), out_size = ZSTD_DStreamOutSize();
    unsigned char *in = malloc(in_size), *out = malloc(out_size);
    if (!stream || !in || !out) {
        /* Counted as a write fault, so the result is 0 and the pack is not called damaged. */
        write_fail(u, "there is not enough memory");
        goto done;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ZSTD_inBuffer input = {in, 0, 0};
    unsigned long long total = 0, unpacked = 0;
    size_t last = 1;
    int eof = 0;
    for (;;) {
        /* Reads only when the last piece is used up: a small piece can unpack to several full
           output buffers, each taking another round. */
        if (input.pos == input.size && !eof) {
            const ssize_t n = read(fd, in, in_size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                untar_fail(u, "the pack cannot be read (%s)", strerror(errno));
                goto done;
            }
            if (n == 0)
                eof = 1;
            total += (unsigned long long)n;
            /* Checked on each piece, so a pack that never ends is given up soon after the limit;
               exactly the limit is allowed. */
            if (total > limit) {
                untar_fail(u, "the pack is larger than any pack is");
                goto done;
            }
            mlrc_sha256_update(digest, in, (size_t)n);
            input.size = (size_t)n;
            input.pos = 0;
        }
        if (u->failed || u->ended) {
            /* Only read on, for the digest: what follows the archive's end
             * is not unpacked. */
            if (u->write_fault)
                goto done;
            /* Marks the piece as used, or the next round would not read and the loop would never
               end. */
            input.pos = input.size;
            if (eof)
                break;
            continue;
        }
        ZSTD_outBuffer output = {out, out_size, 0};
        last = ZSTD_decompressStream(stream, &output, &input);
        if (ZSTD_isError(last)) {
            untar_fail(u, "the pack is damaged (%s)", ZSTD_getErrorName(last));
            continue;
        }
        unpacked += output.pos;
        /* Comes before untar_feed, so no output beyond the limit is written to disk. */
        if (unpacked > limit) {
            untar_fail(u, "the pack unpacks to more than any part holds");
            continue;
        }
        untar_feed(u, out, output.pos);
        /* All read and nothing more to give. */
        if (eof && input.pos == input.size && output.pos < output.size)
            break;
    }
    *read_whole = 1;
    if (!u->failed && !u->ended) {
        if (last != 0)
            untar_fail(u, "the pack ends before its end (it is cut off)");
        else
            untar_fail(u, "the archive in the pack ends before its end (it is cut off)");
    }
done:
    /* A file is still open here when a fault or the end of the pack came in the middle of it; what
       was written of it stays in the folder. */
    if (u->fd >= 0) {
        close(u->fd);
        u->fd = -1;
    }
    ZSTD_freeDCtx(stream);
    free(in);
    free(out);
}

int mlrc_unpack(int fd, size_t limit, const char *dest, mlrc_unpacked *files, char sha256[MLRC_HEX_DIGEST],
                char *why, size_t why_size)
{
    /* Emptied first, so each return before the pack is read whole leaves no digest to compare. */
    sha256[0] = '\0';
    untar *u = calloc(1, sizeof *u);
    if (!u)
        return mlrc_fail(why, why_size, "there is not enough memory");
    u->dest = dest;
    u->fd = -1;
    /* Lines are added to what the list already holds, so the caller must hand over a zeroed one. */
    u->files = files;
    mlrc_sha256 digest;
    mlrc_sha256_init(&digest);
    int read_whole = 0;
    run(u, fd, limit, &digest, &read_whole);
    if (read_whole)
        mlrc_sha256_final_hex(&digest, sha256);
    const int ok = u->failed ? (u->write_fault ? 0 : -1) : 1;
    if (ok > 0)
        mlrc_step("every file written");
    else
        mlrc_fail(why, why_size, "%s", u->why);
    free(u);
    return ok;
}
