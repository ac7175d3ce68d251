#pragma once
// The rows a page shows when no object is selected: name, caption, icon,
// shape, border, how a splash or exit page continues, background, shadow,
// fades, cursor, hint and size. The action rows follow them.
#include "inspector/InspectorRows.h"

RowList pageRowList(InspectorWorkspace *workspace);

// A whole number as the page rows accept it: optional sign and decimal
// digits, or "$" and hexadecimal digits.
bool pageWholeNumber(const QString &text, int *value);
