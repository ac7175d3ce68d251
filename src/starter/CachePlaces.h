#ifndef MENULOOM_CACHE_PLACES_H
#define MENULOOM_CACHE_PLACES_H
/* Where the runtime's cache can be, best first: $XDG_CACHE_HOME/menuloom/
 * runtime, $HOME/.cache/menuloom/runtime, and, for where the home serves
 * not, a folder of the user's own under the temporary folder
 * ("menuloom-<uid>"). Looking at the places writes nothing; a place is
 * made only when a part is to be made there. */
#include "Common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    char folder[MLRC_PATH_SIZE];
    /* The user's own folder under the temporary folder, which holds the
     * cache folder ("<tmp>/menuloom-<uid>"); empty for the home's places. */
    char own[MLRC_PATH_SIZE - 16];
} mlrc_place;

/* The places, best first; how many were written into `places`. */
int mlrc_cache_places(mlrc_place *places, int max);

/* Whether what the place holds may be used: a place under the temporary
 * folder only when its folder is the user's own and no one else's to
 * write. Writes nothing. */
int mlrc_place_is_own(const mlrc_place *place);

/* Whether programs may be run from the place (its file system is not
 * mounted "noexec"); asked of the nearest folder of it that exists. */
int mlrc_place_runs_programs(const mlrc_place *place);

/* Makes the place's folders (the user's own folder private). */
int mlrc_make_place(const mlrc_place *place, char *why, size_t why_size);

/* Makes `path` and the folders above it (mode 0755, or 0700 for the last
 * when `private_last`). True when it is a folder afterwards. */
int mlrc_make_folders(const char *path, int private_last);

/* Removes a folder and everything below it, following no link. */
void mlrc_remove_tree(const char *path);

#ifdef __cplusplus
}
#endif

#endif
