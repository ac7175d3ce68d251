#pragma once
// Compressed files that inflate to far more than they hold: a whole zlib
// stream (header, deflate data, Adler-32 sum) made of one flushed block of
// 1 MiB repeated, so a few MB of it are made in milliseconds.
#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

namespace bombs {

// One raw deflate block of `chunk` ending at a byte boundary with no
// reference to what came before it, so copies of it follow each other.
inline QByteArray flushedBlock(const QByteArray &chunk)
{
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(chunk.size()))) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.data()));
    zs.avail_in = uInt(chunk.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FULL_FLUSH);
    out.truncate(out.size() - qsizetype(zs.avail_out));
    deflateEnd(&zs);
    return out;
}

// A valid zlib stream of about `compressedSize` bytes whose text is the
// byte `fill` repeated (a line break makes a bomb of empty lines).
inline QByteArray zlibBomb(qsizetype compressedSize, char fill)
{
    const QByteArray chunk(1 << 20, fill);
    const QByteArray block = flushedBlock(chunk);
    const uLong chunkSum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(chunk.constData()),
                                   uInt(chunk.size()));
    QByteArray out("\x78\xDA", 2);
    uLong sum = adler32(0, nullptr, 0);
    while (out.size() < compressedSize) {
        out += block;
        sum = adler32_combine(sum, chunkSum, z_off_t(chunk.size()));
    }
    out += QByteArray("\x03\x00", 2); // the last block: empty, fixed codes
    char tail[4];
    qToBigEndian<quint32>(quint32(sum), tail);
    out += QByteArray(tail, 4);
    return out;
}

} // namespace bombs
