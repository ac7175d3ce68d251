#pragma once
// Whether the system's media backend can be made. The GStreamer backend of
// Qt Multimedia crashes while it is constructed when the GStreamer plugins
// it builds its pipeline from are missing (a fresh machine without
// "gstreamer1.0-plugins-base"), so the elements are looked up first and a
// player is only made when all are there. Any other backend, or none, is
// left to Qt Multimedia, which reports its own errors.
#include <QStringList>

// True when a media player may be made. Asked once; the answer is kept.
bool mediaBackendUsable();

// The GStreamer elements the backend needs that are missing; empty when
// GStreamer is not what Qt Multimedia uses or cannot be loaded at all.
QStringList missingMediaElements();

// True when a sound device can be opened: a sound server or a sound card
// that one of GStreamer's usual audio sinks reaches. Without one files
// play silently, and a file with sound and a picture says so once. Asked
// once; the answer is kept. True when GStreamer is not what Qt Multimedia
// uses (that backend answers for itself).
bool soundDeviceUsable();
