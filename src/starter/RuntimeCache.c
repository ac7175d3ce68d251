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

/* No pack comes near this; a file larger is not read. */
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

/* Reads the pack from the disc, once, and checks it: its digest is the
 * one it must have, and a core pack is of the build its folder is named
 * after. */
static int read_and_check(const mlrc_part_request *r, mlrc_pack_bytes *pack, expected *e, char *why,
                          size_t why_size)
{
    char relative[MLRC_PATH_SIZE];
    if (!mlrc_join(relative, r->packs, e->pack))
        return mlrc_fail(why, why_size, "the pack's name is too long");
    if (!pack->bytes) {
        int outside = 0;
        const int fd = mlrc_open_on_disc(r->disc, relative, &outside, why, why_size);
        if (fd < 0)
            return 0;
        char reason[MLRC_WHY_SIZE];
        const int ok = mlrc_read_pack(fd, kPackLimit, pack, reason, sizeof reason);
        close(fd);
        if (!ok)
            return mlrc_fail(why, why_size, "the pack \"%s\" cannot be read: %s", relative, reason);
        mlrc_step("pack read");
    }
    const char *digits = strrchr(e->pack, '-') + 1;
    if (strncmp(pack->sha256, digits, 16) != 0 || (e->sha256[0] && strcmp(pack->sha256, e->sha256) != 0))
        return mlrc_fail(why, why_size, "the pack \"%s\" does not hold the bytes its name was made from", relative);
    if (strcmp(r->part, "core") == 0) {
        char file[4096 + 1], build[17];
        char reason[MLRC_WHY_SIZE];
        if (!mlrc_first_file(pack->bytes, pack->size, MLRC_BUILD_FILE, file, 4096, reason, sizeof reason) ||
            !mlrc_build_of(pack->sha256, file, build))
            return mlrc_fail(why, why_size, "the pack \"%s\" names no build", relative);
        if (strcmp(build, last_name(r->build_folder)) != 0)
            return mlrc_fail(why, why_size, "the pack \"%s\" is not of the build that packs.list names", relative);
    }
    snprintf(e->sha256, sizeof e->sha256, "%s", pack->sha256);
    return 1;
}

static int make_from(const mlrc_part_request *r, mlrc_pack_bytes *pack, expected *e, const char *target, int how,
                     char *why, size_t why_size);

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
    mlrc_pack_bytes own = {0};
    mlrc_pack_bytes *pack = r->read ? r->read : &own;
    const int result = make_from(r, pack, &e, target, how, why, why_size);
    mlrc_free_pack(&own);
    return result;
}

static int make_from(const mlrc_part_request *r, mlrc_pack_bytes *pack, expected *e, const char *target, int how,
                     char *why, size_t why_size)
{
    /* Nothing of a pack is written before it is known to be the one. */
    if (!read_and_check(r, pack, e, why, why_size))
        return MLRC_DISC_REFUSED;
    if (!mlrc_make_folders(r->build_folder, 0))
        return mlrc_fail(why, why_size, "the folder \"%s\" cannot be made (%s)", r->build_folder, strerror(errno));
    char temp[MLRC_PATH_SIZE];
    snprintf(temp, sizeof temp, "%s/.%s.tmp-XXXXXX", r->build_folder, r->part);
    if (!mkdtemp(temp))
        return mlrc_fail(why, why_size, "nothing can be written in \"%s\" (%s)", r->build_folder, strerror(errno));
    chmod(temp, 0755);
    /* Held while the folder is made: a folder whose lock nobody holds is
     * left over from a start that was killed. */
    char lock[MLRC_PATH_SIZE];
    const int lock_fd = !mlrc_join(lock, temp, ".lock") ? -1 : open(lock, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock_fd >= 0)
        flock(lock_fd, LOCK_EX);
    mlrc_step("temporary folder made");
    mlrc_unpacked files = {0};
    const int unpacked = mlrc_unpack(pack->bytes, pack->size, temp, &files, why, why_size);
    int ok = unpacked > 0 && mlrc_write_stamp(temp, &e->origin, &files, why, why_size);
    mlrc_free_unpacked(&files);
    if (ok) {
        mlrc_step("stamp written");
        unlink(lock);
        ok = 0;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
            if (rename(temp, target) == 0) {
                ok = 1;
                mlrc_step("put in place");
                break;
            }
            if (errno != EEXIST && errno != ENOTEMPTY) {
                mlrc_fail(why, why_size, "the unpacked part cannot be put in place (%s)", strerror(errno));
                break;
            }
            /* Another player was quicker: its part serves. */
            if (mlrc_part_is_whole(target, &e->origin, how)) {
                ok = 1;
                break;
            }
            /* A damaged part goes out of the way first. */
            char gone[MLRC_PATH_SIZE];
            snprintf(gone, sizeof gone, "%s/.%s.gone-XXXXXX", r->build_folder, r->part);
            if (mkdtemp(gone) && rename(target, gone) == 0)
                mlrc_remove_tree(gone);
            else
                rmdir(gone);
        }
        if (!ok && why && !why[0])
            mlrc_fail(why, why_size, "the unpacked part cannot be put in place");
    }
    if (lock_fd >= 0)
        close(lock_fd);
    struct stat st;
    if (lstat(temp, &st) == 0)
        mlrc_remove_tree(temp);
    /* An archive that holds what no part may is the disc's fault. */
    return ok ? MLRC_READY : unpacked < 0 ? MLRC_DISC_REFUSED : MLRC_NOT_MADE;
}
