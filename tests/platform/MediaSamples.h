#pragma once
// Small media files made in the test: a WAVE tone and an uncompressed AVI
// clip of solid frames, written byte by byte.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QString>

#include <cmath>

namespace samples {

inline void putU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline void putU16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
inline void putChunk(QByteArray &b, const char *id, const QByteArray &data)
{
    b.append(id, 4);
    putU32(b, quint32(data.size()));
    b.append(data);
    if (data.size() % 2)
        b.append('\0');
}
inline QByteArray list(const char *type, const QByteArray &content)
{
    QByteArray data(type, 4);
    data.append(content);
    QByteArray b;
    putChunk(b, "LIST", data);
    return b;
}

// 16-bit mono PCM at 8000 Hz: a quiet 440 Hz tone.
inline QByteArray waveTone(int milliseconds)
{
    const int rate = 8000;
    const int samples = rate * milliseconds / 1000;
    QByteArray fmt;
    putU16(fmt, 1);
    putU16(fmt, 1);
    putU32(fmt, rate);
    putU32(fmt, rate * 2);
    putU16(fmt, 2);
    putU16(fmt, 16);
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        putU16(data, quint16(qint16(2000 * std::sin(2 * M_PI * 440 * i / rate))));
    QByteArray body("WAVE");
    putChunk(body, "fmt ", fmt);
    putChunk(body, "data", data);
    QByteArray file;
    putChunk(file, "RIFF", body);
    return file;
}

// What follows a WAVE file's data chunk: the pad byte RIFF asks for after
// an odd size, nothing at all (as some tools write it), or the pad byte and
// a LIST chunk of text.
enum class WaveTail { Pad, NoPad, ListAfter };

// PCM in any of the forms common tools write: 8-bit (unsigned) or 16-bit,
// mono or stereo, at any rate, a quiet 440 Hz tone.
inline QByteArray wavePcm(int rate, int bits, int channels, int milliseconds, WaveTail tail = WaveTail::Pad)
{
    const int frames = int(qint64(rate) * milliseconds / 1000);
    const int blockAlign = channels * bits / 8;
    QByteArray fmt;
    putU16(fmt, 1);
    putU16(fmt, quint16(channels));
    putU32(fmt, quint32(rate));
    putU32(fmt, quint32(rate * blockAlign));
    putU16(fmt, quint16(blockAlign));
    putU16(fmt, quint16(bits));
    QByteArray data;
    data.reserve(qsizetype(frames) * blockAlign);
    for (int i = 0; i < frames; ++i) {
        const double v = std::sin(2 * M_PI * 440 * i / rate) * 0.1;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                data.append(char(quint8(128 + int(v * 127))));
            else
                putU16(data, quint16(qint16(v * 32767)));
        }
    }
    QByteArray body("WAVE");
    putChunk(body, "fmt ", fmt);
    putChunk(body, "data", data);
    if (tail == WaveTail::NoPad && data.size() % 2)
        body.chop(1);
    if (tail == WaveTail::ListAfter) {
        QByteArray info("INFO");
        putChunk(info, "ISFT", QByteArray("Tool\0", 5));
        putChunk(body, "LIST", info);
    }
    QByteArray file("RIFF");
    putU32(file, quint32(body.size()));
    return file + body; // no pad byte after the RIFF chunk itself
}

// An AVI of `frames` uncompressed 24-bit frames of one colour, at 10
// frames a second.
inline QByteArray aviClip(int width, int height, int frames, QColor colour)
{
    const int stride = (width * 3 + 3) & ~3;
    const int frameSize = stride * height;
    QByteArray avih;
    putU32(avih, 100000); // microseconds per frame
    putU32(avih, frameSize * 10);
    putU32(avih, 0);
    putU32(avih, 0x10); // has an index
    putU32(avih, frames);
    putU32(avih, 0);
    putU32(avih, 1);
    putU32(avih, frameSize);
    putU32(avih, width);
    putU32(avih, height);
    for (int i = 0; i < 4; ++i)
        putU32(avih, 0);
    QByteArray strh("vidsDIB ", 8);
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    putU32(strh, 0);
    putU32(strh, 1);  // scale
    putU32(strh, 10); // rate
    putU32(strh, 0);
    putU32(strh, frames);
    putU32(strh, frameSize);
    putU32(strh, 0xFFFFFFFF);
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    putU16(strh, quint16(width));
    putU16(strh, quint16(height));
    QByteArray strf;
    putU32(strf, 40);
    putU32(strf, width);
    putU32(strf, height);
    putU16(strf, 1);
    putU16(strf, 24);
    putU32(strf, 0);
    putU32(strf, frameSize);
    for (int i = 0; i < 4; ++i)
        putU32(strf, 0);
    QByteArray strl;
    putChunk(strl, "strh", strh);
    putChunk(strl, "strf", strf);
    QByteArray hdrl;
    putChunk(hdrl, "avih", avih);
    hdrl.append(list("strl", strl));

    QByteArray pixel;
    pixel.append(char(colour.blue())).append(char(colour.green())).append(char(colour.red()));
    QByteArray row = pixel.repeated(width);
    row.append(QByteArray(stride - row.size(), '\0'));
    const QByteArray frame = row.repeated(height);
    QByteArray movi;
    QByteArray index;
    for (int f = 0; f < frames; ++f) {
        index.append("00db", 4);
        putU32(index, 0x10);
        putU32(index, quint32(4 + movi.size()));
        putU32(index, frameSize);
        putChunk(movi, "00db", frame);
    }
    QByteArray body("AVI ");
    body.append(list("hdrl", hdrl));
    body.append(list("movi", movi));
    putChunk(body, "idx1", index);
    QByteArray file;
    putChunk(file, "RIFF", body);
    return file;
}

// Renames the codec of a video file's headers (its first 16 KiB), so that
// no decoder knows it; false when the name is not there.
inline bool renameCodec(const QString &path, const char *from, const char *to)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray head = f.read(16384);
    if (!head.contains(from))
        return false;
    head.replace(from, to);
    return f.seek(0) && f.write(head) == head.size();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace samples
