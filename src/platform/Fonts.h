#pragma once
// Stored fonts as Qt fonts. The faces that stored fonts name (Arial, MS Sans
// Serif, Impact, ...) are mapped to installed metric-compatible faces, and
// heights are taken at 96 dots per inch, whatever the screen's resolution.
#include "storage/Types.h"

#include <QFont>

// Registers the face substitutions once; safe to call again.
void installFontSubstitutes();
// Where the player's runtime keeps the faces that stand in for the stored
// ones, named after their family without blanks and their style
// ("LiberationSans-BoldItalic.ttf"). The faces are not scanned at start:
// each is taken into the font database the first time a font asks for its
// family and style and the machine has no face of its own for them, so
// that a player started from a disc reads only the faces its texts use.
void useRuntimeFonts(const QString &folder);
// Takes in the runtime's face for `name` (a stored face or one of its
// substitutes) in that weight and slant, if the machine lacks one.
void loadRuntimeFace(const QString &name, bool bold, bool italic);
QFont toQFont(const TFontValue &font);
