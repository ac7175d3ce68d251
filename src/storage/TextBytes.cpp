/*
 * Converts between bytes and text in code page 1252 or UTF-8, splits and joins lines, and wraps
 * zlib. Both inflate functions run on inflatePass, which enforces the size and line limits chunk
 * by chunk. inflateStream runs it twice, first to measure and then to fill, while inflateStreamTo
 * hands each chunk to a sink in one pass. The line functions work on raw bytes, so lines can be
 * split before their encoding is settled.
 */
#include "storage/TextBytes.h"

#include <QStringDecoder>

#include <zlib.h>

#include <cstring>

namespace {
// Code points of the bytes 80 to 9F; the rest of the code page is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QChar decode1252(char byte)
{
    // Char may be signed, and a negative value would miss the table range and give a wrong code
    // point.
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 && b < 0xA0)
        return QChar(kHigh[b - 0x80]);
    return QChar(char16_t(b));
}

QString decode1252(QByteArrayView bytes)
{
    // One byte gives exactly one QChar, so the size is known and each place is overwritten below.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (char b : bytes)
        *out++ = decode1252(b);
    return s;
}

// Gives the byte as 0 to 255, or -1 if there is none. Bytes without an assigned character stand in
// the table as themselves, so U+0081 goes back to 0x81 and any decoded byte survives the round
// trip.
int encode1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

QByteArray encode1252(QStringView text, bool *lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (QChar c : text) {
        const int b = encode1252(c);
        if (b < 0)
            all = false;
        out.append(b < 0 ? '?' : char(b));
    }
    if (lossless)
        *lossless = all;
    return out;
}

QString firstCharacterWithout1252Byte(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encode1252(text[i]) >= 0)
            continue;
        // Both halves of a surrogate pair are returned together, as half a pair could not be shown
        // as a character.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.sliced(i, pair ? 2 : 1).toString();
    }
    return {};
}

QString decodeTextFile(QByteArrayView bytes)
{
    static constexpr char bom[] = "\xEF\xBB\xBF";
    const bool marked = bytes.startsWith(QByteArrayView(bom, 3));
    // Stateless makes a sequence cut off at the end an error instead of input held back for a
    // later call, so the fallback below is reached.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(marked ? bytes.sliced(3) : bytes);
    if (!utf8.hasError())
        return text;
    // A lone byte E9, for example, is not valid UTF-8 and becomes "é" here. The fallback decodes
    // all bytes, including a leading marker.
    return decode1252(bytes);
}

QByteArray encodeTextFile(QStringView text)
{
    bool lossless = false;
    QByteArray bytes = encode1252(text, &lossless);
    // UTF-8 is used only if some character has no 1252 byte, and it is written without a marker.
    return lossless ? bytes : text.toUtf8();
}

// CR, LF and CR LF each end a line, and a final line end adds no empty line: "a\r\nb\n\nc\n" gives
// "a", "b", "" and "c". Empty text gives no lines.
QList<QByteArray> splitLines(QByteArrayView text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.append(text.sliced(start, i - start).toByteArray());
            // Steps onto the LF of a CR LF pair, so that the increment below passes both as one
            // line end.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.sliced(start).toByteArray());
    return lines;
}

// The last line gets its CR LF too. splitLines returns the same list as long as no line contains a
// line end itself.
QByteArray joinLines(const QList<QByteArray> &lines)
{
    qsizetype size = 0;
    for (const QByteArray &l : lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const QByteArray &l : lines) {
        out.append(l);
        out.append("\r\n", 2);
    }
    return out;
}

QByteArray deflateStream(QByteArrayView data)
{
    // Used in both directions: compress2 takes the capacity from it and leaves the real length
    // there, which the truncation below needs.
    uLongf bound = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &bound,
                             reinterpret_cast<const Bytef *>(data.data()), uLong(data.size()), 1);
    // An empty result can only mean failure, because even empty input compresses to a few bytes.
    if (rc != Z_OK)
        return {};
    out.truncate(qsizetype(bound));
    return out;
}

namespace {

// The line ends in `n` bytes: every CR, and every LF that does not follow a
// CR (`afterCr`: the byte before these was one).
qsizetype lineEndsIn(const char *bytes, qsizetype n, bool afterCr)
{
    // In "a\r\nb\n" the CR counts, the LF after it does not, and the last LF does: 2 line ends.
    qsizetype count = 0;
    for (const char *p = bytes, *end = bytes + n; (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)))); ++p)
        ++count;
    for (const char *p = bytes, *end = bytes + n; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
        if (p == bytes ? !afterCr : p[-1] != '\r')
            ++count;
    return count;
}

// One pass over a zlib stream. Without `out` it only measures: the size,
// the line ends and whether the stream is whole, in constant memory.
bool inflatePass(QByteArrayView data, QByteArray *out, qsizetype maxSize, qsizetype maxLines,
                 qsizetype *size, QString *error, const InflateSink *sink = nullptr, bool *stopped = nullptr)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Zeroed because inflateInit reads the allocator fields, where null selects zlib's own
    // allocator.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return fail(QStringLiteral("The decompressor could not start"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());
    char chunk[16384];
    qsizetype produced = 0;
    qsizetype lineEnds = 0;
    bool afterCr = false;
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        const qsizetype n = qsizetype(sizeof chunk - zs.avail_out);
        // Checked before the chunk is passed on, so neither `out` nor the sink receives bytes
        // beyond the limit. Exactly `maxSize` bytes are allowed.
        if (produced + n > maxSize) {
            inflateEnd(&zs);
            return fail(QStringLiteral("The compressed data inflates to more than %1 MiB").arg(maxSize >> 20));
        }
        lineEnds += lineEndsIn(chunk, n, afterCr);
        // A round without output must keep the old value, since the last byte produced is still
        // the one before the next chunk.
        if (n > 0)
            afterCr = chunk[n - 1] == '\r';
        if (lineEnds > maxLines) {
            inflateEnd(&zs);
            return fail(QStringLiteral("The compressed data holds more than %1 lines").arg(maxLines));
        }
        if (out)
            out->append(chunk, n);
        // The sink may already have taken chunks when a later error turns up. If it stops the pass
        // itself, `error` is left alone and `stopped` tells the two cases apart.
        if (sink && n > 0 && !(*sink)(QByteArrayView(chunk, n))) {
            inflateEnd(&zs);
            if (stopped)
                *stopped = true;
            return false;
        }
        produced += n;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break; // input ended before the stream did
    }
    const uInt left = zs.avail_in;
    inflateEnd(&zs);
    // Once the input is used up, a further call makes no progress and zlib answers with this code.
    if (rc == Z_BUF_ERROR)
        return fail(QStringLiteral("The compressed data ends too early"));
    if (rc != Z_STREAM_END)
        return fail(QStringLiteral("The compressed data is damaged"));
    // The stream was whole, but the data must consist of that stream alone.
    if (left != 0)
        return fail(QStringLiteral("%1 bytes follow the end of the compressed data").arg(left));
    *size = produced;
    return true;
}

} // namespace

bool inflateStream(QByteArrayView data, QByteArray *out, QString *error, qsizetype maxSize, qsizetype maxLines)
{
    qsizetype size = 0;
    // Measuring first means that oversized or damaged data is refused before memory is reserved
    // for the result.
    if (!inflatePass(data, nullptr, maxSize, maxLines, &size, error))
        return false;
    // A null `out` turns the call into a mere check of the stream and its limits.
    if (!out)
        return true;
    QByteArray result;
    result.reserve(size);
    if (!inflatePass(data, &result, maxSize, maxLines, &size, error))
        return false;
    *out = std::move(result);
    return true;
}

bool inflateStreamTo(QByteArrayView data, const InflateSink &sink, QString *error, bool *stopped, qsizetype maxSize,
                     qsizetype maxLines)
{
    qsizetype size = 0;
    // Reset first, so that true after the call can only come from the sink.
    if (stopped)
        *stopped = false;
    return inflatePass(data, nullptr, maxSize, maxLines, &size, error, &sink, stopped);
}

// Accepts both letter cases, so "b" and "B" give 11; -1 marks any other character.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
