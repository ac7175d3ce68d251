#include "PictureSamples.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

namespace samples {

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

void put16(QByteArray &b, int v)
{
    char c[2];
    qToLittleEndian<quint16>(quint16(v), c);
    b.append(c, 2);
}

void put32(QByteArray &b, qint64 v)
{
    char c[4];
    qToLittleEndian<quint32>(quint32(v), c);
    b.append(c, 4);
}

QByteArray infoHeader(int width, int height, int bitCount, int coloursUsed)
{
    QByteArray b;
    put32(b, 40);
    put32(b, width);
    put32(b, height * 2); // colour rows and mask rows
    put16(b, 1);
    put16(b, bitCount);
    put32(b, 0); // uncompressed
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, coloursUsed);
    put32(b, 0);
    return b;
}

// 1-bit rows from the bottom up, padded to four bytes; a pixel's bit is set
// when its index is in `set`.
QByteArray bitRows(int width, int height, const QList<int> &set)
{
    const int stride = ((width + 31) / 32) * 4;
    QByteArray b;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x)
            if (set.contains(y * width + x))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        b += row;
    }
    return b;
}

const char kGifHead[] = "474946383961" "0200" "0200" "80" "00" "00" // header, 2 x 2, two colours
                        "FF0000" "0000FF"                            // red, blue
                        "21FF0B" "4E45545343415045322E30" "03010000" "00"; // loop for ever
const char kGifRedFrame[] = "21F904" "00" "0100" "00" "00"         // 10 ms
                            "2C" "0000" "0000" "0200" "0200" "00"  // whole screen
                            "02" "02" "8451" "00";                 // four pixels of colour 0
const char kGifBlueFrame[] = "21F904" "00" "0100" "00" "00"
                             "2C" "0000" "0000" "0200" "0200" "00"
                             "02" "02" "8C53" "00"; // four pixels of colour 1

} // namespace

QImage sixColours()
{
    QImage image(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {red, green, blue, white, black, yellow};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[i]);
    return image;
}

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray encode(const QImage &image, const char *format, bool progressive)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return out;
}

QByteArray rle8Bitmap()
{
    QByteArray b("BM");
    put32(b, 70); // file size
    put32(b, 0);
    put32(b, 62); // pixels after the two headers and two colours
    put32(b, 40);
    put32(b, 2);
    put32(b, 2);
    put16(b, 1);
    put16(b, 8);
    put32(b, 1); // 8-bit run lengths
    put32(b, 8);
    for (int v : {0, 0, 2, 0}) // resolution, two colours used
        put32(b, v);
    b += hex("FF000000" "0000FF00"); // blue, red (as blue, green, red, 0)
    // From the bottom: two of blue, end of line, two of red, end of bitmap.
    return b + hex("0200" "0000" "0201" "0001");
}

QByteArray twoFrameGif()
{
    return hex(kGifHead) + hex(kGifRedFrame) + hex(kGifBlueFrame) + hex("3B");
}

QByteArray oneFrameGif()
{
    return hex(kGifHead) + hex(kGifRedFrame) + hex("3B");
}

int twoFrameGifFirstFrameEnd()
{
    return int(hex(kGifHead).size() + hex(kGifRedFrame).size());
}

QByteArray icon(const QList<IconImage> &images)
{
    QByteArray b;
    put16(b, 0);
    put16(b, 1);
    put16(b, int(images.size()));
    qint64 offset = 6 + 16 * images.size();
    for (const auto &i : images) {
        b.append(char(i.width >= 256 ? 0 : i.width));
        b.append(char(i.height >= 256 ? 0 : i.height));
        b.append(char(i.bitCount == 1 ? 2 : 0));
        b.append('\0');
        put16(b, 1);
        put16(b, i.bitCount);
        put32(b, i.payload.size());
        put32(b, offset);
        offset += i.payload.size();
    }
    for (const auto &i : images)
        b += i.payload;
    return b;
}

QByteArray iconDib32(int width, int height, const QList<QRgb> &pixels, const QList<int> &masked)
{
    QByteArray b = infoHeader(width, height, 32, 0);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixels[y * width + x];
            b.append(char(qBlue(p)));
            b.append(char(qGreen(p)));
            b.append(char(qRed(p)));
            b.append(char(qAlpha(p)));
        }
    return b + bitRows(width, height, masked);
}

QByteArray iconDib1(int width, int height, QRgb colour0, QRgb colour1, const QList<int> &ones,
                    const QList<int> &masked)
{
    QByteArray b = infoHeader(width, height, 1, 2);
    for (QRgb c : {colour0, colour1}) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append('\0');
    }
    return b + bitRows(width, height, ones) + bitRows(width, height, masked);
}

QByteArray emf(int right, int bottom)
{
    QByteArray b;
    put32(b, 1);   // header record
    put32(b, 108); // its size
    for (int v : {0, 0, right / 26, bottom / 26}) // bounds in device pixels
        put32(b, v);
    for (int v : {0, 0, right, bottom}) // frame in 0.01 mm
        put32(b, v);
    b += " EMF";
    put32(b, 0x10000);
    put32(b, 128); // whole size
    put32(b, 2);   // records
    put16(b, 1);
    put16(b, 0);
    for (int i = 0; i < 3; ++i) // description, palette
        put32(b, 0);
    for (int v : {1024, 768, 320, 240}) // device size in pixels and millimetres
        put32(b, v);
    for (int i = 0; i < 3; ++i) // pixel format, OpenGL
        put32(b, 0);
    put32(b, 320000);
    put32(b, 240000);
    put32(b, 14); // end record
    put32(b, 20);
    put32(b, 0);
    put32(b, 16);
    put32(b, 20);
    return b;
}

} // namespace samples
