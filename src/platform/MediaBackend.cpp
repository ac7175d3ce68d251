#include "platform/MediaBackend.h"

#include <QByteArray>

#include <dlfcn.h>

namespace {

// What Qt Multimedia's GStreamer player and audio output build themselves
// from: the core elements, the playback and conversion elements of
// "plugins-base" and the automatic audio sink of "plugins-good".
const char *const kElements[] = {
    "queue",        "input-selector", "identity",   "fakesink",   "decodebin",     "uridecodebin",
    "audioconvert", "audioresample",  "volume",     "videoconvert", "videoscale",  "autoaudiosink",
};

bool usesGStreamer()
{
    const QByteArray chosen = qgetenv("QT_MEDIA_BACKEND");
    return chosen.isEmpty() || chosen == "gstreamer";
}

QStringList lookUpMissing()
{
    if (!usesGStreamer())
        return {};
    // The library the backend itself links; without it the backend does
    // not load and Qt Multimedia goes without it.
    void *gst = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!gst)
        return {};
    using InitCheck = int (*)(int *, char ***, void **);
    using FactoryFind = void *(*)(const char *);
    using Unref = void (*)(void *);
    auto initCheck = reinterpret_cast<InitCheck>(::dlsym(gst, "gst_init_check"));
    auto factoryFind = reinterpret_cast<FactoryFind>(::dlsym(gst, "gst_element_factory_find"));
    auto unref = reinterpret_cast<Unref>(::dlsym(gst, "gst_object_unref"));
    QStringList missing;
    if (!initCheck || !factoryFind || !unref || !initCheck(nullptr, nullptr, nullptr)) {
        missing << QStringLiteral("gstreamer");
        return missing;
    }
    for (const char *name : kElements) {
        if (void *factory = factoryFind(name))
            unref(factory);
        else
            missing << QString::fromLatin1(name);
    }
    // The library stays loaded: the backend uses it from now on.
    return missing;
}

} // namespace

QStringList missingMediaElements()
{
    static const QStringList missing = lookUpMissing();
    return missing;
}

bool mediaBackendUsable()
{
    return missingMediaElements().isEmpty();
}
