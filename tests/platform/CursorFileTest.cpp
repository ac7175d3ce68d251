// Reading cursor and icon files.
#include "CursorSamples.h"
#include "platform/CursorFile.h"

#include <QBuffer>
#include <QCursor>
#include <QPixmap>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace cursorsamples;

TEST(CursorFile, MonochromeCursorWithMaskAndHotSpot)
{
    CursorImage c;
    ASSERT_TRUE(decodeCursorData(arrowCursor(), &c));
    EXPECT_EQ(c.image.size(), QSize(32, 32));
    EXPECT_EQ(c.hotSpot, QPoint(5, 3));
    // Columns 15 and 16 lie either side of a byte border in a one-bit row. Rows are stored from
    // the bottom, so a flipped picture would swap the white of (0, 0) with the black of (0, 31).
    EXPECT_EQ(c.image.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(c.image.pixel(15, 15), qRgba(255, 255, 255, 255));
    EXPECT_EQ(c.image.pixel(16, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(c.image.pixel(0, 16)), 0);
    EXPECT_EQ(qAlpha(c.image.pixel(31, 31)), 0);
    EXPECT_EQ(c.image.pixel(0, 31), qRgba(0, 0, 0, 255));
}

TEST(CursorFile, IconsOfEveryDepthKeepTheirColoursAndCentreTheHotSpot)
{
    QList<QRgb> palette16, palette20;
    for (int k = 0; k < 16; ++k)
        palette16 << qRgb(k * 16, 0, k * 8);
    // Twenty colours are fewer than the 256 that eight bits can index, so the values below are
    // taken modulo 20 to stay inside the palette.
    for (int k = 0; k < 20; ++k)
        palette20 << qRgb(0, k * 12, k);
    // The masked pixel (0, 0) is black in each, as icons have it.
    const auto clearCorner = [](int x, int y) { return x == 0 && y == 0; };
    struct Depth {
        int bits;
        QList<QRgb> palette;
        std::function<quint32(int, int)> value;
        std::function<QRgb(int, int)> expected;
    };
    // Each value function has a matching colour function. At (7, 3) the 4-bit value is 10, giving
    // qRgb(160, 0, 80), and the 8-bit value is 13, giving qRgb(0, 156, 13). The lambdas hold the
    // palettes by reference, so the palettes must outlive this array.
    const Depth depths[] = {
        {4, palette16, [](int x, int y) { return quint32((x + y) % 16); },
         [&](int x, int y) { return palette16[(x + y) % 16]; }},
        {8, palette20, [](int x, int y) { return quint32((x + 2 * y) % 20); },
         [&](int x, int y) { return palette20[(x + 2 * y) % 20]; }},
        {24, {}, [](int x, int y) { return quint32(qRgb(x * 9, y * 9, x + y ? 50 : 0)); },
         [](int x, int y) { return qRgb(x * 9, y * 9, x + y ? 50 : 0); }},
    };
    for (const Depth &d : depths) {
        const QByteArray file = directory(1, {{20, 10, 1, d.bits, dib(20, 10, d.bits, d.palette, d.value, clearCorner)}});
        CursorImage c;
        ASSERT_TRUE(decodeCursorData(file, &c)) << d.bits;
        EXPECT_EQ(c.image.size(), QSize(20, 10));
        // An icon has no hot spot of its own: in type 1 entries those two fields hold planes and
        // bit depth, here 1 and d.bits. The centre is used instead, 20 / 2 and 10 / 2.
        EXPECT_EQ(c.hotSpot, QPoint(10, 5));
        EXPECT_EQ(qAlpha(c.image.pixel(0, 0)), 0) << d.bits;
        for (const QPoint p : {QPoint(1, 0), QPoint(19, 9), QPoint(7, 3), QPoint(0, 9)})
            EXPECT_EQ(c.image.pixel(p), d.expected(p.x(), p.y()) | 0xFF000000u) << d.bits << " at " << p.x() << "," << p.y();
    }
}

TEST(CursorFile, AlphaOfA32BitImageReplacesItsMask)
{
    // The mask function marks every pixel as masked, yet (3, 4) must come out opaque, since its
    // alpha is 255. From x = 8 on the alpha is 0, which makes (12, 4) clear.
    const QByteArray image = dib(
        16, 16, 32, {}, [](int x, int y) { return quint32(qRgba(x * 10, y * 10, 77, x < 8 ? 255 : 0)); },
        [](int, int) { return true; }, /*withMask=*/false);
    CursorImage c;
    ASSERT_TRUE(decodeCursorData(directory(1, {{16, 16, 1, 32, image}}), &c));
    EXPECT_EQ(c.image.pixel(3, 4), qRgba(30, 40, 77, 255));
    EXPECT_EQ(qAlpha(c.image.pixel(12, 4)), 0);
    EXPECT_EQ(c.hotSpot, QPoint(8, 8));
}

TEST(CursorFile, TheEntryNearestTheCursorSizeIsChosen)
{
    // The 32-pixel entry stands last and is neither the smallest nor the largest, so taking the
    // first or the biggest entry would fail here.
    const QByteArray file = directory(1, {{16, 16, 1, 32, solid(16, qRgb(1, 1, 1))},
                                          {48, 48, 1, 32, solid(48, qRgb(3, 3, 3))},
                                          {32, 32, 1, 32, solid(32, qRgb(2, 2, 2))}});
    CursorImage c;
    ASSERT_TRUE(decodeCursorData(file, &c));
    EXPECT_EQ(c.image.size(), QSize(32, 32));
    EXPECT_EQ(c.image.pixel(0, 0), qRgb(2, 2, 2));

    // An entry that does not decode gives way to the next best.
    QByteArray broken = solid(32, qRgb(2, 2, 2));
    // Byte 14 of the image header is the low byte of the bit count. The directory entry still
    // promises 32 x 32 at 32 bits, so the choice falls on this image before its decoding fails.
    broken[14] = 7; // no such bit depth
    const QByteArray fallback = directory(1, {{32, 32, 1, 32, broken}, {16, 16, 1, 32, solid(16, qRgb(1, 1, 1))}});
    ASSERT_TRUE(decodeCursorData(fallback, &c));
    EXPECT_EQ(c.image.size(), QSize(16, 16));
}

TEST(CursorFile, PngImagesInsideADirectory)
{
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    CursorImage c;
    // Type 2 marks a cursor, where the third and fourth values of the entry are the hot spot, so
    // the 2 is a y position here and not a bit depth.
    ASSERT_TRUE(decodeCursorData(directory(2, {{24, 24, 1, 2, png}}), &c));
    EXPECT_EQ(c.image.size(), QSize(24, 24));
    EXPECT_EQ(c.hotSpot, QPoint(1, 2));
    EXPECT_EQ(c.image.pixel(5, 5), qRgba(10, 200, 30, 255));
}

TEST(CursorFile, AnimatedCursorGivesItsFirstFrame)
{
    CursorImage c;
    ASSERT_TRUE(decodeCursorData(spinner(), &c));
    EXPECT_EQ(c.hotSpot, QPoint(1, 1));
    EXPECT_EQ(c.image.pixel(4, 4), qRgb(255, 0, 0));
}

TEST(CursorFile, HotSpotOutsideTheImageIsHeldInside)
{
    CursorImage c;
    ASSERT_TRUE(decodeCursorData(directory(2, {{16, 16, 400, 300, solid(16, qRgb(1, 2, 3))}}), &c));
    // Each coordinate is clamped separately to the last pixel: 400 and 300 both become 15 in a
    // 16-pixel image.
    EXPECT_EQ(c.hotSpot, QPoint(15, 15));
}

TEST(CursorFile, EveryTruncationFailsWithoutCrashing)
{
    for (const QByteArray &file : {arrowCursor(), spinner()}) {
        CursorImage c;
        // The whole file has to decode first, otherwise the failures below would prove nothing
        // about the cuts.
        ASSERT_TRUE(decodeCursorData(file, &c));
        for (qsizetype n = 0; n < file.size(); ++n)
            ASSERT_FALSE(decodeCursorData(file.left(n), &c)) << "prefix " << n << " of " << file.size();
    }
}

// Sets the 32-bit field at `at` to `v`.
QByteArray patched(QByteArray b, int at, quint32 v)
{
    // Four bytes replace four, so the file keeps its length and later offsets stay valid. The
    // array is a copy, which lets one good file serve all the cases.
    b.replace(at, 4, le32(v));
    return b;
}

TEST(CursorFile, BadHeadersAreRefused)
{
    const QByteArray good = arrowCursor();
    // The entry begins at byte 6, with its image length at 6 + 8 and image offset at 6 + 12.
    // Inside the image header, width is at 4, height at 8, bit depth at 14, compression at 16 and
    // the colour count at 32.
    const int image = 6 + 16; // the one image follows the one entry
    // Each case spoils one thing. The stored height counts colour rows and mask rows together, 64
    // for this 32-pixel cursor, so a height of 1 halves to no rows at all. An offset of 0xFFFFFFF0
    // wraps around in 32-bit arithmetic once a length of 16 or more is added. Three colours are
    // too many for one bit per pixel.
    const struct {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"reserved word set", QByteArray(good).replace(0, 2, le16(1))},
        {"unknown type", QByteArray(good).replace(2, 2, le16(3))},
        {"no entries", QByteArray(good).replace(4, 2, le16(0))},
        {"more entries than bytes", QByteArray(good).replace(4, 2, le16(0xFFFF))},
        {"image beyond the end", patched(good, 6 + 12, 0xFFFFFFF0u)},
        {"image length past the end", patched(good, 6 + 8, 0xFFFFFFFFu)},
        {"zero image length", patched(good, 6 + 8, 0)},
        {"header length huge", patched(good, image, 0xFFFFFFFFu)},
        {"core header", patched(good, image, 12)},
        {"zero width", patched(good, image + 4, 0)},
        {"negative width", patched(good, image + 4, 0xFFFFFFF0u)},
        {"huge width", patched(good, image + 4, 100000)},
        {"height of one row", patched(good, image + 8, 1)},
        {"negative height", patched(good, image + 8, quint32(-64))},
        {"compressed", patched(good, image + 16, 1)},
        {"bit depth 7", QByteArray(good).replace(image + 14, 2, le16(7))},
        {"more colours than the depth has", patched(good, image + 32, 3)},
        {"RIFF of another kind", QByteArray("RIFF") + le32(4) + "AVI "},
        {"RIFF chunk longer than the file", QByteArray("RIFF") + le32(100) + "ACON" + "LIST" + le32(0xFFFFFFFFu) + "fram"},
        {"frames without an icon", animated({}) },
        {"frame that is no directory", animated({QByteArray("not a cursor")})},
    };
    for (const auto &c : cases) {
        CursorImage out;
        EXPECT_FALSE(decodeCursorData(c.data, &out)) << c.what;
    }
}

TEST(CursorFile, DamagedFilesNeverCrash)
{
    // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(20240611);
    // The third file has a palette of one colour at 4 bits, so a changed pixel byte can name a
    // colour that the palette does not hold.
    const QByteArray files[] = {arrowCursor(), spinner(), directory(1, {{20, 10, 1, 4, dib(20, 10, 4, {qRgb(1, 2, 3)}, [](int, int) { return 0u; }, [](int, int) { return false; })}})};
    for (const QByteArray &file : files) {
        for (int round = 0; round < 1500; ++round) {
            QByteArray damaged = file;
            // Between one and four bytes are overwritten; two changes may hit the same byte or
            // write the value already there.
            const int changes = 1 + int(random() % 4);
            for (int k = 0; k < changes; ++k)
                damaged[qsizetype(random() % damaged.size())] = char(random());
            CursorImage c;
            // Either answer is allowed, since damage to a mere pixel may still decode. A success
            // must deliver a real image with the hot spot inside it.
            if (decodeCursorData(damaged, &c)) {
                ASSERT_FALSE(c.image.isNull());
                ASSERT_TRUE(c.image.rect().contains(c.hotSpot));
            }
        }
    }
}

} // namespace
