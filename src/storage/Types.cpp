#include "storage/Types.h"

namespace {
// MulDiv of the platform: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const bool negative = (p < 0) != (c < 0);
    const long long q = ((p < 0 ? -p : p) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -q : q);
}
} // namespace

int TFontValue::size() const
{
    return -mulDiv(Height, 72, 96);
}

void TFontValue::setSize(int points)
{
    Height = -mulDiv(points, 96, 72);
}
