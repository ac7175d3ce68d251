#include "platform/CursorFile.h"

#include "platform/PictureDecode.h"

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
constexpr int kMaxSide = 1024;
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

    // The screen cannot be inverted through a cursor here, so a pixel that
    // would invert it is shown black. A palette larger than its depth, or
    // an image far larger than a cursor, marks a damaged entry.
    IconImageRules rules;
    rules.invertedAsBlack = true;
    rules.exactPalette = true;
    rules.maxSide = kMaxSide;
    for (const Entry &e : std::as_const(entries)) {
        QImage decoded;
        if (!decodeIconImage(data.mid(e.offset, e.length), decoded, nullptr, rules))
            continue;
        const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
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
