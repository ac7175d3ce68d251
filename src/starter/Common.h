#ifndef MENULOOM_STARTER_COMMON_H
#define MENULOOM_STARTER_COMMON_H
/* What the runtime's files share: reasons, the steps tests stop at, paths
 * and small files.
 *
 * Plain C and the C library only (and libzstd), so that the starter links
 * nothing else. Every function that can fail returns 0 and writes why in
 * `why` (a whole sentence's end: "the file ... is missing"). */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { MLRC_WHY_SIZE = 1024, MLRC_PATH_SIZE = 4096 };

/* Writes the reason into `why` (when there is one) and returns 0. */
int mlrc_fail(char *why, size_t why_size, const char *format, ...) __attribute__((format(printf, 3, 4)));

/* a/b into `out` (MLRC_PATH_SIZE bytes); false when too long. */
int mlrc_join(char *out, const char *a, const char *b);

/* Reads a whole small file from an open descriptor (at most `limit`
 * bytes) into a new buffer ending in a NUL; NULL with errno set
 * otherwise (EFBIG when longer). The descriptor stays open. */
char *mlrc_read_small(int fd, size_t limit, size_t *size);

/* Writes all of `n` bytes. */
int mlrc_write_all(int fd, const void *bytes, size_t n);

/* Each step of making a part calls the hook, when one is set, with the
 * step's name: tests kill the program at each one. */
typedef void (*mlrc_step_hook)(const char *step);
void mlrc_set_step_hook(mlrc_step_hook hook);
void mlrc_step(const char *name);

#ifdef __cplusplus
}
#endif

#endif
