/*
 * Turns the text of a pack list into fixed-size fields and refuses the whole list at the first
 * thing out of place. The parser cuts a copy of the text into lines, has read_line store each one,
 * then checks the stored values against each other. slot_of maps a part's name to its field for
 * the parser and the lookups alike. An empty field means not given, which is also how a repeated
 * key is noticed.
 */
#include "PacksList.h"

#include "Common.h"

#include <stdio.h>
#include <string.h>

int mlrc_is_pack_name(const char *part, const char *name)
{
    const size_t p = strlen(part);
    /* The length comes first, so the fixed offsets after it stay inside the name. For "core" it is
       4 + 1 + 16 + 5 = 26, with the digits at 5 and ".pack" at 21. */
    return strlen(name) == p + 1 + 16 + 5 && strncmp(name, part, p) == 0 && name[p] == '-' &&
           mlrc_is_hex(name + p + 1, 16) && strcmp(name + p + 17, ".pack") == 0;
}

static char *slot_of(mlrc_packs *packs, const char *part, int digest)
{
    if (strcmp(part, "core") == 0)
        return digest ? packs->core_sha256 : packs->core;
    if (strcmp(part, "media") == 0)
        return digest ? packs->media_sha256 : packs->media;
    if (strcmp(part, "web") == 0)
        return digest ? packs->web_sha256 : packs->web;
    return NULL;
}

const char *mlrc_pack_of(const mlrc_packs *packs, const char *part)
{
    /* The cast only lets the lookup share slot_of with the parser; nothing is written through it. */
    const char *name = slot_of((mlrc_packs *)packs, part, 0);
    return name && name[0] ? name : NULL;
}

const char *mlrc_digest_of(const mlrc_packs *packs, const char *part)
{
    const char *digest = slot_of((mlrc_packs *)packs, part, 1);
    return digest && digest[0] ? digest : NULL;
}

/* One line: key, value and, for a digest, the part it names. */
static int read_line(mlrc_packs *packs, char *line)
{
    /* A line without a space is refused even when its key is unknown. */
    char *space = strchr(line, ' ');
    if (!space)
        return 0;
    *space = '\0';
    const char *key = line;
    char *value = space + 1;
    if (strcmp(key, "build") == 0) {
        if (packs->build[0] || strlen(value) != 16 || !mlrc_is_hex(value, 16))
            return 0;
        memcpy(packs->build, value, 17);
        return 1;
    }
    /* NULL here means the key is no part's name and the line is tried as a digest next. The value
       must start with its own key, so "core media-....pack" is refused. */
    char *name = slot_of(packs, key, 0);
    if (name) {
        if (name[0] || !mlrc_is_pack_name(key, value))
            return 0;
        snprintf(name, MLRC_PACK_NAME_SIZE, "%s", value);
        return 1;
    }
    if (strcmp(key, "sha256") == 0) {
        char *second = strchr(value, ' ');
        if (!second)
            return 0;
        *second = '\0';
        /* Cutting at the second space leaves only the part's name in `value`. The digest may stand
           before its pack's line, since the two are compared only after the last line. */
        char *digest = slot_of(packs, value, 1);
        const char *hex = second + 1;
        if (!digest || digest[0] || strlen(hex) != 64 || !mlrc_is_hex(hex, 64))
            return 0;
        memcpy(digest, hex, MLRC_HEX_DIGEST);
        return 1;
    }
    /* A key of a later version of the list. */
    return 1;
}

int mlrc_parse_packs_list(const char *text, size_t size, mlrc_packs *packs, char *why, size_t why_size)
{
    memset(packs, 0, sizeof *packs);
    /* A list is a few hundred bytes; anything much longer is not one. */
    if (size > 4096)
        return mlrc_fail(why, why_size, "it is too long to be such a list");
    /* strtok_r and read_line write into the text, so they work on a copy, with one byte more than
       the limit for the NUL. */
    char copy[4097];
    memcpy(copy, text, size);
    copy[size] = '\0';
    /* A NUL inside would end the string early and hide the rest of the list from the loop below. */
    if (memchr(copy, '\0', size))
        return mlrc_fail(why, why_size, "it holds bytes no such list holds");
    int number = 0;
    char *save = NULL;
    for (char *line = strtok_r(copy, "\n", &save); line; line = strtok_r(NULL, "\n", &save)) {
        ++number;
        if (number == 1) {
            if (strcmp(line, "menuloom-packs 1") != 0)
                return mlrc_fail(why, why_size, "it is not a list of packs of this program");
            continue;
        }
        if (!read_line(packs, line))
            return mlrc_fail(why, why_size, "its line %d is damaged", number);
    }
    if (number == 0)
        return mlrc_fail(why, why_size, "it is empty");
    if (!packs->build[0])
        return mlrc_fail(why, why_size, "it names no build");
    if (!packs->core[0])
        return mlrc_fail(why, why_size, "it names no core pack");
    /* Each digest is of a pack named, and begins with its name's digits. */
    static const char *const parts[] = {"core", "media", "web"};
    for (int i = 0; i < 3; ++i) {
        const char *name = slot_of(packs, parts[i], 0);
        const char *digest = slot_of(packs, parts[i], 1);
        if (digest[0] && !name[0])
            return mlrc_fail(why, why_size, "it gives the digest of a %s pack it does not name", parts[i]);
        /* The name's digits start after the part and its dash, at 6 for "media". */
        if (digest[0] && strncmp(digest, name + strlen(parts[i]) + 1, 16) != 0)
            return mlrc_fail(why, why_size, "the digest it gives %s differs from the pack's name", name);
    }
    return 1;
}
