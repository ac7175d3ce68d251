/*
 * Runs decodeJpeg over files that Qt's writer makes, baseline and progressive, then over cut,
 * broken and oversized ones. Good files are judged by a few pixels within a tolerance, since JPEG
 * is lossy. Refused files must leave a null image and an error text.
 */
#include "platform/JpegDecoder.h"

#include "PictureSamples.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

using namespace samples;

namespace {

// Four coloured quarters, so that a decoder that mixes up rows, columns or
// channels shows it.
QImage quarters()
{
    QImage image(32, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, y < 8 ? (x < 16 ? red : green) : (x < 16 ? blue : white));
    return image;
}

// Allows 16 steps in each colour channel for the loss; alpha is not compared.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 16 && qAbs(qGreen(a) - qGreen(b)) <= 16 && qAbs(qBlue(a) - qBlue(b)) <= 16;
}

void expectQuarters(const QImage &image)
{
    // A failed ASSERT leaves this helper before a pixel is read, but the calling test goes on. The
    // four points lie at least four pixels from the inner edges, where colours bleed most.
    ASSERT_EQ(image.size(), QSize(32, 16));
    EXPECT_TRUE(near(image.pixel(4, 3), red)) << std::hex << image.pixel(4, 3);
    EXPECT_TRUE(near(image.pixel(27, 3), green)) << std::hex << image.pixel(27, 3);
    EXPECT_TRUE(near(image.pixel(4, 12), blue)) << std::hex << image.pixel(4, 12);
    EXPECT_TRUE(near(image.pixel(27, 12), white)) << std::hex << image.pixel(27, 12);
}

TEST(PictureJpeg, DecodesWhatQtWrites)
{
    for (bool progressive : {false, true}) {
        const QByteArray file = encode(quarters(), "jpg", progressive);
        // Scan data follows an FF byte with 00, so this pair cannot turn up there by chance.
        ASSERT_EQ(file.contains("\xFF\xC2"), progressive); // the progressive frame header
        QImage image;
        QString error;
        ASSERT_TRUE(decodeJpeg(file, image, &error))
            << progressive << " " << qPrintable(error);
        expectQuarters(image);
    }
}

TEST(PictureJpeg, DecodesGreyPictures)
{
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    QImage image;
    ASSERT_TRUE(decodeJpeg(encode(grey, "jpg"), image, nullptr));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(image.pixel(3, 3)), 90, 4);
}

TEST(PictureJpeg, TruncatedFilesAreRefused)
{
    for (bool progressive : {false, true}) {
        const QByteArray whole = encode(quarters(), "jpg", progressive);
        for (double part : {0.05, 0.25, 0.5, 0.75, 0.9}) {
            const QByteArray cut = whole.left(qsizetype(whole.size() * part));
            // Starts as a real 1 x 1 image, so the null check below proves that a failed decode
            // clears it.
            QImage image(1, 1, QImage::Format_RGB32);
            QString error;
            EXPECT_FALSE(decodeJpeg(cut, image, &error)) << progressive << " " << part;
            EXPECT_TRUE(image.isNull()) << progressive << " " << part;
            EXPECT_FALSE(error.isEmpty()) << progressive << " " << part;
        }
    }
}

TEST(PictureJpeg, MissingEndMarkerIsNoLoss)
{
    const QByteArray whole = encode(quarters(), "jpg");
    ASSERT_TRUE(whole.endsWith("\xFF\xD9"));
    QImage image;
    QString error;
    ASSERT_TRUE(decodeJpeg(whole.left(whole.size() - 2), image, &error)) << qPrintable(error);
    expectQuarters(image);
}

TEST(PictureJpeg, BrokenAndHugeFilesAreRefused)
{
    QByteArray huge = encode(quarters(), "jpg");
    // Give the frame header 60000 x 60000 pixels.
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // After the marker come two bytes of length and one of precision, so height and width start at
    // 5, two bytes each; EA60 is 60000.
    huge.replace(sof + 5, 4, QByteArray::fromHex("EA60EA60"));

    // In the third case the letters "ga" stand where the segment length belongs: 0x6761, or 26465
    // bytes, far more than follow.
    const QByteArray cases[] = {
        {},
        QByteArray("\xFF\xD8"),
        QByteArray("\xFF\xD8\xFF\xE0garbage that is no segment"),
        QByteArray("not a jpeg at all"),
        huge,
    };
    for (const auto &bytes : cases) {
        QImage image;
        QString error;
        EXPECT_FALSE(decodeJpeg(bytes, image, &error)) << bytes.left(16).toHex().constData();
        EXPECT_TRUE(image.isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
