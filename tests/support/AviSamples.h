#pragma once
// Tiny AVI clips made in code: one video stream of the given frames, as an
// animation control's clips are stored.
#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QtEndian>

namespace avisample {

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

inline QByteArray chunk(const char *tag, const QByteArray &data)
{
    QByteArray c = QByteArray(tag, 4) + le32(quint32(data.size())) + data;
    if (data.size() & 1)
        c += '\0';
    return c;
}

inline QByteArray list(const char *type, const QByteArray &body) { return chunk("LIST", QByteArray(type, 4) + body); }

struct Clip {
    int width = 0;
    int height = 0;        // negative: rows from the top
    int bits = 24;
    quint32 compression = 0; // 0 uncompressed, 1 RLE8
    quint32 microseconds = 100000;
    QList<QRgb> palette;   // 8-bit clips
    QList<QByteArray> frames;
};

inline QByteArray build(const Clip &c)
{
    QByteArray avih = le32(c.microseconds) + le32(0) + le32(0) + le32(0x10) + le32(quint32(c.frames.size())) +
                      le32(0) + le32(1) + le32(0) + le32(quint32(c.width)) + le32(quint32(qAbs(c.height))) +
                      QByteArray(16, '\0');
    QByteArray strh = QByteArray("vids", 4) + QByteArray(c.compression ? "mrle" : "DIB ", 4) + le32(0) +
                      le16(0) + le16(0) + le32(0) + le32(1) + le32(10) + le32(0) +
                      le32(quint32(c.frames.size())) + le32(0) + le32(0xFFFFFFFF) + le32(0) + QByteArray(8, '\0');
    QByteArray strf = le32(40) + le32(quint32(c.width)) + le32(quint32(c.height)) + le16(1) +
                      le16(quint16(c.bits)) + le32(c.compression) + le32(0) + le32(0) + le32(0) +
                      le32(quint32(c.palette.size())) + le32(0);
    for (QRgb p : c.palette)
        strf += QByteArray(1, char(qBlue(p))) + char(qGreen(p)) + char(qRed(p)) + '\0';
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    for (const QByteArray &f : c.frames)
        movi += chunk(c.compression ? "00dc" : "00db", f);
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", QByteArray());
    return QByteArray("RIFF", 4) + le32(quint32(body.size())) + body;
}

// A 3 x 2 clip of two frames: an uncompressed 24-bit one (rows from the
// bottom, each padded to four bytes) and, separately, an RLE8 one.
// Frame 1 of the 24-bit clip, top row: red, green, blue; bottom row: white,
// black, grey.
inline QByteArray twoFrames24()
{
    auto bgr = [](QRgb p) { return QByteArray(1, char(qBlue(p))) + char(qGreen(p)) + char(qRed(p)); };
    const QByteArray pad(3, '\0'); // 9 bytes a row, padded to 12
    const QByteArray first = bgr(qRgb(255, 255, 255)) + bgr(qRgb(0, 0, 0)) + bgr(qRgb(128, 128, 128)) + pad +
                             bgr(qRgb(255, 0, 0)) + bgr(qRgb(0, 255, 0)) + bgr(qRgb(0, 0, 255)) + pad;
    const QByteArray second = QByteArray(24, char(0x40));
    Clip c;
    c.width = 3;
    c.height = 2;
    c.frames = {first, second};
    return build(c);
}

// A 4 x 2 RLE8 clip with the palette black, red, green, blue: frame 1
// fills the bottom row with a run of red and the top row with an absolute
// run green, blue, red and one more red; frame 2 only moves by a delta to
// the top row's third pixel and draws one blue pixel there.
inline QByteArray twoFramesRle8()
{
    Clip c;
    c.width = 4;
    c.height = 2;
    c.bits = 8;
    c.compression = 1;
    c.palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    const QByteArray first("\x04\x01\x00\x00\x00\x03\x02\x03\x01\x00\x01\x01\x00\x01", 14);
    const QByteArray second("\x00\x02\x02\x01\x01\x03\x00\x01", 8);
    c.frames = {first, second};
    return build(c);
}

} // namespace avisample
