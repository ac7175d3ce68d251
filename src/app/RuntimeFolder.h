#pragma once
// The player's start on a machine without our libraries: the libraries
// come from "AutoRunRuntime" beside the program through its library path
// ($ORIGIN/AutoRunRuntime/lib); this points what is looked up by path at
// the same folder before the application object is made: Qt's plugins,
// the font configuration, the GStreamer elements and the web engine's
// helper, resources and locales, and the software OpenGL driver. Nothing is set when the folder is not there (the player
// then uses the machine's own). True when the runtime was found.
#include <QString>

bool useRuntimeFolder(const QString &programFolder);
