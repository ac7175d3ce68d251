#include "platform/EmbeddedModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

void *loadEmbeddedModule(const char *name, const unsigned char *begin, const unsigned char *end,
                         std::string &error)
{
    if (begin >= end) {
        error = "the program carries no module";
        return nullptr;
    }
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        error = "no in-memory file";
        return nullptr;
    }
    for (const unsigned char *at = begin; at < end;) {
        const ssize_t n = write(fd, at, size_t(end - at));
        if (n <= 0) {
            close(fd);
            error = "the in-memory file cannot be written";
            return nullptr;
        }
        at += n;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        close(fd);
        const char *why = dlerror();
        error = why ? why : "the module cannot be loaded";
        return nullptr;
    }
    // The file stays open with the module: the loader knows a module by its
    // path, and a second module written into a file that took the same
    // number would be taken for the first one.
    return module;
}
