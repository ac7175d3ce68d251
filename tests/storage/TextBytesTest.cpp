/*
 * Checks the byte layer of the storage code: the Windows-1252 codec, the choice between UTF-8 and
 * that code page for text files, line splitting, and zlib streams with their limits. The zlib
 * tests pack data with deflateStream, deflateAt or hand-built streams and feed it to
 * inflateStream. They look at the result, the error text and whether the output was left alone.
 * The last test ties the inflate limits to the page limits, using streams exactly at a bound and
 * one unit above it.
 */
#include "storage/TextBytes.h"
#include "storage/ComponentTree.h"

#include <QSet>

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

TEST(Codec1252, EveryByteMapsToACodePointAndBack)
{
    // Holds the bytes 0 to 255 in order, so the index of a character in decoded is also the byte
    // it came from.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = decode1252(all);
    ASSERT_EQ(decoded.size(), 256);
    // Starts as the opposite of the expected result, so the check below proves that encode1252 set
    // it.
    bool lossless = false;
    EXPECT_EQ(encode1252(decoded, &lossless), all);
    EXPECT_TRUE(lossless);
    // 256 distinct characters mean that no two bytes share one; otherwise the way back could not
    // be unique.
    EXPECT_EQ(QSet<QChar>(decoded.begin(), decoded.end()).size(), 256);

    EXPECT_EQ(decoded[0x80], QChar(0x20AC));
    EXPECT_EQ(decoded[0x9F], QChar(0x0178));
    EXPECT_EQ(decoded[0xE9], QChar(0x00E9));
    // The code page assigns no character to these five bytes. They decode to the code point of the
    // same number, which keeps the round trip lossless.
    for (int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(decoded[unassigned], QChar(char16_t(unassigned)));
}

TEST(Codec1252, CharactersWithoutAByteBecomeQuestionMarks)
{
    bool lossless = true;
    // The literal is split before the b because b is a hex digit and would be read as part of
    // \x80. U+0100 and U+0080 both become a question mark: byte 0x80 is taken by the euro sign.
    EXPECT_EQ(encode1252(QString::fromUtf8("a\xC4\x80" "b\xC2\x80"), &lossless), QByteArray("a?b?"));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(encode1252(QChar(0x0080)), -1);
    EXPECT_EQ(encode1252(QChar(0x2122)), 0x99);
}

TEST(Codec1252, TheFirstCharacterWithoutAByteIsFoundWhole)
{
    EXPECT_EQ(firstCharacterWithout1252Byte(QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")), QString());
    EXPECT_EQ(firstCharacterWithout1252Byte(QString::fromUtf8("a\xE6\x97\xA5\xE6\x9C\xAC")), QString::fromUtf8("\xE6\x97\xA5"));
    // This character takes two UTF-16 units, and both must come back; half a surrogate pair would
    // be no valid text.
    EXPECT_EQ(firstCharacterWithout1252Byte(QString::fromUtf8("\xF0\x9F\x98\x80!")), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(firstCharacterWithout1252Byte(QString(QChar(0x0080))), QString(QChar(0x0080)));
}

// A text file is UTF-8 only when all of it is; a sequence cut off at the end
// is not.
TEST(TextFiles, Utf8WhenValidElseTheCodePage)
{
    EXPECT_EQ(decodeTextFile("\xE6\x97\xA5"), QString::fromUtf8("\xE6\x97\xA5"));
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF" "a"), QStringLiteral("a"));
    // The lone 0xC3 starts a sequence that never ends, so the text is read by the code page, where
    // 0xC3 is U+00C3.
    EXPECT_EQ(decodeTextFile("a\xC3"), QString::fromUtf8("a\xC3\x83"));
    // The byte order mark does not force UTF-8. The 0xFF makes the whole text invalid, so the
    // three mark bytes come out as characters too.
    EXPECT_EQ(decodeTextFile("\xEF\xBB\xBF\xFF"), QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBF"));
    EXPECT_EQ(decodeTextFile(""), QString());
    EXPECT_EQ(encodeTextFile(QString::fromUtf8("\xE2\x80\x9Cx\xE2\x80\x9D")), QByteArray("\x93x\x94"));
    // One character without a 1252 byte turns the whole text into UTF-8, including the euro sign,
    // which alone would have been byte 0x80.
    EXPECT_EQ(encodeTextFile(QString::fromUtf8("\xE2\x82\xAC\xE6\x97\xA5")), QByteArray("\xE2\x82\xAC\xE6\x97\xA5"));
}

TEST(Lines, SplitAtCrLfCrOrLf)
{
    struct Case {
        QByteArray text;
        QList<QByteArray> lines;
    };
    // A line end closes a line and opens no empty one after it, so "a\r\nb\r\n" is two lines.
    // "\n\r" is two line ends, and "\r\r\n" is a CR followed by a CRLF.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text.toStdString();
    EXPECT_EQ(joinLines({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
    EXPECT_EQ(joinLines({}), QByteArray());
}

QByteArray deflateAt(const QByteArray &data, int level)
{
    // size goes in as the room available, the worst case for this input, and comes out as the
    // length written, which the truncate below needs.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
              uLong(data.size()), level);
    out.truncate(qsizetype(size));
    return out;
}

TEST(Zlib, WholeStreamAtLevelOneAndBack)
{
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "  Caption = 'line " + QByteArray::number(i) + "'\r\n";
    const QByteArray packed = deflateStream(text);
    ASSERT_GE(packed.size(), 2);
    // 0x78 0x01 is the zlib header for the fastest compression levels.
    EXPECT_EQ(packed.left(2), QByteArray("\x78\x01"));
    EXPECT_EQ(deflateStream(text), packed);
    QByteArray back;
    ASSERT_TRUE(inflateStream(packed, &back));
    EXPECT_EQ(back, text);

    ASSERT_TRUE(inflateStream(deflateAt(text, 9), &back)); // any level reads
    EXPECT_EQ(back, text);
    ASSERT_TRUE(inflateStream(deflateStream(QByteArray()), &back));
    EXPECT_TRUE(back.isEmpty());
}

TEST(Zlib, InflateRefusesDamagedOrShortStreams)
{
    const QByteArray text(3000, 'x');
    const QByteArray packed = deflateStream(text);
    QByteArray badSum = packed;
    // The last four bytes are the Adler-32 checksum, so one flipped bit there leaves the data
    // intact but the sum wrong.
    badSum[badSum.size() - 1] = char(badSum[badSum.size() - 1] ^ 1);
    QByteArray badHeader = packed;
    // The low four bits of the first byte name the method. Deflate is 8, and 0x12 gives 2.
    badHeader[0] = 0x12;
    // Cutting four bytes removes just the checksum, while cutting half ends the stream inside the
    // data.
    const QByteArray cases[] = {packed.left(packed.size() - 4), packed.left(packed.size() / 2), badSum, badHeader,
                                QByteArray(), QByteArray("not compressed at all")};
    for (const QByteArray &c : cases) {
        QByteArray out("unchanged");
        QString error;
        EXPECT_FALSE(inflateStream(c, &out, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(out, QByteArray("unchanged"));
    }
    QByteArray out;
    // The size limit is inclusive: 3000 bytes fail at 2999 and pass at 3000.
    EXPECT_FALSE(inflateStream(packed, &out, nullptr, 2999));
    EXPECT_TRUE(inflateStream(packed, &out, nullptr, 3000));
}

} // namespace

#include "ZlibBombs.h"

#include <QElapsedTimer>
#include <QtEndian>

namespace {

TEST(Zlib, BytesAfterTheStreamAreRefused)
{
    const QByteArray packed = deflateStream(QByteArray("MainPage\r\n"));
    for (const QByteArray &tail : {QByteArray(1, '\0'), QByteArray("x"), deflateStream(QByteArray("more"))}) {
        QByteArray out("unchanged");
        QString error;
        EXPECT_FALSE(inflateStream(packed + tail, &out, &error)) << tail.toHex().constData();
        // The word in the message tells this refusal from that of a damaged stream. Even a second
        // whole stream counts as excess bytes.
        EXPECT_TRUE(error.contains(QLatin1String("follow"))) << error.toStdString();
        EXPECT_EQ(out, QByteArray("unchanged"));
    }
}

TEST(Zlib, BombsAreRefusedWhileInflating)
{
    const QByteArray bomb = bombs::zlibBomb(2 << 20, 'A');
    // The stream itself is whole: with room enough it would inflate.
    QByteArray sample;
    ASSERT_TRUE(inflateStream(bombs::zlibBomb(4000, 'A'), &sample, nullptr, qsizetype(64) << 20));
    EXPECT_EQ(sample, QByteArray(sample.size(), 'A'));
    QByteArray out;
    QString error;
    EXPECT_FALSE(inflateStream(bomb, &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("%1 MiB").arg(MaxInflatedSize >> 20))) << error.toStdString();
    EXPECT_TRUE(out.isEmpty());
}

TEST(Zlib, TooManyLinesAreRefusedBeforeAnyLineIsMade)
{
    // 2 Mi line ends read; one more is refused, whatever the line ends are.
    const struct {
        const char *end;
    } ends[] = {{"\r\n"}, {"\n"}, {"\r"}};
    for (const auto &e : ends) {
        QByteArray text;
        for (int i = 0; i < 1000; ++i)
            text += e.end;
        const QByteArray packed = deflateStream(text);
        QByteArray out;
        // A CRLF counts as one line end, so 1000 of them pass a limit of 1000 although they are
        // 2000 bytes.
        EXPECT_TRUE(inflateStream(packed, &out, nullptr, MaxInflatedSize, 1000)) << e.end;
        EXPECT_FALSE(inflateStream(deflateStream(text + e.end), &out, nullptr, MaxInflatedSize, 1000)) << e.end;
    }
    QString error;
    EXPECT_FALSE(inflateStream(bombs::zlibBomb(1 << 20, '\n'), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

// A whole zlib stream of `size` bytes of 'A', made from flushed 1 MiB blocks
// and one block for the rest, so that hundreds of MiB cost a few KB.
QByteArray streamOfSize(qsizetype size)
{
    const QByteArray chunk(1 << 20, 'A');
    // Compressed once and repeated. For 3 MiB + 1 byte the stream holds this block three times and
    // then a block for the one remaining byte.
    const QByteArray block = bombs::flushedBlock(chunk);
    const uLong chunkSum =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()));
    QByteArray out("\x78\xDA", 2);
    uLong sum = adler32(0, nullptr, 0);
    for (qsizetype i = 0; i < size / chunk.size(); ++i) {
        out += block;
        // Derives the checksum of the joined data from the two sums and the length of the second
        // part, so the repeated megabytes are not read again.
        sum = adler32_combine(sum, chunkSum, z_off_t(chunk.size()));
    }
    const QByteArray rest(size % chunk.size(), 'A');
    if (!rest.isEmpty()) {
        out += bombs::flushedBlock(rest);
        sum = adler32_combine(
            sum, adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(rest.constData()), uInt(rest.size())),
            z_off_t(rest.size()));
    }
    // An empty final block ends the deflate data. The explicit length is needed because the second
    // byte is zero. The checksum follows in big-endian order, as zlib requires.
    out += QByteArray("\x03\x00", 2);
    char tail[4];
    qToBigEndian<quint32>(quint32(sum), tail);
    return out + QByteArray(tail, 4);
}

// The readers take the largest page the designer lets an author make: the
// stored text of a picture of the largest size written eight levels deep,
// beside the rest of the page. A stream exactly at the bound is measured
// whole (without keeping it) and one byte more is refused.
TEST(Zlib, TheLimitsHoldTheLargestPageAndNoMore)
{
    // The bounds reckon two characters of text for each picture byte and one line for 32 bytes.
    EXPECT_GE(MaxInflatedSize, MaxPageTextBesidePictures + 2 * MaxPagePictureBytes);
    EXPECT_GE(MaxInflatedLines, MaxPageLinesBesidePictures + MaxPagePictureBytes / 32);

    // The writer's own text of a binary value never exceeds what the limits
    // allow for it in an object up to six levels deep (its binary lines are
    // two levels further in), and grows with it linearly.
    for (const qsizetype bytes : {qsizetype(1), qsizetype(31), qsizetype(32), qsizetype(33), qsizetype(100000)}) {
        for (int level = 0; level <= 6; ++level) {
            TextObject object;
            object.name = "Image1";
            object.className = "TMImage";
            object.properties.push_back({"Picture.Data", TextValue::makeBinary(QByteArray(bytes, 'x')), 0});
            TextObject empty = object;
            // The same object with an empty value. Subtracting its text leaves what the bytes
            // themselves add, without the name and class lines.
            empty.properties[0].value = TextValue::makeBinary(QByteArray());
            const QByteArray text = writeComponentText(object, level);
            const QByteArray without = writeComponentText(empty, level);
            SCOPED_TRACE(QStringLiteral("%1 bytes at level %2").arg(bytes).arg(level).toStdString());
            EXPECT_LE(text.size() - without.size(), binaryTextBytes(bytes));
            EXPECT_LE(text.count('\n') - without.count('\n'), binaryTextLines(bytes));
        }
    }

    QString error;
    EXPECT_TRUE(inflateStream(streamOfSize(MaxInflatedSize), nullptr, &error)) << error.toStdString();
    EXPECT_FALSE(inflateStream(streamOfSize(MaxInflatedSize + 1), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("The compressed data inflates to more than %1 MiB").arg(MaxInflatedSize >> 20));

    // One byte for each line, so the line limit is reached long before the size limit can matter.
    const QByteArray lines(MaxInflatedLines, '\n');
    EXPECT_TRUE(inflateStream(deflateStream(lines), nullptr, &error)) << error.toStdString();
    EXPECT_FALSE(inflateStream(deflateStream(lines + '\n'), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("The compressed data holds more than %1 lines").arg(MaxInflatedLines));
}

} // namespace
