/*
 * Paints the sample's pictures from code and encodes them, and builds a WAV tune, an uncompressed
 * AVI clip and a Flash movie byte by byte. One table maps each picture name to a function that
 * paints it; listing, drawing and encoding all go through that table, so a new entry is visible to
 * all three. A request such as "logo.png" is split at its last dot: the stem picks the painter,
 * and the stem's prefix decides between JPEG and PNG. The random detail comes from generators
 * seeded with constants, and the painters share no changing state. Unknown names give a null image
 * or empty bytes instead of an error.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <map>

namespace material {
namespace {

// A small fixed-seed generator of our own, so that the pictures never
// depend on the library's choice of algorithm.
class Dice {
public:
    // A state of 0 would stay 0 under shifts and exclusive-ors, and every draw would then be 0, so
    // a seed of 0 becomes 1.
    explicit Dice(quint32 seed) : m_state(seed ? seed : 1) {}
    quint32 next()
    {
        // Three shift-and-xor steps, each of them reversible, so a state other than 0 never turns
        // into 0. Seed 1 gives 8193 after the first step, is unchanged by the second, and ends as
        // 270369.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // The result lies from 0 up to but not including 1, in steps of a millionth: the draw 270369
    // becomes 0.270369.
    double real() { return (next() % 1000000) / 1000000.0; }
    // Takes one draw from the sequence. Adding or removing a call in a scene therefore shifts
    // everything drawn later from the same Dice.
    double between(double a, double b) { return a + (b - a) * real(); }

private:
    quint32 m_state;
};

// A new QImage holds undefined pixels, so it is filled before anyone paints on it. The alpha form
// is for pictures with see-through parts; the opaque form has the 32-bit layout that grain() walks
// over.
QImage canvas(int w, int h, bool alpha = false)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::white);
    return image;
}

void verticalGradient(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    // For a QRect, bottomLeft() is the last row inside it, so the final row gets the full bottom
    // colour.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// Soft round blobs of light, as an out-of-focus photograph shows them.
void bokeh(QPainter &p, const QSize &size, quint32 seed, const QColor &tint, int count, double rMin, double rMax)
{
    Dice d(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(d.between(0, size.width()), d.between(0, size.height()));
        const double r = d.between(rMin, rMax);
        QRadialGradient g(c, r);
        QColor inner = tint;
        inner.setAlphaF(d.between(0.10, 0.32));
        // The outer colour keeps the tint and drops just the alpha. With the gradient radius equal
        // to the ellipse radius, each blob is even up to 70% of its radius and has faded to
        // nothing at its rim, without a visible edge.
        QColor outer = tint;
        outer.setAlphaF(0);
        g.setColorAt(0, inner);
        g.setColorAt(0.7, inner);
        g.setColorAt(1, outer);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

// Layered hills or waves across the picture, each a band of its own colour.
void waves(QPainter &p, const QSize &size, quint32 seed, const QList<QColor> &colors, double baseFrom, double baseTo,
           double amplitude)
{
    Dice d(seed);
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i) {
        // The middle height of layer i, spread evenly between the two fractions of the height. For
        // a height of 440, 0.72 to 0.9 and three colours this gives 316.8, 356.4 and 396. Since y
        // grows downwards, later layers sit lower and cover the earlier ones. qMax keeps a single
        // colour from dividing by zero.
        const double base = size.height() * (baseFrom + (baseTo - baseFrom) * i / qMax(1, n - 1));
        const double phase = d.between(0, 6.28);
        const double freq = d.between(1.2, 2.6);
        QPainterPath path;
        path.moveTo(0, size.height());
        for (int x = 0; x <= size.width(); x += 4) {
            const double t = double(x) / size.width();
            // The faster second sine breaks the regularity. Together they swing at most 1.35 times
            // the amplitude away from the base, about 19 pixels for an amplitude of 14.
            const double y = base + amplitude * std::sin(phase + t * freq * 6.28) +
                             amplitude * 0.35 * std::sin(phase * 2 + t * freq * 15.0);
            path.lineTo(x, y);
        }
        // The loop reaches the right edge exactly when the width is a multiple of 4, as 360, 640
        // and 800 are. With another width the band would slope from its last point down to this
        // corner.
        path.lineTo(size.width(), size.height());
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colors[i]);
        p.drawPath(path);
    }
}

void stars(QPainter &p, const QSize &size, quint32 seed, int count)
{
    Dice d(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Stars stay in the upper three quarters, leaving the lower part to the hills painted
        // afterwards.
        const QPointF c(d.between(0, size.width()), d.between(0, size.height() * 0.75));
        const double r = d.between(0.4, 1.6);
        p.setBrush(QColor(255, 255, 240, int(d.between(90, 255))));
        p.drawEllipse(c, r, r);
    }
}

// Fine grain laid over a picture, so that large gradients do not band.
void grain(QImage &image, quint32 seed, int strength)
{
    // The image must have 32-bit pixels, because each row is read as QRgb, and no painter may
    // still be at work on it. The callers close their painter's scope first.
    Dice d(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The remainder is shifted to be even around zero: strength 2 gives 0 to 4, then -2 to
            // 2. One value serves all three channels, so a pixel gets lighter or darker but is not
            // tinted.
            const int n = int(d.next() % (2 * strength + 1)) - strength;
            const QRgb c = row[x];
            row[x] = qRgba(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255),
                           qAlpha(c));
        }
    }
}

// The common frame of most scenes: gradient, then the scene's own painting, then grain. The seed
// given here drives the grain alone; a scene seeds its blobs, waves and stars with numbers of its
// own, so one can be changed without disturbing the others.
QImage background(const QColor &top, const QColor &bottom, quint32 seed, const std::function<void(QPainter &, QSize)> &more,
                  QSize size = QSize(640, 440))
{
    QImage image = canvas(size.width(), size.height());
    {
        // The braces end the painter before grain() writes into the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        verticalGradient(p, image.rect(), top, bottom);
        // An empty function is allowed and leaves the plain gradient.
        if (more)
            more(p, size);
    }
    grain(image, seed, 2);
    return image;
}

QImage ocean()
{
    return background(QColor(10, 40, 90), QColor(20, 140, 170), 11, [](QPainter &p, QSize s) {
        bokeh(p, s, 12, QColor(160, 230, 255), 26, 18, 70);
        waves(p, s, 13, {QColor(30, 120, 170, 120), QColor(20, 90, 150, 150), QColor(10, 60, 120, 200)}, 0.72, 0.9, 14);
    });
}

QImage sunset()
{
    return background(QColor(250, 170, 80), QColor(120, 40, 110), 21, [](QPainter &p, QSize s) {
        QRadialGradient sun(QPointF(s.width() * 0.7, s.height() * 0.55), s.height() * 0.35);
        sun.setColorAt(0, QColor(255, 240, 190, 230));
        sun.setColorAt(0.35, QColor(255, 210, 120, 120));
        sun.setColorAt(1, QColor(255, 180, 100, 0));
        // The whole picture can be filled, because past its radius the gradient continues with its
        // last colour, whose alpha is 0. Here the glow reaches 154 pixels from its centre.
        p.fillRect(QRect(QPoint(0, 0), s), sun);
        waves(p, s, 22, {QColor(140, 50, 90, 170), QColor(90, 30, 80, 210), QColor(50, 20, 60, 240)}, 0.68, 0.88, 18);
    });
}

QImage forest()
{
    return background(QColor(200, 235, 190), QColor(40, 110, 60), 31, [](QPainter &p, QSize s) {
        bokeh(p, s, 32, QColor(255, 255, 210), 30, 12, 55);
        waves(p, s, 33, {QColor(90, 160, 90, 150), QColor(50, 120, 60, 190), QColor(25, 80, 40, 230)}, 0.62, 0.86, 22);
    });
}

QImage graphite()
{
    QImage image = canvas(640, 440);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(320, 150), 520);
        g.setColorAt(0, QColor(90, 96, 108));
        g.setColorAt(1, QColor(20, 22, 28));
        p.fillRect(image.rect(), g);
        p.setPen(QPen(QColor(255, 255, 255, 14), 1));
        // Each line climbs 440 pixels while moving 440 to the right. Starting at -440 makes the
        // first one end in the top-left corner, so the slanted pattern covers the left side too.
        for (int x = -440; x < 640; x += 9)
            p.drawLine(x, 440, x + 440, 0);
        QLinearGradient band(0, 300, 0, 440);
        band.setColorAt(0, QColor(0, 0, 0, 0));
        band.setColorAt(1, QColor(0, 0, 0, 120));
        p.fillRect(QRect(0, 300, 640, 140), band);
    }
    grain(image, 41, 2);
    return image;
}

QImage night()
{
    return background(QColor(5, 8, 30), QColor(40, 30, 90), 51, [](QPainter &p, QSize s) {
        stars(p, s, 52, 220);
        // Within the radius of 46 the colour is solid out to about 25 pixels, drops sharply to
        // alpha 90 by about 28, and then fades out. That draws the moon's body and its halo with
        // one ellipse.
        QRadialGradient moon(QPointF(s.width() * 0.18, s.height() * 0.2), 46);
        moon.setColorAt(0, QColor(255, 250, 225));
        moon.setColorAt(0.55, QColor(250, 245, 215));
        moon.setColorAt(0.6, QColor(250, 245, 215, 90));
        moon.setColorAt(1, QColor(250, 245, 215, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(moon);
        p.drawEllipse(QPointF(s.width() * 0.18, s.height() * 0.2), 46, 46);
        waves(p, s, 53, {QColor(30, 25, 70), QColor(15, 12, 40)}, 0.8, 0.9, 12);
    });
}

QImage aurora()
{
    return background(QColor(6, 20, 35), QColor(10, 40, 50), 61, [](QPainter &p, QSize s) {
        stars(p, s, 62, 120);
        Dice d(63);
        for (int band = 0; band < 4; ++band) {
            QPainterPath path;
            const double y0 = s.height() * d.between(0.2, 0.45);
            const double ph = d.between(0, 6.28);
            path.moveTo(0, y0);
            for (int x = 0; x <= s.width(); x += 8)
                path.lineTo(x, y0 + 40 * std::sin(ph + x / 90.0) + 18 * std::sin(ph * 3 + x / 37.0));
            QColor c = band % 2 ? QColor(90, 255, 170) : QColor(170, 110, 255);
            c.setAlpha(60);
            // The four bands get wider from 30 to 60 pixels. At alpha 60 they let the stars and
            // each other show through.
            p.setPen(QPen(c, 30 + 10 * band, Qt::SolidLine, Qt::RoundCap));
            // stars() leaves a brush set on the painter. Without this line, drawPath would fill
            // the open curve as an area instead of just stroking it.
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        waves(p, s, 64, {QColor(8, 30, 35), QColor(4, 16, 20)}, 0.82, 0.92, 10);
    });
}

QImage paper()
{
    QImage image = canvas(640, 440);
    image.fill(QColor(246, 240, 226));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        bokeh(p, image.size(), 71, QColor(220, 200, 160), 40, 30, 120);
        // Darkens the outer tenth on the left and right, 64 pixels each, and leaves the middle
        // untouched.
        QLinearGradient edge(0, 0, 640, 0);
        edge.setColorAt(0, QColor(150, 120, 80, 40));
        edge.setColorAt(0.1, QColor(150, 120, 80, 0));
        edge.setColorAt(0.9, QColor(150, 120, 80, 0));
        edge.setColorAt(1, QColor(150, 120, 80, 40));
        p.fillRect(image.rect(), edge);
    }
    grain(image, 72, 5);
    return image;
}

QImage rays(const QColor &inner, const QColor &outer, quint32 seed, QSize size)
{
    QImage image = canvas(size.width(), size.height());
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() * 0.7);
        g.setColorAt(0, inner);
        g.setColorAt(1, outer);
        p.fillRect(image.rect(), g);
        // The background is filled before the origin moves to the centre. In the other order the
        // fill would miss the left and upper parts.
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 24; ++i) {
            QPainterPath ray;
            ray.moveTo(0, 0);
            // Starting from the centre, arcTo first draws a line to the start of the arc, so
            // closing the path makes a wedge. Each wedge is 6 degrees wide in a step of 15, and 24
            // of them complete the circle. The radius of 900 reaches well past the corners of the
            // 480 x 260 splash pictures.
            ray.arcTo(QRectF(-900, -900, 1800, 1800), i * 15.0, 6.0);
            ray.closeSubpath();
            p.setBrush(QColor(255, 255, 255, 18));
            p.drawPath(ray);
        }
    }
    grain(image, seed, 2);
    return image;
}

// A disc seen from above: silver with a rainbow sheen, the hole in the
// middle transparent.
QImage disc(int size)
{
    QImage image = canvas(size, size, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size / 2.0 - 1;
    QConicalGradient sheen(c, 30);
    // The first and last stops are the same colour, so the sheen closes without a seam where the
    // angle wraps round.
    const QColor stops[] = {QColor(225, 230, 235), QColor(190, 220, 255), QColor(250, 200, 230), QColor(255, 245, 190),
                            QColor(200, 250, 210), QColor(225, 230, 235)};
    for (int i = 0; i < 6; ++i)
        sheen.setColorAt(i / 5.0, stops[i]);
    // A painter path fills by the odd-even rule unless told otherwise, so the second ellipse cuts
    // a hole instead of being painted over the first.
    QPainterPath ring;
    ring.addEllipse(c, r, r);
    ring.addEllipse(c, r * 0.16, r * 0.16);
    // Stroke widths grow with the disc but never fall under one pixel. At size 32 the rim would be
    // 0.5 wide and is raised to 1. At 128 it is 2 wide, which just fits the margin of 1 left by
    // the radius.
    p.setPen(QPen(QColor(120, 125, 135), qMax(1.0, size / 64.0)));
    p.setBrush(sheen);
    p.drawPath(ring);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 140), qMax(1.0, size / 48.0)));
    p.drawEllipse(c, r * 0.36, r * 0.36);
    p.setPen(QPen(QColor(150, 155, 165), 1));
    p.drawEllipse(c, r * 0.3, r * 0.3);
    return image;
}

// A glossy pill-shaped face of an image button in one of its looks.
QImage buttonFace(const QColor &base, int look, QSize size = QSize(160, 40))
{
    QImage image = canvas(size.width(), size.height(), true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    const double radius = r.height() / 2;
    // Look 0 is the resting face, 1 the one under the pointer and 2 the pressed one, matching the
    // order of the looks table in makers(). Look 1 has a lighter top and a stronger gloss.
    QColor top = base.lighter(look == 1 ? 175 : 150);
    QColor bottom = base.darker(look == 2 ? 150 : 115);
    // Pressed, the light comes from below: the colours change places and the gloss is left out, so
    // the face appears sunken.
    if (look == 2)
        std::swap(top, bottom);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(base.darker(180), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    if (look != 2) {
        QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
        gloss.setColorAt(0, QColor(255, 255, 255, look == 1 ? 170 : 130));
        gloss.setColorAt(1, QColor(255, 255, 255, 20));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 2, r.width() - 8, r.height() / 2 - 1), radius - 4, radius - 4);
    }
    return image;
}

// A round glass icon with a sign on it.
QImage roundIcon(const QColor &base, int sign, int size = 48)
{
    QImage image = canvas(size, size, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, size - 4, size - 4);
    // The light spot sits a fifth of the size above the centre, which makes the flat circle look
    // like a ball.
    QRadialGradient g(r.center() - QPointF(0, size * 0.2), size * 0.7);
    g.setColorAt(0, base.lighter(170));
    g.setColorAt(1, base.darker(140));
    p.setPen(QPen(base.darker(200), 1.2));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    const QPointF c = r.center();
    // Signs are measured in twelfths of the icon, 4 pixels at size 48, so they scale with it.
    const double u = size / 12.0;
    QPainterPath s;
    switch (sign) {
    case 0: // play
        // The triangle reaches further right than left on purpose: its centre of mass is then just
        // 0.2 units from the icon's centre, and it looks centred.
        s.moveTo(c + QPointF(-1.6 * u, -2.4 * u));
        s.lineTo(c + QPointF(2.6 * u, 0));
        s.lineTo(c + QPointF(-1.6 * u, 2.4 * u));
        s.closeSubpath();
        break;
    case 1: // arrow right
        s.moveTo(c + QPointF(-2.6 * u, -0.8 * u));
        s.lineTo(c + QPointF(0.4 * u, -0.8 * u));
        s.lineTo(c + QPointF(0.4 * u, -2.2 * u));
        s.lineTo(c + QPointF(2.8 * u, 0));
        s.lineTo(c + QPointF(0.4 * u, 2.2 * u));
        s.lineTo(c + QPointF(0.4 * u, 0.8 * u));
        s.lineTo(c + QPointF(-2.6 * u, 0.8 * u));
        s.closeSubpath();
        break;
    case 2: // cross
        s.addRect(QRectF(c.x() - 2.4 * u, c.y() - 0.6 * u, 4.8 * u, 1.2 * u));
        break;
    // Also taken for any sign number other than 0, 1 and 2.
    default: // info dot and bar
        s.addEllipse(c + QPointF(0, -2.0 * u), 0.8 * u, 0.8 * u);
        s.addRoundedRect(QRectF(c.x() - 0.6 * u, c.y() - 0.6 * u, 1.2 * u, 3.4 * u), 0.4 * u, 0.4 * u);
        break;
    }
    p.drawPath(s);
    return image;
}

// A fine tiled texture for text fills.
QImage marble()
{
    QImage image = canvas(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The inner sine bends the stripes from row to row. The value runs from 0 to 1, so red
            // stays within 170 to 240, green 150 to 230 and blue 60 to 100. The grain of up to 6
            // either way is therefore never clipped.
            const double v = 0.5 + 0.5 * std::sin((x + 18 * std::sin(y / 9.0)) / 5.0);
            image.setPixel(x, y, qRgb(int(170 + 70 * v), int(150 + 80 * v), int(60 + 40 * v)));
        }
    grain(image, 81, 6);
    return image;
}

// Landscape photographs for the slide show, one scene each.
QImage slide(int n)
{
    const QSize s(360, 240);
    // Any number other than 1, 2 and 3 gives the flower meadow; the table asks for it as slide 4.
    switch (n) {
    case 1:
        return background(QColor(120, 180, 240), QColor(230, 240, 250), 91, [](QPainter &p, QSize s) {
            waves(p, s, 92, {QColor(120, 130, 160), QColor(90, 110, 140), QColor(60, 120, 80), QColor(40, 90, 50)}, 0.35,
                  0.8, 26);
        }, s);
    case 2:
        return background(QColor(255, 200, 120), QColor(250, 120, 90), 93, [](QPainter &p, QSize s) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 240, 200));
            p.drawEllipse(QPointF(s.width() * 0.5, s.height() * 0.56), 38, 38);
            waves(p, s, 94, {QColor(30, 90, 150, 230), QColor(20, 60, 120)}, 0.62, 0.8, 5);
        }, s);
    case 3:
        return background(QColor(20, 30, 70), QColor(80, 60, 120), 95, [](QPainter &p, QSize s) {
            stars(p, s, 96, 90);
            Dice d(97);
            int x = 0;
            // Towers are put side by side until the right edge is passed, and the last may be cut
            // off by it. A width is at least 18, so the loop ends. Each is drawn 2 pixels narrower
            // than its slot, which leaves a strip of sky.
            while (x < s.width()) {
                const int w = int(d.between(18, 44));
                const int h = int(d.between(40, 140));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(15, 15, 30));
                p.drawRect(x, s.height() - h, w - 2, h);
                p.setBrush(QColor(255, 220, 120));
                for (int wy = s.height() - h + 8; wy < s.height() - 8; wy += 12)
                    for (int wx = x + 4; wx < x + w - 8; wx += 8)
                        if (d.next() % 3 == 0)
                            p.drawRect(wx, wy, 3, 5);
                x += w;
            }
        }, s);
    default:
        return background(QColor(150, 210, 120), QColor(60, 140, 60), 98, [](QPainter &p, QSize s) {
            Dice d(99);
            for (int i = 0; i < 36; ++i) {
                const QPointF c(d.between(0, s.width()), d.between(s.height() * 0.45, s.height()));
                const QColor petal = i % 3 == 0 ? QColor(250, 90, 120) : (i % 3 == 1 ? QColor(255, 220, 60)
                                                                                  : QColor(200, 120, 255));
                p.setPen(Qt::NoPen);
                p.setBrush(petal);
                // Five overlapping circles, 72 degrees apart and 6 pixels from the middle. The
                // heart is painted last so that it lies on top of them.
                for (int k = 0; k < 5; ++k) {
                    const double a = k * 6.283 / 5;
                    p.drawEllipse(c + QPointF(6 * std::cos(a), 6 * std::sin(a)), 5, 5);
                }
                p.setBrush(QColor(255, 250, 200));
                p.drawEllipse(c, 3, 3);
            }
        }, s);
    }
}

// A framed photograph for the picture objects.
QImage framedPhoto()
{
    QImage inner = slide(1).scaled(200, 134, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image = canvas(216, 150);
    image.fill(QColor(250, 248, 240));
    QPainter p(&image);
    // The 200 x 134 photograph leaves a border of 8 pixels on every side of the 216 x 150 frame.
    p.drawImage(8, 8, inner);
    p.setPen(QColor(180, 170, 150));
    // With a one-pixel pen, drawRect reaches one pixel beyond the rectangle's right and bottom
    // edges. Without the adjustment those two lines would fall outside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// A logo: the disc with a bold ring of colour around it.
QImage logo()
{
    QImage image = canvas(128, 128, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QConicalGradient ring(64, 64, 90);
    ring.setColorAt(0, QColor(40, 120, 230));
    ring.setColorAt(0.5, QColor(40, 200, 160));
    ring.setColorAt(1, QColor(40, 120, 230));
    // The pen of 10 on a radius of 57 covers 52 to 62, inside the image's half width of 64 and
    // clear of the disc, whose radius is about 47.
    p.setPen(QPen(QBrush(ring), 10));
    p.drawEllipse(QPointF(64, 64), 57, 57);
    p.drawImage(16, 16, disc(96));
    return image;
}

// A page shape: black where the page shows, white (the key colour of its
// top-left pixel) where it is cut away.
QImage roundedShape()
{
    QImage image = canvas(420, 300);
    image.fill(Qt::white);
    QPainter p(&image);
    // Smoothed edges would add greys that are neither the shape nor the key colour. The name has
    // no photograph prefix either, so the picture is stored losslessly as PNG and keeps its two
    // colours exactly.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRect(2, 2, 416, 296), 40, 40);
    return image;
}

QImage pageIcon()
{
    return disc(32);
}

using Maker = std::function<QImage()>;

// The table is built on the first call and kept for the life of the program. It holds functions,
// not images, so building it paints nothing.
const std::map<QString, Maker> &makers()
{
    static const std::map<QString, Maker> m = [] {
        std::map<QString, Maker> t;
        t["bg-ocean"] = ocean;
        t["bg-sunset"] = sunset;
        t["bg-forest"] = forest;
        t["bg-graphite"] = graphite;
        t["bg-night"] = night;
        t["bg-aurora"] = aurora;
        t["bg-paper"] = paper;
        t["bg-splash-blue"] = [] { return rays(QColor(90, 170, 255), QColor(10, 40, 110), 101, QSize(480, 260)); };
        t["bg-splash-gold"] = [] { return rays(QColor(255, 230, 150), QColor(170, 90, 20), 102, QSize(480, 260)); };
        t["bg-splash-green"] = [] { return rays(QColor(170, 250, 170), QColor(20, 100, 60), 103, QSize(480, 260)); };
        t["bg-screen-deep"] = [] {
            return background(QColor(5, 20, 50), QColor(30, 80, 130), 111, [](QPainter &p, QSize s) {
                bokeh(p, s, 112, QColor(140, 200, 255), 30, 20, 90);
            }, QSize(800, 600));
        };
        t["bg-screen-warm"] = [] {
            return background(QColor(90, 30, 20), QColor(220, 140, 60), 113, [](QPainter &p, QSize s) {
                bokeh(p, s, 114, QColor(255, 220, 160), 30, 20, 90);
            }, QSize(800, 600));
        };
        t["bg-screen-slate"] = [] {
            return background(QColor(40, 44, 52), QColor(90, 98, 110), 115, [](QPainter &p, QSize s) {
                waves(p, s, 116, {QColor(255, 255, 255, 12), QColor(255, 255, 255, 18), QColor(0, 0, 0, 40)}, 0.5,
                      0.85, 40);
            }, QSize(800, 600));
        };
        const struct {
            const char *name;
            QColor color;
        } faces[] = {{"blue", QColor(40, 110, 210)}, {"green", QColor(40, 160, 80)}, {"orange", QColor(240, 130, 30)},
                     {"dark", QColor(60, 64, 72)},   {"red", QColor(200, 50, 50)},   {"violet", QColor(120, 70, 190)}};
        const char *looks[] = {"normal", "over", "down"};
        for (const auto &f : faces)
            for (int look = 0; look < 3; ++look) {
                // Colour and look are copied into the function because it runs long after this
                // loop has ended. The names come out as "btn-blue-normal", "btn-blue-over" and so
                // on.
                const QColor c = f.color;
                t[QStringLiteral("btn-%1-%2").arg(QLatin1String(f.name), QLatin1String(looks[look]))] = [c, look] {
                    return buttonFace(c, look);
                };
            }
        // The order is tied to the sign numbers in roundIcon(): the index of a name here is the
        // case drawn there. signColors follows the same order.
        const char *signs[] = {"play", "next", "close", "info"};
        const QColor signColors[] = {QColor(40, 160, 80), QColor(40, 110, 210), QColor(200, 50, 50), QColor(240, 150, 30)};
        for (int i = 0; i < 4; ++i) {
            const QColor c = signColors[i];
            for (int look = 0; look < 3; ++look)
                t[QStringLiteral("icon-%1-%2").arg(QLatin1String(signs[i]), QLatin1String(looks[look]))] = [c, i, look] {
                    // Unlike the buttons, an icon's look is nothing but a lighter or darker base
                    // colour.
                    return roundIcon(look == 1 ? c.lighter(130) : (look == 2 ? c.darker(130) : c), i);
                };
        }
        t["disc-64"] = [] { return disc(64); };
        t["disc-128"] = [] { return disc(128); };
        t["page-icon"] = pageIcon;
        t["tex-marble"] = marble;
        t["logo"] = logo;
        t["photo-frame"] = framedPhoto;
        t["shape-rounded"] = roundedShape;
        for (int i = 1; i <= 4; ++i)
            t[QStringLiteral("slide-%1").arg(i)] = [i] { return slide(i); };
        return t;
    }();
    return m;
}

// Decides the file format by the name's prefix alone. A picture with transparent parts must not be
// given one of these prefixes, since JPEG stores no alpha.
bool isPhotograph(const QString &name)
{
    return name.startsWith(QLatin1String("bg-")) || name.startsWith(QLatin1String("slide-")) ||
           name.startsWith(QLatin1String("photo-"));
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

// A RIFF chunk: four-letter tag, size, data, and a zero byte if the data is odd. The size leaves
// out that padding: 5 bytes of data say 5 but take up 14 bytes in all. The tag must hold four
// characters, which is why "fmt " ends in a space.
QByteArray chunk(const char *tag, const QByteArray &data)
{
    QByteArray c = QByteArray(tag, 4) + le32(quint32(data.size())) + data;
    if (data.size() & 1)
        c += '\0';
    return c;
}

QByteArray riffList(const char *type, const QByteArray &body)
{
    // A list is a chunk whose data starts with its type, so the size includes those four letters.
    return chunk("LIST", QByteArray(type, 4) + body);
}

} // namespace

QStringList pictureNames()
{
    QStringList names;
    // The map keeps its keys sorted, so the names come out in string order, not in the order they
    // were entered.
    for (const auto &[name, maker] : makers())
        names << name;
    return names;
}

QImage drawPicture(const QString &name)
{
    const auto it = makers().find(name);
    // The picture is painted anew on every call; an unknown name gives a null image.
    return it == makers().end() ? QImage() : it->second();
}

QByteArray pictureFile(const QString &name, QString *graphicClass)
{
    const QImage image = drawPicture(name);
    // An unknown name returns empty bytes and leaves graphicClass as it was. The pointer itself
    // may be null when the caller has no use for the class name.
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (isPhotograph(name)) {
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 78);
        if (graphicClass)
            *graphicClass = QStringLiteral("TJPEGImage");
    } else {
        // For PNG the quality number sets the compression, not the fidelity: 0 asks Qt for the
        // smallest file, and nothing is lost.
        image.save(&buffer, "PNG", 0);
        if (graphicClass)
            *graphicClass = QStringLiteral("TPNGObject");
    }
    return bytes;
}

QByteArray tuneWave()
{
    const int rate = 11025;
    // A rising four-note figure and a held chord.
    const double notes[][2] = {{523.25, 0.18}, {659.25, 0.18}, {783.99, 0.18}, {1046.5, 0.5}};
    QByteArray samples;
    for (const auto &n : notes) {
        const int count = int(rate * n[1]);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            // The volume rises over the first 200 samples, about 18 ms, so that a note does not
            // start with a click. It then decays to about 5% at the note's end, whatever its
            // length.
            const double envelope = std::min(1.0, i / 200.0) * std::exp(-3.0 * t / n[1]);
            const double v = std::sin(2 * M_PI * n[0] * t) + 0.3 * std::sin(4 * M_PI * n[0] * t);
            // Eight-bit WAV samples are unsigned, with silence at 128. Tone and overtone together
            // reach at most 1.3, which is 91 steps from the middle, so the bounds are never met.
            samples += char(quint8(qBound(0, int(128 + 70 * envelope * v), 255)));
        }
    }
    // PCM, one channel, samples a second, bytes a second, bytes per sample frame, bits per sample.
    // The two rates are equal just because a mono 8-bit sample is one byte; stereo or 16 bits
    // would change the second one and the block size.
    QByteArray fmt = le16(1) + le16(1) + le32(rate) + le32(rate) + le16(1) + le16(8);
    QByteArray body = QByteArray("WAVE") + chunk("fmt ", fmt) + chunk("data", samples);
    // The RIFF size counts from "WAVE" onwards and leaves out its own eight bytes.
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

QByteArray discClip()
{
    const int w = 96, h = 72, frames = 12;
    // A palette of greys and the sheen's colours, filled by the frames.
    QList<QRgb> palette;
    QImage first;
    QList<QImage> images;
    for (int f = 0; f < frames; ++f) {
        QImage frame = canvas(w, h);
        frame.fill(QColor(16, 32, 64));
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(w / 2.0, h / 2.0);
        // Twelve steps of 30 degrees make one full turn, so the clip can repeat without a jump.
        p.rotate(f * 30.0);
        p.drawImage(QPointF(-32, -32), disc(64));
        // Ends the painting before the frame goes into the list, where the copy shares its pixels.
        p.end();
        images << frame;
    }
    // One shared palette for all frames.
    QImage strip(w, h * frames, QImage::Format_RGB32);
    {
        QPainter p(&strip);
        for (int f = 0; f < frames; ++f)
            p.drawImage(0, f * h, images[f]);
    }
    // The frames are reduced to 256 colours as one tall image, because the stream header has room
    // for one palette. Converted one by one, they could each get a different table. Threshold
    // dithering carries no error from pixel to pixel.
    const QImage indexed = strip.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    palette = indexed.colorTable();
    // The stream format below announces 256 entries, so a shorter table is filled up with black.
    while (palette.size() < 256)
        palette << qRgb(0, 0, 0);
    // Bitmap rows are padded to a multiple of 4 bytes: 96 stays 96, while 97 would become 100.
    const int stride = (w + 3) & ~3;
    QByteArray movi;
    QByteArray index;
    // Index offsets count from the word "movi" itself, so the first frame lies at 4. A frame takes
    // 8 + 96 * 72 = 6920 bytes, which puts the second at 6924.
    quint32 offset = 4;
    for (int f = 0; f < frames; ++f) {
        QByteArray pixels;
        // Rows from the bottom, as a bitmap stores them.
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(reinterpret_cast<const char *>(indexed.constScanLine(f * h + y)), w);
            row.append(QByteArray(stride - w, '\0'));
            pixels += row;
        }
        const QByteArray c = chunk("00db", pixels);
        // An index entry: chunk tag, key-frame flag, offset and size. The size is that of the
        // pixels, without chunk header or padding, whereas the offset moves on by the whole chunk.
        index += QByteArray("00db") + le32(0x10) + le32(offset) + le32(quint32(pixels.size()));
        offset += quint32(c.size());
        movi += c;
    }
    // Microseconds per frame, thus ten frames a second. The stream header says the same as scale 1
    // and rate 10, so the two must be changed together.
    const quint32 micro = 100000;
    QByteArray avih = le32(micro) + le32(0) + le32(0) + le32(0x10) + le32(frames) + le32(0) + le32(1) + le32(0) +
                      le32(w) + le32(h) + QByteArray(16, '\0');
    QByteArray strh = QByteArray("vids", 4) + QByteArray("DIB ", 4) + le32(0) + le16(0) + le16(0) + le32(0) +
                      le32(1) + le32(10) + le32(0) + le32(frames) + le32(0) + le32(0xFFFFFFFF) + le32(0) +
                      le16(0) + le16(0) + le16(w) + le16(h);
    // A 40-byte bitmap header. The positive height means that rows run from the bottom up, which
    // is the order in which the pixels were written above.
    QByteArray strf = le32(40) + le32(w) + le32(h) + le16(1) + le16(8) + le32(0) + le32(quint32(stride * h)) +
                      le32(0) + le32(0) + le32(256) + le32(0);
    // Palette entries are stored blue, green, red and a zero. The first byte is made a QByteArray
    // so that the plus signs join bytes; two plain chars would be added as numbers.
    for (QRgb c : std::as_const(palette))
        strf += QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + '\0';
    const QByteArray hdrl = riffList("hdrl", chunk("avih", avih) + riffList("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ") + hdrl + riffList("movi", movi) + chunk("idx1", index);
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

// Bit fields of the Flash format, most significant bit first.
class SwfBits {
public:
    // Writes the lowest `count` bits of the value, the highest of them first, so 5 in three bits
    // goes out as 1, 0, 1. A byte is stored as soon as it has eight bits; the rest waits for the
    // next call.
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = quint8((m_byte << 1) | ((value >> i) & 1));
            if (++m_used == 8) {
                m_bytes += char(m_byte);
                m_byte = 0;
                m_used = 0;
            }
        }
    }
    // Cuts the two's complement form to the field's width, so -1 in three bits becomes 111. The
    // count must stay below 32 for the shift to be defined.
    void putSigned(qint32 value, int count) { put(quint32(value) & ((1u << count) - 1), count); }
    QByteArray take()
    {
        // Fills a started byte with zero bits, as Flash records begin on a byte boundary. With
        // nothing pending no byte is added. The writer is empty afterwards and can be used again.
        if (m_used)
            put(0, 8 - m_used);
        QByteArray out = m_bytes;
        m_bytes.clear();
        return out;
    }

private:
    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_used = 0;
};

// The smallest width that holds v with its sign: 0 needs 1 bit, 1 needs 2, and both 800 and -800
// need 11, since 10 bits end at 511 and -512.
int swfSignedBits(qint32 v)
{
    int n = 1;
    while (v < -(qint32(1) << (n - 1)) || v >= (qint32(1) << (n - 1)))
        ++n;
    return n;
}

QByteArray swfRect(int xMin, int xMax, int yMin, int yMax)
{
    int n = 1;
    for (int v : {xMin, xMax, yMin, yMax})
        n = std::max(n, swfSignedBits(v));
    SwfBits b;
    // The four sides share the width of the largest, announced in 5 bits. A square from 0 to 800
    // takes 5 + 4 * 11 = 49 bits, padded to 7 bytes.
    b.put(quint32(n), 5);
    for (int v : {xMin, xMax, yMin, yMax})
        b.putSigned(v, n);
    return b.take();
}

QByteArray swfTag(int code, const QByteArray &body)
{
    // The tag code sits above a 6-bit length. The length 0x3F is reserved to say that a 32-bit
    // length follows, so a body of exactly 63 bytes already takes the long form. Code 9 with 3
    // bytes gives 0x0243.
    if (body.size() < 0x3F)
        return le16(quint16((code << 6) | body.size())) + body;
    return le16(quint16((code << 6) | 0x3F)) + le32(quint32(body.size())) + body;
}

// A filled square of `side` pixels with its corner at the origin.
QByteArray swfSquare(int id, int side, QRgb color)
{
    // Flash measures in twentieths of a pixel, so 40 pixels become 800.
    const int w = side * 20;
    QByteArray body = le16(quint16(id)) + swfRect(0, w, 0, w);
    body += char(1);    // one fill style
    body += char(0x00); // solid
    body += char(qRed(color));
    body += char(qGreen(color));
    body += char(qBlue(color));
    body += char(0);    // no line styles
    SwfBits b;
    b.put(1, 4);       // fill bits
    b.put(0, 4);       // line bits
    b.put(0, 1);       // style change:
    b.put(0b00011, 5); // fill style 0 is style 1, move to the origin
    // The values follow in the format's fixed order: first the move, as a width of 1 bit and two
    // zero distances, then the fill style's number in the single bit announced above.
    b.put(1, 5);
    b.putSigned(0, 1);
    b.putSigned(0, 1);
    b.put(1, 1);
    auto line = [&b](bool vertical, int delta) {
        const int n = std::max(2, swfSignedBits(delta));
        b.put(1, 1); // edge
        b.put(1, 1); // straight
        // The field stores the width less 2, so an edge has at least 2 bits even for a tiny
        // distance. A side of 800 needs 11 bits and stores 9.
        b.put(quint32(n - 2), 4);
        b.put(0, 1); // horizontal or vertical
        b.put(vertical ? 1 : 0, 1);
        b.putSigned(delta, n);
    };
    // Right, down, left and up: the outline has to return to its start for the fill to be closed.
    line(false, w);
    line(true, w);
    line(false, -w);
    line(true, -w);
    b.put(0, 6); // end of shape
    body += b.take();
    return swfTag(2, body);
}

// PlaceObject2 of character `id` at depth 1 moved to (x, y) pixels; after
// the first frame it moves the one already there.
QByteArray swfPlace(int id, bool first, int x, int y)
{
    QByteArray body;
    body += char(first ? 0x06 : 0x05); // HasMatrix | HasCharacter, or HasMatrix | Move
    // The depth. Later frames name no character and find the square by this number alone, so it
    // must be the same in every frame.
    body += le16(1);
    if (first)
        body += le16(quint16(id));
    const int tx = x * 20, ty = y * 20;
    // Both distances share one width. At x = 10 and y = 28 they are 200 and 560, and the larger
    // one needs 11 bits.
    const int n = std::max(swfSignedBits(tx), swfSignedBits(ty));
    SwfBits m;
    m.put(0, 1); // no scale
    m.put(0, 1); // no rotation
    m.put(quint32(n), 5);
    m.putSigned(tx, n);
    m.putSigned(ty, n);
    body += m.take();
    return swfTag(26, body);
}

// The sample's movie: on a blue stage the size of its object (260 x 96), a
// yellow square glides to the right and back, two seconds a round.
QByteArray flashMovie()
{
    constexpr int width = 260, height = 96, side = 40, frames = 24;
    QByteArray tags = swfTag(9, QByteArray("\x20\x60\xB0", 3)); // SetBackgroundColor
    tags += swfSquare(1, side, qRgb(255, 214, 64));
    // Leaves 10 pixels free at either end: the left edge runs from 10 to 210 on the stage of 260.
    const int travel = width - side - 20;
    for (int f = 0; f < frames; ++f) {
        // There and back: a triangle wave over the frames.
        const int half = frames / 2;
        // Frames 0 to 12 count up and 13 to 23 count down from 11 to 1, so no position is shown
        // twice at a turn or when the movie starts over. At step 6 the square is at 10 + 200 * 6 /
        // 12 = 110. Multiplying first keeps the whole-number division from losing distance.
        const int step = f < half ? f : frames - f;
        tags += swfPlace(1, f == 0, 10 + travel * step / half, (height - side) / 2);
        tags += swfTag(1, {}); // ShowFrame
    }
    tags += swfTag(0, {}); // End
    // The frame rate is a fixed-point number with 8 bits of fraction, hence the shift.
    QByteArray body = swfRect(0, width * 20, 0, height * 20) + le16(12 << 8) /* 12 frames a second */ +
                      le16(quint16(frames)) + tags;
    // The signature of an uncompressed movie, followed by the format version.
    QByteArray file = QByteArray("FWS") + char(6);
    // Unlike a RIFF size, this one covers the whole file, including the 8 bytes of signature,
    // version and length.
    file += le32(quint32(8 + body.size()));
    return file + body;
}

// The three fixed names are compared first and exactly, before a name is split into picture and
// extension.
QByteArray generatedFile(const QString &generator)
{
    if (generator == QLatin1String("tune.wav"))
        return tuneWave();
    if (generator == QLatin1String("spin.avi"))
        return discClip();
    if (generator == QLatin1String("intro.swf"))
        return flashMovie();
    const int dot = int(generator.lastIndexOf(QLatin1Char('.')));
    // Refuses a name without a dot and one that has nothing before it.
    if (dot <= 0)
        return {};
    const QString name = generator.left(dot);
    const QString ext = generator.mid(dot + 1).toLower();
    if (!makers().count(name))
        return {};
    // Any picture can be had as a bitmap, photograph or not; it is written without its alpha.
    if (ext == QLatin1String("bmp")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawPicture(name).convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
        return bytes;
    }
    const QByteArray bytes = pictureFile(name);
    const bool jpeg = isPhotograph(name);
    // The extension has to agree with the format the picture's name calls for: "bg-ocean.png" and
    // "logo.jpg" both give empty bytes.
    if ((ext == QLatin1String("jpg")) != jpeg && !(ext == QLatin1String("png") && !jpeg))
        return {};
    return bytes;
}

} // namespace material
