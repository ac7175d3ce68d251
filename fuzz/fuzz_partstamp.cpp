// links: menuloom_runtime_cache
// Takes the bytes as the stamp of a cached part (a few files in a folder
// of the run's own) and checks the part against it, quickly and fully, as
// the starter does at each start and after a player that could not start.
#include "RunFolder.h"
#include "RuntimeCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool write(const std::string &path, const void *bytes, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// A part folder with the files the kept seeds list: "lib/libone.so"
// (3000 'a'), "player" and an empty "empty".
const std::string &part()
{
    static std::string folder;
    if (folder.empty()) {
        folder = runFolder("partstamp") + "/0011223344556677/core";
        const std::string lib(3000, 'a');
        if (!mlrc_make_folders((folder + "/lib").c_str(), 0) ||
            !write(folder + "/lib/libone.so", lib.data(), lib.size()) ||
            !write(folder + "/player", "#!/bin/sh\n", 10) || !write(folder + "/empty", "", 0))
            std::abort();
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &folder = part();
    if (!write(folder + "/" MLRC_STAMP, data, size))
        std::abort();
    const mlrc_origin origin = {"core-0123456789abcdef.pack",
                                "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                                "0011223344556677"};
    const mlrc_origin digits = {"core-0123456789abcdef.pack", nullptr, "0011223344556677"};
    const int full = mlrc_part_is_whole(folder.c_str(), &origin, MLRC_FULL);
    const int quick = mlrc_part_is_whole(folder.c_str(), &origin, MLRC_QUICK);
    // What holds every file's bytes holds their sizes.
    if (full && !quick)
        __builtin_trap();
    mlrc_part_is_whole(folder.c_str(), &digits, MLRC_QUICK);
    return 0;
}
