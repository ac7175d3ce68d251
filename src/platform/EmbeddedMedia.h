#pragma once
// The media module on first use (MediaModule.h): the first player or
// built-in sound loads it, never the start of the program. A module that
// cannot be loaded says why once on the error output; media then behave as
// without a usable backend: players open nothing and built-in sounds are
// left out.
#include "platform/MediaModule.h"

#include <QString>

#include <memory>
#include <string>

struct LoadedMediaModule {
    MakeModulePlayback makePlayback = nullptr;
    MakeModuleClipPlayer makeClipPlayer = nullptr;
    bool loaded() const { return makePlayback && makeClipPlayer; }
};

// Loads a media module from its bytes in [begin, end); on failure nothing
// is loaded and `error` says why.
LoadedMediaModule loadMediaModule(const unsigned char *begin, const unsigned char *end, std::string &error);

// The module the program carries, loaded on the first call, once; a call
// while the loading below runs waits for its end.
const LoadedMediaModule &embeddedMediaModule();

class BackgroundLoad;
// The loading of the carried module, off the main thread: the runtime's
// media part made ready (prepareRuntimePart), the module loaded and the
// backend's and the sound device's checks made (MediaBackend.h), each of
// which may take seconds. Once it is done, embeddedMediaModule() answers at
// once.
BackgroundLoad &embeddedMediaLoad();
// Why the carried module cannot be played with, once its loading is done;
// empty while it loads and when it loaded.
QString embeddedMediaFailure();

namespace seams {

// A playback on the module's: the file is checked here (it exists, is
// readable, looks like a sound or video file, the backend can be made)
// before the module's playback is given it. A null `inner` stands for a
// module that could not be loaded: nothing opens.
std::unique_ptr<MediaPlayback> makeCheckedPlayback(std::unique_ptr<MediaPlayback> inner);

} // namespace seams
