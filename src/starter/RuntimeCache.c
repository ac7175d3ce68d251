#define _GNU_SOURCE
#include "RuntimeCache.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/* No pack, and no part, comes near this: a pack larger, or one that
 * unpacks to more, is refused. */
static const size_t kPackLimit = (size_t)1 << 30;

int mlrc_parse_build_file(const char *text, char media[MLRC_HEX_DIGEST], char web[MLRC_HEX_DIGEST])
{
    media[0] = web[0] = '\0';
    const char *p = text;
    if (strncmp(p, "menuloom-build 1\n", 17) != 0)
        return 0;
    p += 17;
    while (*p) {
        const char *end = strchr(p, '\n');
        if (!end)
            return 0;
        char *slot = strncmp(p, "sha256 media ", 13) == 0 ? media : strncmp(p, "sha256 web ", 11) == 0 ? web : NULL;
        const char *hex = slot == media ? p + 13 : p + 11;
        if (!slot || slot[0] || end - hex != 64 || !mlrc_is_hex(hex, 64))
            return 0;
        memcpy(slot, hex, 64);
        slot[64] = '\0';
        p = end + 1;
    }
    return 1;
}

int mlrc_build_of(const char *core, const char *build_file, char build[17])
{
    char media[MLRC_HEX_DIGEST], web[MLRC_HEX_DIGEST];
    if (!mlrc_parse_build_file(build_file, media, web))
        return 0;
    char text[3 * 96];
    int n = snprintf(text, sizeof text, "sha256 core %s\n", core);
    if (media[0])
        n += snprintf(text + n, sizeof text - (size_t)n, "sha256 media %s\n", media);
    if (web[0])
        n += snprintf(text + n, sizeof text - (size_t)n, "sha256 web %s\n", web);
    char hex[MLRC_HEX_DIGEST];
    mlrc_sha256_hex(text, (size_t)n, hex);
    memcpy(build, hex, 16);
    build[16] = '\0';
    return 1;
}

int mlrc_read_list_on_disc(int disc, const char *packs, mlrc_packs *list, int *refused, char *why, size_t why_size)
{
    memset(list, 0, sizeof *list);
    char relative[MLRC_PATH_SIZE];
    if (!mlrc_join(relative, packs, "packs.list"))
        return mlrc_fail(why, why_size, "the name of the list of the player's packs is too long");
    const int fd = mlrc_open_on_disc(disc, relative, refused, why, why_size);
    if (fd < 0)
        return 0;
    size_t size = 0;
    char *text = mlrc_read_small(fd, 4096, &size);
    const int e = errno;
    close(fd);
    if (!text)
        return mlrc_fail(why, why_size, "the list of the player's packs \"%s\" cannot be read (%s)", relative,
                         strerror(e));
    const int ok = mlrc_parse_packs_list(text, size, list, NULL, 0);
    free(text);
    if (!ok)
        return mlrc_fail(why, why_size, "the list of the player's packs \"%s\" is damaged", relative);
    return 1;
}

/* The last component of a path. */
static const char *last_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* What the part must be made from: the pack the list names and the digest
 * it must have. The core pack is held to the list's digest (or its name's
 * digits, for a list that gives none) and, once read, to the build; the
 * media and web packs to the digests the build's core part gives them. */
typedef struct {
    char pack[MLRC_PACK_NAME_SIZE];
    char sha256[MLRC_HEX_DIGEST];
    mlrc_origin origin;
} expected;

static int expect(const mlrc_part_request *r, expected *e, int *refused, char *why, size_t why_size)
{
    memset(e, 0, sizeof *e);
    *refused = 0;
    const char *pack = mlrc_pack_of(r->list, r->part);
    if (!pack)
        return mlrc_fail(why, why_size, "the disc carries no %s part of the player", r->part);
    snprintf(e->pack, sizeof e->pack, "%s", pack);
    const char *listed = mlrc_digest_of(r->list, r->part);
    if (strcmp(r->part, "core") != 0) {
        char path[MLRC_PATH_SIZE];
        const int fd = mlrc_join(path, r->build_folder, "core/" MLRC_BUILD_FILE)
                           ? open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                           : -1;
        size_t size = 0;
        char *text = fd >= 0 ? mlrc_read_small(fd, 4096, &size) : NULL;
        if (fd >= 0)
            close(fd);
        char media[MLRC_HEX_DIGEST], web[MLRC_HEX_DIGEST];
        const int read = text && mlrc_parse_build_file(text, media, web);
        free(text);
        const char *digest = strcmp(r->part, "media") == 0 ? media : web;
        if (!read || !digest[0])
            return mlrc_fail(why, why_size, "the player's core files name no %s pack", r->part);
        snprintf(e->sha256, sizeof e->sha256, "%s", digest);
        if ((listed && strcmp(listed, e->sha256) != 0) || strncmp(strrchr(pack, '-') + 1, e->sha256, 16) != 0) {
            *refused = 1;
            return mlrc_fail(why, why_size, "the pack \"%s\" the disc names is not of the player's build", pack);
        }
    } else if (listed) {
        snprintf(e->sha256, sizeof e->sha256, "%s", listed);
    }
    e->origin.pack = e->pack;
    e->origin.sha256 = e->sha256;
    e->origin.build = last_name(r->build_folder);
    return 1;
}

int mlrc_part_ready(const mlrc_part_request *r, int how)
{
    expected e;
    int refused = 0;
    char target[MLRC_PATH_SIZE];
    return expect(r, &e, &refused, NULL, 0) && mlrc_join(target, r->build_folder, r->part) &&
           mlrc_part_is_whole(target, &e.origin, how);
}

/* Whether the pack of digest `sha256` is the one the part must be made
 * from: its digest is the one its name and the list give, and a core pack
 * (unpacked into `unpacked`) is of the build its folder is named after. */
static int check_pack(const mlrc_part_request *r, const expected *e, const char *sha256, const char *unpacked,
                      const char *relative, char *why, size_t why_size)
{
    const char *digits = strrchr(e->pack, '-') + 1;
    if (strncmp(sha256, digits, 16) != 0 || (e->sha256[0] && strcmp(sha256, e->sha256) != 0))
        return mlrc_fail(why, why_size, "the pack \"%s\" does not hold the bytes its name was made from", relative);
    if (strcmp(r->part, "core") == 0) {
        char path[MLRC_PATH_SIZE], build[17];
        const int fd = mlrc_join(path, unpacked, MLRC_BUILD_FILE) ? open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
        size_t size = 0;
        char *text = fd >= 0 ? mlrc_read_small(fd, 4096, &size) : NULL;
        if (fd >= 0)
            close(fd);
        const int named = text && mlrc_build_of(sha256, text, build);
        free(text);
        if (!named)
            return mlrc_fail(why, why_size, "the pack \"%s\" names no build", relative);
        if (strcmp(build, last_name(r->build_folder)) != 0)
            return mlrc_fail(why, why_size, "the pack \"%s\" is not of the build that packs.list names", relative);
    }
    return 1;
}

static int make_from(const mlrc_part_request *r, expected *e, const char *target, int how, char *why,
                     size_t why_size);

int mlrc_make_part(const mlrc_part_request *r, int how, char *why, size_t why_size)
{
    if (why && why_size)
        why[0] = '\0';
    expected e;
    int refused = 0;
    if (!expect(r, &e, &refused, why, why_size))
        return refused ? MLRC_DISC_REFUSED : MLRC_NOT_MADE;
    char target[MLRC_PATH_SIZE];
    if (!mlrc_join(target, r->build_folder, r->part))
        return mlrc_fail(why, why_size, "the cache folder's name is too long");
    if (mlrc_part_is_whole(target, &e.origin, how))
        return MLRC_READY;
    struct stat st;
    const int build_was_there = lstat(r->build_folder, &st) == 0;
    const int made = make_from(r, &e, target, how, why, why_size);
    /* A refused pack leaves nothing, not even the folder of the build its
     * list named. */
    if (made == MLRC_DISC_REFUSED && !build_was_there)
        rmdir(r->build_folder);
    return made;
}

/* Puts the unpacked part `temp` in place as `target`. */
static int put_in_place(const mlrc_part_request *r, const expected *e, const char *temp, const char *target,
                        int how, char *why, size_t why_size)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (rename(temp, target) == 0) {
            mlrc_step("put in place");
            return 1;
        }
        if (errno != EEXIST && errno != ENOTEMPTY)
            return mlrc_fail(why, why_size, "the unpacked part cannot be put in place (%s)", strerror(errno));
        /* Another player was quicker: its part serves. */
        if (mlrc_part_is_whole(target, &e->origin, how))
            return 1;
        /* A damaged part goes out of the way first. */
        char gone[MLRC_PATH_SIZE];
        snprintf(gone, sizeof gone, "%s/.%s.gone-XXXXXX", r->build_folder, r->part);
        if (mkdtemp(gone) && rename(target, gone) == 0)
            mlrc_remove_tree(gone);
        else
            rmdir(gone);
    }
    return mlrc_fail(why, why_size, "the unpacked part cannot be put in place");
}

/* The pack is unpacked into a temporary folder of this maker's own, which
 * no one takes for a part, digested as it is read; the folder becomes the
 * part only when the pack proved to be the one, and goes otherwise. */
static int make_from(const mlrc_part_request *r, expected *e, const char *target, int how, char *why,
                     size_t why_size)
{
    char relative[MLRC_PATH_SIZE];
    if (!mlrc_join(relative, r->packs, e->pack)) {
        mlrc_fail(why, why_size, "the pack's name is too long");
        return MLRC_DISC_REFUSED;
    }
    int outside = 0;
    const int pack = mlrc_open_on_disc(r->disc, relative, &outside, why, why_size);
    if (pack < 0)
        return MLRC_DISC_REFUSED;
    if (!mlrc_make_folders(r->build_folder, 0)) {
        close(pack);
        return mlrc_fail(why, why_size, "the folder \"%s\" cannot be made (%s)", r->build_folder, strerror(errno));
    }
    char temp[MLRC_PATH_SIZE];
    snprintf(temp, sizeof temp, "%s/.%s.tmp-XXXXXX", r->build_folder, r->part);
    if (!mkdtemp(temp)) {
        close(pack);
        return mlrc_fail(why, why_size, "nothing can be written in \"%s\" (%s)", r->build_folder, strerror(errno));
    }
    chmod(temp, 0755);
    /* Held while the folder is made: a folder whose lock nobody holds is
     * left over from a start that was killed. */
    char lock[MLRC_PATH_SIZE];
    const int lock_fd = !mlrc_join(lock, temp, ".lock") ? -1 : open(lock, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock_fd >= 0)
        flock(lock_fd, LOCK_EX);
    mlrc_step("temporary folder made");
    mlrc_unpacked files = {0};
    char sha256[MLRC_HEX_DIGEST], reason[MLRC_WHY_SIZE];
    const int unpacked = mlrc_unpack(pack, kPackLimit, temp, &files, sha256, reason, sizeof reason);
    close(pack);
    int result = MLRC_NOT_MADE;
    if (sha256[0] && !check_pack(r, e, sha256, temp, relative, why, why_size)) {
        /* Not the pack, whatever else is wrong with it. */
        result = MLRC_DISC_REFUSED;
    } else if (unpacked < 0) {
        mlrc_fail(why, why_size, "the pack \"%s\" cannot be unpacked: %s", relative, reason);
        result = MLRC_DISC_REFUSED;
    } else if (unpacked == 0) {
        mlrc_fail(why, why_size, "%s", reason);
    } else {
        mlrc_step("pack checked");
        snprintf(e->sha256, sizeof e->sha256, "%s", sha256);
        if (mlrc_write_stamp(temp, &e->origin, &files, why, why_size)) {
            mlrc_step("stamp written");
            unlink(lock);
            if (put_in_place(r, e, temp, target, how, why, why_size))
                result = MLRC_READY;
        }
    }
    mlrc_free_unpacked(&files);
    if (lock_fd >= 0)
        close(lock_fd);
    struct stat st;
    if (lstat(temp, &st) == 0)
        mlrc_remove_tree(temp);
    return result;
}
