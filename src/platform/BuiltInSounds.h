#pragma once
// The nineteen WAVE clips built into the program ("SOUND1" to "SOUND19",
// embedded as :/sounds/SOUNDn.wav) and the one way page objects play a
// sound name.
#include <QString>
#include <QStringList>

constexpr int kBuiltInSoundCount = 19;

// Registers the embedded clips with the resource system. The clips live in
// a static library, so this must run once before the first clip is opened;
// playObjectSound does it itself, and calling it again is harmless.
void initBuiltInSounds();

// Plays a sound name asynchronously through the sound seam, cutting off the
// clip that still plays. "None" in any case (and an empty name) plays
// nothing; any other name is handed on as it is ("Sound7" plays SOUND7),
// and one that names no clip ("Sound20", "Chime") gives the desktop's beep.
// Returns whether a clip started.
bool playObjectSound(const QString &soundName);

// The names an author can choose: "None", then "Sound1" to "Sound19".
QStringList builtInSoundNames();
