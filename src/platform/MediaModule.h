#pragma once
// What the media module makes, and what the program asks of it. Qt
// Multimedia and its libraries are large and most menus play nothing, so
// the code that uses them is a module of its own that the program carries
// inside itself and loads on the first player or built-in sound
// (EmbeddedMedia.h). Both sides see these classes alone; everything the
// module is handed has been checked on the program's side first.
#include "platform/MediaPlayback.h"

#include <QString>

namespace seams {

// Plays the built-in clips, one at a time.
class ClipPlayer {
public:
    virtual ~ClipPlayer() = default;
    // Plays the clip at a resource address ("qrc:/sounds/SOUND1.wav"),
    // asynchronously, stopping what played before.
    virtual void play(const QString &source) = 0;
    virtual void stop() = 0;
};

} // namespace seams

// The module's two entries, looked up by name after it is loaded. What they
// make is deleted by the program; both share the one C++ runtime of the
// process.
//
// The playback's open() takes an absolute path of a readable file whose
// first bytes are those of a sound or video format, with the backend known
// to be usable, and closes nothing itself: the program checks the file and
// closes what was open first.
extern "C" {
using MakeModulePlayback = seams::MediaPlayback *(*)();
using MakeModuleClipPlayer = seams::ClipPlayer *(*)();
}
#define MENULOOM_MEDIA_PLAYBACK_ENTRY "menuloom_make_media_playback"
#define MENULOOM_CLIP_PLAYER_ENTRY "menuloom_make_clip_player"
