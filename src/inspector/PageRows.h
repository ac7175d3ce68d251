#pragma once
// The rows a page shows when no object is selected: name, caption, icon,
// shape, border, how a splash or exit page continues, background, shadow,
// fades, cursor, hint and size. The action rows follow them.
#include "inspector/InspectorRows.h"

#include <optional>

RowList pageRowList(InspectorWorkspace *workspace);

// A whole number as the page rows accept it: optional sign and decimal
// digits, or "$" and hexadecimal digits.
bool pageWholeNumber(const QString &text, int *value);

// A page keeps its settings, and the browser and Flash objects their
// values, as lines of Windows-1252 text. A value holding a character that
// the code page lacks would be stored as '?', so it is refused: the outcome
// names the character and the row `key`, and writes `stored` back.
std::optional<ApplyOutcome> refuseBeyondPageFile(const QString &key, const QString &value, const QString &stored);
