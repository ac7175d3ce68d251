#include "platform/EmbeddedMedia.h"

#include "platform/BackgroundLoad.h"
#include "platform/EmbeddedModule.h"
#include "platform/MediaBackend.h"
#include "platform/RuntimeParts.h"

#include <QString>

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

namespace {

// What the loading made; written by its thread before it is done, read
// after.
struct CarriedModule {
    LoadedMediaModule module;
    QString failure;
};

CarriedModule &carried()
{
    static CarriedModule result;
    return result;
}

void loadCarriedModule()
{
    CarriedModule &result = carried();
    QString why;
    if (!prepareRuntimePart(RuntimePart::Media, &why)) {
        result.failure = why.isEmpty() ? QStringLiteral("the media part of the runtime cannot be made ready") : why;
        std::fprintf(stderr, "The media libraries cannot be loaded: %s\n", result.failure.toLocal8Bit().constData());
        return;
    }
    std::string error;
    result.module = loadMediaModule(menuloom_media_module_start, menuloom_media_module_end, error);
    if (!result.module.loaded()) {
        result.failure = QString::fromStdString(error);
        std::fprintf(stderr, "The media libraries cannot be loaded: %s\n", error.c_str());
        return;
    }
    // Both are kept once asked: GStreamer's start (its plugin registry) and
    // opening a sound device take long on a first start.
    if (mediaBackendUsable())
        soundDeviceUsable();
}

} // namespace

BackgroundLoad &embeddedMediaLoad()
{
    // What it makes is there before the load and outlives it.
    static BackgroundLoad load((carried(), loadCarriedModule));
    return load;
}

const LoadedMediaModule &embeddedMediaModule()
{
    embeddedMediaLoad().wait();
    return carried().module;
}

QString embeddedMediaFailure()
{
    return embeddedMediaLoad().done() ? carried().failure : QString();
}
