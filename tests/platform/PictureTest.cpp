/*
 * Tests pictures from stored bytes to pixels: the decoders on their own, and TPictureValue, which
 * keeps a class name with the file's bytes and shows an image made from them. One table of sample
 * files serves the pixel checks, the comparison with Qt's icon reader and the round trip through
 * toData and fromData. Bitmaps are held against Qt's own reader as well. The rest covers cut and
 * broken input, transparency, copying, and loading and saving, where a failure must either leave
 * the old picture in place or keep the unreadable bytes, depending on what failed.
 */
#include "platform/Picture.h"
#include "platform/PictureDecode.h"

#include "PictureSamples.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace samples;

namespace {

QByteArray bmpOf(const QImage &image)
{
    return encode(image, "bmp");
}

// A picture of each class, with a pixel that its decoding must show.
struct DecodeCase {
    // Names the case in failure messages, and the icon comparison below leaves one case out by
    // this text, so rename it in both places.
    const char *what;
    const char *graphicClass;
    QByteArray file;
    QSize size;
    // Counted from the top left, whatever order the file stores its rows in.
    QPoint at;
    QRgb colour;
    int tolerance; // per channel, for lossy pictures
};

QList<DecodeCase> decodeCases()
{
    const QList<QRgb> quad = {red, 0x80FFFFFF, 0x00000000, blue}; // alpha 255, 128, 0, 255
    const QByteArray dib32 = iconDib32(2, 2, quad);
    // 1 bit: colour 1 (green) where set, transparent where masked.
    const QByteArray dib1 = iconDib1(3, 2, black, green, {0, 4}, {2});
    // Put first in the two-image icon, so a decoder that took the first entry would give 1 x 1
    // yellow instead of the 3 x 2 picture.
    const QByteArray small = iconDib32(1, 1, {yellow});
    // Indices in the 1-bit icon count row by row over a width of 3: 0 is (0, 0) and 4 is (1, 1),
    // both green; 2 is (2, 0), masked; (1, 0) is in neither list and stays black. Rows are checked
    // at top and bottom because bitmaps store them upside down.
    return {
        {"bitmap top row", "TBitmap", bmpOf(sixColours()), {3, 2}, {2, 0}, blue, 0},
        {"bitmap bottom row", "TBitmap", bmpOf(sixColours()), {3, 2}, {0, 1}, white, 0},
        {"run-length bitmap top", "TBitmap", rle8Bitmap(), {2, 2}, {1, 0}, red, 0},
        {"run-length bitmap bottom", "TBitmap", rle8Bitmap(), {2, 2}, {0, 1}, blue, 0},
        {"png", "TPNGObject", encode(sixColours(), "png"), {3, 2}, {1, 1}, black, 0},
        {"jpeg", "TJPEGImage", encode(solid(16, 8, 0xFF3366CC), "jpg"), {16, 8}, {5, 5}, 0xFF3366CC, 6},
        {"gif first frame", "TGIFImage", twoFrameGif(), {2, 2}, {1, 1}, red, 0},
        {"icon alpha kept", "TIcon", icon({{2, 2, 32, dib32}}), {2, 2}, {1, 0}, 0x80FFFFFF, 0},
        {"icon opaque pixel", "TIcon", icon({{2, 2, 32, dib32}}), {2, 2}, {1, 1}, blue, 0},
        {"icon 1 bit set", "TIcon", icon({{3, 2, 1, dib1}}), {3, 2}, {1, 1}, green, 0},
        {"icon 1 bit clear", "TIcon", icon({{3, 2, 1, dib1}}), {3, 2}, {1, 0}, black, 0},
        {"icon 1 bit masked", "TIcon", icon({{3, 2, 1, dib1}}), {3, 2}, {2, 0}, 0, 0},
        {"icon largest image", "TIcon", icon({{1, 1, 32, small}, {3, 2, 1, dib1}}), {3, 2}, {0, 0}, green, 0},
        {"icon with png inside", "TIcon", icon({{3, 2, 32, encode(sixColours(), "png")}}), {3, 2}, {2, 1}, yellow, 0},
    };
}

// Alpha counts here. With tolerance 0 this is plain equality, so the masked icon pixel, expected
// as 0, must have its colour cleared along with its alpha.
bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

TEST(Picture, DecodesEveryClassToItsSizeAndPixels)
{
    for (const auto &c : decodeCases()) {
        TPictureValue value;
        QString error;
        // The failing case ends the whole test, so cases after it in the table are not reached.
        ASSERT_TRUE(value.setStored({QString::fromLatin1(c.graphicClass), c.file}, &error))
            << c.what << ": " << qPrintable(error);
        EXPECT_TRUE(value.isDecoded()) << c.what;
        EXPECT_EQ(value.size(), c.size) << c.what;
        const QImage image = value.image();
        ASSERT_EQ(image.size(), c.size) << c.what;
        const QRgb seen = image.pixel(c.at);
        EXPECT_TRUE(near(seen, c.colour, c.tolerance))
            << c.what << ": " << std::hex << seen << " instead of " << c.colour;
        // Making a QPixmap needs a running QGuiApplication, so the test program has to provide
        // one.
        EXPECT_EQ(value.pixmap().size(), c.size) << c.what;
    }
}

// Where Qt has an icon reader, ours must see the same pixels.
TEST(Picture, IconPixelsAgreeWithQtsIconReader)
{
    if (!QImageReader::supportedImageFormats().contains("ico"))
        GTEST_SKIP() << "no icon reader in this Qt";
    for (const auto &c : decodeCases()) {
        // The two-image icon is left out because Qt's reader starts with a file's first image,
        // here the 1 x 1 one, while the table expects the largest.
        if (qstrcmp(c.graphicClass, "TIcon") != 0 || qstrcmp(c.what, "icon largest image") == 0)
            continue;
        QImage ours, theirs = QImage::fromData(c.file, "ico").convertToFormat(QImage::Format_ARGB32);
        ASSERT_TRUE(decodeIconFile(c.file, ours, nullptr)) << c.what;
        ASSERT_EQ(ours.size(), theirs.size()) << c.what;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                // Two fully clear pixels look the same whatever colour lies beneath, and the
                // readers may differ in that colour.
                if (qAlpha(a) == 0 && qAlpha(b) == 0)
                    continue;
                EXPECT_EQ(a, b) << c.what << " at " << x << "," << y;
            }
    }
}

// A true-colour bitmap is decoded from its bytes directly; the image must
// be the one Qt's reader gives, pixel for pixel, format and resolution
// alike, for each way the rows can lie.
TEST(Picture, TrueColourBitmapsAgreeWithQtsBitmapReader)
{
    QImage source(7, 5, QImage::Format_RGB32); // 21 bytes a row: padded to 24
    // Red follows the column and green the row, so shifted or swapped pixels show. At (6, 4) the
    // colour is 216, 200 and 312 & 0xFF = 56.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 36, y * 50, (x * y * 13) & 0xFF));
    // Two different values, so that mixing up the directions would be noticed.
    source.setDotsPerMeterX(3000);
    source.setDotsPerMeterY(4000);
    const QByteArray bottomUp = bmpOf(source);
    // Byte 28 of the file holds the bits per pixel. The fixed stride of 24 below is right only for
    // 24-bit rows, so the test stops here if Qt wrote another depth.
    ASSERT_EQ(qFromLittleEndian<quint16>(bottomUp.constData() + 28), 24);
    // The same rows stored from the top, announced by a negative height.
    QByteArray topDown = bottomUp;
    // Byte 10 of the file header holds the offset at which the pixel rows begin.
    const qint32 offset = qFromLittleEndian<qint32>(bottomUp.constData() + 10);
    const qsizetype stride = 24;
    // Row 0 of the new file is row 4 of the old one, padding included. Each replacement has the
    // length of what it replaces, so no offset moves.
    for (int row = 0; row < 5; ++row)
        topDown.replace(offset + row * stride, stride, bottomUp.mid(offset + (4 - row) * stride, stride));
    // The height stands at byte 22. The patches below change the resolution across and down at 38
    // and 42, and the number of planes at 26.
    qToLittleEndian<qint32>(-5, topDown.data() + 22);
    QByteArray noResolution = bottomUp;
    qToLittleEndian<qint32>(0, noResolution.data() + 38);
    qToLittleEndian<qint32>(0, noResolution.data() + 42);
    QByteArray twoPlanes = bottomUp;
    qToLittleEndian<quint16>(2, twoPlanes.data() + 26);
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"rows from the bottom", bottomUp},
        {"rows from the top", topDown},
        {"no resolution", noResolution},
        {"two planes", twoPlanes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage ours;
        const bool read = decodeBitmapFile(c.file, ours, nullptr);
        const QImage theirs = QImage::fromData(c.file, "bmp");
        // Whether a file is readable at all is also left to Qt's verdict: when it refuses one,
        // ours must refuse it too, and there are no pixels to compare.
        ASSERT_EQ(read, !theirs.isNull());
        if (!read)
            continue;
        EXPECT_EQ(ours.format(), theirs.format());
        EXPECT_EQ(ours, theirs);
        // Comparing two QImages does not take in their resolution, so it needs checks of its own.
        EXPECT_EQ(ours.dotsPerMeterX(), theirs.dotsPerMeterX());
        EXPECT_EQ(ours.dotsPerMeterY(), theirs.dotsPerMeterY());
        // The last pixel of the top row, next to the padding in the file, is held against the
        // source too, so the result is tied to what was drawn and not just to the other reader.
        EXPECT_EQ(ours.pixel(6, 0), source.pixel(6, 0));
    }
}

// Every pixel of a true-colour bitmap, whatever its shape: a single
// column (only the last pixel of each row), a large picture whose rows are
// shared out (an odd count, rows from the bottom and from the top), and
// rows without padding, where one row's last pixel meets the next row.
TEST(Picture, TrueColourBitmapsOfEveryShapeAgreeWithQtsBitmapReader)
{
    // Each channel wraps at 256 in its own way, so misplaced rows or columns give other colours.
    // At (40, 2) red is 282 & 0xFF = 26, green 6 and blue 42.
    auto pattern = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF));
        return image;
    };
    // Turns the rows of a 24-bit file over and marks it with a negative height; width and height
    // must be those the file was made with.
    auto topDownOf = [](const QByteArray &bottomUp, int width, int height) {
        QByteArray file = bottomUp;
        const qint32 offset = qFromLittleEndian<qint32>(bottomUp.constData() + 10);
        // Three bytes a pixel, rounded up to a multiple of four: width 1101 gives 3303, stored as
        // 3304, and width 4 gives 12 with no padding.
        const qsizetype stride = (qsizetype(width) * 3 + 3) / 4 * 4;
        for (int row = 0; row < height; ++row)
            file.replace(offset + row * stride, stride, bottomUp.mid(offset + (height - 1 - row) * stride, stride));
        qToLittleEndian<qint32>(-height, file.data() + 22);
        return file;
    };
    const QByteArray large = bmpOf(pattern(1101, 1001));
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"one pixel", bmpOf(pattern(1, 1))},
        {"one column", bmpOf(pattern(1, 9))},
        {"one row", bmpOf(pattern(13, 1))},
        {"large, rows from the bottom", large},
        {"large, rows from the top", topDownOf(large, 1101, 1001)},
        {"rows without padding", bmpOf(pattern(4, 3))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QImage ours;
        // Here the decoder must accept each file, whereas the test above lets it refuse one that
        // Qt refuses.
        ASSERT_TRUE(decodeBitmapFile(c.file, ours, nullptr));
        const QImage theirs = QImage::fromData(c.file, "bmp");
        ASSERT_FALSE(theirs.isNull());
        EXPECT_EQ(ours.format(), theirs.format());
        EXPECT_EQ(ours, theirs);
    }
}

TEST(Picture, DataRoundTripIsByteExactForEveryClass)
{
    // The empty picture and the metafile are added by hand, as the table of pixel cases has
    // neither.
    QList<StoredPicture> pictures = {{}, {QStringLiteral("TMetafile"), emf(2540, 1270)}};
    for (const auto &c : decodeCases())
        pictures.append({QString::fromLatin1(c.graphicClass), c.file});
    for (const auto &p : pictures) {
        // Even the empty picture has data, a single zero byte, so an empty result would be an
        // error for each entry.
        const QByteArray data = p.toData();
        ASSERT_FALSE(data.isEmpty());
        TPictureValue value;
        QString error;
        ASSERT_TRUE(value.fromData(data, &error)) << qPrintable(p.graphicClass) << " " << qPrintable(error);
        EXPECT_EQ(value.stored(), p) << qPrintable(p.graphicClass);
        EXPECT_EQ(value.toData(), data) << qPrintable(p.graphicClass);
        // Copying must hand on the stored bytes themselves; encoding the decoded image anew could
        // change them.
        TPictureValue copy;
        copy.assign(value);
        EXPECT_EQ(copy.toData(), data) << qPrintable(p.graphicClass);
    }
}

TEST(Picture, EmptyPictureDrawsNothing)
{
    TPictureValue value;
    ASSERT_TRUE(value.fromData(QByteArray(1, '\0')));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(value.image().isNull());
    // QSize() is the invalid size of -1 x -1, not 0 x 0, so callers have to test for it.
    EXPECT_EQ(value.size(), QSize());
    EXPECT_EQ(value.frameCount(), 0);
    EXPECT_EQ(value.toData(), QByteArray(1, '\0'));
}

TEST(Picture, MetafileKeepsItsBytesAndIsMeasured)
{
    // The frame is in hundredths of a millimetre: 2540 is 25.4 mm, one inch, and so 96 pixels at
    // 96 per inch; 1270 gives 48.
    const QByteArray file = emf(2540, 1270); // one inch by half an inch
    TPictureValue value;
    ASSERT_TRUE(value.setStored({QStringLiteral("TMetafile"), file}));
    EXPECT_TRUE(value.isDecoded());
    EXPECT_EQ(value.size(), QSize(96, 48));
    // Drawn at its own size: a file of no drawing records is all clear.
    const QImage image = value.image();
    ASSERT_EQ(image.size(), QSize(96, 48));
    EXPECT_EQ(qAlpha(image.pixel(48, 24)), 0);
    EXPECT_EQ(value.stored().fileBytes, file);

    // After the first six bytes come 16-bit little-endian numbers: left 0, top 0, right C003 =
    // 960, bottom E001 = 480, then C003 = 960 units per inch. That makes 1 by 0.5 inch, or 96 x 48
    // pixels.
    QByteArray placeable = QByteArray::fromHex("D7CDC69A" "0000" "0000" "0000" "C003" "E001" "C003" "00000000" "0000");
    EXPECT_EQ(metafileSize(placeable), QSize(96, 48)); // 960 x 480 units at 960 per inch
    // Without the placeable header a metafile states no extent, so the answer is the invalid size.
    EXPECT_EQ(metafileSize(QByteArray::fromHex("010009000003")), QSize());
}

// Every proper beginning of a file that must be read whole is refused.
TEST(Picture, CutOffFilesGiveNoPicture)
{
    const struct {
        const char *graphicClass;
        QByteArray file;
    } cases[] = {
        {"TBitmap", bmpOf(sixColours())},
        {"TBitmap", rle8Bitmap()},
        {"TPNGObject", encode(sixColours(), "png")},
        {"TIcon", icon({{2, 2, 32, iconDib32(2, 2, {red, red, red, red})}})},
        {"TIcon", icon({{3, 2, 1, iconDib1(3, 2, black, green, {0}, {1})}})},
        {"TIcon", icon({{3, 2, 32, encode(sixColours(), "png")}})},
    };
    for (const auto &c : cases) {
        // The last pass drops a single byte. In the 3 x 2 bitmap, whose 9-byte rows are padded to
        // 12, that is mere padding, and the file must still be refused.
        for (qsizetype n = 1; n < c.file.size(); ++n) {
            DecodedPicture out;
            QString error;
            EXPECT_FALSE(decodePicture({QString::fromLatin1(c.graphicClass), c.file.left(n)}, out, &error))
                << c.graphicClass << " cut to " << n;
            EXPECT_TRUE(out.image.isNull()) << c.graphicClass << " cut to " << n;
            EXPECT_FALSE(error.isEmpty()) << c.graphicClass << " cut to " << n;
        }
    }
}

TEST(Picture, CutOffGifGivesNoPictureUnlessWholeFramesRemain)
{
    const QByteArray gif = twoFrameGif();
    const int firstEnd = twoFrameGifFirstFrameEnd();
    // The head takes 38 bytes and each frame 23, so the first frame ends at 61 and the file has 85
    // bytes. Cuts to 61, 69 and 84 must give a picture; the others from 1 to 84 must not.
    for (qsizetype n = 1; n < gif.size(); ++n) {
        DecodedPicture out;
        const bool ok = decodePicture({QStringLiteral("TGIFImage"), gif.left(n)}, out, nullptr);
        // Cut between blocks after the first frame (after it, after the
        // second frame's 8-byte control extension, before the trailer): the
        // frames that are whole remain; cut anywhere else: nothing.
        const bool wholeFrames = n == firstEnd || n == firstEnd + 8 || n == gif.size() - 1;
        EXPECT_EQ(ok, wholeFrames) << "cut to " << n;
        EXPECT_EQ(out.image.isNull(), !wholeFrames) << "cut to " << n;
        if (ok) {
            // Cut to 84 the file lacks just its trailer and keeps both frames; the other two good
            // cuts hold the first frame alone.
            EXPECT_EQ(out.frameCount, n == gif.size() - 1 ? 2 : 1) << "cut to " << n;
        }
    }
}

TEST(Picture, BrokenBytesAreKeptButNotDrawn)
{
    // The first bytes are those of a JPEG, but no valid segment follows them.
    const QByteArray junk("\xFF\xD8\xFF\xE0 not really a jpeg");
    const QByteArray data = StoredPicture{QStringLiteral("TJPEGImage"), junk}.toData();
    TPictureValue value;
    QString error;
    // False here means that the picture cannot be drawn, not that nothing was taken over: the blob
    // itself is well formed, so its class and bytes replace the old ones. The next test shows the
    // other kind of failure.
    EXPECT_FALSE(value.fromData(data, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(value.isDecoded());
    EXPECT_EQ(value.decodeError(), error);
    EXPECT_TRUE(value.image().isNull());
    EXPECT_EQ(value.graphicClass(), QStringLiteral("TJPEGImage"));
    // Saving writes back what was read.
    EXPECT_EQ(value.toData(), data);
}

TEST(Picture, BadDataBlobLeavesThePictureAsItWas)
{
    TPictureValue value;
    const StoredPicture png{QStringLiteral("TPNGObject"), encode(sixColours(), "png")};
    ASSERT_TRUE(value.setStored(png));
    // The first blob announces far more file bytes than the three that follow its class name. The
    // second has a name of full length, 200 letters, but no known class. The third names an
    // unknown class. The fourth announces ten letters of name and has five.
    const QByteArray blobs[] = {
        QByteArray::fromHex("07") + "TBitmap" + QByteArray::fromHex("FF000000") + "abc",
        QByteArray(1, char(200)) + QByteArray(200, 'T'),
        QByteArray::fromHex("04") + "TFoo",
        QByteArray::fromHex("0A") + "TJPEG",
    };
    for (const auto &blob : blobs) {
        QString error;
        EXPECT_FALSE(value.fromData(blob, &error)) << blob.toHex().constData();
        EXPECT_FALSE(error.isEmpty());
        // One value goes through all the blobs, so a change made by an earlier one would show here
        // as well.
        EXPECT_EQ(value.stored(), png);
        EXPECT_TRUE(value.isDecoded());
        EXPECT_EQ(value.image().pixel(2, 1), yellow);
    }
}

TEST(Picture, AutoTransparencyKeysOutTheBottomLeftColour)
{
    // Blue is put in the bottom left corner and also far from it, to show that the colour is
    // cleared wherever it occurs and not just in that corner.
    QImage image = solid(3, 2, red);
    image.setPixel(0, 1, blue); // bottom left
    image.setPixel(2, 0, blue);
    const QImage keyed = withAutoTransparency(image);
    ASSERT_EQ(keyed.size(), image.size());
    EXPECT_EQ(qAlpha(keyed.pixel(0, 1)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(2, 0)), 0);
    EXPECT_EQ(keyed.pixel(1, 0), red);
    EXPECT_EQ(keyed.pixel(0, 0), red);
    // A null image has no corner to read and must come back null.
    EXPECT_TRUE(withAutoTransparency(QImage()).isNull());
}

TEST(Picture, TransparentFlagKeysOutOnlyBitmaps)
{
    const QImage six = sixColours(); // bottom left is white
    TPictureValue bitmap, png;
    ASSERT_TRUE(bitmap.setStored({QStringLiteral("TBitmap"), bmpOf(six)}));
    ASSERT_TRUE(png.setStored({QStringLiteral("TPNGObject"), encode(six, "png")}));
    // Asks for the image before the flag is set, so the checks below also prove that image() does
    // not go on giving an earlier opaque result.
    EXPECT_EQ(qAlpha(bitmap.image().pixel(0, 1)), 255);
    bitmap.setTransparent(true);
    png.setTransparent(true);
    EXPECT_EQ(qAlpha(bitmap.image().pixel(0, 1)), 0);
    EXPECT_EQ(bitmap.image().pixel(1, 1), black);
    // The PNG has the same white corner, yet it keeps its alpha although the flag is set.
    EXPECT_EQ(qAlpha(png.image().pixel(0, 1)), 255);
    // The stored bytes are not touched by the flag.
    EXPECT_EQ(bitmap.stored().fileBytes, bmpOf(six));
}

TEST(Picture, AssignCopiesAndStaysIndependent)
{
    TPictureValue source, copy;
    ASSERT_TRUE(source.setStored({QStringLiteral("TBitmap"), bmpOf(sixColours())}));
    source.setTransparent(true);
    // Spies on the copy from before the assignment: bytes and transparent flag both arrive, but
    // listeners must hear of it just once.
    QSignalSpy changed(&copy, &TPictureValue::changed);
    copy.assign(source);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(copy.stored(), source.stored());
    EXPECT_TRUE(copy.transparent());
    // Emptying the source afterwards shows that the copy does not lean on it.
    source.clear();
    EXPECT_TRUE(source.isEmpty());
    EXPECT_EQ(copy.size(), QSize(3, 2));
}

TEST(Picture, LoadFromFileChoosesTheClassAndSaveWritesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path of the new file. The QFile closes as the lambda ends, which flushes
    // the bytes before they are loaded. EXPECT is used because ASSERT works only in functions that
    // return void.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray png = encode(sixColours(), "png");
    // The capitals in "a.BMP" check that the case of a file's ending does not matter.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *graphicClass;
    } good[] = {
        {"a.BMP", bmpOf(sixColours()), "TBitmap"},
        {"b.jpeg", encode(solid(4, 4, red), "jpg"), "TJPEGImage"},
        {"c.gif", twoFrameGif(), "TGIFImage"},
        {"d.ico", icon({{1, 1, 32, iconDib32(1, 1, {yellow})}}), "TIcon"},
        {"e.emf", emf(2540, 2540), "TMetafile"},
        {"f.jpg", png, "TPNGObject"}, // a PNG under a JPEG name is kept as the PNG it is
    };
    for (const auto &g : good) {
        TPictureValue value;
        QString error;
        ASSERT_TRUE(value.loadFromFile(write(QString::fromLatin1(g.name), g.bytes), &error))
            << g.name << ": " << qPrintable(error);
        EXPECT_EQ(value.graphicClass(), QString::fromLatin1(g.graphicClass)) << g.name;
        EXPECT_EQ(value.stored().fileBytes, g.bytes) << g.name;
        // Saved under another name, so that reading back cannot pick up the file written above.
        const QString saved = dir.filePath(QStringLiteral("saved-") + QString::fromLatin1(g.name));
        ASSERT_TRUE(value.saveToFile(saved, &error)) << qPrintable(error);
        QFile f(saved);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), g.bytes) << g.name;
    }

    // Four kinds of failure: a PNG cut in half, text under a picture's name, a good PNG whose .txt
    // ending is not accepted, and a file that does not exist.
    const QString bad[] = {
        write(QStringLiteral("cut.png"), png.left(png.size() / 2)),
        write(QStringLiteral("text.png"), "hello"),
        write(QStringLiteral("pic.txt"), png),
        dir.filePath(QStringLiteral("missing.png")),
    };
    for (const auto &path : bad) {
        TPictureValue value;
        // Holds a good bitmap first; a failed load must leave both its class and its decoded image
        // in place.
        ASSERT_TRUE(value.setStored({QStringLiteral("TBitmap"), bmpOf(sixColours())}));
        QString error;
        EXPECT_FALSE(value.loadFromFile(path, &error)) << qPrintable(path);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(value.graphicClass(), QStringLiteral("TBitmap")) << qPrintable(path);
        EXPECT_TRUE(value.isDecoded());
    }

    TPictureValue empty;
    QString error;
    // An empty picture has no file bytes to write, and the refusal must come without leaving an
    // empty file behind.
    EXPECT_FALSE(empty.saveToFile(dir.filePath(QStringLiteral("none.bmp")), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.bmp"))));
}

} // namespace
