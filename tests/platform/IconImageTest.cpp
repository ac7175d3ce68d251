// One image of an icon or cursor directory, read as a picture and with the
// rules cursors add.
#include "platform/PictureDecode.h"

#include "PictureSamples.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace samples;

namespace {

IconImageRules cursorRules()
{
    IconImageRules rules;
    rules.invertedAsBlack = true;
    rules.exactPalette = true;
    rules.maxSide = 1024;
    return rules;
}

QByteArray patched32(QByteArray b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
    return b;
}

// 2 x 1 at 16 bits (5-5-5): pure red, then pure green under a set mask bit.
QByteArray dib16RedGreen()
{
    QByteArray b(40, '\0');
    qToLittleEndian<quint32>(40, b.data());
    qToLittleEndian<quint32>(2, b.data() + 4);
    qToLittleEndian<quint32>(2, b.data() + 8); // one colour row, one mask row
    qToLittleEndian<quint16>(1, b.data() + 12);
    qToLittleEndian<quint16>(16, b.data() + 14);
    b += QByteArray::fromHex("007CE003"); // 0x7C00 red, 0x03E0 green
    b += QByteArray::fromHex("40000000"); // mask: the second pixel
    return b;
}

TEST(IconImage, CursorRulesRefuseWhatPicturesTolerate)
{
    // Two colours, both masked pixels: (0) black, (1) white; (2) white, shown.
    const QByteArray dib1 = iconDib1(3, 1, black, white, {1, 2}, {0, 1});
    const QByteArray png = encode(sixColours(), "png");
    const struct {
        const char *what;
        QByteArray bytes;
        bool asPicture;
        bool asCursor;
    } cases[] = {
        {"1 bit with its mask", dib1, true, true},
        {"palette larger than the depth", patched32(dib1, 32, 3), true, false},
        {"1025 pixels wide", iconDib1(1025, 1, black, white, {}, {}), true, false},
        {"16 bits", dib16RedGreen(), true, true},
        {"png", png, true, true},
        {"png 1025 pixels wide", encode(solid(1025, 1, red), "png"), true, false},
        {"png without its end chunk", png.chopped(12), false, false},
        {"no mask after 1-bit rows", dib1.chopped(4), false, false},
    };
    for (const auto &c : cases) {
        QImage image;
        QString error;
        EXPECT_EQ(decodeIconImage(c.bytes, image, &error), c.asPicture) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(image.isNull(), !c.asPicture) << c.what;
        EXPECT_EQ(decodeIconImage(c.bytes, image, nullptr, cursorRules()), c.asCursor) << c.what;
        EXPECT_EQ(image.isNull(), !c.asCursor) << c.what;
    }
}

TEST(IconImage, APixelThatWouldInvertTheScreenIsClearInPicturesAndBlackInCursors)
{
    const QByteArray dib1 = iconDib1(3, 1, black, white, {1, 2}, {0, 1});
    QImage picture, cursor;
    ASSERT_TRUE(decodeIconImage(dib1, picture, nullptr));
    ASSERT_TRUE(decodeIconImage(dib1, cursor, nullptr, cursorRules()));
    const struct {
        int x;
        QRgb picture;
        QRgb cursor;
    } pixels[] = {
        {0, 0, 0},         // masked black: clear in both
        {1, 0, black},     // masked white: inverts the screen
        {2, white, white}, // shown
    };
    for (const auto &p : pixels) {
        EXPECT_EQ(picture.pixel(p.x, 0), p.picture) << p.x;
        EXPECT_EQ(cursor.pixel(p.x, 0), p.cursor) << p.x;
    }
}

TEST(IconImage, SixteenBitColoursAreWidenedAndMasked)
{
    QImage image;
    ASSERT_TRUE(decodeIconImage(dib16RedGreen(), image, nullptr));
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(0, 0), red);
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
}

} // namespace
