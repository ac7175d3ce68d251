#ifndef MENULOOM_DISC_FILES_H
#define MENULOOM_DISC_FILES_H
/* The runtime's files on the disc: the folder "AutoRunRuntime" beside the
 * starter, its list and its packs. Each is found beneath the disc's
 * folder: a link is followed only where it stays on the disc (where the
 * system cannot tell that, no link is followed at all), and only a plain
 * file is read. A pack is read whole into memory, its digest taken on the
 * way, so that the bytes checked are the bytes unpacked. */
#include <stddef.h>

#include "Digest.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The disc's folder, opened for finding files beneath it; -1 otherwise. */
int mlrc_open_disc(const char *folder, char *why, size_t why_size);

/* Opens the plain file `relative` ("AutoRunRuntime/packs.list") beneath
 * the disc's folder for reading; -1 with why otherwise. `*outside` is set
 * when it was refused as a link that leads out of the disc, or as not a
 * plain file. */
int mlrc_open_on_disc(int disc, const char *relative, int *outside, char *why, size_t why_size);

/* A pack read whole. */
typedef struct {
    unsigned char *bytes;
    size_t size;
    char sha256[MLRC_HEX_DIGEST];
} mlrc_pack_bytes;

/* Reads the pack from `fd` (at most `limit` bytes) and takes its digest. */
int mlrc_read_pack(int fd, size_t limit, mlrc_pack_bytes *pack, char *why, size_t why_size);
void mlrc_free_pack(mlrc_pack_bytes *pack);

#ifdef __cplusplus
}
#endif

#endif
