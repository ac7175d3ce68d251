#ifndef MENULOOM_PART_STAMP_H
#define MENULOOM_PART_STAMP_H
/* The stamp of a part folder, written last when the part is made:
 *
 *   menuloom-part 2
 *   pack <the pack's name>
 *   sha256 <the digest of the pack's bytes>
 *   build <the build folder's name>
 *   file <size> <change time> <sha256> <name>     (for each file)
 *   end
 *
 * A part is used only when its stamp names the pack it is asked for and
 * every file the stamp lists is there as it was written. */
#include <stddef.h>

#include "Unpack.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The name of the stamp file in each part folder. */
#define MLRC_STAMP ".menuloom-part"

/* The pack a part is asked to come from. */
typedef struct {
    const char *pack;   /* its name, "<part>-<16 hex digits>.pack" */
    const char *sha256; /* the digest its bytes have; NULL or "": held to its name's digits */
    const char *build;  /* the name of the build folder the part lies in */
} mlrc_origin;

/* How closely the files are looked at. MLRC_QUICK: each file's size and
 * change time, and the digest of a file whose time changed (a file that
 * still holds its bytes then gets its new time in the stamp). MLRC_FULL:
 * every file's digest. */
enum { MLRC_QUICK = 0, MLRC_FULL = 1 };

/* Whether `folder` is a whole part made from `origin`'s pack. */
int mlrc_part_is_whole(const char *folder, const mlrc_origin *origin, int how);

/* Writes the stamp of the files unpacked into `folder` from the pack
 * `origin` names (its full digest given), under a temporary name until
 * whole. */
int mlrc_write_stamp(const char *folder, const mlrc_origin *origin, const mlrc_unpacked *files, char *why,
                     size_t why_size);

#ifdef __cplusplus
}
#endif

#endif
