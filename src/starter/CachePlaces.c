/*
 * Builds the candidate cache paths from the environment, tests them, and makes the folders of a
 * chosen one. A non-empty `own` marks the place under the temporary folder and turns on the
 * ownership test, both when a place is looked at and when it is made. The folder helpers at the
 * end make and remove whole paths.
 */
#define _GNU_SOURCE
#include "CachePlaces.h"

#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

int mlrc_cache_places(mlrc_place *places, int max)
{
    int n = 0;
    const char *xdg = getenv("XDG_CACHE_HOME");
    /* A relative path is ignored. A path that is too long leaves `n` as it is, so the next
       candidate reuses the entry. */
    if (n < max && xdg && xdg[0] == '/') {
        memset(&places[n], 0, sizeof places[n]);
        if (snprintf(places[n].folder, MLRC_PATH_SIZE, "%s/menuloom/runtime", xdg) < MLRC_PATH_SIZE)
            ++n;
    }
    const char *home = getenv("HOME");
    if (n < max && home && home[0] == '/') {
        memset(&places[n], 0, sizeof places[n]);
        if (snprintf(places[n].folder, MLRC_PATH_SIZE, "%s/.cache/menuloom/runtime", home) < MLRC_PATH_SIZE)
            ++n;
    }
    const char *tmp = getenv("TMPDIR");
    if (!tmp || tmp[0] != '/')
        tmp = "/tmp";
    if (n < max) {
        memset(&places[n], 0, sizeof places[n]);
        if (snprintf(places[n].own, sizeof places[n].own, "%s/menuloom-%u", tmp, (unsigned)getuid()) <
            (int)sizeof places[n].own) {
            /* This fits without a check: `own` holds at most 4079 characters, and "/runtime" with
               its NUL adds 9, within 4096. */
            snprintf(places[n].folder, MLRC_PATH_SIZE, "%s/runtime", places[n].own);
            ++n;
        }
    }
    return n;
}

int mlrc_place_is_own(const mlrc_place *place)
{
    if (!place->own[0])
        return 1;
    struct stat st;
    /* lstat() does not follow a link, so a link in the folder's place fails the test. Mode 0700
       passes, 0750 does not. */
    return lstat(place->own, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 077);
}

int mlrc_place_runs_programs(const mlrc_place *place)
{
    char path[MLRC_PATH_SIZE];
    snprintf(path, sizeof path, "%s", place->folder);
    /* Climbs until something exists: for "/a/b/c" with only "/a" there, it asks "/a/b/c", "/a/b",
       then "/a". Where no answer can be had, the place counts as able to run programs. */
    for (;;) {
        struct statvfs vfs;
        if (statvfs(path, &vfs) == 0)
            return !(vfs.f_flag & ST_NOEXEC);
        if (errno != ENOENT && errno != ENOTDIR)
            return 1;
        char *slash = strrchr(path, '/');
        if (!slash)
            return 1;
        /* Cutting at the first slash would leave an empty path, so "/" itself is asked and the
           climb ends. */
        if (slash == path) {
            path[1] = '\0';
            if (statvfs(path, &vfs) == 0)
                return !(vfs.f_flag & ST_NOEXEC);
            return 1;
        }
        *slash = '\0';
    }
}

int mlrc_make_place(const mlrc_place *place, char *why, size_t why_size)
{
    if (place->own[0]) {
        if (mkdir(place->own, 0700) != 0 && errno != EEXIST)
            return mlrc_fail(why, why_size, "the folder \"%s\" cannot be made (%s)", place->own, strerror(errno));
        /* Tested after mkdir(), since EEXIST is accepted above and the existing folder may be
           another user's. */
        if (!mlrc_place_is_own(place))
            return mlrc_fail(why, why_size, "\"%s\" is not a folder of this user's own", place->own);
    }
    if (!mlrc_make_folders(place->folder, 0))
        return mlrc_fail(why, why_size, "the folder \"%s\" cannot be made (%s)", place->folder, strerror(errno));
    return 1;
}

int mlrc_make_folders(const char *path, int private_last)
{
    char buffer[MLRC_PATH_SIZE];
    if (snprintf(buffer, sizeof buffer, "%s", path) >= (int)sizeof buffer)
        return 0;
    /* Starts behind the first character, so that a leading "/" is not cut to an empty name. */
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
    /* EEXIST is also given for a plain file, so the result is looked at once more. */
    struct stat st;
    return stat(buffer, &st) == 0 && S_ISDIR(st.st_mode);
}

static int remove_one(const char *path, const struct stat *st, int flag, struct FTW *ftw)
{
    (void)st;
    (void)flag;
    (void)ftw;
    /* A failed removal is ignored, as any result but 0 would end the walk. */
    remove(path);
    return 0;
}

void mlrc_remove_tree(const char *path)
{
    /* FTW_DEPTH brings a folder's contents before the folder, which is then empty when its turn
       comes. */
    nftw(path, remove_one, 16, FTW_DEPTH | FTW_PHYS);
}
