// links: menuloom_runtime_cache
// Reads the bytes as a disc's packs.list, as the starter and the player
// do, and as the build file a core pack begins with.
#include "RuntimeCache.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    mlrc_packs packs;
    char why[MLRC_WHY_SIZE] = {};
    const char *text = reinterpret_cast<const char *>(data);
    if (mlrc_parse_packs_list(text, size, &packs, why, sizeof why)) {
        // What a list names is a build of 16 digits and packs of the form
        // "<part>-<16 digits>.pack", each digest beginning with its name's.
        if (std::strlen(packs.build) != 16 || !mlrc_is_hex(packs.build, 16) || !mlrc_pack_of(&packs, "core"))
            __builtin_trap();
        for (const char *part : {"core", "media", "web"}) {
            const char *name = mlrc_pack_of(&packs, part);
            const char *digest = mlrc_digest_of(&packs, part);
            if (name && !mlrc_is_pack_name(part, name))
                __builtin_trap();
            if (digest && (!name || std::strlen(digest) != 64 || !mlrc_is_hex(digest, 64) ||
                           std::strncmp(digest, name + std::strlen(part) + 1, 16) != 0))
                __builtin_trap();
        }
    } else if (!why[0]) {
        // A refusal always says why.
        __builtin_trap();
    }
    const std::string file(text, size);
    char media[MLRC_HEX_DIGEST], web[MLRC_HEX_DIGEST], build[17];
    if (mlrc_parse_build_file(file.c_str(), media, web)) {
        for (const char *digest : {media, web})
            if (digest[0] && (std::strlen(digest) != 64 || !mlrc_is_hex(digest, 64)))
                __builtin_trap();
        if (!mlrc_build_of(std::string(64, 'a').c_str(), file.c_str(), build) || std::strlen(build) != 16)
            __builtin_trap();
    }
    return 0;
}
