#include "objects/FlashMovie.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

namespace {

constexpr int kTagEnd = 0;
constexpr int kTagShowFrame = 1;
constexpr int kTagDoAction = 12;
constexpr int kTagFileAttributes = 69;
constexpr quint32 kActionScript3 = 0x08;

// The movie's bytes after the 8-byte header, uncompressed, or false.
bool bodyOf(const QByteArray &movie, QByteArray *body)
{
    if (movie.size() < 8)
        return false;
    if (movie.startsWith("FWS")) {
        *body = movie.mid(8);
        return true;
    }
    if (!movie.startsWith("CWS"))
        return false;
    // The header gives the length of the whole uncompressed file.
    const quint32 length = qFromLittleEndian<quint32>(movie.constData() + 4);
    if (length < 8 || qint64(length) > MaxFlashMovieSize)
        return false;
    QByteArray out(qsizetype(length - 8), '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(movie.constData() + 8));
    z.avail_in = uInt(movie.size() - 8);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    // Some writers declare a length a little off; what was inflated counts.
    if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0))
        return false;
    out.truncate(qsizetype(produced));
    *body = out;
    return true;
}

struct TagSpot {
    qsizetype lastShowFrame = -1;
    bool actionScript3 = false;
};

// Walks the main timeline's tags of an uncompressed body. False when they
// run past the end.
bool walkTags(const QByteArray &body, TagSpot *spot)
{
    if (body.isEmpty())
        return false;
    // The frame rectangle: 5 bits of size, then four values of that size.
    const int bits = (uchar(body[0]) >> 3) & 0x1F;
    qsizetype at = (5 + 4 * bits + 7) / 8 + 4; // and frame rate and count
    while (at + 2 <= body.size()) {
        const qsizetype start = at;
        const quint16 head = qFromLittleEndian<quint16>(body.constData() + at);
        at += 2;
        const int code = head >> 6;
        qint64 length = head & 0x3F;
        if (length == 0x3F) {
            if (at + 4 > body.size())
                return false;
            length = qFromLittleEndian<quint32>(body.constData() + at);
            at += 4;
        }
        if (at + length > body.size())
            return false;
        if (code == kTagFileAttributes && length >= 1)
            spot->actionScript3 = (uchar(body[at]) & kActionScript3) != 0;
        if (code == kTagShowFrame)
            spot->lastShowFrame = start;
        at += qsizetype(length);
        if (code == kTagEnd)
            return true;
    }
    return at == body.size();
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

} // namespace

bool isFlashMovie(QByteArrayView bytes)
{
    return bytes.startsWith("FWS") || bytes.startsWith("CWS") || bytes.startsWith("ZWS");
}

QByteArray readFlashMovie(const QString &path, QString *why)
{
    if (path.isEmpty()) {
        *why = QStringLiteral("its path is empty or leads out of the program's folder");
        return {};
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 is missing or cannot be read").arg(path);
        return {};
    }
    if (file.size() > MaxFlashMovieSize) {
        *why = QStringLiteral("%1 is larger than %2 MiB").arg(path).arg(MaxFlashMovieSize >> 20);
        return {};
    }
    QByteArray bytes = file.readAll();
    if (!isFlashMovie(bytes)) {
        *why = QStringLiteral("%1 is no Flash movie").arg(path);
        return {};
    }
    return bytes;
}

QByteArray movieForPlaying(const QByteArray &movie, bool loop)
{
    if (loop)
        return movie;
    QByteArray body;
    TagSpot spot;
    if (!bodyOf(movie, &body) || !walkTags(body, &spot) || spot.actionScript3 || spot.lastShowFrame < 0)
        return movie;
    // DoAction (tag 12, two bytes): Stop, then the end of the actions; put
    // before the last frame is shown.
    static const QByteArray stop = QByteArray::fromHex("0203" "0700");
    body.insert(spot.lastShowFrame, stop);
    QByteArray out = "FWS";
    out += movie[3];
    out += le32(quint32(8 + body.size()));
    out += body;
    return out;
}
