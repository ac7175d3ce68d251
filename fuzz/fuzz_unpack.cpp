// links: menuloom_runtime_cache
// Unpacks the bytes as a runtime pack into a folder of the run's own, as
// a part is made: with a first byte of 0 the rest is the pack itself (a
// zstd stream), with any other the rest is the archive inside it, which
// this target compresses, so that the archive reader is reached. The pack
// is read from a file, as from the disc, and its digest must be that of
// the bytes given.
#include "RunFolder.h"
#include "RuntimeCache.h"

#include <zstd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The names in a folder.
std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (dirent *e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(dir);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<unsigned char> pack;
    if (data[0] == 0) {
        pack.assign(data + 1, data + size);
    } else {
        pack.resize(ZSTD_compressBound(size - 1));
        const size_t n = ZSTD_compress(pack.data(), pack.size(), data + 1, size - 1, 1);
        if (ZSTD_isError(n))
            std::abort();
        pack.resize(n);
    }
    const std::string dest = runFolder("unpack") + "/part";
    if (mkdir(dest.c_str(), 0755) != 0)
        std::abort();
    const int fd = memfd_create("pack", MFD_CLOEXEC);
    if (fd < 0 || (!pack.empty() && write(fd, pack.data(), pack.size()) != ssize_t(pack.size())) ||
        lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    mlrc_unpacked files = {};
    char why[MLRC_WHY_SIZE] = {};
    char sha256[MLRC_HEX_DIGEST] = {};
    // What a pack may unpack to is kept small here.
    const int result = mlrc_unpack(fd, 16u << 20, dest.c_str(), &files, sha256, why, sizeof why);
    close(fd);
    if (result < -1 || result > 1 || (result != 1 && !why[0]))
        __builtin_trap();
    // A pack read whole has the digest of its bytes.
    char expected[MLRC_HEX_DIGEST];
    mlrc_sha256_hex(pack.data(), pack.size(), expected);
    if (sha256[0] && std::strcmp(sha256, expected) != 0)
        __builtin_trap();
    if (result == 1 && !sha256[0])
        __builtin_trap();
    if (result == 1) {
        // One stamp line for each file written, each naming a file there.
        int lines = 0;
        for (const char *p = files.text; p && *p; p = std::strchr(p, '\n') + 1) {
            ++lines;
            const char *end = std::strchr(p, '\n');
            const char *name = p;
            for (int spaces = 0; spaces < 4 && name < end; ++name)
                spaces += *name == ' ';
            struct stat st;
            if (!end || lstat((dest + "/" + std::string(name, size_t(end - name))).c_str(), &st) != 0 ||
                !S_ISREG(st.st_mode))
                __builtin_trap();
        }
        if (lines != files.count)
            __builtin_trap();
    }
    mlrc_free_unpacked(&files);
    // Nothing was written beside the part's folder.
    if (namesIn(runFolder("unpack")) != std::vector<std::string>{"part"})
        __builtin_trap();
    mlrc_remove_tree(dest.c_str());
    return 0;
}
