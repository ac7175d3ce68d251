#ifndef MENULOOM_PACKS_LIST_H
#define MENULOOM_PACKS_LIST_H
/* The list of the packs a disc carries, "AutoRunRuntime/packs.list":
 *
 *   menuloom-packs 1
 *   build <16 hex digits>
 *   core core-<16 hex digits>.pack
 *   media media-<16 hex digits>.pack     (when the disc carries it)
 *   web web-<16 hex digits>.pack         (when the disc carries it)
 *   sha256 core <64 hex digits>          (for each pack named above)
 *   ...
 *
 * A pack's name carries the first 16 digits of the SHA-256 of its bytes,
 * the digest line all of them. Lines of other keys are for later versions
 * of the list and are passed over. */
#include <stddef.h>

#include "Digest.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { MLRC_PACK_NAME_SIZE = 64 };

/* What packs.list names: the build and each part's pack ("" when the disc
 * does not carry the part) with its digest ("" when the list gives none).
 * Every name has been checked: a build of 16 hex digits, packs
 * "<part>-<16 hex digits>.pack", digests of 64 that begin with the
 * name's 16. */
typedef struct {
    char build[17];
    char core[MLRC_PACK_NAME_SIZE];
    char media[MLRC_PACK_NAME_SIZE];
    char web[MLRC_PACK_NAME_SIZE];
    char core_sha256[MLRC_HEX_DIGEST];
    char media_sha256[MLRC_HEX_DIGEST];
    char web_sha256[MLRC_HEX_DIGEST];
} mlrc_packs;

/* Reads the list's text (`size` bytes, not necessarily ended by a NUL).
 * False, with why in `why`, for anything but such a list. */
int mlrc_parse_packs_list(const char *text, size_t size, mlrc_packs *packs, char *why, size_t why_size);

/* The pack named for `part` ("core", "media" or "web"), or NULL. */
const char *mlrc_pack_of(const mlrc_packs *packs, const char *part);
/* The digest the list gives the pack of `part`, or NULL. */
const char *mlrc_digest_of(const mlrc_packs *packs, const char *part);

/* Whether `name` is "<part>-<16 hex digits>.pack". */
int mlrc_is_pack_name(const char *part, const char *name);

#ifdef __cplusplus
}
#endif

#endif
