// The AVI reader: frames of tiny clips made in the test decode to the right
// pixels; cut and lying files fail with a reason.
#include "AviSamples.h"

#include "platform/AviClip.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using avisample::Clip;

// The alpha byte is forced to 255 so that comparisons with qRgb colours hold whatever alpha the
// decoded frame's format reports.
QList<QRgb> row(const QImage &image, int y)
{
    QList<QRgb> out;
    for (int x = 0; x < image.width(); ++x)
        out << (image.pixel(x, y) | 0xFF000000);
    return out;
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255);

TEST(AviClipTest, UncompressedFramesComeOutTopRowFirst)
{
    AviClip clip;
    QString error;
    ASSERT_TRUE(readAviClip(avisample::twoFrames24(), &clip, &error)) << error.toStdString();
    EXPECT_EQ(clip.width, 3);
    EXPECT_EQ(clip.height, 2);
    EXPECT_EQ(clip.frameMicroseconds, 100000);
    ASSERT_EQ(clip.frames.size(), 2u);
    AviFrameDecoder decoder(clip);
    QImage image;
    ASSERT_TRUE(decoder.frame(0, &image));
    EXPECT_EQ(row(image, 0), (QList<QRgb>{kRed, kGreen, kBlue}));
    EXPECT_EQ(row(image, 1), (QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}));
    // The same decoder and the same image are used again, so the second frame has to replace every
    // pixel the first one left there.
    ASSERT_TRUE(decoder.frame(1, &image));
    EXPECT_EQ(row(image, 1), (QList<QRgb>(3, qRgb(0x40, 0x40, 0x40))));
    // Going back decodes from the start again.
    ASSERT_TRUE(decoder.frame(0, &image));
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000, kRed);
}

TEST(AviClipTest, RunLengthFramesDrawOverTheFrameBefore)
{
    AviClip clip;
    QString error;
    ASSERT_TRUE(readAviClip(avisample::twoFramesRle8(), &clip, &error)) << error.toStdString();
    EXPECT_TRUE(clip.rle8);
    AviFrameDecoder decoder(clip);
    QImage image;
    ASSERT_TRUE(decoder.frame(0, &image));
    EXPECT_EQ(row(image, 0), (QList<QRgb>{kGreen, kBlue, kRed, kRed}));
    EXPECT_EQ(row(image, 1), (QList<QRgb>(4, kRed)));
    // Frame 1 is a delta: it is right only over the picture of frame 0, so pixels 0, 1 and 3 of
    // the top row must survive while pixel 2 turns from red to blue.
    ASSERT_TRUE(decoder.frame(1, &image));
    EXPECT_EQ(row(image, 0), (QList<QRgb>{kGreen, kBlue, kBlue, kRed})) << "only the delta's pixel changed";
    EXPECT_EQ(row(image, 1), (QList<QRgb>(4, kRed)));
}

TEST(AviClipTest, EightAndSixteenBitFramesAndRowsFromTheTop)
{
    Clip eight;
    eight.width = 2;
    // The sign gives only the row order; the picture is still one row high. Its two index bytes, 1
    // and 0, give green then red, and two more bytes pad the row to four.
    eight.height = -1; // stored from the top
    eight.bits = 8;
    eight.palette = {kRed, kGreen};
    eight.frames = {QByteArray("\x01\x00\x00\x00", 4)};
    // Words are stored low byte first: 00 7C is 0x7C00, all five red bits, and 1F 00 is 0x001F,
    // all five blue ones. A full five-bit 31 must widen to 255 to equal kRed and kBlue.
    Clip sixteen;
    sixteen.width = 2;
    sixteen.height = 1;
    sixteen.bits = 16;
    // 5-5-5: pure red, then pure blue.
    sixteen.frames = {QByteArray("\x00\x7C\x1F\x00", 4)};
    struct Case {
        const Clip *clip;
        QList<QRgb> pixels;
    };
    const Case cases[] = {{&eight, {kGreen, kRed}}, {&sixteen, {kRed, kBlue}}};
    for (const Case &c : cases) {
        AviClip clip;
        QString error;
        ASSERT_TRUE(readAviClip(avisample::build(*c.clip), &clip, &error)) << error.toStdString();
        AviFrameDecoder decoder(clip);
        QImage image;
        ASSERT_TRUE(decoder.frame(0, &image));
        EXPECT_EQ(row(image, 0), c.pixels) << c.clip->bits;
    }
}

TEST(AviClipTest, EveryCutOfAClipFails)
{
    for (const QByteArray &whole : {avisample::twoFrames24(), avisample::twoFramesRle8()}) {
        // The loop starts at the empty file and stops one byte before the whole, so losing just
        // the last byte must already be an error.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            AviClip clip;
            QString error;
            EXPECT_FALSE(readAviClip(whole.left(n), &clip, &error)) << "cut at " << n;
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(AviClipTest, LyingHeadersFail)
{
    // The clip is taken by value, so each change starts from an untouched base.
    auto mutate = [](Clip c, auto change) {
        change(c);
        return avisample::build(c);
    };
    Clip base;
    base.width = 3;
    base.height = 2;
    // At 24 bits a row of three pixels takes 9 bytes, padded to 12, so two rows need exactly 24.
    base.frames = {QByteArray(24, '\0')};
    QByteArray sizeBeyondTheFile = avisample::build(base);
    // The movie list claims more bytes than the file holds.
    const qsizetype movi = sizeBeyondTheFile.indexOf("movi");
    // A RIFF list keeps its size in the four bytes just before its type, hence movi - 4. The value
    // still fits a signed 32-bit integer, but adding 16 to it would overflow one.
    qToLittleEndian<quint32>(0x7FFFFFF0, sizeBeyondTheFile.data() + movi - 4);
    const QByteArray cases[] = {
        QByteArray("RIFF\x04\x00\x00\x00WAVE", 12),
        mutate(base, [](Clip &c) { c.frames = {QByteArray(23, '\0')}; }),     // a frame too short
        mutate(base, [](Clip &c) { c.width = 100000; c.height = 100000; }),   // a huge frame
        mutate(base, [](Clip &c) { c.width = 0; }),
        mutate(base, [](Clip &c) { c.bits = 32; }),                           // not a kind we play
        mutate(base, [](Clip &c) { c.compression = 2; c.bits = 4; }),         // RLE4
        mutate(base, [](Clip &c) { c.frames.clear(); }),
        sizeBeyondTheFile,
    };
    for (const QByteArray &bytes : cases) {
        AviClip clip;
        QString error;
        EXPECT_FALSE(readAviClip(bytes, &clip, &error)) << bytes.toHex().left(80).constData();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(AviClipTest, BrokenRunLengthDataDrawsWhatItCanAndSaysSo)
{
    // The bytes FF 01 ask for 255 pixels of colour 1 where a row holds two. Then 00 09 announces
    // nine literal pixels and only one byte follows.
    Clip c;
    c.width = 2;
    c.height = 2;
    c.bits = 8;
    c.compression = 1;
    c.palette = {kRed, kGreen};
    // A run far past the row, then an absolute run cut short.
    c.frames = {QByteArray("\xFF\x01\x00\x09\x01", 5)};
    AviClip clip;
    QString error;
    // Reading the container succeeds, because the damage lies inside the frame's data and shows
    // only when that frame is decoded.
    ASSERT_TRUE(readAviClip(avisample::build(c), &clip, &error)) << error.toStdString();
    AviFrameDecoder decoder(clip);
    QImage image;
    // A false result still leaves a full-size image behind. Run-length rows begin at the bottom,
    // so the green run lands in y = 1.
    EXPECT_FALSE(decoder.frame(0, &image, &error));
    EXPECT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 1) | 0xFF000000, kGreen) << "the run's pixels inside the frame are drawn";
}

} // namespace
