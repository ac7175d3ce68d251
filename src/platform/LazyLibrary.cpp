/*
 * Looks up symbols in shared libraries opened on first request, keeping each handle under its name
 * without closing it.
 */
#include "platform/LazyLibrary.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

void *lazySymbol(const char *soname, const char *symbol)
{
    static std::mutex lock;
    static std::map<std::string, void *> opened;
    std::lock_guard<std::mutex> hold(lock);
    auto it = opened.find(soname);
    if (it == opened.end())
        // The program's search path finds the runtime's copy beside it.
        it = opened.emplace(soname, ::dlopen(soname, RTLD_NOW | RTLD_LOCAL)).first;
    // A failed open stays in the map as null, so later calls return null without retrying.
    return it->second ? ::dlsym(it->second, symbol) : nullptr;
}
