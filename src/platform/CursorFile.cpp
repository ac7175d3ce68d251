#include "platform/CursorFile.h"

#include <QByteArray>
#include <QCursor>
#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Icons are at most 256 pixels wide; anything far larger is not a cursor.
constexpr qint64 kMaxSide = 1024;
// Cursor files are small; a larger file is refused unread.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Little-endian reads inside `data`; false when the field lies outside.
struct Bytes {
    const QByteArray &data;

    qint64 size() const { return data.size(); }
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    quint8 u8(qint64 offset) const { return quint8(data[offset]); }
    quint16 u16(qint64 offset) const { return quint16(u8(offset) | (u8(offset + 1) << 8)); }
    quint32 u32(qint64 offset) const { return quint32(u16(offset)) | (quint32(u16(offset + 2)) << 16); }
    bool tagAt(qint64 offset, const char *tag) const
    {
        return has(offset, 4) && data.mid(offset, 4) == QByteArray(tag, 4);
    }
};

QRgb paletteColour(const Bytes &b, qint64 palette, quint32 index, quint32 colours)
{
    if (index >= colours)
        return qRgb(0, 0, 0);
    const qint64 at = palette + 4 * qint64(index);
    return qRgb(b.u8(at + 2), b.u8(at + 1), b.u8(at));
}

// One image of a directory: a PNG stream or a bottom-up DIB with its colour
// bitmap followed by a 1-bit transparency mask.
bool decodeEntryImage(const QByteArray &bytes, QImage *out)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(png)) {
        QImage image = QImage::fromData(bytes, "PNG");
        if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
            return false;
        *out = image.convertToFormat(QImage::Format_ARGB32);
        return true;
    }

    const Bytes b{bytes};
    if (!b.has(0, 40))
        return false;
    const quint32 headerSize = b.u32(0);
    const qint64 width = qint32(b.u32(4));
    const qint64 doubledHeight = qint32(b.u32(8));
    const int bitCount = b.u16(14);
    const quint32 compression = b.u32(16);
    const quint32 coloursUsed = b.u32(32);
    if (headerSize < 40 || !b.has(0, headerSize))
        return false;
    if (width < 1 || width > kMaxSide || doubledHeight < 2 || doubledHeight > 2 * kMaxSide)
        return false;
    if (compression != 0)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    const qint64 height = doubledHeight / 2;

    quint32 colours = 0;
    if (bitCount <= 8) {
        const quint32 full = 1u << bitCount;
        if (coloursUsed > full)
            return false;
        colours = coloursUsed ? coloursUsed : full;
    }
    const qint64 palette = headerSize;
    const qint64 pixels = palette + 4 * qint64(colours);
    const qint64 pixelStride = (width * bitCount + 31) / 32 * 4;
    const qint64 mask = pixels + pixelStride * height;
    const qint64 maskStride = (width + 31) / 32 * 4;
    if (!b.has(palette, 4 * qint64(colours)) || !b.has(pixels, pixelStride * height))
        return false;
    const bool hasMask = b.has(mask, maskStride * height);
    // Only a 32-bit image can do without its mask: its alpha carries the shape.
    if (!hasMask && bitCount != 32)
        return false;

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (qint64 row = 0; row < height; ++row) {
        const qint64 line = pixels + row * pixelStride;
        auto *dest = reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb c = 0;
            switch (bitCount) {
            case 1:
                c = paletteColour(b, palette, (b.u8(line + x / 8) >> (7 - x % 8)) & 1, colours);
                break;
            case 4:
                c = paletteColour(b, palette, (b.u8(line + x / 2) >> (x % 2 ? 0 : 4)) & 15, colours);
                break;
            case 8:
                c = paletteColour(b, palette, b.u8(line + x), colours);
                break;
            case 24: {
                const qint64 at = line + 3 * x;
                c = qRgb(b.u8(at + 2), b.u8(at + 1), b.u8(at));
                break;
            }
            default: {
                const qint64 at = line + 4 * x;
                c = qRgba(b.u8(at + 2), b.u8(at + 1), b.u8(at), b.u8(at + 3));
                anyAlpha = anyAlpha || qAlpha(c) != 0;
                break;
            }
            }
            dest[x] = c;
        }
    }

    const bool useAlpha = bitCount == 32 && anyAlpha;
    for (qint64 row = 0; row < height && !useAlpha; ++row) {
        auto *dest = reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - row)));
        const qint64 line = mask + row * maskStride;
        for (qint64 x = 0; x < width; ++x) {
            const bool clear = hasMask && ((b.u8(line + x / 8) >> (7 - x % 8)) & 1);
            const QRgb c = dest[x] | 0xFF000000u;
            if (!clear)
                dest[x] = c;
            else if ((c & 0x00FFFFFFu) == 0)
                dest[x] = 0;
            else
                dest[x] = qRgb(0, 0, 0); // a pixel that inverts the screen: shown black
        }
    }
    *out = image;
    return true;
}

struct Entry {
    qint64 side = 0; // larger of width and height
    int bitCount = 0;
    QPoint hotSpot;
    qint64 offset = 0;
    qint64 length = 0;
};

// Nearer 32 pixels first, then deeper colour.
bool better(const Entry &a, const Entry &b)
{
    const qint64 da = std::llabs(a.side - 32);
    const qint64 db = std::llabs(b.side - 32);
    if (da != db)
        return da < db;
    return a.bitCount > b.bitCount;
}

} // namespace

bool decodeIconDirectory(const QByteArray &data, CursorImage *out)
{
    const Bytes b{data};
    if (!b.has(0, 6) || b.u16(0) != 0)
        return false;
    const int type = b.u16(2);
    const int count = b.u16(4);
    if ((type != 1 && type != 2) || count < 1 || !b.has(6, 16 * qint64(count)))
        return false;

    QList<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const qint64 at = 6 + 16 * qint64(i);
        Entry e;
        const int w = b.u8(at) ? b.u8(at) : 256;
        const int h = b.u8(at + 1) ? b.u8(at + 1) : 256;
        e.side = qMax(w, h);
        e.bitCount = type == 1 ? b.u16(at + 6) : 0;
        e.hotSpot = type == 2 ? QPoint(b.u16(at + 4), b.u16(at + 6)) : QPoint(-1, -1);
        e.length = b.u32(at + 8);
        e.offset = b.u32(at + 12);
        if (e.length > 0 && b.has(e.offset, e.length))
            entries << e;
    }
    std::stable_sort(entries.begin(), entries.end(), better);

    for (const Entry &e : std::as_const(entries)) {
        QImage image;
        if (!decodeEntryImage(data.mid(e.offset, e.length), &image))
            continue;
        QPoint hot = e.hotSpot;
        if (hot.x() < 0)
            hot = QPoint(image.width() / 2, image.height() / 2);
        hot.setX(qBound(0, hot.x(), image.width() - 1));
        hot.setY(qBound(0, hot.y(), image.height() - 1));
        out->image = image;
        out->hotSpot = hot;
        return true;
    }
    return false;
}

bool decodeAnimatedCursor(const QByteArray &data, CursorImage *out)
{
    const Bytes b{data};
    if (!b.tagAt(0, "RIFF") || !b.tagAt(8, "ACON"))
        return false;
    const qint64 end = qMin(b.size(), 8 + qint64(b.u32(4)));
    qint64 pos = 12;
    while (pos + 8 <= end) {
        const qint64 length = b.u32(pos + 4);
        const qint64 payload = pos + 8;
        if (length > end - payload)
            return false;
        if (b.tagAt(pos, "LIST") && length >= 4 && b.tagAt(payload, "fram")) {
            const qint64 listEnd = payload + length;
            qint64 sub = payload + 4;
            while (sub + 8 <= listEnd) {
                const qint64 subLength = b.u32(sub + 4);
                if (subLength > listEnd - (sub + 8))
                    return false;
                if (b.tagAt(sub, "icon"))
                    return decodeIconDirectory(data.mid(sub + 8, subLength), out);
                sub += 8 + subLength + (subLength & 1);
            }
            return false;
        }
        pos = payload + length + (length & 1);
    }
    return false;
}

bool decodeCursorData(const QByteArray &data, CursorImage *out)
{
    if (data.startsWith("RIFF"))
        return decodeAnimatedCursor(data, out);
    return decodeIconDirectory(data, out);
}

bool loadCursorFile(const QString &path, QCursor *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    CursorImage decoded;
    if (!decodeCursorData(file.readAll(), &decoded))
        return false;
    *out = QCursor(QPixmap::fromImage(decoded.image), decoded.hotSpot.x(), decoded.hotSpot.y());
    return true;
}

namespace {
// Never freed: cursors hold pixmaps, which must not outlive the application
// object, and the table lives as long as the program.
QHash<int, QCursor> &cursorTable()
{
    static auto *table = new QHash<int, QCursor>;
    return *table;
}
} // namespace

void installCursor(int slot, const QCursor &cursor)
{
    cursorTable().insert(slot, cursor);
}

bool installedCursor(int slot, QCursor *out)
{
    const auto it = cursorTable().constFind(slot);
    if (it == cursorTable().constEnd())
        return false;
    *out = *it;
    return true;
}
