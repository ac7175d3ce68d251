/*
 * Small helpers on the C library alone: failure is a 0 or NULL result, and the two descriptor
 * loops carry on after EINTR and partial transfers.
 */
#include "Common.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static mlrc_step_hook g_step_hook;

void mlrc_set_step_hook(mlrc_step_hook hook)
{
    g_step_hook = hook;
}

void mlrc_step(const char *name)
{
    if (g_step_hook)
        g_step_hook(name);
}

int mlrc_fail(char *why, size_t why_size, const char *format, ...)
{
    if (why && why_size) {
        va_list args;
        va_start(args, format);
        vsnprintf(why, why_size, format, args);
        va_end(args);
    }
    return 0;
}

int mlrc_join(char *out, const char *a, const char *b)
{
    /* The result leaves out the NUL, so 4095 characters fit and 4096 do not. */
    return snprintf(out, MLRC_PATH_SIZE, "%s/%s", a, b) < MLRC_PATH_SIZE;
}

char *mlrc_read_small(int fd, size_t limit, size_t *size)
{
    char *text = malloc(limit + 1);
    if (!text) {
        errno = ENOMEM;
        return NULL;
    }
    size_t have = 0;
    while (have < limit) {
        const ssize_t n = read(fd, text + have, limit - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            /* Kept aside because free() may change errno. */
            const int e = errno;
            free(text);
            errno = e;
            return NULL;
        }
        if (n == 0)
            break;
        have += (size_t)n;
    }
    /* A full buffer may be the whole file or the start of a longer one; one more byte tells. With
       a limit of 10, a file of 10 bytes passes and one of 11 gives EFBIG. */
    if (have == limit) {
        char extra;
        if (read(fd, &extra, 1) > 0) {
            free(text);
            errno = EFBIG;
            return NULL;
        }
    }
    text[have] = '\0';
    *size = have;
    return text;
}

int mlrc_write_all(int fd, const void *bytes, size_t n)
{
    const char *p = bytes;
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return 0;
        p += w;
        n -= (size_t)w;
    }
    return 1;
}
