#pragma once
// The one table of hexadecimal digits that escapes and names are written with.

// The lower-case hexadecimal digit of the low four bits of `value`.
inline char hexDigit(unsigned value) { return "0123456789abcdef"[value & 15]; }
