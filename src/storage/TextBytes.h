#pragma once
// Bytes of stored text: the Windows-1252 codec, lines ending in CR LF, and
// the zlib stream every compressed file is made of.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// Every byte maps to one code point and back. The five bytes that the code
// page leaves unassigned (81 8D 8F 90 9D) map to U+0081 and so on.
QString decode1252(QByteArrayView bytes);
QChar decode1252(char byte);
// Characters without a byte become '?'; `lossless` (if given) tells whether
// every character had one.
QByteArray encode1252(QStringView text, bool *lossless = nullptr);
// The byte of one character, or -1 when it has none.
int encode1252(QChar c);
// The first character of `text` that the code page has no byte for (both
// halves of a pair beyond 16 bits), or an empty string when all fit.
QString firstCharacterWithout1252Byte(QStringView text);

// A plain text file as an author's tools write it: UTF-8 (with or without
// the byte-order mark) when the bytes are valid UTF-8, the code page
// otherwise.
QString decodeTextFile(QByteArrayView bytes);
// The code page when every character has a byte, else UTF-8 without a
// byte-order mark; never a '?' for a character.
QByteArray encodeTextFile(QStringView text);

// Lines ended by CR LF, CR or LF. A last line without an end counts; an empty
// text has no lines.
QList<QByteArray> splitLines(QByteArrayView text);
// Each line followed by CR LF.
QByteArray joinLines(const QList<QByteArray> &lines);

// The whole text as one zlib stream at level 1 (header 78 01).
QByteArray deflateStream(QByteArrayView data);

// The largest picture file an author may put into a page. An uncompressed
// 24-bit bitmap of 7680 x 4320 pixels (95 MiB) fits with room, and so does
// a 32-bit bitmap of 5,700 pixels square; a page shows far less than that on
// any screen. The player holds the file, its stored text and the decoded
// image at once while a page is read, so a larger bound would let one
// picture take gigabytes.
inline constexpr qsizetype MaxPictureFileBytes = qsizetype(128) << 20; // 128 MiB
// What the pictures of one page may come to in all: one picture of the
// largest size, or several smaller ones.
inline constexpr qsizetype MaxPagePictureBytes = MaxPictureFileBytes;

// The stored text of a binary value: every 32 bytes are one line of 64
// hexadecimal digits, ended by CR LF and indented by two spaces a level.
// A page's pictures sit two or three levels in; eight are allowed for.
inline constexpr qsizetype BinaryBytesPerLine = 32;
inline constexpr qsizetype MaxBinaryIndent = 2 * 8;
inline constexpr qsizetype binaryTextBytes(qsizetype bytes)
{
    const qsizetype lines = (bytes + BinaryBytesPerLine - 1) / BinaryBytesPerLine;
    return 2 * bytes + lines * (2 + MaxBinaryIndent) + 2;
}
inline constexpr qsizetype binaryTextLines(qsizetype bytes)
{
    return (bytes + BinaryBytesPerLine - 1) / BinaryBytesPerLine + 1;
}

// What everything on a page but its pictures may hold once stored: far above
// any real page (a page of 20,000 labels is about 20 MiB and 600,000 lines).
inline constexpr qsizetype MaxPageTextBesidePictures = qsizetype(64) << 20;
inline constexpr qsizetype MaxPageLinesBesidePictures = qsizetype(2) << 20;

// What one compressed project file may hold once inflated: the largest page
// the designer lets an author make, and nothing beyond, so a stream that
// would inflate further is refused before it takes memory. The line limit
// counts CR LF, CR and LF each as one line end.
inline constexpr qsizetype MaxInflatedSize = MaxPageTextBesidePictures + binaryTextBytes(MaxPagePictureBytes);
inline constexpr qsizetype MaxInflatedLines = MaxPageLinesBesidePictures + binaryTextLines(MaxPagePictureBytes);
// The largest compressed file that can hold no more than MaxInflatedSize:
// deflate adds five bytes to each block of at most 64 KiB that it stores as
// it is, well under 1 MiB here.
inline constexpr qsizetype MaxCompressedSize = MaxInflatedSize + (qsizetype(1) << 20);
static_assert(MaxInflatedSize / 65535 * 5 < (qsizetype(1) << 20));

// Inflates one zlib stream of any level. Fails (with a reason) unless the
// stream ends properly, its Adler-32 sum matches and no byte follows it, or
// when the result would exceed `maxSize` bytes or `maxLines` line ends. The
// stream is checked whole first without keeping what it inflates to, so a
// stream that is refused never takes more memory than its own bytes.
bool inflateStream(QByteArrayView data, QByteArray *out, QString *error = nullptr,
                   qsizetype maxSize = MaxInflatedSize, qsizetype maxLines = MaxInflatedLines);

// One pass over a zlib stream in constant memory: each piece of what it
// inflates to is handed to `sink` as it comes, and the stream is checked as
// inflateStream checks it, with the same limits and reasons. What the sink
// was given before a failure is not to be trusted. A sink that answers
// false stops the pass: the result is then false, `stopped` (if given) is
// set and `error` is left alone.
using InflateSink = std::function<bool(QByteArrayView piece)>;
bool inflateStreamTo(QByteArrayView data, const InflateSink &sink, QString *error = nullptr,
                     bool *stopped = nullptr, qsizetype maxSize = MaxInflatedSize,
                     qsizetype maxLines = MaxInflatedLines);

// The value of one hexadecimal digit of either case, or -1.
int hexDigitValue(char c);
