#ifndef MENULOOM_DISC_FILES_H
#define MENULOOM_DISC_FILES_H
/* The runtime's files on the disc: the folder "AutoRunRuntime" beside the
 * starter, its list and its packs. Each is found beneath the disc's
 * folder: a link is followed only where it stays on the disc (where the
 * system cannot tell that, no link is followed at all), and only a plain
 * file is read. */
#include <stddef.h>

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

#ifdef __cplusplus
}
#endif

#endif
