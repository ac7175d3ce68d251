#pragma once
// The parts of the player's runtime beyond its core: the media part (Qt
// Multimedia and GStreamer) and the web part (the web engine, which plays
// Flash movies too). A part is made ready the first time a page needs it,
// never before the first page is shown.
#include <QString>

enum class RuntimePart { Media, Web };

// Makes the files of `part` ready to be loaded. Blocking, and it may take
// seconds the first time on a disc; safe to call from any thread and more
// than once (later calls return the first answer). Called before the
// part's module is loaded. True when the part can be loaded (a program on
// the machine's own libraries counts as ready); false with the reason in
// `why` otherwise.
bool prepareRuntimePart(RuntimePart part, QString *why);
