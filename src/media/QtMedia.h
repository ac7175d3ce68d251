#pragma once
// The media module's implementations on Qt Multimedia: a playback on
// QMediaPlayer with its audio output and a video sink drawn by a plain
// widget, and the built-in clips on QSoundEffect. They use nothing of the
// program but the interfaces of platform/MediaModule.h.
#include "platform/MediaModule.h"

#include <memory>

std::unique_ptr<seams::MediaPlayback> makeQtMediaPlayback();
std::unique_ptr<seams::ClipPlayer> makeQtClipPlayer();
