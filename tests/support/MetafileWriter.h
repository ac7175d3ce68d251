/*
 * Builds enhanced and old metafiles as bytes in memory. The drawing methods pack their arguments
 * in little-endian order and pass them to record or recordBytes, which puts the size and type in
 * front and appends the result to m_records. They return the writer itself, so calls can be
 * chained in playing order. At the end bytes() adds the header and the closing record; it changes
 * nothing, so more records may follow and bytes() may be called again.
 */
#pragma once
// A tiny writer of enhanced and old Windows metafiles for the tests: records
// are put down word by word, so that a test can also write broken ones.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <initializer_list>

namespace mfw {

// Metafile colours hold red in the lowest byte, the reverse of QRgb: rgb(255, 128, 0) gives
// 0x000080FF.
inline quint32 rgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

// Keeps the low 16 bits, so negative coordinates go out in two's complement: -1 becomes FF FF.
inline void put16(QByteArray &b, int v)
{
    char c[2];
    qToLittleEndian(quint16(v), c);
    b.append(c, 2);
}

// The 64-bit parameter takes both negative ints and unsigned values such as 0x80000000 without a
// narrowing error in the callers' braces; the low 32 bits are written.
inline void put32(QByteArray &b, qint64 v)
{
    char c[4];
    qToLittleEndian(quint32(v), c);
    b.append(c, 4);
}

inline void putFloat(QByteArray &b, float f)
{
    quint32 v;
    // Copies the bit pattern instead of converting the value: 1.0f is written as 0x3F800000.
    std::memcpy(&v, &f, 4);
    put32(b, v);
}

// A bottom-up 32-bit bitmap info header and its rows.
inline QByteArray dibInfo(const QImage &image)
{
    QByteArray b;
    put32(b, 40);
    put32(b, image.width());
    // A positive height means that the bottom row comes first, which is the order dibBits writes.
    put32(b, image.height());
    put16(b, 1);
    put16(b, 32);
    // Compression, image size, two resolutions and two colour counts, all zero. They bring the
    // header to the 40 bytes announced at its start: 12 + 4 + 24.
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    return b;
}

// Four bytes a pixel, blue first and the last one zero, so rows need no padding: a 3 x 2 image
// gives 24 bytes.
inline QByteArray dibBits(const QImage &image)
{
    QByteArray b;
    const QImage rgb32 = image.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb32.height() - 1; y >= 0; --y)
        for (int x = 0; x < rgb32.width(); ++x) {
            const QRgb c = rgb32.pixel(x, y);
            b.append(char(qBlue(c)));
            b.append(char(qGreen(c)));
            b.append(char(qRed(c)));
            b.append('\0');
        }
    return b;
}

// An enhanced metafile whose frame is `width` x `height` pixels at 96 dots
// per inch, on a reference device of 96 dots per inch, so that logical units
// are those pixels until a record maps them otherwise.
class Emf {
public:
    // `handles` only goes into the header's handle count. That count includes the reserved index
    // 0, so the default of 16 covers object indexes 1 to 15.
    Emf(int width, int height, int handles = 16) : m_width(width), m_height(height), m_handles(handles) {}

    // A record of the type with 32-bit words after its type and size.
    Emf &record(quint32 type, std::initializer_list<qint64> words)
    {
        QByteArray body;
        for (qint64 w : words)
            put32(body, w);
        return recordBytes(type, body);
    }
    // A record whose body (after type and size) is given as bytes; padded
    // to four bytes.
    Emf &recordBytes(quint32 type, QByteArray body)
    {
        // Padding comes before the size is taken, so the size includes it: a body of 5 bytes grows
        // to 8 and the record says 16.
        while (body.size() % 4)
            body.append('\0');
        QByteArray r;
        put32(r, type);
        put32(r, 8 + body.size());
        m_records += r + body;
        ++m_count;
        return *this;
    }
    // Bytes put down as they are, a broken record for instance.
    Emf &raw(const QByteArray &bytes)
    {
        m_records += bytes;
        // Raw bytes count as one record in the header, whatever they hold.
        ++m_count;
        return *this;
    }

    // Here the caller picks the object's index and later passes the same one to select or remove.
    // The record holds the style before the colour, unlike the parameters.
    Emf &brush(int index, quint32 colour, int style = 0, int hatch = 0)
    {
        return record(39, {index, style, colour, hatch});
    }
    Emf &pen(int index, quint32 colour, int width = 1, int style = 0)
    {
        // The width is stored as a point whose y is not used, hence the 0 before the colour.
        return record(38, {index, style, width, 0, colour});
    }
    Emf &select(qint64 index) { return record(37, {index}); }
    // The high bit marks a stock object instead of a table index: stock(5), the null brush,
    // selects 0x80000005.
    Emf &stock(int which) { return select(0x80000000LL + which); }
    Emf &remove(int index) { return record(40, {index}); }
    // Edges are left + width and top + height because QRect::right() and bottom() lie one less.
    // QRect(10, 10, 5, 5) is written as 10, 10, 15, 15.
    Emf &rectangle(QRect r) { return record(43, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}); }
    Emf &ellipse(QRect r) { return record(42, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}); }
    Emf &moveTo(int x, int y) { return record(27, {x, y}); }
    Emf &lineTo(int x, int y) { return record(54, {x, y}); }
    // The type decides what the points draw, a polygon or a polyline for instance; the layout is
    // the same: bounds, count, points. It must be a record type with 32-bit points, as points16
    // packs a point into four bytes.
    Emf &points32(quint32 type, const QList<QPoint> &pts)
    {
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0); // bounds
        put32(body, pts.size());
        for (const QPoint &p : pts) {
            put32(body, p.x());
            put32(body, p.y());
        }
        return recordBytes(type, body);
    }
    Emf &points16(quint32 type, const QList<QPoint> &pts)
    {
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0);
        put32(body, pts.size());
        for (const QPoint &p : pts) {
            put16(body, p.x());
            put16(body, p.y());
        }
        return recordBytes(type, body);
    }
    // All the counts stand before the first point. Two triangles give 2 polygons, 6 points in
    // total, the counts 3 and 3, then 24 bytes of coordinates.
    Emf &polyPolygon16(const QList<QList<QPoint>> &polys)
    {
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0);
        qsizetype total = 0;
        for (const auto &p : polys)
            total += p.size();
        put32(body, polys.size());
        put32(body, total);
        for (const auto &p : polys)
            put32(body, p.size());
        for (const auto &p : polys)
            for (const QPoint &pt : p) {
                put16(body, pt.x());
                put16(body, pt.y());
            }
        return recordBytes(91, body);
    }
    Emf &font(int index, int height, const QString &face, int weight = 400, int escapement = 0)
    {
        QByteArray body;
        put32(body, index);
        put32(body, height);
        put32(body, 0);
        // Written twice, as escapement and as orientation, in tenths of a degree: 900 turns text
        // and glyphs by a quarter.
        put32(body, escapement);
        put32(body, escapement);
        put32(body, weight);
        body.append(QByteArray(8, '\0')); // italic .. pitch and family
        // The face name is a fixed field of 32 UTF-16 units; a shorter name is filled up with
        // zeros, a longer one is cut.
        for (int i = 0; i < 32; ++i)
            put16(body, i < face.size() ? face[i].unicode() : 0);
        return recordBytes(82, body);
    }
    Emf &textOut(int x, int y, const QString &text, QRect rect = {}, quint32 options = 0,
                 const QList<int> &spacing = {})
    {
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0);     // bounds
        put32(body, 1);         // graphics mode
        putFloat(body, 1);      // scales
        putFloat(body, 1);
        put32(body, x);
        put32(body, y);
        put32(body, text.size());
        // Offsets count from the start of the record, including the 8 bytes of type and size that
        // recordBytes adds. The fixed part is those 8 plus 68 bytes written here.
        const int stringAt = 76;
        put32(body, stringAt);
        put32(body, options);
        put32(body, rect.left());
        put32(body, rect.top());
        put32(body, rect.isNull() ? 0 : rect.left() + rect.width());
        put32(body, rect.isNull() ? 0 : rect.top() + rect.height());
        // The spacing starts at the first multiple of four after the text. Five characters take 10
        // bytes, rounded up to 12, so it starts at 88; the padding loop below must arrive at the
        // same place.
        const int spacingAt = 76 + int((text.size() * 2 + 3) / 4 * 4);
        put32(body, spacing.isEmpty() ? 0 : spacingAt); // character spacing
        for (QChar c : text)
            put16(body, c.unicode());
        while (body.size() % 4)
            body.append('\0');
        for (int d : spacing)
            put32(body, d);
        return recordBytes(84, body);
    }
    Emf &textColor(quint32 c) { return record(24, {c}); }
    Emf &bkMode(int mode) { return record(18, {mode}); }
    Emf &stretchDib(QRect dest, const QImage &image, quint32 rop = 0x00CC0020)
    {
        return stretchDib(dest, image.size(), dibInfo(image), dibBits(image), rop);
    }
    // The bitmap's header and rows as given, of a bitmap of `source` size.
    Emf &stretchDib(QRect dest, QSize source, const QByteArray &info, const QByteArray &bits,
                    quint32 rop = 0x00CC0020)
    {
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0);
        // The destination position comes first but its size comes last. The header starts at 80,
        // after 8 bytes of type and size, 16 of bounds and these 56; with a 40-byte header the
        // rows start at 120.
        for (qint64 v : {qint64(dest.left()), qint64(dest.top()), qint64(0), qint64(0), qint64(source.width()),
                         qint64(source.height()), qint64(80), qint64(info.size()), qint64(80 + info.size()),
                         qint64(bits.size()), qint64(0), qint64(rop), qint64(dest.width()), qint64(dest.height())})
            put32(body, v);
        return recordBytes(81, body + info + bits);
    }
    Emf &bitBlt(QPoint at, const QImage &image)
    {
        const QByteArray info = dibInfo(image), bits = dibBits(image);
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0);
        for (qint64 v : {qint64(at.x()), qint64(at.y()), qint64(image.width()), qint64(image.height()),
                         qint64(0x00CC0020), qint64(0), qint64(0)})
            put32(body, v);
        // The identity matrix as the source's transform, followed below by a white background
        // colour.
        for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f})
            putFloat(body, f);
        // The fixed part ends at 100: 8 for type and size, 16 bounds, 28 for the words above, 24
        // for the matrix and 24 for these.
        for (qint64 v : {qint64(0xFFFFFF), qint64(0), qint64(100), qint64(info.size()), qint64(100 + info.size()),
                         qint64(bits.size())})
            put32(body, v);
        return recordBytes(76, body + info + bits);
    }
    Emf &stretchBlt(QRect dest, const QImage &image)
    {
        const QByteArray info = dibInfo(image), bits = dibBits(image);
        QByteArray body;
        for (int i = 0; i < 4; ++i)
            put32(body, 0);
        for (qint64 v : {qint64(dest.left()), qint64(dest.top()), qint64(dest.width()), qint64(dest.height()),
                         qint64(0x00CC0020), qint64(0), qint64(0)})
            put32(body, v);
        for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f})
            putFloat(body, f);
        // Two more words than in bitBlt, the source's width and height, move the bitmap's offset
        // from 100 to 108.
        for (qint64 v : {qint64(0xFFFFFF), qint64(0), qint64(108), qint64(info.size()), qint64(108 + info.size()),
                         qint64(bits.size()), qint64(image.width()), qint64(image.height())})
            put32(body, v);
        return recordBytes(77, body + info + bits);
    }
    Emf &patternBrush(int index, const QImage &image)
    {
        const QByteArray info = dibInfo(image), bits = dibBits(image);
        QByteArray body;
        // This record has no bounds, so the header follows after 8 + 24 = 32 bytes.
        for (qint64 v : {qint64(index), qint64(0), qint64(32), qint64(info.size()), qint64(32 + info.size()),
                         qint64(bits.size())})
            put32(body, v);
        return recordBytes(94, body + info + bits);
    }
    Emf &intersectClip(QRect r) { return record(30, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}); }
    Emf &excludeClip(QRect r) { return record(29, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}); }
    // A clip region of rectangles in reference-device pixels; none with
    // mode 5 (copy) takes the clip away.
    Emf &selectClip(const QList<QRect> &rects, int mode = 5)
    {
        QByteArray region;
        if (!rects.isEmpty()) {
            // The region's own header takes 32 bytes, with its bounds left at zero, and each
            // rectangle takes 16 more: two rectangles make 64. An empty list writes no region
            // header at all, so the size below is 0.
            put32(region, 32);
            put32(region, 1);
            put32(region, rects.size());
            put32(region, rects.size() * 16);
            for (int i = 0; i < 4; ++i)
                put32(region, 0);
            for (const QRect &r : rects) {
                put32(region, r.left());
                put32(region, r.top());
                put32(region, r.left() + r.width());
                put32(region, r.top() + r.height());
            }
        }
        QByteArray body;
        put32(body, region.size());
        put32(body, mode);
        return recordBytes(75, body + region);
    }
    Emf &worldTransform(float m11, float m12, float m21, float m22, float dx, float dy, int mode = 0)
    {
        QByteArray body;
        for (float f : {m11, m12, m21, m22, dx, dy})
            putFloat(body, f);
        // Mode 0 replaces the transform with a record of the matrix alone; another mode uses the
        // modifying record, where the mode follows the matrix.
        if (mode == 0)
            return recordBytes(35, body);
        put32(body, mode);
        return recordBytes(36, body);
    }
    Emf &saveDc() { return record(33, {}); }
    // A negative number counts back from the latest save: -1 returns to the state of the last
    // saveDc.
    Emf &restoreDc(int relative) { return record(34, {relative}); }

    QByteArray bytes() const
    {
        QByteArray eof;
        put32(eof, 14);
        put32(eof, 20);
        put32(eof, 0);
        put32(eof, 16);
        put32(eof, 20);
        // The closing record is joined on first, since the header needs the size of everything
        // after it.
        const QByteArray body = m_records + eof;
        QByteArray h;
        put32(h, 1);
        put32(h, 108);
        for (int v : {0, 0, m_width - 1, m_height - 1})
            put32(h, v);
        // The frame is in hundredths of a millimetre, 2540 to the inch: 96 pixels give 2540, and
        // 100 give 2645, rounded down.
        for (int v : {0, 0, m_width * 2540 / 96, m_height * 2540 / 96})
            put32(h, v);
        h += " EMF";
        put32(h, 0x10000);
        put32(h, 108 + body.size());
        // The header and the closing record are counted too, on top of those put down.
        put32(h, m_count + 2);
        put16(h, m_handles);
        put16(h, 0);
        for (int i = 0; i < 3; ++i)
            put32(h, 0);
        // 960 pixels across 254 millimetres, or ten inches, make the 96 dots per inch; the two
        // words of 254000 give the same size in micrometres.
        for (int v : {960, 960, 254, 254})
            put32(h, v);
        for (int i = 0; i < 3; ++i)
            put32(h, 0);
        put32(h, 254000);
        put32(h, 254000);
        return h + body;
    }

private:
    int m_width, m_height, m_handles;
    QByteArray m_records;
    int m_count = 0;
};

// An old Windows metafile; with `placeable`, its box is `box` in units of
// which `perInch` make an inch.
class Wmf {
public:
    explicit Wmf(bool placeable = true, QRect box = QRect(0, 0, 1000, 1000), int perInch = 1000, int objects = 8)
        : m_placeable(placeable), m_box(box), m_perInch(perInch), m_objects(objects)
    {
    }

    // A record of the function with 16-bit words after its size and function.
    Wmf &record(int function, std::initializer_list<int> words)
    {
        QByteArray body;
        for (int w : words)
            put16(body, w);
        return recordBytes(function, body);
    }
    Wmf &recordBytes(int function, QByteArray body)
    {
        if (body.size() % 2)
            body.append('\0');
        QByteArray r;
        // Sizes count 16-bit words and include the three words of size and function: a record with
        // two parameters says 5.
        put32(r, 3 + body.size() / 2);
        put16(r, function);
        m_records += r + body;
        return *this;
    }
    Wmf &raw(const QByteArray &bytes)
    {
        m_records += bytes;
        return *this;
    }

    // Old metafile records hold their parameters in reverse order, so y comes before x.
    Wmf &windowOrg(int x, int y) { return record(0x020B, {y, x}); }
    Wmf &windowExt(int x, int y) { return record(0x020C, {y, x}); }
    // No index is written: on playback a new object takes the lowest free slot. After a brush and
    // a pen these are slots 0 and 1, and remove(0) frees slot 0 for the next object, so the order
    // of creation decides what select must be given.
    Wmf &brush(quint32 colour, int style = 0, int hatch = 0)
    {
        return record(0x02FC, {style, int(colour & 0xFFFF), int(colour >> 16), hatch});
    }
    Wmf &pen(quint32 colour, int width = 1, int style = 0)
    {
        return record(0x02FA, {style, width, 0, int(colour & 0xFFFF), int(colour >> 16)});
    }
    Wmf &select(int index) { return record(0x012D, {index}); }
    Wmf &remove(int index) { return record(0x01F0, {index}); }
    // In reverse order the rectangle becomes bottom, right, top, left.
    Wmf &rectangle(QRect r) { return record(0x041B, {r.top() + r.height(), r.left() + r.width(), r.top(), r.left()}); }
    Wmf &ellipse(QRect r) { return record(0x0418, {r.top() + r.height(), r.left() + r.width(), r.top(), r.left()}); }
    Wmf &moveTo(int x, int y) { return record(0x0214, {y, x}); }
    Wmf &lineTo(int x, int y) { return record(0x0213, {y, x}); }
    Wmf &polygon(const QList<QPoint> &pts, bool closed = true)
    {
        QByteArray body;
        put16(body, int(pts.size()));
        // Points in an array keep x before y, unlike the single parameters.
        for (const QPoint &p : pts) {
            put16(body, p.x());
            put16(body, p.y());
        }
        return recordBytes(closed ? 0x0324 : 0x0325, body);
    }
    Wmf &font(int height, const QString &face, int weight = 400)
    {
        QByteArray body;
        for (int v : {height, 0, 0, 0, weight})
            put16(body, v);
        body.append(QByteArray(8, '\0'));
        // The name is stored in Latin-1 and ends at its zero byte, so its length varies;
        // recordBytes evens out an odd total.
        body.append(face.toLatin1());
        body.append('\0');
        return recordBytes(0x02FB, body);
    }
    Wmf &textColor(quint32 c) { return record(0x0209, {int(c & 0xFFFF), int(c >> 16)}); }
    Wmf &bkMode(int mode) { return record(0x0102, {mode}); }
    Wmf &textOut(int x, int y, const QByteArray &text)
    {
        QByteArray body;
        put16(body, int(text.size()));
        body += text;
        // The coordinates must start on a whole word. For "abc" the count stays 3, but one zero
        // byte is added after the text.
        if (body.size() % 2)
            body.append('\0');
        put16(body, y);
        put16(body, x);
        return recordBytes(0x0521, body);
    }
    Wmf &stretchDib(QRect dest, const QImage &image)
    {
        QByteArray body;
        put32(body, 0x00CC0020);
        put16(body, 0); // colours given as such
        // Source size and origin, then destination size and origin, each pair with the vertical
        // value first. The bitmap follows directly, without offsets.
        for (int v : {image.height(), image.width(), 0, 0, dest.height(), dest.width(), dest.top(), dest.left()})
            put16(body, v);
        return recordBytes(0x0F43, body + dibInfo(image) + dibBits(image));
    }
    Wmf &extTextOut(int x, int y, const QByteArray &text, const QList<int> &spacing = {})
    {
        QByteArray body;
        put16(body, y);
        put16(body, x);
        put16(body, int(text.size()));
        // Options of 0 mean that no rectangle stands between this word and the text.
        put16(body, 0);
        body += text;
        if (body.size() % 2)
            body.append('\0');
        for (int d : spacing)
            put16(body, d);
        return recordBytes(0x0A32, body);
    }
    Wmf &patBlt(QRect r, quint32 rop = 0x00F00021)
    {
        // The raster operation is split with its low word first: 0x00F00021 goes out as 0x0021,
        // 0x00F0.
        return record(0x061D, {int(rop & 0xFFFF), int(rop >> 16), r.height(), r.width(), r.top(), r.left()});
    }
    Wmf &dibStretchBlt(QRect dest, const QImage &image)
    {
        QByteArray body;
        // Unlike in stretchDib, no word for the colour usage follows the raster operation.
        put32(body, 0x00CC0020);
        for (int v : {image.height(), image.width(), 0, 0, dest.height(), dest.width(), dest.top(), dest.left()})
            put16(body, v);
        return recordBytes(0x0B41, body + dibInfo(image) + dibBits(image));
    }
    // A region of one rectangle, placed in the object table.
    Wmf &region(QRect r)
    {
        QByteArray body;
        for (int v : {0, 6, 0, 0, 0, 1, 2})
            put16(body, v);
        for (int v : {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()})
            put16(body, v);
        // One scan: the number of x ends, top, bottom, left, right, and the number again.
        // QRect(10, 20, 30, 40) gives 2, 20, 60, 10, 40, 2.
        for (int v : {2, r.top(), r.top() + r.height(), r.left(), r.left() + r.width(), 2})
            put16(body, v);
        return recordBytes(0x06FF, body);
    }
    // Takes the slot of an object made by region, which shares the numbering with brushes, pens
    // and fonts.
    Wmf &selectClip(int index) { return record(0x012C, {index}); }
    Wmf &intersectClip(QRect r)
    {
        return record(0x0416, {r.top() + r.height(), r.left() + r.width(), r.top(), r.left()});
    }
    Wmf &excludeClip(QRect r)
    {
        return record(0x0415, {r.top() + r.height(), r.left() + r.width(), r.top(), r.left()});
    }
    Wmf &saveDc() { return record(0x001E, {}); }
    Wmf &restoreDc(int relative) { return record(0x0127, {relative}); }

    QByteArray bytes() const
    {
        QByteArray out;
        if (m_placeable) {
            put32(out, 0x9AC6CDD7);
            put16(out, 0);
            for (int v : {m_box.left(), m_box.top(), m_box.left() + m_box.width(), m_box.top() + m_box.height()})
                put16(out, v);
            put16(out, m_perInch);
            put32(out, 0);
            // The checksum is the XOR of the ten words before it. With the default box and scale,
            // 0xCDD7 ^ 0x9AC6 ^ 0x03E8 gives 0x54F9, as the equal right and bottom cancel out.
            quint16 sum = 0;
            for (int i = 0; i < 20; i += 2)
                sum ^= quint16(quint8(out[i]) | (quint8(out[i + 1]) << 8));
            put16(out, sum);
        }
        // The closing record is a size of three words and function 0. The explicit length keeps
        // the zero bytes, at which the literal would otherwise end.
        const QByteArray records = m_records + QByteArray("\x03\0\0\0\0\0", 6);
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        // Counted in words from this header on, 9 for the header itself; the 22 bytes of the
        // placeable header stay out.
        put32(out, 9 + records.size() / 2);
        put16(out, m_objects);
        put32(out, 64);
        put16(out, 0);
        return out + records;
    }

private:
    bool m_placeable;
    QRect m_box;
    int m_perInch, m_objects;
    QByteArray m_records;
};

} // namespace mfw
