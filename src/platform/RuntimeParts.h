#pragma once
// The parts of the player's runtime beyond its core: the media part (Qt
// Multimedia and GStreamer) and the web part (the web engine, which plays
// Flash movies too). A part is made ready the first time a page needs it,
// never before the first page is shown.
//
// A disc's starter unpacks the core part into the user's cache and starts
// the player from there with three variables: MENULOOM_STARTED_AS (the
// starter's own path: the player's name, folder and packed project are
// that file's), MENULOOM_RUNTIME (the cache folder of this build, with the
// parts in core/, media/ and web/) and MENULOOM_RUNTIME_PACKS (the disc's
// folder of packs, from which the other parts are unpacked).
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

enum class RuntimePart { Media, Web };

// Makes the files of `part` ready to be loaded. Blocking, and it may take
// seconds the first time on a disc; safe to call from any thread and more
// than once (later calls return the first answer). Called before the
// part's module is loaded. True when the part can be loaded (a program on
// the machine's own libraries counts as ready); false with the reason in
// `why` otherwise.
bool prepareRuntimePart(RuntimePart part, QString *why);

// The runtime folder the starter named (MENULOOM_RUNTIME), or empty for a
// program that was not started by a disc's starter.
QString runtimeFolder();

// The program this player was started as: the disc's starter when it
// started the player, else the running program (/proc/self/exe).
QString startedAsProgram();

// Sets a variable of the environment that points at the runtime, keeping
// the value it had before for the programs that the player starts.
void setRuntimeVariable(const char *name, const QByteArray &value);

// The environment for the programs the player starts for the user
// (documents, programs, mail): the machine's own, without the variables
// that point at the runtime, so that the machine's programs never load
// the runtime's libraries or plugins.
QProcessEnvironment machineEnvironment();
