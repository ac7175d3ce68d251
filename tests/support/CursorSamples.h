#pragma once
// Cursor and icon files made in code for the tests: directory images as
// DIBs, directories, animated cursors and a few ready samples.
#include <QByteArray>
#include <QList>
#include <QRgb>

#include <functional>

namespace cursorsamples {

inline QByteArray le16(int v)
{
    QByteArray b(2, 0);
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

inline QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

// A directory image as a DIB: header, palette, colour rows bottom-up and
// the 1-bit mask rows bottom-up, rows padded to 4 bytes. `value(x, y)` is
// a palette index for 1 to 8 bits, else 0xAARRGGBB; `clear(x, y)` sets the
// mask bit.
inline QByteArray dib(int w, int h, int bitCount, const QList<QRgb> &palette,
               const std::function<quint32(int, int)> &value, const std::function<bool(int, int)> &clear,
               bool withMask = true)
{
    QByteArray out = le32(40) + le32(quint32(w)) + le32(quint32(2 * h)) + le16(1) + le16(bitCount) +
                     le32(0) + le32(0) + le32(0) + le32(0) + le32(quint32(palette.size())) + le32(0);
    for (QRgb c : palette)
        out += le32(quint32(c) & 0x00FFFFFFu);
    const int stride = (w * bitCount + 31) / 32 * 4;
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        QByteArray line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const quint32 v = value(x, y);
            switch (bitCount) {
            case 1: line[x / 8] = char(line[x / 8] | ((v & 1) << (7 - x % 8))); break;
            case 4: line[x / 2] = char(line[x / 2] | ((v & 15) << (x % 2 ? 0 : 4))); break;
            case 8: line[x] = char(v); break;
            case 24:
                line[3 * x] = char(qBlue(v));
                line[3 * x + 1] = char(qGreen(v));
                line[3 * x + 2] = char(qRed(v));
                break;
            default:
                line[4 * x] = char(qBlue(v));
                line[4 * x + 1] = char(qGreen(v));
                line[4 * x + 2] = char(qRed(v));
                line[4 * x + 3] = char(qAlpha(v));
                break;
            }
        }
        out += line;
    }
    const int maskStride = (w + 31) / 32 * 4;
    for (int row = 0; row < h && withMask; ++row) {
        const int y = h - 1 - row;
        QByteArray line(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (clear(x, y))
                line[x / 8] = char(line[x / 8] | (1 << (7 - x % 8)));
        out += line;
    }
    return out;
}

struct DirEntry {
    int width, height;
    int field1, field2; // hot spot x and y of a cursor; planes and bits of an icon
    QByteArray data;
};

inline QByteArray directory(int type, const QList<DirEntry> &entries)
{
    QByteArray out = le16(0) + le16(type) + le16(int(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    QByteArray images;
    for (const DirEntry &e : entries) {
        out += char(e.width & 0xFF);
        out += char(e.height & 0xFF);
        out += QByteArray(2, 0);
        out += le16(e.field1) + le16(e.field2) + le32(quint32(e.data.size())) + le32(offset);
        offset += quint32(e.data.size());
        images += e.data;
    }
    return out + images;
}

inline QByteArray chunk(const char *id, const QByteArray &payload)
{
    QByteArray out = QByteArray(id, 4) + le32(quint32(payload.size())) + payload;
    if (payload.size() % 2)
        out += char(0);
    return out;
}

inline QByteArray animated(const QList<QByteArray> &frames)
{
    QByteArray header = le32(36) + le32(quint32(frames.size())) + le32(quint32(frames.size())) +
                        le32(0) + le32(0) + le32(0) + le32(0) + le32(10) + le32(1);
    QByteArray fram("fram");
    for (const QByteArray &f : frames)
        fram += chunk("icon", f);
    const QByteArray body = QByteArray("ACON") + chunk("LIST", QByteArray("INFO") + chunk("INAM", "odd")) +
                            chunk("anih", header) + chunk("rate", le32(10) + le32(10)) + chunk("LIST", fram);
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

// 32 x 32, two colours: the top half is opaque, white on the left and
// black on the right; the bottom half is clear, except its bottom-left
// pixel, which inverts the screen. Hot spot (5, 3).
inline QByteArray arrowCursor()
{
    const auto value = [](int x, int y) -> quint32 { return (y < 16 && x < 16) || (x == 0 && y == 31); };
    const auto clear = [](int, int y) { return y >= 16; };
    const QByteArray image = dib(32, 32, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, value, clear);
    return directory(2, {{32, 32, 5, 3, image}});
}

// A solid 32-bit image of one colour with full alpha.
inline QByteArray solid(int side, QRgb colour)
{
    return dib(side, side, 32, {}, [colour](int, int) { return quint32(colour) | 0xFF000000u; },
               [](int, int) { return false; });
}

inline QByteArray spinner()
{
    return animated({directory(2, {{16, 16, 1, 1, solid(16, qRgb(255, 0, 0))}}),
                     directory(2, {{16, 16, 2, 2, solid(16, qRgb(0, 0, 255))}})});
}

} // namespace cursorsamples
