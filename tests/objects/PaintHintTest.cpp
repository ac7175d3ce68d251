#include "objects/HintBalloon.h"
#include "objects/HintStyle.h"

#include <QImage>
#include <gtest/gtest.h>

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
    p.fill = hintQColor(p.style.HintColor).rgb();
    p.border = hintQColor(p.style.HintBorderColor).rgb();
    p.shadow = hintQColor(p.style.HintShadowColor).rgb();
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

TEST(PaintHintTest, UpBalloonBodyOutlineAndShadow)
{
    const Painted p = paint(D::hdUpRight);
    const int W = p.W, H = p.H; // 96 x 40; body 0..W-7 x 0..H-15
    EXPECT_EQ(p.image.pixel(W / 2, 12), p.fill);
    EXPECT_EQ(p.image.pixel(W / 2, 0), p.border);
    EXPECT_EQ(p.image.pixel(W / 2, H - 15), p.border);
    EXPECT_EQ(p.image.pixel(0, 12), p.border);
    EXPECT_EQ(p.image.pixel(W - 7, 12), p.border);
    // Nothing is drawn above the shadow at the right.
    EXPECT_EQ(p.image.pixel(W - 1, 0), kBackground);
    EXPECT_EQ(p.image.pixel(W - 3, 2), kBackground);
    expectCheckerboard(p, QRect(QPoint(W - 5, 13), QPoint(W - 2, H - 16)), "right strip");
    expectCheckerboard(p, QRect(QPoint(30, H - 14), QPoint(W - 10, H - 11)), "bottom strip");
    // Beside the tail the tail's shadow follows the same pattern.
    expectCheckerboard(p, QRect(QPoint(20, H - 13), QPoint(22, H - 13)), "tail shadow");
}

TEST(PaintHintTest, DownBalloonBodyOutlineAndShadow)
{
    const Painted p = paint(D::hdDownLeft);
    const int W = p.W, H = p.H; // 96 x 49; body 0..W-7 x 15..H-9
    EXPECT_EQ(p.image.pixel(W / 2, 27), p.fill);
    EXPECT_EQ(p.image.pixel(W / 2, 15), p.border);
    EXPECT_EQ(p.image.pixel(W / 2, H - 9), p.border);
    EXPECT_EQ(p.image.pixel(0, 27), p.border);
    EXPECT_EQ(p.image.pixel(W - 7, 27), p.border);
    EXPECT_EQ(p.image.pixel(W / 2, 5), kBackground);
    expectCheckerboard(p, QRect(QPoint(W - 5, 28), QPoint(W - 2, H - 9)), "right strip");
    expectCheckerboard(p, QRect(QPoint(30, H - 8), QPoint(W - 10, H - 4)), "bottom strip");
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

TEST(PaintHintTest, TinyImagesDoNotCrash)
{
    for (const QSize size : {QSize(1, 1), QSize(5, 3), QSize(16, 20)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(kBackground);
        paintBalloon(image, HintStyle(), D::hdUpLeft, QStringLiteral("x"));
        paintBalloon(image, HintStyle(), D::hdDownLeft, QStringLiteral("x"));
    }
    QImage empty;
    paintBalloon(empty, HintStyle(), D::hdUpRight, QStringLiteral("x"));
}

} // namespace
