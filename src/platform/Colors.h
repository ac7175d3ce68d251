#pragma once
// Stored colours as Qt colours. System colours (the $FF0000nn values) come
// from one fixed table of classic system colours, so drawing is the same on
// every machine; clNone is fully transparent.
#include "storage/Types.h"

#include <QColor>

QColor toQColor(TColor color);
// A plain colour from a Qt colour: $00BBGGRR.
TColor fromQColor(const QColor &color);
