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

// Whether one of the usual audio sinks opens its device: a sink goes to
// its READY state only once it has reached its sound server or card.
// JACK's sink is not asked: its client can wait for ever on a lock a
// killed JACK client left, and the backend never plays through it (its
// rank is set to none with the backend's choice).
bool lookUpSoundDevice()
{
    if (!usesGStreamer() || !mediaBackendUsable())
        return true;
    void *gst = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!gst)
        return true;
    using Make = void *(*)(const char *, const char *);
    using SetState = int (*)(void *, int);
    using Unref = void (*)(void *);
    auto make = reinterpret_cast<Make>(::dlsym(gst, "gst_element_factory_make"));
    auto setState = reinterpret_cast<SetState>(::dlsym(gst, "gst_element_set_state"));
    auto unref = reinterpret_cast<Unref>(::dlsym(gst, "gst_object_unref"));
    if (!make || !setState || !unref)
        return true;
    constexpr int StateNull = 1, StateReady = 2, ChangeFailure = 0;
    for (const char *name : {"pulsesink", "pipewiresink", "alsasink", "osssink", "oss4sink"}) {
        void *sink = make(name, nullptr);
        if (!sink)
            continue;
        const bool opened = setState(sink, StateReady) != ChangeFailure;
        setState(sink, StateNull);
        unref(sink);
        if (opened)
            return true;
    }
    return false;
}

} // namespace

bool soundDeviceUsable()
{
    static const bool usable = lookUpSoundDevice();
    return usable;
}

QStringList missingMediaElements()
{
    static const QStringList missing = lookUpMissing();
    return missing;
}

bool mediaBackendUsable()
{
    return missingMediaElements().isEmpty();
}
