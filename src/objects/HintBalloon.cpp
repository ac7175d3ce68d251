#include "objects/HintBalloon.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"

#include "objects/HintStyle.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include <algorithm>

namespace {

bool isRightDirection(THintDirection d)
{
    return d == THintDirection::hdUpRight || d == THintDirection::hdDownRight;
}

THintDirection flipHorizontal(THintDirection d)
{
    switch (d) {
    case THintDirection::hdUpRight: return THintDirection::hdUpLeft;
    case THintDirection::hdUpLeft: return THintDirection::hdUpRight;
    case THintDirection::hdDownRight: return THintDirection::hdDownLeft;
    case THintDirection::hdDownLeft: return THintDirection::hdDownRight;
    }
    return d;
}

THintDirection flipVertical(THintDirection d)
{
    switch (d) {
    case THintDirection::hdUpRight: return THintDirection::hdDownRight;
    case THintDirection::hdUpLeft: return THintDirection::hdDownLeft;
    case THintDirection::hdDownRight: return THintDirection::hdUpRight;
    case THintDirection::hdDownLeft: return THintDirection::hdUpLeft;
    }
    return d;
}

// Moves a span of `length` starting at `start` into [low, high) as far as
// it goes; a span longer than the room starts at `low`.
int keepInside(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

// Whether the centre of pixel (x, y) lies in the rectangle [r.left, r.right]
// x [r.top, r.bottom] with corners rounded by a circle of `radius`.
bool inRoundRect(int x, int y, const QRectF &r, double radius)
{
    const double px = x + 0.5, py = y + 0.5;
    if (px < r.left() || px > r.right() || py < r.top() || py > r.bottom())
        return false;
    const double cx = std::clamp(px, r.left() + radius, r.right() - radius);
    const double cy = std::clamp(py, r.top() + radius, r.bottom() - radius);
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= radius * radius;
}

void setShadowPixel(QImage &image, int x, int y, QRgb shadow)
{
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && (x + y) % 2 == 0)
        image.setPixel(x, y, shadow);
}

} // namespace

QSize balloonSize(QSize textSize, THintDirection direction)
{
    return QSize(textSize.width() + 16, textSize.height() + (isUpDirection(direction) ? 20 : 29));
}

BalloonPlacement placeBalloon(QPoint cursor, QSize textSize, const QRect &screen,
                              THintDirection preferred)
{
    const int left = screen.left(), top = screen.top();
    const int right = screen.left() + screen.width();
    const int bottom = screen.top() + screen.height();
    const int X = cursor.x(), Y = cursor.y();

    THintDirection d = preferred;
    bool horizontalTurned = false, verticalTurned = false;
    // On an axis where the balloon does not fit it turns to the other side
    // once; failing again it stays and is moved inside the screen.
    const auto turns = [](bool fits, bool &turned, int &pos, int length, int low, int high) {
        if (fits)
            return false;
        if (!turned)
            return turned = true;
        pos = keepInside(pos, length, low, high);
        return false;
    };
    // At most one turn per axis, so this ends after three rounds.
    for (;;) {
        const QSize size = balloonSize(textSize, d);
        const int w = size.width(), h = size.height();
        int x = isRightDirection(d) ? X : X + 6 - w;
        int y = isUpDirection(d) ? Y - 5 - h : Y + 15;
        if (turns(isRightDirection(d) ? x + w <= right : x >= left, horizontalTurned, x, w, left, right)) {
            d = flipHorizontal(d);
            continue;
        }
        if (turns(isUpDirection(d) ? y >= top : y + h <= bottom, verticalTurned, y, h, top, bottom)) {
            d = flipVertical(d);
            continue;
        }
        return {QRect(x, y, w, h), d};
    }
}

void paintBalloon(QImage &image, const HintStyle &style, THintDirection direction,
                  const QString &text)
{
    const int W = image.width(), H = image.height();
    if (W <= 0 || H <= 0)
        return;
    const bool up = isUpDirection(direction);
    const QRgb shadow = toQColor(style.HintShadowColor).rgb();

    // Tail: base P1-P2 on the body, tip P3 at the cursor.
    QPoint p1, p2, p3;
    switch (direction) {
    case THintDirection::hdUpRight: p1 = {10, H - 15}; p2 = {20, H - 15}; p3 = {0, H}; break;
    case THintDirection::hdUpLeft: p1 = {W - 26, H - 15}; p2 = {W - 16, H - 15}; p3 = {W - 6, H}; break;
    case THintDirection::hdDownRight: p1 = {10, 15}; p2 = {20, 15}; p3 = {0, 0}; break;
    case THintDirection::hdDownLeft: p1 = {W - 26, 15}; p2 = {W - 16, 15}; p3 = {W - 6, 0}; break;
    }

    // Body shadow: a 50 % checkerboard in a rounded box behind the body,
    // visible in a strip at the right and one at the bottom.
    const QRectF shadowBox = up ? QRectF(10, 8, W - 10, H - 17) : QRectF(10, 23, W - 10, H - 25);
    const int stripTop = up ? 8 : 23;
    const int stripBottom = up ? H - 14 : H - 8;   // last row of the right strip
    const int bottomRows = up ? H - 14 : H - 8;    // first row of the bottom strip
    const int bottomEnd = up ? H - 9 : H - 2;      // last row of the bottom strip
    for (int y = stripTop; y <= stripBottom; ++y)
        for (int x = W - 14; x <= W; ++x)
            if (inRoundRect(x, y, shadowBox, 4.0))
                setShadowPixel(image, x, y, shadow);
    for (int y = bottomRows; y <= bottomEnd; ++y)
        for (int x = 10; x <= W; ++x)
            if (inRoundRect(x, y, shadowBox, 4.0))
                setShadowPixel(image, x, y, shadow);

    // Tail shadow of an up balloon: the same pattern in a triangle beside
    // the tail.
    if (up) {
        QPoint s1, s2, s3;
        if (direction == THintDirection::hdUpRight) {
            s1 = {12, H - 15}; s2 = {25, H - 15}; s3 = {12, H};
        } else {
            s1 = {W - 33, H - 15}; s2 = {W - 11, H - 15}; s3 = {W - 6, H};
        }
        const QPolygonF triangle({QPointF(s1), QPointF(s2), QPointF(s3)});
        for (int y = s1.y(); y <= s3.y(); ++y)
            for (int x = s1.x(); x <= s2.x(); ++x)
                if (triangle.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::WindingFill))
                    setShadowPixel(image, x, y, shadow);
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor border = toQColor(style.HintBorderColor);
    const QColor fill = toQColor(style.HintColor);
    painter.setPen(QPen(border, 0));
    painter.setBrush(fill);

    // Body: the rounded box covers pixels 0..W-7 and, vertically, 0..H-15
    // (up) or 15..H-9 (down).
    const QRect body = up ? QRect(0, 0, W - 6, H - 14) : QRect(0, 15, W - 6, H - 23);
    painter.drawRoundedRect(body.adjusted(0, 0, -1, -1), 4.5, 4.5);

    // Tail: its fill covers the body's outline along the base, so the tail
    // opens into the body; then its two free sides are outlined.
    painter.drawLine(p1, p2);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygon({p1, p2, p3}), Qt::WindingFill);
    painter.setPen(QPen(fill, 0));
    painter.drawLine(p1.x() + 1, p1.y(), p2.x() - 1, p2.y());
    painter.setPen(QPen(border, 0));
    painter.drawLine(p2, p3);
    painter.drawLine(p3, p1);

    // Text, with word breaks; "&" is drawn as it is.
    painter.setFont(toQFont(style.HintFont));
    painter.setPen(toQColor(style.HintFont.Color));
    painter.setBrush(Qt::NoBrush);
    const QRect textRect(8, up ? 3 : 18, W - 8, H - (up ? 3 : 18));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}
