#include "platform/Colors.h"

namespace {
// The classic system colours, by index ($00BBGGRR).
constexpr TColor kSystemColors[] = {
    0xC8D0D4, // 0 scroll bar
    0xA56E3A, // 1 background (desktop)
    0x6A240A, // 2 active caption
    0x808080, // 3 inactive caption
    0xC8D0D4, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC8D0D4, // 10 active border
    0xC8D0D4, // 11 inactive border
    0x808080, // 12 application work space
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC8D0D4, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC8D0D4, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3D dark shadow
    0xC8D0D4, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0xB5B5B5, // 25
    0xFF0000, // 26 hot light
    0xF0CAA6, // 27 gradient active caption
    0xC0C0C0, // 28 gradient inactive caption
    0x6A240A, // 29 menu highlight
    0xC8D0D4, // 30 menu bar
};

QColor fromLowBytes(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
} // namespace

QColor toQColor(TColor color)
{
    const quint32 v = quint32(color);
    if (color == Colors::clNone)
        return QColor(0, 0, 0, 0);
    if (color == Colors::clDefault)
        return fromLowBytes(quint32(kSystemColors[5]));
    if ((v & 0xFF000000u) == 0xFF000000u) {
        const quint32 index = v & 0xFFu;
        if (index < sizeof(kSystemColors) / sizeof(kSystemColors[0]))
            return fromLowBytes(quint32(kSystemColors[index]));
        return QColor(0, 0, 0);
    }
    return fromLowBytes(v);
}

TColor fromQColor(const QColor &color)
{
    return TColor(quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16));
}
