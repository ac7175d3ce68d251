/*
 * Computes SHA-256 digests piece by piece: init, any number of updates, then the final call that
 * writes the hex text. Updates gather input into blocks of 64 bytes and pass them to blocks(),
 * which takes the processor's SHA instructions where it can and plain C otherwise, with the same
 * result. Between calls fewer than 64 bytes wait in `block`. The final call pads through an update
 * and so changes the state; the structure needs a new init before it is used again.
 */
#include "Digest.h"

#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define MLRC_HAVE_SHA_INSTRUCTIONS 1
#endif

/* One constant for each round. The instruction path loads them four at a time from &K[4 * i], so
   both paths depend on this order. */
static const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

/* `n` must be 1 to 31: with 0 the left shift would be by 32, which C leaves undefined. */
static uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

/* `p` must hold `count` whole blocks; padding is the final call's work. */
static void blocks_plain(uint32_t state[8], const unsigned char *p, size_t count)
{
    for (; count > 0; --count, p += 64) {
        uint32_t w[64];
        /* Words are read with the highest byte first on any machine: 61 62 63 80 becomes
           0x61626380. */
        for (int i = 0; i < 16; ++i)
            w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 | (uint32_t)p[4 * i + 2] << 8 |
                   (uint32_t)p[4 * i + 3];
        /* Each further word is made from four earlier ones, the nearest two back, so they must be
           filled in rising order. */
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
                 h = state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            /* Moved from the end, so that each value is copied before it is overwritten; t1 and t2
               already hold what is needed of the old ones. */
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef MLRC_HAVE_SHA_INSTRUCTIONS
/* The same rounds with the SHA extensions: the state is kept as the pairs
 * ABEF and CDGH that sha256rnds2 works on, four rounds a step, the message
 * schedule in four registers that sha256msg1 and sha256msg2 extend. */
__attribute__((target("sha,ssse3,sse4.1"))) static void blocks_instructions(uint32_t state[8],
                                                                              const unsigned char *p, size_t count)
{
    /* Reverses the bytes within each 32-bit word, as this path loads the message in the machine's
       low-byte-first order. */
    const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i tmp = _mm_loadu_si128((const __m128i *)&state[0]);
    __m128i state1 = _mm_loadu_si128((const __m128i *)&state[4]);
    tmp = _mm_shuffle_epi32(tmp, 0xB1);           /* CDAB */
    state1 = _mm_shuffle_epi32(state1, 0x1B);     /* EFGH */
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8); /* ABEF */
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);  /* CDGH */
    for (; count > 0; --count, p += 64) {
        const __m128i abef = state0, cdgh = state1;
        __m128i m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(p + 16 * i)), swap);
#pragma GCC unroll 16
        /* Step i does rounds 4i to 4i + 3, with their message words in m[i & 3]: step 3 does
           rounds 12 to 15. */
        for (int i = 0; i < 16; ++i) {
            __m128i msg = _mm_add_epi32(m[i & 3], _mm_loadu_si128((const __m128i *)&K[4 * i]));
            /* Does two rounds with the lower two words of `msg`. The two state registers change
               roles each time, so the second call names them the other way round. */
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            /* Step 3 makes words 16 to 19 in m[0], and step 14 makes the last ones, 60 to 63, in
               m[3]. */
            if (i >= 3 && i <= 14) {
                /* The next four words of the schedule. */
                __m128i *next = &m[(i + 1) & 3];
                *next = _mm_add_epi32(*next, _mm_alignr_epi8(m[i & 3], m[(i + 3) & 3], 4));
                *next = _mm_sha256msg2_epu32(*next, m[i & 3]);
            }
            /* Brings the upper two words down for the second pair of rounds. */
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            /* Prepares a group two steps before it is finished: m[0] at step 1, for step 3 to
               complete. It must follow the block above, which still reads m[(i + 3) & 3]
               unchanged. */
            if (i >= 1 && i <= 12)
                m[(i + 3) & 3] = _mm_sha256msg1_epu32(m[(i + 3) & 3], m[i & 3]);
        }
        state0 = _mm_add_epi32(state0, abef);
        state1 = _mm_add_epi32(state1, cdgh);
    }
    tmp = _mm_shuffle_epi32(state0, 0x1B);        /* FEBA */
    state1 = _mm_shuffle_epi32(state1, 0xB1);     /* DCHG */
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);  /* DCBA */
    state1 = _mm_alignr_epi8(state1, tmp, 8);     /* ABEF */
    _mm_storeu_si128((__m128i *)&state[0], state0);
    _mm_storeu_si128((__m128i *)&state[4], state1);
}

/* Whether the processor has them: -1 not looked at yet. Threads may look
 * at once; each finds the same. */
static int g_instructions = -1;
/* Kept apart from what the processor can do, so that the instructions can be switched off and on
   without asking it again. */
static int g_allowed = 1;

static int has_instructions(void)
{
    int known = __atomic_load_n(&g_instructions, __ATOMIC_RELAXED);
    if (known < 0) {
        unsigned a = 0, b = 0, c = 0, d = 0;
        /* All three features are needed, since blocks_instructions() is compiled for them and
           would stop the program on a processor without them. */
        known = __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3) && (c & bit_SSE4_1);
        known = known && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
        __atomic_store_n(&g_instructions, known, __ATOMIC_RELAXED);
    }
    return known && __atomic_load_n(&g_allowed, __ATOMIC_RELAXED);
}

void mlrc_sha256_use_instructions(int use)
{
    __atomic_store_n(&g_allowed, use, __ATOMIC_RELAXED);
}
#else
/* Without the instruction path there is nothing to choose; the function stays so that callers need
   no condition. */
void mlrc_sha256_use_instructions(int use)
{
    (void)use;
}
#endif

static void blocks(uint32_t state[8], const unsigned char *p, size_t count)
{
#ifdef MLRC_HAVE_SHA_INSTRUCTIONS
    if (has_instructions()) {
        blocks_instructions(state, p, count);
        return;
    }
#endif
    blocks_plain(state, p, count);
}

void mlrc_sha256_init(mlrc_sha256 *s)
{
    static const uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    memcpy(s->state, initial, sizeof initial);
    s->bytes = 0;
    s->have = 0;
}

void mlrc_sha256_update(mlrc_sha256 *s, const void *bytes, size_t n)
{
    const unsigned char *p = bytes;
    s->bytes += n;
    /* A waiting part is filled up first. With 60 bytes waiting and 10 new ones, 4 complete the
       block and the other 6 are kept below. */
    if (s->have > 0) {
        const size_t take = n < 64 - s->have ? n : 64 - s->have;
        memcpy(s->block + s->have, p, take);
        s->have += take;
        p += take;
        n -= take;
        /* Returns before the copy at the end, which would write to the start of the block and set
           `have` to 0. */
        if (s->have < 64)
            return;
        blocks(s->state, s->block, 1);
        s->have = 0;
    }
    /* Whole blocks are hashed straight from the caller's memory, without a copy. */
    if (n >= 64) {
        blocks(s->state, p, n / 64);
        p += n / 64 * 64;
        n %= 64;
    }
    memcpy(s->block, p, n);
    s->have = n;
}

void mlrc_sha256_final_hex(mlrc_sha256 *s, char hex[MLRC_HEX_DIGEST])
{
    /* Taken before the padding, which goes through the update and would be counted too. */
    const uint64_t bits = s->bytes * 8;
    unsigned char tail[72] = {0x80};
    /* Fills up to 8 bytes short of a block's end, where the length goes. With 3 bytes waiting the
       pad is 53, as 3 + 53 + 8 = 64; with 60 it is 60, ending at 128. The longest pad is 64, at 56
       waiting, hence a tail of 72 bytes. */
    const size_t pad = (s->have < 56 ? 56 : 120) - s->have;
    for (int i = 0; i < 8; ++i)
        tail[pad + (size_t)i] = (unsigned char)(bits >> (56 - 8 * i));
    mlrc_sha256_update(s, tail, pad + 8);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) {
            /* Takes the highest byte of each word first, so the text does not depend on the
               machine's byte order. */
            const unsigned byte = (s->state[i] >> (24 - 8 * j)) & 0xff;
            hex[8 * i + 2 * j] = digits[byte >> 4];
            hex[8 * i + 2 * j + 1] = digits[byte & 15];
        }
    hex[64] = '\0';
}

void mlrc_sha256_hex(const void *bytes, size_t n, char hex[MLRC_HEX_DIGEST])
{
    mlrc_sha256 s;
    mlrc_sha256_init(&s);
    mlrc_sha256_update(&s, bytes, n);
    mlrc_sha256_final_hex(&s, hex);
}

/* Capitals are refused. A NUL is no digit either, so a string shorter than `n` gives 0 without
   being read past its end; an `n` of 0 gives 1. */
int mlrc_is_hex(const char *s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f')))
            return 0;
    return 1;
}
