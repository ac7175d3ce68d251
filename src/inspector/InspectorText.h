#pragma once
// Text helpers of the inspector.
#include <QString>

// The text without the blanks and control characters at either end: every
// character up to U+0020 goes, anything above it stays (a no-break space
// included), unlike QString::trimmed.
QString trimBlanks(const QString &text);

// A whole number as the inspector reads one from a cell: the stored-text
// integer (sign, decimal digits or "$" and hex digits, within 32 bits) of
// the trimmed text. False for anything else.
bool cellInteger(const QString &text, int *value);

// The message for a width (or height) of `size` pixels that is larger than
// `what` ("a page", "an object") may be.
QString tooLargeMessage(const QString &what, bool height, int size);
