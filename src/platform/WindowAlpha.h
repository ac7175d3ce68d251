#pragma once
// Window opacity from a window's alpha settings: a switch and a value from
// 0 (invisible) to 255 (opaque).
class QWidget;

// The opacity a window shows: value / 255 while alpha blending is on (the
// value is held to 0..255), fully opaque while it is off.
double windowOpacityFor(bool alphaBlend, int alphaBlendValue);

// Gives `window` the opacity of its alpha settings.
void applyWindowAlpha(QWidget &window, bool alphaBlend, int alphaBlendValue);
