/*
 * Opens files beneath an already opened disc folder without letting a link lead the lookup out of
 * it. mlrc_open_disc gives the folder descriptor against which mlrc_open_on_disc resolves names.
 * The kernel's openat2 keeps the lookup inside, and open_following_none walks the path by hand
 * where that call is refused. Both ways end in the same check that the result is a plain file.
 */
#define _GNU_SOURCE
#include "DiscFiles.h"

#include "Common.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

int mlrc_open_disc(const char *folder, char *why, size_t why_size)
{
    const int fd = open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        mlrc_fail(why, why_size, "the disc's folder \"%s\" cannot be opened (%s)", folder, strerror(errno));
    return fd;
}

/* Without openat2: each folder on the way and the file itself opened
 * without following a link. */
static int open_following_none(int disc, const char *relative, int flags)
{
    char path[MLRC_PATH_SIZE];
    if (snprintf(path, sizeof path, "%s", relative) >= (int)sizeof path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    /* The loop closes each folder once the next is open, so it starts from a duplicate and leaves
       the caller's descriptor alone. For "AutoRunRuntime/packs.list" it opens "AutoRunRuntime" and
       stops with `p` at "packs.list". */
    int dir = dup(disc);
    char *p = path;
    for (char *slash; dir >= 0 && (slash = strchr(p, '/')); p = slash + 1) {
        *slash = '\0';
        const int next = openat(dir, p, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int e = errno;
        close(dir);
        dir = next;
        /* A link in the way: O_NOFOLLOW with O_PATH opens the link itself,
         * which is no folder. */
        if (dir < 0 && e == ENOTDIR)
            errno = ELOOP;
        else
            errno = e;
    }
    if (dir < 0)
        return -1;
    const int fd = openat(dir, p, flags | O_NOFOLLOW);
    const int e = errno;
    close(dir);
    errno = e;
    return fd;
}

int mlrc_open_on_disc(int disc, const char *relative, int *outside, char *why, size_t why_size)
{
    *outside = 0;
    /* O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; it is cleared below
       once the file is known to be plain. */
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    struct open_how how;
    memset(&how, 0, sizeof how);
    how.flags = (unsigned long long)flags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = (int)syscall(SYS_openat2, disc, relative, &how, sizeof how);
    int followed_none = 0;
    /* ENOSYS comes from a kernel without openat2, EPERM commonly from a system call filter, E2BIG
       from a kernel that does not know this size of the structure. */
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) {
        followed_none = 1;
        fd = open_following_none(disc, relative, flags);
    }
    if (fd < 0) {
        const int e = errno;
        if (e == EXDEV || (e == ELOOP && !followed_none)) {
            *outside = 1;
            return mlrc_fail(why, why_size, "\"%s\" is a link that leads out of the disc", relative) - 1;
        }
        if (e == ELOOP) {
            *outside = 1;
            return mlrc_fail(why, why_size, "\"%s\" is a link, which is not followed", relative) - 1;
        }
        return mlrc_fail(why, why_size, "\"%s\" cannot be read (%s)", relative, strerror(e)) - 1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *outside = 1;
        return mlrc_fail(why, why_size, "\"%s\" is not a file", relative) - 1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
