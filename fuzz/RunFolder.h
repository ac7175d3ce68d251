#pragma once
// A folder of the fuzz run's own, made under TMPDIR (or /tmp) the first
// time it is asked for and removed with all it holds when the run ends.
#include "RuntimeCache.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

// The first call names the folder after the fuzz target `target`, as
// "fuzz-<target>-...".
inline const std::string &runFolder(const char *target)
{
    static std::string folder;
    if (folder.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string made = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/fuzz-" + target + "-XXXXXX";
        if (!mkdtemp(made.data()))
            std::abort();
        folder = made;
        std::atexit([] { mlrc_remove_tree(folder.c_str()); });
    }
    return folder;
}
