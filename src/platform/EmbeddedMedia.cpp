#include "platform/EmbeddedMedia.h"

#include "platform/EmbeddedModule.h"

#include <cstdio>
#include <dlfcn.h>

// The module's bytes, placed in the library by the build.
extern "C" const unsigned char menuloom_media_module_start[];
extern "C" const unsigned char menuloom_media_module_end[];

LoadedMediaModule loadMediaModule(const unsigned char *begin, const unsigned char *end, std::string &error)
{
    void *module = loadEmbeddedModule("menuloom-media", begin, end, error);
    if (!module)
        return {};
    LoadedMediaModule loaded;
    loaded.makePlayback = reinterpret_cast<MakeModulePlayback>(dlsym(module, MENULOOM_MEDIA_PLAYBACK_ENTRY));
    loaded.makeClipPlayer = reinterpret_cast<MakeModuleClipPlayer>(dlsym(module, MENULOOM_CLIP_PLAYER_ENTRY));
    if (!loaded.loaded()) {
        error = "the module has no players";
        return {};
    }
    return loaded;
}

const LoadedMediaModule &embeddedMediaModule()
{
    static const LoadedMediaModule module = [] {
        std::string error;
        LoadedMediaModule loaded = loadMediaModule(menuloom_media_module_start, menuloom_media_module_end, error);
        if (!loaded.loaded())
            std::fprintf(stderr, "The media libraries cannot be loaded: %s\n", error.c_str());
        return loaded;
    }();
    return module;
}
