#ifndef MENULOOM_DIGEST_H
#define MENULOOM_DIGEST_H
/* SHA-256, by which the runtime's packs are named and checked and the
 * files of a part recorded in its stamp. The processor's SHA instructions
 * are used where it has them. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint32_t state[8];
    uint64_t bytes;
    unsigned char block[64];
    size_t have;
} mlrc_sha256;

/* 64 lower-case hex digits and a NUL. */
enum { MLRC_HEX_DIGEST = 65 };

void mlrc_sha256_init(mlrc_sha256 *s);
void mlrc_sha256_update(mlrc_sha256 *s, const void *bytes, size_t n);
/* The digest in hex; `s` is spent. */
void mlrc_sha256_final_hex(mlrc_sha256 *s, char hex[MLRC_HEX_DIGEST]);
void mlrc_sha256_hex(const void *bytes, size_t n, char hex[MLRC_HEX_DIGEST]);

/* Whether `s` is `n` lower-case hex digits. */
int mlrc_is_hex(const char *s, size_t n);

/* For the tests: 0 makes every digest use the plain code, 1 the
 * processor's instructions where it has them (the default). */
void mlrc_sha256_use_instructions(int use);

#ifdef __cplusplus
}
#endif

#endif
