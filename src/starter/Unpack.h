#ifndef MENULOOM_UNPACK_H
#define MENULOOM_UNPACK_H
/* A pack's archive (a zstd-compressed ustar archive) unpacked into a
 * folder. The archive may hold only regular files and folders, under
 * names that stay inside the folder; anything else refuses the whole
 * pack. */
#include <stddef.h>

#include "Digest.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The files written, as the stamp lists them: one line
 * "file <size> <change time> <sha256> <name>" each. */
typedef struct {
    char *text;
    size_t size, capacity;
    int count;
} mlrc_unpacked;

/* Unpacks the pack read from `fd` into the folder `dest`, which exists
 * and is empty, and lists what it wrote in `files` (freed by the caller
 * with mlrc_free_unpacked, also on failure). The pack is read to its end
 * and its SHA-256 digest written into `sha256` (empty when it could not be
 * read whole): what was unpacked is the pack of that digest, and the
 * caller puts the folder in place only when it is the digest the pack must
 * have. Neither the pack nor what it unpacks to may exceed `limit` bytes.
 * 1 when done; 0 when a file could not be written; -1 when the pack cannot
 * be read, or it or its archive is damaged or holds what no part may. */
int mlrc_unpack(int fd, size_t limit, const char *dest, mlrc_unpacked *files, char sha256[MLRC_HEX_DIGEST],
                char *why, size_t why_size);
void mlrc_free_unpacked(mlrc_unpacked *files);

/* Whether `name` stays inside a part: relative, of plain components, none
 * of them empty, "." or "..", and none of the part's own files. */
int mlrc_safe_name(const char *name);

#ifdef __cplusplus
}
#endif

#endif
