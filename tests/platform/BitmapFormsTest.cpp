// The bitmap forms that common paint programs and converters write: every
// header size, 16-bit pixels with and without bit fields and an alpha bit,
// 32-bit pixels with and without an alpha mask. Each decodes to the picture
// the program that wrote it shows, with the transparency its alpha gives.
#include "platform/Picture.h"
#include "platform/PictureDecode.h"

#include <QColor>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Masks {
    quint32 red = 0, green = 0, blue = 0, alpha = 0;
};

void put16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A bitmap file of 2 x 2 pixels, rows from the bottom. `pixels` holds the
// raw pixel values row by row from the top; the header is `headerSize`
// bytes (40, 56, 108 or 124); with `bitFields` the masks follow a 40-byte
// header or fill their places in a larger one.
QByteArray bitmapFile(int bitCount, int headerSize, bool bitFields, const Masks &m, const std::vector<quint32> &pixels)
{
    const int width = 2, height = 2;
    const int stride = ((width * bitCount + 31) / 32) * 4;
    const bool masksAfterHeader = bitFields && headerSize == 40;
    const int offset = 14 + headerSize + (masksAfterHeader ? 12 : 0);
    QByteArray b;
    b.append("BM");
    put32(b, quint32(offset + stride * height));
    put32(b, 0);
    put32(b, quint32(offset));
    put32(b, quint32(headerSize));
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, quint16(bitCount));
    put32(b, bitFields ? 3 : 0);
    put32(b, quint32(stride * height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    if (masksAfterHeader) {
        put32(b, m.red);
        put32(b, m.green);
        put32(b, m.blue);
    } else if (headerSize > 40) {
        put32(b, m.red);
        put32(b, m.green);
        put32(b, m.blue);
        put32(b, m.alpha);
        if (headerSize >= 108) {
            put32(b, 0x73524742); // "sRGB"
            b.append(QByteArray(36 + 12, '\0'));
        }
        if (headerSize >= 124) {
            put32(b, 4); // rendering intent
            put32(b, 0);
            put32(b, 0);
            put32(b, 0);
        }
    }
    EXPECT_EQ(b.size(), offset);
    for (int row = height - 1; row >= 0; --row) {
        QByteArray line;
        for (int x = 0; x < width; ++x) {
            const quint32 v = pixels[size_t(row * width + x)];
            if (bitCount == 16)
                put16(line, quint16(v));
            else
                put32(line, v);
        }
        line.append(QByteArray(stride - line.size(), '\0'));
        b.append(line);
    }
    return b;
}

struct FormCase {
    const char *name;
    int bitCount, headerSize;
    bool bitFields;
    Masks masks;
    std::vector<quint32> pixels; // top-left, top-right, bottom-left, bottom-right
    std::vector<QRgb> expected;
};

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8 && qAlpha(a) == qAlpha(b);
}

QString text(QRgb c)
{
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0'));
}

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255);

TEST(BitmapForms, EachFormThatToolsWriteDecodesToItsColours)
{
    const Masks m555{0x7C00, 0x03E0, 0x001F, 0};
    const Masks m1555{0x7C00, 0x03E0, 0x001F, 0x8000};
    const Masks m565{0xF800, 0x07E0, 0x001F, 0};
    const Masks m4444{0x0F00, 0x00F0, 0x000F, 0xF000};
    const Masks m8888{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    const Masks mx888{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    const std::vector<QRgb> rgbw{Red, Green, Blue, White};
    const FormCase cases[] = {
        {"16-bit plain", 16, 40, false, {}, {0x7C00, 0x03E0, 0x001F, 0x7FFF}, rgbw},
        {"16-bit 5-5-5 bit fields", 16, 40, true, m555, {0x7C00, 0x03E0, 0x001F, 0x7FFF}, rgbw},
        {"16-bit 5-6-5 bit fields", 16, 40, true, m565, {0xF800, 0x07E0, 0x001F, 0xFFFF}, rgbw},
        {"16-bit 5-6-5 version 4", 16, 108, true, m565, {0xF800, 0x07E0, 0x001F, 0xFFFF}, rgbw},
        {"16-bit 1-5-5-5 alpha set, version 4", 16, 108, true, m1555, {0xFC00, 0x83E0, 0x801F, 0xFFFF}, rgbw},
        {"16-bit 1-5-5-5 alpha set, version 5", 16, 124, true, m1555, {0xFC00, 0x83E0, 0x801F, 0xFFFF}, rgbw},
        {"16-bit 1-5-5-5 alpha set, version 3", 16, 56, true, m1555, {0xFC00, 0x83E0, 0x801F, 0xFFFF}, rgbw},
        {"16-bit 1-5-5-5 alpha clear, version 5", 16, 124, true, m1555, {0x7C00, 0x03E0, 0x001F, 0x7FFF}, rgbw},
        {"16-bit 4-4-4-4 alpha set, version 5", 16, 124, true, m4444, {0xFF00, 0xF0F0, 0xF00F, 0xFFFF}, rgbw},
        // The alpha of the 1-5-5-5 and 4-4-4-4 forms as converters write
        // them: a clear bit or nibble is a see-through pixel, a middle
        // nibble half see-through.
        {"16-bit 1-5-5-5 see-through corner, version 4", 16, 108, true, m1555, {0x7C00, 0x83E0, 0x801F, 0xFFFF},
         {qRgba(255, 0, 0, 0), Green, Blue, White}},
        {"16-bit 1-5-5-5 see-through corner, version 5", 16, 124, true, m1555, {0x7C00, 0x83E0, 0x801F, 0xFFFF},
         {qRgba(255, 0, 0, 0), Green, Blue, White}},
        {"16-bit 4-4-4-4 shades of alpha, version 4", 16, 108, true, m4444, {0x0F00, 0x80F0, 0xF00F, 0x5FFF},
         {qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 136), Blue, qRgba(255, 255, 255, 85)}},
        {"16-bit 4-4-4-4 shades of alpha, version 5", 16, 124, true, m4444, {0x0F00, 0x80F0, 0xF00F, 0x5FFF},
         {qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 136), Blue, qRgba(255, 255, 255, 85)}},
        {"16-bit 4-4-4-4 alpha clear, version 5", 16, 124, true, m4444, {0x0F00, 0x00F0, 0x000F, 0x0FFF}, rgbw},
        {"32-bit plain", 32, 40, false, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}, rgbw},
        {"32-bit x-8-8-8 version 5", 32, 124, true, mx888, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}, rgbw},
        {"32-bit 8-8-8-8 opaque, version 5", 32, 124, true, m8888,
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, rgbw},
        // A real alpha channel of eight bits is the picture's transparency.
        {"32-bit 8-8-8-8 see-through corner, version 5", 32, 124, true, m8888,
         {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, {qRgba(255, 0, 0, 0), Green, Blue, White}},
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = bitmapFile(c.bitCount, c.headerSize, c.bitFields, c.masks, c.pixels);
        QImage image;
        QString error;
        ASSERT_TRUE(decodeBitmapFile(file, image, &error)) << error.toStdString();
        ASSERT_EQ(image.size(), QSize(2, 2));
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const QPoint at[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const QRgb got = argb.pixel(at[i]);
            // A fully see-through pixel has no colour to compare.
            if (qAlpha(c.expected[size_t(i)]) == 0) {
                EXPECT_EQ(qAlpha(got), 0) << i;
                continue;
            }
            EXPECT_TRUE(near(got, c.expected[size_t(i)]))
                << i << ": " << text(got).toStdString() << " for " << text(c.expected[size_t(i)]).toStdString();
        }
    }
}

} // namespace
