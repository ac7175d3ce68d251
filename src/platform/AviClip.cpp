/*
 * Walks a RIFF byte array chunk by chunk into an AviClip, then turns the stored frames into RGB
 * images. readAviClip drives a Reader, whose header pass must find the video stream's number and
 * format before the movie list is met, since frame chunks are picked by that number. The frames
 * are kept undecoded. AviFrameDecoder later draws them in order onto one image it keeps between
 * calls, as a run-length frame may leave pixels of the frame before it in place. A failure travels
 * up as false, with its reason put into the caller's string.
 */
#include "platform/AviClip.h"

#include <QtEndian>

#include <cstring>

namespace {

// Always returns false, so that a check can report its reason and leave in one statement; a null
// error drops the reason.
bool fail(QString *error, const char *reason)
{
    if (error)
        *error = QString::fromLatin1(reason);
    return false;
}

quint32 u32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 u16(const char *p) { return qFromLittleEndian<quint16>(p); }
qint32 s32(const char *p) { return qFromLittleEndian<qint32>(p); }

bool isTag(const char *p, const char *tag) { return std::memcmp(p, tag, 4) == 0; }

// One chunk inside [begin, end): its tag, its data and where the next one
// starts (chunks are padded to an even size; the pad of the last one may
// be missing).
struct Chunk {
    const char *tag = nullptr;
    const char *data = nullptr;
    qsizetype size = 0;
    const char *next = nullptr;
};

// On true the data lies wholly inside [at, end), so callers need only check chunk->size before
// reading fields. With size 5 the next chunk starts 6 bytes after data, or at end when the pad
// byte is missing. next is at least 8 bytes past at, so loops over chunks always move on.
bool nextChunk(const char *at, const char *end, Chunk *chunk)
{
    if (end - at < 8)
        return false;
    const quint32 size = u32(at + 4);
    if (size > quint32(end - at - 8))
        return false;
    chunk->tag = at;
    chunk->data = at + 8;
    chunk->size = qsizetype(size);
    const qsizetype padded = qsizetype(size) + (size & 1);
    chunk->next = (end - chunk->data) >= padded ? chunk->data + padded : end;
    return true;
}

struct Reader {
    AviClip clip;
    bool haveMainHeader = false;
    bool haveFormat = false;
    // -1 until a video stream's format has been accepted; from then on later video streams are
    // passed over.
    int videoStream = -1;
    // Counts every stream list, sound included, because the two digits in a frame's tag do too:
    // with sound first and video second, the frames are 01db or 01dc.
    int streamIndex = 0;
    quint32 scale = 0, rate = 0;
    QString *error = nullptr;

    bool readStreamList(const char *at, const char *end)
    {
        bool video = false;
        Chunk c;
        while (at < end) {
            if (!nextChunk(at, end, &c))
                return fail(error, "A stream header is cut short");
            if (isTag(c.tag, "strh")) {
                if (c.size < 36)
                    return fail(error, "A stream header is too short");
                // Holds for the strf that follows in the same list, so the format of a sound
                // stream is not read as a bitmap header.
                video = isTag(c.data, "vids") && videoStream < 0;
                if (video) {
                    scale = u32(c.data + 20);
                    rate = u32(c.data + 24);
                }
            } else if (isTag(c.tag, "strf") && video) {
                if (!readFormat(c.data, c.size))
                    return false;
                videoStream = streamIndex;
            }
            at = c.next;
        }
        ++streamIndex;
        return true;
    }

    bool readFormat(const char *p, qsizetype size)
    {
        if (size < 40)
            return fail(error, "The video format is too short");
        const quint32 headerSize = u32(p);
        const qint32 width = s32(p + 4);
        const qint32 height = s32(p + 8);
        const quint16 bits = u16(p + 14);
        const quint32 compression = u32(p + 16);
        quint32 colours = u32(p + 32);
        if (headerSize < 40 || headerSize > quint32(size))
            return fail(error, "The video format has a wrong size");
        // A negative height means rows stored from the top. INT32_MIN is refused because its
        // positive counterpart does not fit the int in clip.height.
        if (width <= 0 || height == 0 || height == INT32_MIN)
            return fail(error, "The clip has no frame size");
        const qint64 h = height < 0 ? -qint64(height) : qint64(height);
        if (qint64(width) * h > kMaxAviPixels)
            return fail(error, "The clip's frames are too large");
        if (compression == 0 && (bits == 8 || bits == 16 || bits == 24)) {
            clip.rle8 = false;
        } else if (compression == 1 && bits == 8) {
            clip.rle8 = true;
            if (height < 0)
                return fail(error, "A run-length clip cannot be stored from the top");
        } else {
            return fail(error, "The clip's frames are neither uncompressed nor RLE8");
        }
        clip.width = width;
        clip.height = int(h);
        clip.topDown = height < 0;
        clip.bitCount = bits;
        if (bits == 8) {
            if (colours == 0 || colours > 256)
                colours = 256;
            const qsizetype available = (size - qsizetype(headerSize)) / 4;
            // Always 256 entries, whatever the file supplies, so any pixel byte is a valid index
            // when drawing. A 104-byte format with a 40-byte header holds (104 - 40) / 4 = 16
            // colours and leaves the other 240 black.
            clip.palette = QList<QRgb>(256, qRgb(0, 0, 0));
            for (qsizetype i = 0; i < qsizetype(colours) && i < available; ++i) {
                const char *q = p + headerSize + 4 * i;
                clip.palette[i] = qRgb(uchar(q[2]), uchar(q[1]), uchar(q[0]));
            }
        }
        haveFormat = true;
        return true;
    }

    bool readHeaderList(const char *at, const char *end)
    {
        Chunk c;
        while (at < end) {
            if (!nextChunk(at, end, &c))
                return fail(error, "The header list is cut short");
            if (isTag(c.tag, "avih")) {
                if (c.size < 40)
                    return fail(error, "The main header is too short");
                clip.frameMicroseconds = u32(c.data);
                haveMainHeader = true;
            } else if (isTag(c.tag, "LIST") && c.size >= 4 && isTag(c.data, "strl")) {
                if (!readStreamList(c.data + 4, c.data + c.size))
                    return false;
            }
            at = c.next;
        }
        return true;
    }

    // Frame chunks of the video stream: "NNdb" (uncompressed) or "NNdc"
    // (compressed), NN its number; "rec " lists are entered.
    bool readMovieList(const char *at, const char *end, int depth = 0)
    {
        Chunk c;
        while (at < end) {
            if (!nextChunk(at, end, &c))
                return fail(error, "A frame is cut short");
            if (isTag(c.tag, "LIST")) {
                // Entered one level deep only, which bounds the recursion; a rec list inside a rec
                // list is skipped.
                if (c.size >= 4 && isTag(c.data, "rec ") && depth == 0 &&
                    !readMovieList(c.data + 4, c.data + c.size, depth + 1))
                    return false;
            } else if (c.tag[0] >= '0' && c.tag[0] <= '9' && c.tag[1] >= '0' && c.tag[1] <= '9' &&
                       (c.tag[2] == 'd') && (c.tag[3] == 'b' || c.tag[3] == 'c')) {
                const int stream = (c.tag[0] - '0') * 10 + (c.tag[1] - '0');
                if (stream == videoStream) {
                    if (int(clip.frames.size()) >= kMaxAviFrames)
                        return fail(error, "The clip has too many frames");
                    // Copies the bytes, so the clip does not depend on the file's array after
                    // parsing. A chunk of size 0 is stored as well and keeps its place in the
                    // frame count.
                    clip.frames.emplace_back(c.data, c.size);
                }
            }
            at = c.next;
        }
        return true;
    }
};

qsizetype rowBytes(const AviClip &clip)
{
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    return ((qsizetype(clip.width) * clip.bitCount + 31) / 32) * 4;
}

bool drawUncompressed(const AviClip &clip, const QByteArray &data, QImage &image, QString *error)
{
    const qsizetype stride = rowBytes(clip);
    if (data.size() < stride * clip.height)
        return fail(error, "A frame holds fewer bytes than its size needs");
    for (int y = 0; y < clip.height; ++y) {
        const char *row = data.constData() + stride * (clip.topDown ? y : clip.height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < clip.width; ++x) {
            switch (clip.bitCount) {
            case 8: out[x] = clip.palette[uchar(row[x])]; break;
            case 16: {
                const quint16 v = u16(row + 2 * x);
                const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
                // Repeats the top bits of each 5-bit value in the low ones, so 0 stays 0, 16
                // becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255.
                out[x] = qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
                break;
            }
            default: {
                const char *p = row + 3 * x;
                out[x] = qRgb(uchar(p[2]), uchar(p[1]), uchar(p[0]));
                break;
            }
            }
        }
    }
    return true;
}

// RLE8 over the image before it: runs, absolute runs, line ends, deltas
// and the bitmap's end; pixels not drawn keep their colour. Rows count from
// the bottom.
bool drawRle8(const AviClip &clip, const QByteArray &data, QImage &image, QString *error)
{
    const uchar *p = reinterpret_cast<const uchar *>(data.constData());
    const uchar *end = p + data.size();
    qint64 x = 0, y = 0; // y counted from the bottom row
    // Clips each pixel but always advances x, so a run past the right edge is dropped rather than
    // wrapped onto the next row.
    auto put = [&](uchar index) {
        if (x >= 0 && x < clip.width && y >= 0 && y < clip.height)
            reinterpret_cast<QRgb *>(image.scanLine(int(clip.height - 1 - y)))[x] = clip.palette[index];
        ++x;
    };
    while (p < end) {
        if (end - p < 2)
            return fail(error, "A run-length frame is cut short");
        const uchar count = p[0];
        const uchar value = p[1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(value);
            continue;
        }
        // A zero count is an escape and the second byte picks its meaning; 3 to 255 is the length
        // of an absolute run.
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (end - p < 2)
                return fail(error, "A run-length frame is cut short");
            x += p[0];
            y += p[1];
            p += 2;
            break;
        default: { // absolute run, padded to an even length
            const qsizetype n = value;
            const qsizetype padded = n + (n & 1);
            if (end - p < n)
                return fail(error, "A run-length frame is cut short");
            for (qsizetype i = 0; i < n; ++i)
                put(p[i]);
            // Skips the pad byte too, 3 indices taking 4 bytes, but stops at end if the pad is
            // missing.
            p += std::min<qsizetype>(padded, end - p);
            break;
        }
        }
        if (y > clip.height)
            return true; // everything further is outside the frame
    }
    return true;
}

} // namespace

// Leaves *clip untouched on failure, as the result is built in the Reader and moved out last.
// Several movi lists add their frames one after another.
bool readAviClip(const QByteArray &bytes, AviClip *clip, QString *error)
{
    const char *begin = bytes.constData();
    if (bytes.size() < 12 || !isTag(begin, "RIFF") || !isTag(begin + 8, "AVI "))
        return fail(error, "Not an AVI clip");
    const quint32 riffSize = u32(begin + 4);
    if (riffSize < 4 || riffSize > quint32(bytes.size() - 8))
        return fail(error, "The clip is cut short");
    const char *riffEnd = begin + 8 + riffSize;
    Reader reader;
    reader.error = error;
    bool haveMovie = false;
    const char *at = begin + 12;
    Chunk c;
    while (at < riffEnd) {
        if (!nextChunk(at, riffEnd, &c))
            return fail(error, "The clip is cut short");
        if (isTag(c.tag, "LIST") && c.size >= 4) {
            if (isTag(c.data, "hdrl")) {
                if (!reader.readHeaderList(c.data + 4, c.data + c.size))
                    return false;
            } else if (isTag(c.data, "movi")) {
                if (!reader.haveFormat || reader.videoStream < 0)
                    return fail(error, "The frames come before their format");
                if (!reader.readMovieList(c.data + 4, c.data + c.size))
                    return false;
                haveMovie = true;
            }
        }
        at = c.next;
    }
    if (!reader.haveMainHeader || !reader.haveFormat || reader.videoStream < 0)
        return fail(error, "The clip has no video stream");
    if (!haveMovie || reader.clip.frames.empty())
        return fail(error, "The clip has no frames");
    AviClip &out = reader.clip;
    // Run-length frames have no fixed size, so their data is checked only when drawn.
    if (!out.rle8) {
        const qsizetype needed = ((qsizetype(out.width) * out.bitCount + 31) / 32) * 4 * out.height;
        for (const QByteArray &frame : out.frames)
            if (!frame.isEmpty() && frame.size() < needed)
                return fail(error, "A frame holds fewer bytes than its size needs");
    }
    // Falls back to the stream's own rate when the main header gives 0: scale 1001 and rate 30000
    // give 33366 microseconds.
    if (out.frameMicroseconds <= 0 && reader.scale > 0 && reader.rate > 0)
        out.frameMicroseconds = qint64(reader.scale) * 1000000 / reader.rate;
    // Also reached when the division above rounds down to 0.
    if (out.frameMicroseconds <= 0)
        out.frameMicroseconds = 1;
    *clip = std::move(out);
    return true;
}

// Keeps a reference, not a copy: the clip must outlive the decoder and stay unchanged meanwhile.
AviFrameDecoder::AviFrameDecoder(const AviClip &clip) : m_clip(clip) {}

bool AviFrameDecoder::decodeNext(QString *error)
{
    const int next = m_index + 1;
    if (m_image.isNull() || next == 0) {
        m_image = QImage(m_clip.width, m_clip.height, QImage::Format_RGB32);
        m_image.fill(m_clip.palette.isEmpty() ? qRgb(0, 0, 0) : m_clip.palette[0]);
    }
    // Moves on before drawing, so the loop in frame() ends even if this frame is broken.
    m_index = next;
    const QByteArray &data = m_clip.frames[size_t(next)];
    if (data.isEmpty())
        return true;
    return m_clip.rle8 ? drawRle8(m_clip, data, m_image, error) : drawUncompressed(m_clip, data, m_image, error);
}

bool AviFrameDecoder::frame(int index, QImage *image, QString *error)
{
    if (index < 0 || index >= frameCount())
        return fail(error, "No such frame");
    if (index == m_index) {
        *image = m_image;
        return true;
    }
    // An image can only be built forwards: going from frame 5 to frame 3 decodes 0, 1, 2 and 3
    // again.
    if (index < m_index) {
        m_index = -1;
        m_image = QImage();
    }
    bool ok = true;
    // A broken frame does not stop the loop: the frames after it are still drawn, the result stays
    // false and error holds the last reason.
    while (m_index < index)
        ok = decodeNext(error) && ok;
    *image = m_image;
    return ok;
}
