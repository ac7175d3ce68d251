#pragma once
// The rows of the picture (TMImage), the rich text (TMRichTextBox) and the
// bevel (TMBevel), and the texts of the bevel's three enumerations.
#include "inspector/InspectorRows.h"
#include "objects/BevelPaint.h"

class InspectorWorkspace;

RowList imageRows(InspectorWorkspace *ws);
RowList richTextRows(InspectorWorkspace *ws);
RowList bevelRows(InspectorWorkspace *ws);


// The bevel's texts: the value's name without its prefix ("Box", "Raised",
// "GradientTopBottom"). Reading compares exactly, in value order; a text
// that names no value gives the first one (bsa_Box, bsy_Lowered, fsSolid).
QString BevelShapeToText(TMBevelShape shape);
TMBevelShape TextToBevelShape(const QString &text);
// Anything but bsy_Raised reads "Lowered".
QString BevelStyleToText(TMBevelStyle style);
TMBevelStyle TextToBevelStyle(const QString &text);
QString FillStyleToText(TMFillStyle fill);
TMFillStyle TextToFillStyle(const QString &text);
