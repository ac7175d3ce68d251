#include "platform/PictureDecode.h"

#include "platform/JpegDecoder.h"
#include "platform/Metafile.h"
#include "storage/LargePages.h"
#include "storage/PictureData.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QString>
#include <QtEndian>

#include <bit>
#include <thread>

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Bounds-checked little- and big-endian reads over a file in memory.
class Bytes {
public:
    explicit Bytes(const QByteArray &b) : m_p(reinterpret_cast<const uchar *>(b.constData())), m_n(b.size()) {}
    Bytes(const uchar *p, qsizetype n) : m_p(p), m_n(n) {}
    qsizetype size() const { return m_n; }
    const uchar *data() const { return m_p; }
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at <= m_n && length <= m_n - at; }
    quint8 u8(qsizetype at) const { return m_p[at]; }
    quint16 le16(qsizetype at) const { return qFromLittleEndian<quint16>(m_p + at); }
    qint16 les16(qsizetype at) const { return qFromLittleEndian<qint16>(m_p + at); }
    quint32 le32(qsizetype at) const { return qFromLittleEndian<quint32>(m_p + at); }
    qint32 les32(qsizetype at) const { return qFromLittleEndian<qint32>(m_p + at); }
    quint32 be32(qsizetype at) const { return qFromBigEndian<quint32>(m_p + at); }

private:
    const uchar *m_p;
    qsizetype m_n;
};

bool tooLarge(qint64 width, qint64 height)
{
    return width * height > MaxPicturePixels;
}

// `maxSide` 0 leaves only the size limit of every picture.
bool tooLarge(qint64 width, qint64 height, int maxSide)
{
    return tooLarge(width, height) || (maxSide > 0 && (width > maxSide || height > maxSide));
}

bool readWithQt(const QByteArray &bytes, const char *format, QImage &out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The format is known: no other format's plugin is loaded to be asked
    // whether it reads the bytes (for formats Qt reads itself, it would
    // load every one of them, and the libraries they link).
    reader.setAutoDetectImageFormat(false);
    out = reader.read();
    return !out.isNull();
}

// Bytes in one row of a bitmap, padded to four bytes.
qint64 dibStride(qint64 width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

bool isDibBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";

bool hasPngSignature(Bytes b)
{
    return b.has(0, 8) && memcmp(b.data(), kPngSignature, 8) == 0;
}

// Chunks must lie inside the file up to IEND; the header must announce a
// size within bounds.
bool checkPng(Bytes b, QString *error, int maxSide)
{
    if (!hasPngSignature(b))
        return fail(error, QStringLiteral("The PNG file has no PNG signature."));
    qint64 at = 8;
    bool sawHeader = false;
    while (true) {
        if (!b.has(at, 8))
            return fail(error, QStringLiteral("The PNG file ends before its end chunk."));
        const qint64 length = b.be32(at);
        const QByteArray type(reinterpret_cast<const char *>(b.data() + at + 4), 4);
        if (length > 0x7FFFFFFF || !b.has(at + 8, length + 4))
            return fail(error, QStringLiteral("The PNG file ends inside a chunk."));
        if (!sawHeader) {
            if (type != "IHDR" || length < 8)
                return fail(error, QStringLiteral("The PNG file does not begin with its header chunk."));
            const qint64 width = b.be32(at + 8), height = b.be32(at + 12);
            if (width == 0 || height == 0 || tooLarge(width, height, maxSide))
                return fail(error, QStringLiteral("The PNG picture is %1 x %2 pixels.").arg(width).arg(height));
            sawHeader = true;
        }
        if (type == "IEND")
            return true;
        at += 12 + length;
    }
}

bool readPng(Bytes b, QImage &out, QString *error, int maxSide)
{
    out = QImage();
    if (!checkPng(b, error, maxSide))
        return false;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(b.data()), b.size());
    if (!readWithQt(bytes, "png", out))
        return fail(error, QStringLiteral("The PNG picture could not be read."));
    return true;
}

// One decoded bitmap row of an icon image into ARGB pixels.
void readDibRow(Bytes row, int width, int bitCount, const QList<QRgb> &palette, QRgb *out)
{
    auto fromPalette = [&](int index) { return index < palette.size() ? palette[index] : qRgb(0, 0, 0); };
    for (int x = 0; x < width; ++x) {
        switch (bitCount) {
        case 1:
            out[x] = fromPalette((row.u8(x / 8) >> (7 - x % 8)) & 1);
            break;
        case 4:
            out[x] = fromPalette((row.u8(x / 2) >> (x % 2 ? 0 : 4)) & 0xF);
            break;
        case 8:
            out[x] = fromPalette(row.u8(x));
            break;
        case 16: {
            const quint16 v = row.le16(x * 2);
            auto five = [](int c) { return (c << 3) | (c >> 2); };
            out[x] = qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            break;
        }
        case 24:
            out[x] = qRgb(row.u8(x * 3 + 2), row.u8(x * 3 + 1), row.u8(x * 3));
            break;
        default: // 32
            out[x] = qRgba(row.u8(x * 4 + 2), row.u8(x * 4 + 1), row.u8(x * 4), row.u8(x * 4 + 3));
            break;
        }
    }
}

// An icon image stored as a bitmap without file header: its height counts
// the colour rows and the AND mask rows together.
bool decodeIconDib(Bytes b, QImage &out, QString *error, const IconImageRules &rules)
{
    if (!b.has(0, 40) || b.le32(0) < 40)
        return fail(error, QStringLiteral("The icon image has no bitmap header."));
    const qint64 headerSize = b.le32(0);
    const qint64 width = b.les32(4), doubledHeight = b.les32(8);
    const int bitCount = b.le16(14);
    const quint32 compression = b.le32(16);
    const qint64 height = doubledHeight / 2;
    if (width <= 0 || height <= 0 || tooLarge(width, height, rules.maxSide))
        return fail(error, QStringLiteral("The icon image is %1 x %2 pixels.").arg(width).arg(height));
    if (!isDibBitCount(bitCount) || compression != 0)
        return fail(error, QStringLiteral("The icon image has an unsupported bitmap form."));

    QList<QRgb> palette;
    qint64 at = headerSize;
    if (bitCount <= 8) {
        const quint32 used = b.le32(32), full = 1u << bitCount;
        if (used > full && rules.exactPalette)
            return fail(error, QStringLiteral("The icon image's palette is larger than its depth allows."));
        const qint64 colours = used == 0 || used > full ? full : used;
        if (!b.has(at, colours * 4))
            return fail(error, QStringLiteral("The icon image ends inside its palette."));
        for (qint64 i = 0; i < colours; ++i)
            palette.append(qRgb(b.u8(at + i * 4 + 2), b.u8(at + i * 4 + 1), b.u8(at + i * 4)));
        at += colours * 4;
    }
    const qint64 stride = dibStride(width, bitCount), maskStride = dibStride(width, 1);
    if (!b.has(at, stride * height))
        return fail(error, QStringLiteral("The icon image ends inside its colour rows."));
    const qint64 maskAt = at + stride * height;
    const bool hasMask = b.has(maskAt, maskStride * height);
    if (!hasMask && bitCount != 32)
        return fail(error, QStringLiteral("The icon image ends inside its mask."));

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return fail(error, QStringLiteral("Out of memory for the icon image."));
    bool anyAlpha = false;
    for (qint64 y = 0; y < height; ++y) {
        // Rows are stored from the bottom up.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - y)));
        readDibRow(Bytes(b.data() + at + y * stride, stride), int(width), bitCount, palette, line);
        if (bitCount == 32)
            for (qint64 x = 0; x < width; ++x)
                anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
    }
    // A 32-bit image with an alpha channel uses it; every other image is
    // opaque where its AND mask is clear.
    const bool useMask = !(bitCount == 32 && anyAlpha);
    for (qint64 y = 0; useMask && y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - y)));
        for (qint64 x = 0; x < width; ++x) {
            const bool masked = hasMask && ((b.u8(maskAt + y * maskStride + x / 8) >> (7 - x % 8)) & 1);
            if (!masked)
                line[x] |= 0xFF000000u;
            else if (rules.invertedAsBlack && (line[x] & 0x00FFFFFFu) != 0)
                line[x] = qRgb(0, 0, 0);
            else
                line[x] = 0u;
        }
    }
    out = image;
    return true;
}

bool decodeIconImage(Bytes b, QImage &out, QString *error, const IconImageRules &rules)
{
    out = QImage();
    if (hasPngSignature(b))
        return readPng(b, out, error, rules.maxSide);
    return decodeIconDib(b, out, error, rules);
}

// Walks run-length bitmap data (8 or 4 bits per pixel) to its end: the
// end-of-bitmap code, or the end of the data once every row is complete.
bool rleComplete(Bytes b, qint64 at, qint64 height, bool fourBits)
{
    qint64 rows = 0;
    while (b.has(at, 2)) {
        const int count = b.u8(at), code = b.u8(at + 1);
        at += 2;
        if (count > 0)
            continue; // a run of one value
        if (code == 0) {
            ++rows;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (!b.has(at, 2))
                return false;
            rows += b.u8(at + 1);
            at += 2;
        } else {
            const qint64 length = fourBits ? (code + 1) / 2 : code;
            at += length + (length % 2); // literal pixels, padded to a word
            if (at > b.size())
                return false;
        }
    }
    return at == b.size() && rows >= height;
}

// The channel masks of a bit-field bitmap: inside a header of 52 bytes or
// more, else right after the 40-byte header (three masks, or four with an
// alpha mask); uncompressed pixels have the fixed masks of their depth.
struct ChannelMasks {
    quint32 red = 0, green = 0, blue = 0, alpha = 0;
};

bool channelMasks(Bytes b, qint64 headerSize, int bitCount, quint32 compression, qint64 pixelOffset,
                  ChannelMasks &m)
{
    if (compression == 0) {
        m = bitCount == 16 ? ChannelMasks{0x7C00, 0x03E0, 0x001F, 0} : ChannelMasks{0xFF0000, 0xFF00, 0xFF, 0};
        return true;
    }
    const qint64 at = 14 + 40;
    if (headerSize >= 52) {
        m = {b.le32(at), b.le32(at + 4), b.le32(at + 8), headerSize >= 56 ? b.le32(at + 12) : 0u};
        return true;
    }
    const int count = compression == 6 ? 4 : 3;
    if (!b.has(at, count * 4) || at + count * 4 > pixelOffset)
        return false;
    m = {b.le32(at), b.le32(at + 4), b.le32(at + 8), count == 4 ? b.le32(at + 12) : 0u};
    return true;
}

// One channel of a bit-field pixel, spread over 0..255.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;
    explicit Channel(quint32 m) : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    bool contiguous() const { return mask == 0 || (max & (max + 1)) == 0; }
    int operator()(quint32 pixel) const
    {
        return max == 0 ? 0 : int((((pixel & mask) >> shift) * 255u + max / 2) / max);
    }
};

// An uncompressed 16-bit bitmap, or a 32-bit one with bit fields, into
// pixels. Either uses its alpha mask where its header gives one, as the
// 1-5-5-5 and 4-4-4-4 forms of converters do. A 16-bit bitmap whose alpha
// bits are clear in every pixel is opaque: paint programs write those
// forms with the alpha bits unused, and the picture is drawn as it looks
// without them.
bool decodeBitFields(Bytes b, qint64 width, qint64 height, bool topDown, int bitCount, const ChannelMasks &masks,
                     qint64 pixelOffset, QImage &out, QString *error)
{
    const qint64 stride = dibStride(width, bitCount);
    bool alphaUsed = bitCount == 32;
    for (qint64 row = 0; !alphaUsed && masks.alpha && row < height; ++row) {
        const Bytes line(b.data() + pixelOffset + row * stride, stride);
        for (qint64 x = 0; x < width && !alphaUsed; ++x)
            alphaUsed = (line.le16(x * 2) & masks.alpha) != 0;
    }
    const Channel red(masks.red), green(masks.green), blue(masks.blue), alpha(alphaUsed ? masks.alpha : 0);
    if (!red.contiguous() || !green.contiguous() || !blue.contiguous() || !alpha.contiguous())
        return fail(error, QStringLiteral("The bitmap's colour masks are not supported."));
    QImage image(int(width), int(height), alpha.mask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return fail(error, QStringLiteral("The bitmap could not be read."));
    for (qint64 row = 0; row < height; ++row) {
        const Bytes line(b.data() + pixelOffset + row * stride, stride);
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(int(topDown ? row : height - 1 - row)));
        for (qint64 x = 0; x < width; ++x) {
            const quint32 v = bitCount == 16 ? line.le16(x * 2) : line.le32(x * 4);
            pixels[x] = qRgba(red(v), green(v), blue(v), alpha.mask ? alpha(v) : 255);
        }
    }
    out = image;
    return true;
}

} // namespace

bool decodeBitmapFile(const QByteArray &bytes, QImage &out, QString *error)
{
    out = QImage();
    const Bytes b(bytes);
    if (!b.has(0, 18) || b.u8(0) != 'B' || b.u8(1) != 'M')
        return fail(error, QStringLiteral("The bitmap file has no bitmap header."));
    const qint64 pixelOffset = b.le32(10), headerSize = b.le32(14);
    if (headerSize != 12 && headerSize < 40)
        return fail(error, QStringLiteral("The bitmap file has an unknown header."));
    if (!b.has(14, headerSize))
        return fail(error, QStringLiteral("The bitmap file ends inside its header."));
    qint64 width, height;
    int bitCount;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = b.le16(18);
        height = b.le16(20);
        bitCount = b.le16(24);
    } else {
        width = b.les32(18);
        height = b.les32(22);
        bitCount = b.le16(28);
        compression = b.le32(30);
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || tooLarge(width, height))
        return fail(error, QStringLiteral("The bitmap is %1 x %2 pixels.").arg(width).arg(height));
    if (!isDibBitCount(bitCount))
        return fail(error, QStringLiteral("The bitmap has %1 bits per pixel.").arg(bitCount));
    if (pixelOffset < 14 + headerSize || pixelOffset >= b.size())
        return fail(error, QStringLiteral("The bitmap's pixels lie outside the file."));
    // Every row of an uncompressed bitmap, and all of a run-length one, must
    // be there: a cut-off file would draw partly blank.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const bool rle8 = compression == 1 && bitCount == 8, rle4 = compression == 2 && bitCount == 4;
    if ((uncompressed && !b.has(pixelOffset, dibStride(width, bitCount) * height))
        || ((rle8 || rle4) && !rleComplete(b, pixelOffset, height, rle4)))
        return fail(error, QStringLiteral("The bitmap file ends inside its pixels."));
    if (!uncompressed && !rle8 && !rle4)
        return fail(error, QStringLiteral("The bitmap's compression is not supported."));
    // The usual menu picture, an uncompressed true-colour bitmap with the
    // common header, is turned into pixels here from the bytes where they
    // lie, as the image reader turns it: opaque 32-bit pixels, rows from the
    // bottom unless the height is negative, the resolution of the header.
    if (headerSize == 40 && compression == 0 && bitCount == 24 && b.le16(26) == 1) {
        QImage image(int(width), int(height), QImage::Format_RGB32);
        if (image.isNull())
            return fail(error, QStringLiteral("The bitmap could not be read."));
        const bool topDown = b.les32(22) < 0;
        const qint64 stride = dibStride(width, 24);
        uchar *const bits = image.bits();
        const qsizetype bytesPerLine = image.bytesPerLine();
        askForLargePages(bits, image.sizeInBytes());
        // A pixel's blue, green and red read as one little-endian word are
        // its RGB value; the fourth byte read is masked away. The last pixel
        // of a row is read byte by byte, so no read passes the row's end.
        auto rows = [&](qint64 from, qint64 to) {
            for (qint64 row = from; row < to; ++row) {
                const uchar *in = b.data() + pixelOffset + row * stride;
                auto *line = reinterpret_cast<QRgb *>(bits + (topDown ? row : height - 1 - row) * bytesPerLine);
                const qint64 last = width - 1;
                for (qint64 x = 0; x < last; ++x, in += 3)
                    line[x] = 0xFF000000u | (qFromLittleEndian<quint32>(in) & 0x00FFFFFFu);
                line[last] = qRgb(in[2], in[1], in[0]);
            }
        };
        // A large picture is turned into pixels by two threads, half the
        // rows each.
        constexpr qint64 SplitFrom = qint64(4) << 20;
        if (width * height * 4 >= SplitFrom && height >= 2) {
            std::thread other(rows, height / 2, height);
            rows(0, height / 2);
            other.join();
        } else {
            rows(0, height);
        }
        image.setDotsPerMeterX(b.les32(38));
        image.setDotsPerMeterY(b.les32(42));
        out = image;
        return true;
    }
    // 16-bit bitmaps of every form, and 32-bit ones whose bit fields the
    // image reader does not know (a 52- or 56-byte header, four masks after
    // the short header), are turned into pixels here.
    const bool bitFields = compression == 0 || compression == 3 || compression == 6;
    if (bitFields && (bitCount == 16 ||
                      (bitCount == 32 && (headerSize == 52 || headerSize == 56 || compression == 6)))) {
        ChannelMasks masks;
        if (!channelMasks(b, headerSize, bitCount, compression, pixelOffset, masks))
            return fail(error, QStringLiteral("The bitmap file ends inside its colour masks."));
        return decodeBitFields(b, width, height, headerSize != 12 && b.les32(22) < 0, bitCount, masks, pixelOffset,
                               out, error);
    }
    QImage image;
    if (!readWithQt(bytes, "bmp", image) || image.width() != width || image.height() != height)
        return fail(error, QStringLiteral("The bitmap could not be read."));
    out = image;
    return true;
}

bool decodePngFile(const QByteArray &bytes, QImage &out, QString *error)
{
    return readPng(Bytes(bytes), out, error, 0);
}

bool decodeIconImage(const QByteArray &bytes, QImage &out, QString *error, const IconImageRules &rules)
{
    return decodeIconImage(Bytes(bytes), out, error, rules);
}

bool decodeIconFile(const QByteArray &bytes, QImage &out, QString *error)
{
    out = QImage();
    const Bytes b(bytes);
    if (!b.has(0, 6) || b.le16(0) != 0 || b.le16(2) != 1)
        return fail(error, QStringLiteral("The icon file has no icon header."));
    const int count = b.le16(4);
    if (count == 0 || !b.has(6, qint64(count) * 16))
        return fail(error, QStringLiteral("The icon file's directory is empty or cut short."));
    int best = -1;
    qint64 bestArea = -1;
    int bestBits = -1;
    for (int i = 0; i < count; ++i) {
        const qint64 e = 6 + qint64(i) * 16;
        const qint64 w = b.u8(e) ? b.u8(e) : 256, h = b.u8(e + 1) ? b.u8(e + 1) : 256;
        const int bits = b.le16(e + 6);
        if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
            best = i;
            bestArea = w * h;
            bestBits = bits;
        }
    }
    const qint64 e = 6 + qint64(best) * 16;
    const qint64 length = b.le32(e + 8), offset = b.le32(e + 12);
    if (!b.has(offset, length))
        return fail(error, QStringLiteral("The icon image lies outside the file."));
    return decodeIconImage(Bytes(b.data() + offset, length), out, error, IconImageRules{});
}

bool checkGifFile(const QByteArray &bytes, int &frames, QSize &screen, QString *error)
{
    frames = 0;
    const Bytes b(bytes);
    if (!b.has(0, 13) || (memcmp(b.data(), "GIF87a", 6) != 0 && memcmp(b.data(), "GIF89a", 6) != 0))
        return fail(error, QStringLiteral("The GIF file has no GIF header."));
    screen = QSize(b.le16(6), b.le16(8));
    if (tooLarge(screen.width(), screen.height()))
        return fail(error, QStringLiteral("The GIF picture is too large."));
    const quint8 flags = b.u8(10);
    qint64 at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    auto skipSubBlocks = [&]() {
        while (b.has(at, 1)) {
            const int size = b.u8(at);
            ++at;
            if (size == 0)
                return true;
            if (!b.has(at, size))
                return false;
            at += size;
        }
        return false;
    };
    while (true) {
        if (!b.has(at, 1)) {
            if (frames > 0)
                return true;
            return fail(error, QStringLiteral("The GIF file ends before its first image."));
        }
        const quint8 kind = b.u8(at++);
        if (kind == 0x3B)
            break;
        if (kind == 0x21) {
            if (!b.has(at, 1) || (++at, !skipSubBlocks()))
                return fail(error, QStringLiteral("The GIF file ends inside an extension."));
        } else if (kind == 0x2C) {
            if (!b.has(at, 9))
                return fail(error, QStringLiteral("The GIF file ends inside an image header."));
            const qint64 w = b.le16(at + 4), h = b.le16(at + 6);
            const quint8 imageFlags = b.u8(at + 8);
            if (w == 0 || h == 0 || tooLarge(w, h))
                return fail(error, QStringLiteral("A GIF image is %1 x %2 pixels.").arg(w).arg(h));
            at += 9 + ((imageFlags & 0x80) ? 3 * (2 << (imageFlags & 7)) : 0);
            if (!b.has(at, 1) || (++at, !skipSubBlocks()))
                return fail(error, QStringLiteral("The GIF file ends inside an image."));
            ++frames;
        } else {
            return fail(error, QStringLiteral("The GIF file holds an unknown block."));
        }
    }
    if (frames == 0)
        return fail(error, QStringLiteral("The GIF file holds no image."));
    return true;
}

QSize metafileSize(const QByteArray &bytes)
{
    return metafile::naturalSize(bytes);
}

bool decodePicture(const StoredPicture &picture, DecodedPicture &out, QString *error)
{
    out = DecodedPicture{};
    if (picture.isEmpty() || picture.fileBytes.isEmpty())
        return true;
    const QString &cls = picture.graphicClass;
    const QByteArray &bytes = picture.fileBytes;
    bool ok = false;
    if (cls == QLatin1String(GraphicClasses::TMetafile)) {
        if (metafile::formatOf(bytes) == metafile::Format::None)
            return fail(error, QStringLiteral("The metafile has no metafile header."));
        out.size = metafileSize(bytes);
        return true;
    }
    if (cls == QLatin1String(GraphicClasses::TBitmap))
        ok = decodeBitmapFile(bytes, out.image, error);
    else if (cls == QLatin1String(GraphicClasses::TJPEGImage))
        ok = decodeJpeg(bytes, out.image, error);
    else if (cls == QLatin1String(GraphicClasses::TPNGObject))
        ok = decodePngFile(bytes, out.image, error);
    else if (cls == QLatin1String(GraphicClasses::TIcon))
        ok = decodeIconFile(bytes, out.image, error);
    else if (cls == QLatin1String(GraphicClasses::TGIFImage)) {
        QSize screen;
        ok = checkGifFile(bytes, out.frameCount, screen, error);
        if (ok && !readWithQt(bytes, "gif", out.image))
            ok = fail(error, QStringLiteral("The GIF picture could not be read."));
        if (!ok)
            out.frameCount = 0;
    } else {
        return fail(error, QStringLiteral("Unknown picture class \"%1\".").arg(cls));
    }
    if (!ok) {
        out.image = QImage();
        return false;
    }
    out.size = out.image.size();
    if (out.frameCount == 0)
        out.frameCount = 1;
    return true;
}
