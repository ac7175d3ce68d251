#pragma once
// Loading a module that the program carries inside itself: its bytes are
// written into an anonymous in-memory file and loaded from there, so the
// published player stays one file and nothing is written beside it or
// anywhere on disc.
#include <string>

// Loads the module whose bytes lie in [begin, end); `name` names the
// in-memory file. The media module ("menuloom-media") and the web engine
// module ("menuloom-web-engine") are loaded once their part of the
// runtime is ready (prepareRuntimePart). Null with the reason in `error`
// when it cannot be loaded.
void *loadEmbeddedModule(const char *name, const unsigned char *begin, const unsigned char *end,
                         std::string &error);
