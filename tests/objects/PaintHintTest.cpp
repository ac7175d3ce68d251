#include "objects/HintBalloon.h"
#include "objects/HintStyle.h"
#include "platform/Colors.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

using D = THintDirection;

const QRgb kBackground = qRgb(255, 255, 255);

struct Painted {
    QImage image;
    HintStyle style;
    int W, H;
    QRgb fill, border, shadow;
};

Painted paint(D direction, const QString &text = QString())
{
    Painted p;
    p.image = QImage(balloonSize({80, 20}, direction), QImage::Format_RGB32);
    p.image.fill(kBackground);
    p.W = p.image.width();
    p.H = p.image.height();
    paintBalloon(p.image, p.style, direction, text);
    p.fill = toQColor(p.style.HintColor).rgb();
    p.border = toQColor(p.style.HintBorderColor).rgb();
    p.shadow = toQColor(p.style.HintShadowColor).rgb();
    return p;
}

// Every pixel of the rectangle is the shadow colour where x + y is even and
// the background where it is odd.
void expectCheckerboard(const Painted &p, const QRect &r, const char *what)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ASSERT_EQ(p.image.pixel(x, y), (x + y) % 2 == 0 ? p.shadow : kBackground)
                << what << " at " << x << "," << y;
}

struct BodyCase {
    D direction;
    int bodyTop, bodyBottomFromEnd; // body rows bodyTop .. H - bodyBottomFromEnd
    int rightStripTop, rightStripEndFromEnd;
    int bottomStripFromEnd, bottomStripEndFromEnd;
};

TEST(PaintHintTest, BodyOutlineAndCheckerboardShadow)
{
    const BodyCase cases[] = {
        {D::hdUpRight, 0, 15, 13, 16, 14, 11},
        {D::hdDownLeft, 15, 9, 28, 9, 8, 4},
    };
    for (const BodyCase &c : cases) {
        const Painted p = paint(c.direction);
        const int W = p.W, H = p.H;
        const int top = c.bodyTop, bottom = H - c.bodyBottomFromEnd, middle = (top + bottom) / 2;
        const int d = int(c.direction);
        EXPECT_EQ(p.image.pixel(W / 2, middle), p.fill) << d;
        EXPECT_EQ(p.image.pixel(W / 2, top), p.border) << d;
        EXPECT_EQ(p.image.pixel(W / 2, bottom), p.border) << d;
        EXPECT_EQ(p.image.pixel(0, middle), p.border) << d;
        EXPECT_EQ(p.image.pixel(W - 7, middle), p.border) << d;
        // Nothing is drawn above the shadow at the right.
        EXPECT_EQ(p.image.pixel(W - 1, top), kBackground) << d;
        EXPECT_EQ(p.image.pixel(W - 3, top + 2), kBackground) << d;
        expectCheckerboard(p, QRect(QPoint(W - 5, c.rightStripTop), QPoint(W - 2, H - c.rightStripEndFromEnd)),
                           "right strip");
        expectCheckerboard(p, QRect(QPoint(30, H - c.bottomStripFromEnd), QPoint(W - 10, H - c.bottomStripEndFromEnd)),
                           "bottom strip");
    }
}

TEST(PaintHintTest, UpBalloonTailCastsAShadow)
{
    // Below the body's shadow, beside the tail.
    const Painted p = paint(D::hdUpRight);
    expectCheckerboard(p, QRect(QPoint(13, p.H - 8), QPoint(17, p.H - 7)), "tail shadow");
}

struct TailCase {
    D direction;
    bool rightSide; // the tail is at the balloon's right
    bool up;
};

TEST(PaintHintTest, TailOnTheSideOfTheDirectionAndOpenIntoTheBody)
{
    const TailCase cases[] = {
        {D::hdUpRight, false, true},
        {D::hdUpLeft, true, true},
        {D::hdDownRight, false, false},
        {D::hdDownLeft, true, false},
    };
    for (const TailCase &c : cases) {
        const Painted p = paint(c.direction);
        const int W = p.W, H = p.H;
        const int inTailY = c.up ? H - 12 : 12;     // three rows away from the body
        const int baseY = c.up ? H - 15 : 15;       // the body's edge along the tail
        const int tailX = c.rightSide ? W - 18 : 12;
        const int otherX = c.rightSide ? 12 : W - 18;
        const int baseX = c.rightSide ? W - 21 : 15;
        const int d = int(c.direction);
        EXPECT_EQ(p.image.pixel(tailX, inTailY), p.fill) << "direction " << d;
        EXPECT_NE(p.image.pixel(otherX, inTailY), p.fill) << "direction " << d;
        // The tail's fill covers the body's outline where they meet ...
        EXPECT_EQ(p.image.pixel(baseX, baseY), p.fill) << "direction " << d;
        // ... and its sides are outlined.
        const int edgeX = c.rightSide ? W - 24 : 8;
        bool outlined = false;
        for (int x = edgeX - 2; x <= edgeX + 2; ++x)
            outlined |= p.image.pixel(x, inTailY) == p.border;
        EXPECT_TRUE(outlined) << "direction " << d;
    }
}

int textPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 160 && c.red() < 100 && c.green() < 100;
        }
    return n;
}

TEST(PaintHintTest, AmpersandIsDrawnAsItIs)
{
    EXPECT_EQ(textPixels(paint(D::hdUpRight).image), 0);
    EXPECT_GT(textPixels(paint(D::hdUpRight, QStringLiteral("&")).image), 10);
}

// Windows too small for a balloon: the image keeps its size and format,
// and nothing is written outside it. The image lies in a larger buffer
// with guard columns on its right and guard rows below it, which must keep
// their bytes.
TEST(PaintHintTest, TinyImagesAreDrawnWithinTheirBounds)
{
    constexpr uchar kGuard = 0x5A;
    for (const QSize size : {QSize(1, 1), QSize(5, 3), QSize(16, 20)}) {
        for (const D direction : {D::hdUpRight, D::hdUpLeft, D::hdDownRight, D::hdDownLeft}) {
            const int guardColumns = 8;
            const int bytesPerLine = (size.width() + guardColumns) * 4;
            const int rows = size.height() + 4;
            std::vector<uchar> buffer(size_t(bytesPerLine) * rows, kGuard);
            QImage image(buffer.data(), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32);
            image.fill(kBackground);
            paintBalloon(image, HintStyle(), direction, QStringLiteral("x"));
            EXPECT_EQ(image.size(), size);
            EXPECT_EQ(image.format(), QImage::Format_RGB32);
            // Painting worked on the buffer, not on a copy of it.
            EXPECT_EQ(image.constBits(), buffer.data());
            for (int y = 0; y < rows; ++y) {
                const int firstGuard = y < size.height() ? size.width() * 4 : 0;
                for (int x = firstGuard; x < bytesPerLine; ++x)
                    ASSERT_EQ(buffer[size_t(y) * bytesPerLine + x], kGuard)
                        << size.width() << "x" << size.height() << " drew at byte " << x << " of row " << y;
            }
        }
    }
    QImage empty;
    paintBalloon(empty, HintStyle(), D::hdUpRight, QStringLiteral("x"));
    EXPECT_TRUE(empty.isNull());
}

} // namespace
