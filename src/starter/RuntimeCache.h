#ifndef MENULOOM_RUNTIME_CACHE_H
#define MENULOOM_RUNTIME_CACHE_H
/* The player's runtime in the user's cache: the packs a disc carries
 * unpacked into <cache>/<build>/<part>. The starter makes the core part
 * with this code before it starts the player, and the player makes the
 * media and web parts with the same code when a page first needs them.
 *
 * A pack is trusted for its bytes, never its name: it is digested as it
 * is read and unpacked into a temporary folder of the maker's own, which
 * becomes the part only when the pack's digest is the one it must have and
 * is removed otherwise. The folder of a build
 * holds only what that build's own packs unpack to: a build's name is
 * made from the digests of its packs (its core pack and the other two,
 * whose digests the core pack carries in MLRC_BUILD_FILE), so a list that
 * names a build with packs of its own is refused.
 *
 * A part is made in a temporary folder beside its place and put there with
 * one rename, so that two players starting at once, or a start killed
 * half-way, never leave a half part: its stamp (PartStamp.h), written
 * last, keeps each file's size, time and digest. */
#include <stddef.h>
#include <time.h>

#include "CachePlaces.h"
#include "Common.h"
#include "DiscFiles.h"
#include "PacksList.h"
#include "PartStamp.h"
#include "Unpack.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The core part's first file: the digests of the build's media and web
 * packs,
 *
 *   menuloom-build 1
 *   sha256 media <64 hex digits>
 *   sha256 web <64 hex digits>
 *
 * The build's name is the first 16 hex digits of the SHA-256 of the lines
 * "sha256 core <the core pack's digest>" followed by these two. */
#define MLRC_BUILD_FILE "build-packs.sha256"

/* Reads the build file's text: the digests of the media and web packs
 * ("" for one it does not give). */
int mlrc_parse_build_file(const char *text, char media[MLRC_HEX_DIGEST], char web[MLRC_HEX_DIGEST]);
/* The build made of a core pack of digest `core` and the build file's
 * text; false when that is no build file. */
int mlrc_build_of(const char *core, const char *build_file, char build[17]);

/* Reads packs.list in the folder `packs` ("AutoRunRuntime") of the disc.
 * `*refused` is set when the list is a link out of the disc or not a
 * file. */
int mlrc_read_list_on_disc(int disc, const char *packs, mlrc_packs *list, int *refused, char *why, size_t why_size);

/* A part to make ready, and where its pack is. */
typedef struct {
    const char *build_folder; /* <cache>/<build> */
    const char *part;         /* "core", "media" or "web" */
    int disc;                 /* the disc's folder (mlrc_open_disc) */
    const char *packs;        /* the folder of the packs on the disc, relative to it */
    const mlrc_packs *list;   /* what the disc's packs.list names */
} mlrc_part_request;

/* Whether the part is there and whole, made from the pack it must come
 * from (MLRC_QUICK or MLRC_FULL, PartStamp.h). */
int mlrc_part_ready(const mlrc_part_request *request, int how);

enum {
    MLRC_NOT_MADE = 0,    /* it cannot be made in this place; why says why */
    MLRC_READY = 1,       /* the part is there and whole */
    MLRC_DISC_REFUSED = 2 /* the disc's pack or list is not what the build's must be */
};
/* Makes the part from its pack unless it is there and whole (checked as
 * `how` says); the build folder is made when missing. */
int mlrc_make_part(const mlrc_part_request *request, int how, char *why, size_t why_size);

/* Clears what is stale under a cache folder: temporary folders whose maker
 * has ended, and build folders other than `current_build` not used for
 * `unused_days` days. */
void mlrc_clear_stale(const char *cache, const char *current_build, int unused_days, time_t now);

/* Marks a build folder used now (its ".used" stamp's time). */
void mlrc_touch_used(const char *build_folder);

#ifdef __cplusplus
}
#endif

#endif
