#include "player/BackgroundPainter.h"

#include "platform/Numbers.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb splitColour(TColor c)
{
    return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
}

// A one-pixel line from `from` towards `to`; `to` itself is not painted.
// One pixel per step along the longer axis; on the other axis the ideal
// position is rounded, halves towards the start point: step k lands at
// (2 k minor + major - 1) div (2 major), kept here as a running quotient
// and remainder so that no step divides.
void drawLine(QImage &image, QPoint from, QPoint to, QRgb colour)
{
    const qint64 dx = std::llabs(qint64(to.x()) - from.x());
    const qint64 dy = std::llabs(qint64(to.y()) - from.y());
    const int sx = to.x() < from.x() ? -1 : 1;
    const int sy = to.y() < from.y() ? -1 : 1;
    const qint64 major = std::max(dx, dy);
    const qint64 minor = std::min(dx, dy);
    if (major == 0)
        return;
    const qint64 w = image.width();
    const qint64 h = image.height();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const qint64 twiceMajor = 2 * major;
    qint64 offset = (major - 1) / twiceMajor; // always 0
    qint64 rest = (major - 1) % twiceMajor;
    for (qint64 k = 0; k < major; ++k) {
        qint64 x, y;
        if (dx >= dy) {
            x = from.x() + sx * k;
            y = from.y() + sy * offset;
        } else {
            x = from.x() + sx * offset;
            y = from.y() + sy * k;
        }
        if (x >= 0 && y >= 0 && x < w && y < h)
            reinterpret_cast<QRgb *>(bits + y * stride)[x] = colour;
        rest += 2 * minor;
        if (rest >= twiceMajor) {
            rest -= twiceMajor;
            ++offset;
        }
    }
}

// The box of the rectangle and ellipse gradients for the fraction `f`
// (0: the centre point, 1: the whole area), corners rounded separately.
QRect centredBox(int w, int h, double f)
{
    const double cx = (w - 1) / 2.0;
    const double cy = (h - 1) / 2.0;
    const double hw = f * (w - 1) / 2.0;
    const double hh = f * (h - 1) / 2.0;
    return QRect(QPoint(roundHalfEven(cx - hw), roundHalfEven(cy - hh)),
                 QPoint(roundHalfEven(cx + hw), roundHalfEven(cy + hh)));
}

// Fills the pixels x0..x1 of row y, clipped to the image.
void fillSpan(QImage &image, qint64 y, qint64 x0, qint64 x1, QRgb colour)
{
    if (y < 0 || y >= image.height())
        return;
    x0 = std::max<qint64>(x0, 0);
    x1 = std::min<qint64>(x1, image.width() - 1);
    if (x0 > x1)
        return;
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
    std::fill(line + x0, line + x1 + 1, colour);
}

// A wide pen covers, across the outline, the pixels from half its width
// before the outline up to (not including) half its width after it: a
// 2-pixel pen on the column x covers x - 1 and x.

// The outline of the rectangle whose corners are the pixels box.topLeft()
// and box.bottomRight(), with square corners.
void drawBoxOutline(QImage &image, const QRect &box, int penWidth, QRgb colour)
{
    const int before = penWidth / 2;
    const int after = penWidth - before - 1;
    const qint64 left = box.left(), right = box.right(), top = box.top(), bottom = box.bottom();
    for (qint64 y = top - before; y <= bottom + after; ++y) {
        const bool edgeRow = (y >= top - before && y <= top + after) || (y >= bottom - before && y <= bottom + after);
        if (edgeRow) {
            fillSpan(image, y, left - before, right + after, colour);
        } else {
            fillSpan(image, y, left - before, left + after, colour);
            fillSpan(image, y, right - before, right + after, colour);
        }
    }
}

// The outline of the ellipse inscribed in the pixels of `box`: a pixel is
// covered when it lies strictly inside the ellipse grown by half the pen
// width and not strictly inside the one shrunk by it. A pen wider than the
// ellipse leaves no hole.
void drawEllipseOutline(QImage &image, const QRect &box, int penWidth, QRgb colour)
{
    const double cx = (box.left() + box.right()) / 2.0;
    const double cy = (box.top() + box.bottom()) / 2.0;
    const double a = (box.right() - box.left()) / 2.0;
    const double b = (box.bottom() - box.top()) / 2.0;
    const double half = penWidth / 2.0;
    const double outerA = a + half, outerB = b + half;
    const double innerA = a - half, innerB = b - half;
    // Pixels x with |x - c| < extent.
    auto span = [](double c, double extent, qint64 *from, qint64 *to) {
        *from = qint64(std::floor(c - extent)) + 1;
        *to = qint64(std::ceil(c + extent)) - 1;
    };
    qint64 yFrom, yTo;
    span(cy, outerB, &yFrom, &yTo);
    yFrom = std::max<qint64>(yFrom, 0);
    yTo = std::min<qint64>(yTo, image.height() - 1);
    for (qint64 y = yFrom; y <= yTo; ++y) {
        const double dy = y - cy;
        const double outer = 1.0 - (dy / outerB) * (dy / outerB);
        if (outer <= 0)
            continue;
        qint64 x0, x1;
        span(cx, outerA * std::sqrt(outer), &x0, &x1);
        const double inner = innerA > 0 && innerB > 0 ? 1.0 - (dy / innerB) * (dy / innerB) : 0.0;
        if (inner <= 0) {
            fillSpan(image, y, x0, x1, colour);
            continue;
        }
        qint64 h0, h1;
        span(cx, innerA * std::sqrt(inner), &h0, &h1);
        fillSpan(image, y, x0, h0 - 1, colour);
        fillSpan(image, y, h1 + 1, x1, colour);
    }
}

struct Bands {
    int last = -1;     // index of the last band; below 0 for none
    int penWidth = 1;
    bool reverse = false; // band 0 has the end colour
};

Bands bandsFor(int code, int w, int h)
{
    const int m = std::max(w, h);
    switch (code) {
    case 1: return {h - 1, 1, false};
    case 2: return {h - 1, 1, true};
    case 3: return {w - 1, 1, true};
    case 4: return {w - 1, 1, false};
    case 5: return {roundHalfEven(h / 2.0 - 1), 1, false};
    case 6: return {roundHalfEven(h / 2.0 - 1), 1, true};
    case 7: return {roundHalfEven(w / 2.0 - 1), 1, false};
    case 8: return {roundHalfEven(w / 2.0 - 1), 1, true};
    case 9: return {2 * m - 2, 1, false};
    case 10: return {2 * m - 2, 1, true};
    case 11: return {2 * m - 2, 1, false};
    case 12: return {2 * m - 2, 1, true};
    case 13: return {(m - 1) / 3, 2, false};
    case 14: return {(m - 1) / 3, 2, true};
    case 15: return {(m - 1) / 8, 16, false};
    case 16: return {(m - 1) / 8, 16, true};
    default: return {};
    }
}

} // namespace

int gradientStyleCode(const QString &name)
{
    static const char *const names[] = {
        "TopBottom",          "BottomTop",          "RightLeft",          "LeftRight",
        "TopBottomMiddle",    "MiddleTopBottom",    "MiddleLeftRight",    "LeftRightMiddle",
        "TopLeftBottomRight", "BottomRightTopLeft", "BottomLeftTopRight", "TopRightBottomLeft",
        "RectangleOut",       "RectangleIn",        "CircleOut",          "CircleIn",
    };
    for (int i = 0; i < 16; ++i)
        if (name == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

QColor colourOfLowBytes(TColor colour)
{
    const Rgb c = splitColour(colour);
    return QColor(c.r, c.g, c.b);
}

void paintGradient(QImage &target, TColor startColour, TColor endColour, int code)
{
    const int w = target.width();
    const int h = target.height();
    if (w <= 0 || h <= 0)
        return;
    if (code < 1 || code > 16) {
        target.fill(colourOfLowBytes(startColour));
        return;
    }

    const Bands bands = bandsFor(code, w, h);
    Rgb from = splitColour(startColour);
    Rgb to = splitColour(endColour);
    if (bands.reverse)
        std::swap(from, to);

    const int c = bands.last;
    if (c == 0) {
        // A window too small for more than one band: the band is the whole
        // area, in the start colour (the colour steps would divide by zero).
        target.fill(colourOfLowBytes(startColour));
        return;
    }
    // Codes 3, 4, 7 and 8 draw full-height columns: their colours are
    // worked out once as one row, which is then copied into every row
    // (only where a band reached, so the rest keeps what it held).
    const bool columns = code == 3 || code == 4 || code == 7 || code == 8;
    std::vector<QRgb> columnColour;
    std::vector<char> columnReached;
    if (columns) {
        columnColour.assign(size_t(w), 0);
        columnReached.assign(size_t(w), 0);
    }
    auto paintColumn = [&](int x, QRgb pen) {
        if (x >= 0 && x < w) {
            columnColour[size_t(x)] = pen;
            columnReached[size_t(x)] = 1;
        }
    };
    for (int i = 0; i <= c; ++i) {
        const double g = double(i) / c;        // share of the far colour
        const double rest = double(c - i) / c; // share of the near colour
        const QRgb pen = qRgb(roundHalfEven(g * to.r + rest * from.r),
                              roundHalfEven(g * to.g + rest * from.g),
                              roundHalfEven(g * to.b + rest * from.b));

        switch (code) {
        case 1:
        case 2:
            fillSpan(target, i, 0, w - 1, pen);
            break;
        case 3:
        case 4:
            paintColumn(i, pen);
            break;
        case 5:
        case 6:
            fillSpan(target, i, 0, w - 1, pen);
            fillSpan(target, h - 1 - i, 0, w - 1, pen);
            break;
        case 7:
        case 8:
            paintColumn(i, pen);
            paintColumn(w - 1 - i, pen);
            break;
        case 9:
        case 10: {
            const int x = roundHalfEven(2.0 * g * (w - 1));
            const int y = roundHalfEven(2.0 * g * (h - 1));
            drawLine(target, QPoint(x - 1, 0), QPoint(-1, y), pen);
            break;
        }
        case 11:
        case 12: {
            const int x = roundHalfEven(2.0 * g * (w - 1));
            const int y = roundHalfEven(2.0 * g * (h - 1));
            drawLine(target, QPoint(0, (h - 1) - y), QPoint(x, h - 1), pen);
            break;
        }
        case 13:
        case 14:
            drawBoxOutline(target, centredBox(w, h, g), bands.penWidth, pen);
            break;
        default:
            drawEllipseOutline(target, centredBox(w, h, 1.414 * g), bands.penWidth, pen);
            break;
        }
    }
    if (columns) {
        const bool all = std::all_of(columnReached.begin(), columnReached.end(), [](char r) { return r != 0; });
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
            if (all) {
                std::copy(columnColour.begin(), columnColour.end(), line);
                continue;
            }
            for (int x = 0; x < w; ++x)
                if (columnReached[size_t(x)])
                    line[x] = columnColour[size_t(x)];
        }
    }
}

QList<QPoint> tileOrigins(const QSize &area, const QSize &tile)
{
    QList<QPoint> origins;
    // An empty picture has no multiples to step by: nothing is tiled.
    if (tile.width() <= 0 || tile.height() <= 0 || area.width() < 0 || area.height() < 0)
        return origins;
    for (int x = 0; x <= area.width(); x += tile.width())
        for (int y = 0; y <= area.height(); y += tile.height())
            origins << QPoint(x, y);
    return origins;
}

void drawBackgroundPicture(QImage &target, const QImage &picture, const QString &style)
{
    if (picture.isNull() || target.isNull())
        return;
    QPainter painter(&target);
    if (style == QLatin1String("Normal")) {
        painter.drawImage(QPoint(0, 0), picture);
    } else if (style == QLatin1String("Center")) {
        painter.drawImage(QPoint((target.width() - picture.width()) / 2,
                                 (target.height() - picture.height()) / 2),
                          picture);
    } else if (style == QLatin1String("Stretch")) {
        painter.drawImage(QRect(0, 0, target.width(), target.height()), picture);
    } else if (style == QLatin1String("Tile")) {
        const auto origins = tileOrigins(target.size(), picture.size());
        for (const QPoint &at : origins)
            painter.drawImage(at, picture);
    }
}

QImage paintBackground(const QSize &size, TColor startColour, TColor endColour, int code,
                       const QImage &picture, const QString &style)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!picture.isNull())
        drawBackgroundPicture(image, picture, style);
    else
        paintGradient(image, startColour, endColour, code);
    return image;
}
