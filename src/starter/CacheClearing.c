/*
 * Goes once through a cache folder: set-aside ".gone-" folders are removed at once, the current
 * build is only searched for leftovers, and other builds go when unused for too long.
 * mlrc_touch_used() renews the time this age is counted from. Failures are passed over without a
 * report, so what could not be removed stays for a later call.
 */
#define _GNU_SOURCE
#include "RuntimeCache.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static int has_prefix(const char *s, const char *prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

/* Whether the temporary folder's maker has ended: nobody holds its lock,
 * or it has none and is older than a few minutes. */
static int abandoned(const char *folder, time_t now)
{
    char lock[MLRC_PATH_SIZE];
    const int fd = !mlrc_join(lock, folder, ".lock") ? -1 : open(lock, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        struct stat st;
        return lstat(folder, &st) == 0 && st.st_mtime < now - 10 * 60;
    }
    /* Taken without waiting, just to learn whether it is free; closing the descriptor gives it up
       again. */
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
        /* A ".gone-" folder was already given up, so no lock is asked about. */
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
        /* Only names of exactly 16 lowercase hex digits count as builds; other entries are left
           alone. */
        if (strlen(e->d_name) != 16 || !mlrc_is_hex(e->d_name, 16))
            continue;
        if (strcmp(e->d_name, current_build) == 0) {
            clear_build_folder(path, now);
            continue;
        }
        char used[MLRC_PATH_SIZE];
        struct stat st;
        if (!mlrc_join(used, path, ".used"))
            continue;
        /* Without a ".used" file the folder's own time stands in for it. */
        if (lstat(used, &st) != 0 && lstat(path, &st) != 0)
            continue;
        /* With 30 unused days the limit is 2,592,000 seconds before `now`; a time exactly on it
           still keeps the folder. */
        if (st.st_mtime >= now - (time_t)unused_days * 24 * 3600)
            continue;
        /* Out of the way under a name no player uses, then removed. */
        char gone[MLRC_PATH_SIZE];
        /* mkdtemp() makes an empty folder, which rename() may replace with the build folder in one
           step. If the rename fails, the empty folder is taken away again. */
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
    if (!mlrc_join(path, build_folder, ".used"))
        return;
    const int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    /* Opening an existing file does not change its time, so it is set to the present here. */
    futimens(fd, NULL);
    close(fd);
}
