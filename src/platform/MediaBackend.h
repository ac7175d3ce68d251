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
