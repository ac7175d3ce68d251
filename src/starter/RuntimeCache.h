#ifndef MENULOOM_RUNTIME_CACHE_H
#define MENULOOM_RUNTIME_CACHE_H
/* The player's runtime in the user's cache: the packs a disc carries
 * (zstd-compressed ustar archives, named in "packs.list") unpacked into
 * <cache>/<build>/<part>. The starter makes the core part with this code
 * before it starts the player, and the player makes the media and web
 * parts with the same code when a page first needs them.
 *
 * A part is made in a temporary folder beside its place and put there with
 * one rename, so that two players starting at once, or a start killed
 * half-way, never leave a half part: the stamp that lists its files with
 * their sizes is written last, and a part is used only when every file it
 * lists is there with its size. The archive may hold only regular files
 * and folders, under names that stay inside the part.
 *
 * Plain C and the C library only (and libzstd), so that the starter links
 * nothing else. Every function that can fail returns 0 and writes why in
 * `why` (a whole sentence's end: "the file ... is missing"). */
#include <stddef.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { MLRC_WHY_SIZE = 1024 };

/* The name of the stamp file in each part folder. */
#define MLRC_STAMP ".menuloom-part"

/* What packs.list names: the build and each part's pack ("" when the disc
 * does not carry the part). Every name has been checked: a build of 16 hex
 * digits, packs "<part>-<16 hex digits>.pack". */
typedef struct {
    char build[17];
    char core[64];
    char media[64];
    char web[64];
} mlrc_packs;

int mlrc_read_packs_list(const char *path, mlrc_packs *packs, char *why, size_t why_size);

/* The pack named for `part` ("core", "media" or "web"), or NULL. */
const char *mlrc_pack_of(const mlrc_packs *packs, const char *part);

/* Whether `folder` is a whole part made from the pack `pack_name`. */
int mlrc_part_is_whole(const char *folder, const char *pack_name);

/* Unpacks the pack read from `pack_fd` into the folder `dest`, which exists
 * and is empty, and writes the stamp last, naming `pack_name`. */
int mlrc_unpack(int pack_fd, const char *dest, const char *pack_name, char *why, size_t why_size);

/* Makes <build_folder>/<part> from the pack at `pack_path` unless it is
 * there and whole; the build folder is made when missing. True when the
 * part is ready. */
int mlrc_ensure_part(const char *build_folder, const char *part, const char *pack_path, char *why,
                     size_t why_size);

/* Clears what is stale under a cache folder: temporary folders whose maker
 * has ended, and build folders other than `current_build` not used for
 * `unused_days` days. */
void mlrc_clear_stale(const char *cache, const char *current_build, int unused_days, time_t now);

/* Marks a build folder used now (its ".used" stamp's time). */
void mlrc_touch_used(const char *build_folder);

/* The cache folders to try, best first: $XDG_CACHE_HOME/menuloom/runtime,
 * $HOME/.cache/menuloom/runtime, then a folder of the user's own under the
 * temporary folder. Returns how many were written into `folders`. */
enum { MLRC_PATH_SIZE = 4096 };
int mlrc_cache_candidates(char folders[][MLRC_PATH_SIZE], int max);

/* Makes `path` and the folders above it (mode 0755, or 0700 for the last
 * when `private_last`). True when it is a folder afterwards. */
int mlrc_make_folders(const char *path, int private_last);

/* Removes a folder and everything below it, following no link. */
void mlrc_remove_tree(const char *path);

/* Each step of making a part calls the hook, when one is set, with the
 * step's name: tests kill the program at each one. */
typedef void (*mlrc_step_hook)(const char *step);
void mlrc_set_step_hook(mlrc_step_hook hook);

#ifdef __cplusplus
}
#endif

#endif
