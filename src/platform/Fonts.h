#pragma once
// Stored fonts as Qt fonts. The faces that stored fonts name (Arial, MS Sans
// Serif, Impact, ...) are mapped to installed metric-compatible faces, and
// heights are taken at 96 dots per inch, whatever the screen's resolution.
#include "storage/Types.h"

#include <QFont>

// Registers the face substitutions once; safe to call again.
void installFontSubstitutes();
QFont toQFont(const TFontValue &font);
