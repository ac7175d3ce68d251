#include "platform/EmbeddedModule.h"

#include "platform/RuntimeParts.h"

#include <QByteArray>

#include <cstring>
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
    // The libraries the media and web engine modules link come with their
    // part of the runtime, which a player started from a disc unpacks the
    // first time; it is ready at once when it was made before.
    const bool media = std::strcmp(name, "menuloom-media") == 0;
    if (media || std::strcmp(name, "menuloom-web-engine") == 0) {
        QString why;
        if (!prepareRuntimePart(media ? RuntimePart::Media : RuntimePart::Web, &why)) {
            error = why.toStdString();
            return nullptr;
        }
    }
    // A player unpacked from a disc's packs carries its web engine module
    // as zeros (the core part, which every disc reads, stays small) and
    // finds the module in the web part beside it.
    if (end - begin < 4 || std::memcmp(begin, "\x7f" "ELF", 4) != 0) {
        const QByteArray runtime = qgetenv("MENULOOM_RUNTIME");
        if (runtime.isEmpty()) {
            error = "the program carries no module";
            return nullptr;
        }
        const std::string path = runtime.toStdString() + (media ? "/media" : "/web") + "/modules/" + name + ".so";
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char *why = dlerror();
            error = why ? why : "the module cannot be loaded";
        }
        return module;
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
