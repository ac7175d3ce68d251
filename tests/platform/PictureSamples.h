#pragma once
// Small pictures made by the tests: encoded by Qt's writers, or written byte
// by byte where Qt has no writer (GIF, icon, metafile).
#include <QByteArray>
#include <QImage>
#include <QList>

namespace samples {

constexpr QRgb red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF,
               black = 0xFF000000, yellow = 0xFFFFFF00;

// 3 x 2: red green blue over white black yellow.
QImage sixColours();
QImage solid(int width, int height, QRgb colour);
QByteArray encode(const QImage &image, const char *format, bool progressive = false);

// A 2 x 2 run-length bitmap file (8 bits): a red row over a blue one.
QByteArray rle8Bitmap();

// A 2 x 2 GIF89a of two frames, red then blue, 10 ms each, looping.
QByteArray twoFrameGif();
// The same with only the red frame.
QByteArray oneFrameGif();
// Offset just past the first frame's image data in twoFrameGif().
int twoFrameGifFirstFrameEnd();

struct IconImage {
    int width;
    int height;
    int bitCount;
    QByteArray payload;
};
QByteArray icon(const QList<IconImage> &images);
// A bitmap without file header for an icon: `pixels` row by row from the top,
// the AND mask set where `masked` holds a pixel position's index.
QByteArray iconDib32(int width, int height, const QList<QRgb> &pixels, const QList<int> &masked = {});
QByteArray iconDib1(int width, int height, QRgb colour0, QRgb colour1, const QList<int> &ones,
                    const QList<int> &masked);

// An enhanced metafile with a header and an end record, whose frame is
// `right` x `bottom` hundredths of a millimetre.
QByteArray emf(int right, int bottom);

} // namespace samples
