#pragma once
// What the tests of a page's picture count in it.
#include <QImage>

// Pixels of a text: darker than `below` (of 255), which no white or pale
// page reaches. A page that did not show, or a blank place, has none.
inline int darkPixels(const QImage &image, int below = 110)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < below;
    return n;
}
