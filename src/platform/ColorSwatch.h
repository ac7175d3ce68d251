#pragma once
// What the colour lists share: the basic colours' identifiers and the swatch
// beside each entry.
#include "storage/Types.h"

class QIcon;

// The sixteen basic colours by identifier, "clBlack" to "clWhite", in the
// order the colour lists offer them.
extern const char *const kBasicColorIdents[16];
// A colour list's swatch of `color`: 16 by 12 pixels in a black frame.
QIcon colorSwatch(TColor color);
