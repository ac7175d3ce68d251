// The entries of the media module: the only symbols the program looks up
// after loading it.
#include "media/QtMedia.h"

extern "C" __attribute__((visibility("default"))) seams::MediaPlayback *menuloom_make_media_playback()
{
    return makeQtMediaPlayback().release();
}

extern "C" __attribute__((visibility("default"))) seams::ClipPlayer *menuloom_make_clip_player()
{
    return makeQtClipPlayer().release();
}
