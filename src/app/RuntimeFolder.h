#pragma once
// The player's start on a machine without our libraries, before the
// application object is made: what is looked up by path (Qt's plugins, the
// font configuration, the GStreamer elements, the web engine's helper,
// resources, locales and keyboard descriptions) is pointed at the runtime.
// That is the runtime a disc's starter unpacked into the user's cache
// (MENULOOM_RUNTIME, whose libraries the player finds through its own
// search path), else the folder "AutoRunRuntime" beside the program
// (found through $ORIGIN/AutoRunRuntime/lib). Nothing is set when there is
// neither (the player then uses the machine's own). True when a runtime
// was found.
#include <QString>

bool useRuntimeFolder(const QString &programFolder);
