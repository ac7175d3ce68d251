#pragma once
// Number helpers that reproduce the program's stored and painted numbers.
#include <cmath>

// Rounds to the nearest integer; a value exactly halfway goes to the even
// neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> 0, 2.5 -> 2).
inline int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode is to-nearest-even
}
