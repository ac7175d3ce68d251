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

// Lines ended by CR LF, CR or LF. A last line without an end counts; an empty
// text has no lines.
QList<QByteArray> splitLines(QByteArrayView text);
// Each line followed by CR LF.
QByteArray joinLines(const QList<QByteArray> &lines);

// The whole text as one zlib stream at level 1 (header 78 01).
QByteArray deflateStream(QByteArrayView data);

// What one compressed project file may hold once inflated: far above any
// real project, far below what would exhaust memory. The line limit counts
// CR LF, CR and LF each as one line end.
inline constexpr qsizetype MaxInflatedSize = qsizetype(64) << 20; // 64 MiB
inline constexpr qsizetype MaxInflatedLines = qsizetype(2) << 20; // 2 Mi lines
// The largest compressed file that can hold no more than MaxInflatedSize:
// deflate adds a few bytes per block to data it cannot shrink.
inline constexpr qsizetype MaxCompressedSize = MaxInflatedSize + (qsizetype(1) << 20);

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
