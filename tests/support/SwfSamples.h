#pragma once
// Tiny Flash movies made in code: a stage colour and, per frame, one filled
// rectangle. Written as the movie format stores them: an uncompressed
// ("FWS") or zlib-compressed ("CWS") header, then tags.
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace swfsample {

// Bits written most significant first, as the format's bit fields are.
class Bits {
public:
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = quint8((m_byte << 1) | ((value >> i) & 1));
            if (++m_used == 8)
                flush();
        }
    }
    void putSigned(qint32 value, int count) { put(quint32(value) & ((count >= 32) ? ~0u : ((1u << count) - 1)), count); }
    // Ends the current byte with zero bits.
    QByteArray take()
    {
        if (m_used)
            put(0, 8 - m_used);
        QByteArray out = m_bytes;
        m_bytes.clear();
        return out;
    }

private:
    void flush()
    {
        m_bytes += char(m_byte);
        m_byte = 0;
        m_used = 0;
    }
    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_used = 0;
};

// The bits a signed value needs.
inline int signedBits(qint32 v)
{
    int n = 1;
    while (v < -(qint32(1) << (n - 1)) || v >= (qint32(1) << (n - 1)))
        ++n;
    return n;
}

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// A rectangle in twips (1/20 pixel).
inline QByteArray rect(int xMin, int xMax, int yMin, int yMax)
{
    int n = 1;
    for (int v : {xMin, xMax, yMin, yMax})
        n = std::max(n, signedBits(v));
    Bits b;
    b.put(quint32(n), 5);
    for (int v : {xMin, xMax, yMin, yMax})
        b.putSigned(v, n);
    return b.take();
}

inline QByteArray tag(int code, const QByteArray &body)
{
    if (body.size() < 0x3F)
        return le16(quint16((code << 6) | body.size())) + body;
    return le16(quint16((code << 6) | 0x3F)) + le32(quint32(body.size())) + body;
}

inline QByteArray rgb(QRgb c)
{
    QByteArray b;
    b += char(qRed(c));
    b += char(qGreen(c));
    b += char(qBlue(c));
    return b;
}

// DefineShape: one rectangle (pixels) filled with `color`, no outline.
inline QByteArray defineRect(int id, const QRect &r, QRgb color)
{
    const int x0 = r.left() * 20, y0 = r.top() * 20;
    const int w = r.width() * 20, h = r.height() * 20;
    QByteArray body = le16(quint16(id)) + rect(x0, x0 + w, y0, y0 + h);
    body += char(1);                  // one fill style
    body += char(0x00);                // solid
    body += rgb(color);
    body += char(0);                  // no line styles
    Bits b;
    b.put(1, 4); // fill bits
    b.put(0, 4); // line bits
    // Style change: move to the corner, fill style 0 is style 1.
    b.put(0, 1);
    b.put(0b00011, 5); // StateFillStyle0 | StateMoveTo
    const int mb = std::max(signedBits(x0), signedBits(y0));
    b.put(quint32(mb), 5);
    b.putSigned(x0, mb);
    b.putSigned(y0, mb);
    b.put(1, 1);
    // Four straight edges: right, down, left, up.
    auto line = [&b](bool vertical, int delta) {
        const int n = signedBits(delta);
        b.put(1, 1); // edge
        b.put(1, 1); // straight
        b.put(quint32(std::max(0, n - 2)), 4);
        b.put(0, 1); // not general: horizontal or vertical
        b.put(vertical ? 1 : 0, 1);
        b.putSigned(delta, std::max(2, n));
    };
    line(false, w);
    line(true, h);
    line(false, -w);
    line(true, -h);
    b.put(0, 6); // end of shape
    body += b.take();
    return tag(2, body);
}

// PlaceObject2 of a character at a depth, with the identity matrix.
inline QByteArray place(int id, int depth)
{
    QByteArray body;
    body += char(0x06); // HasMatrix | HasCharacter
    body += le16(quint16(depth));
    body += le16(quint16(id));
    body += char(0); // matrix: no scale, no rotate, zero translate bits
    return tag(26, body);
}

inline QByteArray showFrame() { return tag(1, {}); }

struct Movie {
    int width = 120;  // pixels
    int height = 100;
    int fps = 12;
    QRgb stage = qRgb(255, 0, 0);
    // One rectangle per frame, each placed above the last.
    struct Frame {
        QRect rect;
        QRgb color;
    };
    QList<Frame> frames;
    bool compressed = false;
    int version = 6;
    // A FileAttributes tag first, with these flags (0x08: the newer script
    // machine), when not zero.
    quint32 fileAttributes = 0;
};

inline QByteArray build(const Movie &m)
{
    QByteArray tags;
    if (m.fileAttributes)
        tags += tag(69, le32(m.fileAttributes));
    tags += tag(9, rgb(m.stage));
    int id = 1;
    for (const Movie::Frame &f : m.frames) {
        tags += defineRect(id, f.rect, f.color);
        tags += place(id, id);
        tags += showFrame();
        ++id;
    }
    if (m.frames.isEmpty())
        tags += showFrame();
    tags += tag(0, {});
    QByteArray rest = rect(0, m.width * 20, 0, m.height * 20);
    rest += le16(quint16(m.fps << 8));
    rest += le16(quint16(std::max<qsizetype>(1, m.frames.size())));
    rest += tags;
    const quint32 length = quint32(8 + rest.size());
    QByteArray head = QByteArray(m.compressed ? "CWS" : "FWS") + char(m.version) + le32(length);
    if (!m.compressed)
        return head + rest;
    uLongf size = compressBound(uLong(rest.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(rest.constData()),
              uLong(rest.size()), 9);
    packed.resize(qsizetype(size));
    return head + packed;
}

// Red stage, a green rectangle in its middle, one frame.
inline QByteArray redWithGreen(int width = 120, int height = 100)
{
    Movie m;
    m.width = width;
    m.height = height;
    m.frames = {{QRect(width / 4, height / 4, width / 2, height / 2), qRgb(0, 255, 0)}};
    return build(m);
}

// Two frames: a blue rectangle, then a yellow one over it, four frames a
// second.
inline QByteArray blueThenYellow(int width = 120, int height = 100)
{
    Movie m;
    m.width = width;
    m.height = height;
    m.fps = 4;
    m.stage = qRgb(255, 255, 255);
    const QRect r(width / 4, height / 4, width / 2, height / 2);
    m.frames = {{r, qRgb(0, 0, 255)}, {r, qRgb(255, 255, 0)}};
    return build(m);
}

} // namespace swfsample
