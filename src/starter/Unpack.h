#ifndef MENULOOM_UNPACK_H
#define MENULOOM_UNPACK_H
/* A pack's archive (a zstd-compressed ustar archive) unpacked into a
 * folder. The archive may hold only regular files and folders, under
 * names that stay inside the folder; anything else refuses the whole
 * pack. */
#include <stddef.h>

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

/* Unpacks the pack's bytes into the folder `dest`, which exists and is
 * empty, and lists what it wrote in `files` (freed by the caller with
 * mlrc_free_unpacked, also on failure). 1 when done; 0 when a file could
 * not be written; -1 when the pack or its archive is damaged or holds
 * what no part may. */
int mlrc_unpack(const void *pack, size_t size, const char *dest, mlrc_unpacked *files, char *why, size_t why_size);
void mlrc_free_unpacked(mlrc_unpacked *files);

/* The bytes of the archive's first entry, when that is a file named
 * `name` of at most `max` bytes, into `out` (which holds `max` + 1 bytes:
 * a NUL follows them); nothing is written anywhere. */
int mlrc_first_file(const void *pack, size_t size, const char *name, char *out, size_t max, char *why,
                    size_t why_size);

/* Whether `name` stays inside a part: relative, of plain components, none
 * of them empty, "." or "..", and none of the part's own files. */
int mlrc_safe_name(const char *name);

#ifdef __cplusplus
}
#endif

#endif
