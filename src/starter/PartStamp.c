/*
 * Records what a part folder held when it was made and later tells whether it still does.
 * mlrc_write_stamp joins the pack's identity, the lines of the unpacked files and a closing "end".
 * mlrc_part_is_whole reads them back in that order, has file_is_whole compare each listed file
 * with the folder, and gathers a fresh copy of the text, which replaces the stamp when a change
 * time alone differed. Both write through write_stamp_text, which gives the stamp its own name
 * only after the text is written and the file closed.
 */
#define _GNU_SOURCE
#include "PartStamp.h"

#include "Common.h"
#include "Digest.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* A stamp lists a few hundred files; anything far longer is not one. */
enum { kStampLimit = 4 << 20 };

/* The digest of the file at `path`, read without following a link, when
 * it holds `size` bytes. */
static int digest_of_file(const char *path, unsigned long long size, char hex[MLRC_HEX_DIGEST])
{
    /* O_NOFOLLOW also refuses a link put in the file's place after the caller's lstat. */
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    enum { kBuffer = 1 << 20 };
    unsigned char *buffer = malloc(kBuffer);
    if (!buffer) {
        close(fd);
        return 0;
    }
    mlrc_sha256 s;
    mlrc_sha256_init(&s);
    unsigned long long have = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, kBuffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            free(buffer);
            /* The length is counted from the bytes read, so a file that grew or shrank since its
               size was taken is refused too. */
            if (n < 0 || have != size)
                return 0;
            break;
        }
        mlrc_sha256_update(&s, buffer, (size_t)n);
        have += (unsigned long long)n;
    }
    mlrc_sha256_final_hex(&s, hex);
    return 1;
}

/* Adds `n` bytes and keeps the text ended by a NUL, which `size` does not count. On failure the
   old buffer is still the caller's to free. */
static int append(char **text, size_t *size, size_t *capacity, const char *line, size_t n)
{
    if (*size + n + 1 > *capacity) {
        /* Doubling keeps the copying rare. From an empty buffer, 40000 bytes take 16384 to 32768
           and then to 65536. */
        size_t bigger = *capacity ? *capacity * 2 : 16384;
        while (bigger < *size + n + 1)
            bigger *= 2;
        char *p = realloc(*text, bigger);
        if (!p)
            return 0;
        *text = p;
        *capacity = bigger;
    }
    memcpy(*text + *size, line, n);
    *size += n;
    (*text)[*size] = '\0';
    return 1;
}

static int write_stamp_text(const char *folder, const char *text, size_t size, char *why, size_t why_size)
{
    char path[MLRC_PATH_SIZE], temp[MLRC_PATH_SIZE];
    /* The temporary file lies in the same folder, so the rename stays within one file system and
       replaces an older stamp in one step. */
    if (!mlrc_join(path, folder, MLRC_STAMP) || snprintf(temp, sizeof temp, "%s.part", path) >= (int)sizeof temp)
        return mlrc_fail(why, why_size, "the folder's name is too long");
    /* O_TRUNC clears what an interrupted write may have left under the temporary name. */
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    int ok = fd >= 0 && mlrc_write_all(fd, text, size);
    /* Some file systems report a failed write only at close, so that counts as a failure too. */
    if (fd >= 0 && close(fd) != 0)
        ok = 0;
    if (!ok || rename(temp, path) != 0) {
        /* errno is kept before unlink can change it. */
        const int e = errno;
        unlink(temp);
        return mlrc_fail(why, why_size, "the list of the unpacked files cannot be written (%s)", strerror(e));
    }
    return 1;
}

int mlrc_write_stamp(const char *folder, const mlrc_origin *origin, const mlrc_unpacked *files, char *why,
                     size_t why_size)
{
    char head[512];
    /* The order of these lines is the order in which mlrc_part_is_whole expects them by number;
       change both together. */
    const int n = snprintf(head, sizeof head, "menuloom-part 2\npack %s\nsha256 %s\nbuild %s\n", origin->pack,
                           origin->sha256, origin->build);
    char *text = NULL;
    size_t size = 0, capacity = 0;
    /* The chain stops at the first failure, and `text` then still holds whatever was allocated, or
       NULL, for the free below. */
    const int made = n > 0 && n < (int)sizeof head && append(&text, &size, &capacity, head, (size_t)n) &&
                     append(&text, &size, &capacity, files->text ? files->text : "", files->size) &&
                     append(&text, &size, &capacity, "end\n", 4);
    const int ok = made ? write_stamp_text(folder, text, size, why, why_size)
                        : mlrc_fail(why, why_size, "there is not enough memory");
    free(text);
    return ok;
}

/* One "file" line: whether the file is there as written. A file whose
 * change time differs but whose bytes are the same is whole too; its line
 * with the new time goes into `line_out`, and `*changed` is set. */
static int file_is_whole(const char *folder, char *line, int how, char *line_out, size_t out_size, int *changed)
{
    unsigned long long size = 0;
    long long seconds = 0;
    long nanoseconds = 0;
    int name_at = 0;
    char hex[MLRC_HEX_DIGEST];
    /* sscanf does not count %n, hence the 4. It gives the place where the name begins, so a name
       with spaces inside is taken whole. */
    if (sscanf(line, "file %llu %lld.%ld %64[0-9a-f] %n", &size, &seconds, &nanoseconds, hex, &name_at) != 4 ||
        name_at == 0 || strlen(hex) != 64)
        return 0;
    const char *name = line + name_at;
    char path[MLRC_PATH_SIZE];
    struct stat st;
    /* The name is checked before it is joined to the folder. lstat does not follow a link, so a
       link where the file should be is not S_ISREG and fails. */
    if (!mlrc_safe_name(name) || !mlrc_join(path, folder, name) || lstat(path, &st) != 0 || !S_ISREG(st.st_mode) ||
        (unsigned long long)st.st_size != size)
        return 0;
    const int same_time = st.st_ctim.tv_sec == seconds && st.st_ctim.tv_nsec == nanoseconds;
    snprintf(line_out, out_size, "%s\n", line);
    /* The kernel sets the change time itself when a file's bytes or its attributes change, so an
       equal time and size are enough for the quick look. A mere chmod changes it as well, which is
       why a different time leads to the digest and not straight to a refusal. */
    if (same_time && how == MLRC_QUICK)
        return 1;
    char now[MLRC_HEX_DIGEST];
    if (!digest_of_file(path, size, now) || strcmp(now, hex) != 0)
        return 0;
    if (!same_time) {
        /* The nanoseconds are padded to nine digits: 5 is written as ".000000005", which %ld reads
           back as 5. */
        snprintf(line_out, out_size, "file %llu %lld.%09ld %s %s\n", size, (long long)st.st_ctim.tv_sec,
                 (long)st.st_ctim.tv_nsec, hex, name);
        *changed = 1;
    }
    return 1;
}

int mlrc_part_is_whole(const char *folder, const mlrc_origin *origin, int how)
{
    char path[MLRC_PATH_SIZE];
    if (!mlrc_join(path, folder, MLRC_STAMP))
        return 0;
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t size = 0;
    char *text = mlrc_read_small(fd, kStampLimit, &size);
    close(fd);
    if (!text)
        return 0;
    /* The stamp again, for a file whose time changed. */
    char *again = NULL;
    size_t again_size = 0, again_capacity = 0;
    int whole = 0, changed = 0, number = 0, ok = 1, kept = 1;
    char *line = text;
    /* `ok` at 0 ends the loop both at a mismatch and at "end"; only `whole` tells them apart. A
       stamp cut short before its "end" line therefore never counts as whole. */
    while (ok && line < text + size) {
        char *end = memchr(line, '\n', (size_t)(text + size - line));
        if (!end)
            break;
        *end = '\0';
        char out[MLRC_PATH_SIZE + 256];
        /* The line is copied as it stands; file_is_whole puts its own version here when the change
           time must be renewed. */
        snprintf(out, sizeof out, "%s\n", line);
        switch (number++) {
        case 0:
            ok = strcmp(line, "menuloom-part 2") == 0;
            break;
        case 1:
            ok = strncmp(line, "pack ", 5) == 0 && strcmp(line + 5, origin->pack) == 0;
            break;
        case 2: {
            /* Without a full digest the stamp is held to the pack's name: for
               "core-0123456789abcdef.pack" the digest must begin with the 16 digits after the last
               dash. */
            const char *digits = strrchr(origin->pack, '-');
            ok = strncmp(line, "sha256 ", 7) == 0 && strlen(line + 7) == 64 && mlrc_is_hex(line + 7, 64) &&
                 (origin->sha256 && origin->sha256[0] ? strcmp(line + 7, origin->sha256) == 0
                                                       : digits && strncmp(line + 7, digits + 1, 16) == 0);
            break;
        }
        case 3:
            ok = strncmp(line, "build ", 6) == 0 && strcmp(line + 6, origin->build) == 0;
            break;
        default:
            if (strcmp(line, "end") == 0) {
                whole = 1;
                /* This also keeps "end" out of the copy, to which it is added after the loop. */
                ok = 0;
                break;
            }
            ok = file_is_whole(folder, line, how, out, sizeof out, &changed);
        }
        /* Running out of memory here only gives up the renewed stamp; the files are still checked
           to the end. */
        if (ok && kept && !append(&again, &again_size, &again_capacity, out, strlen(out)))
            kept = 0;
        line = end + 1;
    }
    /* The result is not looked at: if the renewal fails, the part is still whole, and the next
       check merely computes those digests again. */
    if (whole && changed && kept && append(&again, &again_size, &again_capacity, "end\n", 4))
        write_stamp_text(folder, again, again_size, NULL, 0);
    free(again);
    free(text);
    return whole;
}
