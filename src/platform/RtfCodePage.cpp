// Windows code page 1252 for RTF's 8-bit text. It differs from Latin-1 only
// in 0x80..0x9F; the five bytes that code page leaves undefined map to the
// control characters of the same value, so every byte survives a round trip.
#include "platform/RtfModel.h"

namespace rtf {

namespace {
constexpr char16_t high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

char16_t fromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return high[byte - 0x80];
    return byte;
}

int toCp1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (high[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

}  // namespace rtf
