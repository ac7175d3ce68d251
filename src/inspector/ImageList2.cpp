// The 16 x 16 icons of the designer, drawn with QPainter. Letters are drawn
// as strokes rather than with a font so the pictures are the same on every
// machine.
#include "inspector/ImageList2.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <functional>

namespace {

const QColor kOutline(64, 64, 64);
const QColor kFace(212, 208, 200);
const QColor kBlueTile(36, 92, 196);

// The fold is 4 units wide and high, whatever the size of r. For the blank page, r spans 2.5 to
// 13.5 across, so the corner is cut from (9.5, 0.5) to (13.5, 4.5). Like most helpers here it
// leaves its pen and brush set on the painter, so the caller must choose its own before drawing
// on.
void sheet(QPainter &p, const QRectF &r)
{
    // A sheet of paper with its top right corner folded.
    QPolygonF s;
    s << r.topLeft() << QPointF(r.right() - 4, r.top()) << QPointF(r.right(), r.top() + 4)
      << r.bottomRight() << r.bottomLeft();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(s);
    QPolygonF fold;
    fold << QPointF(r.right() - 4, r.top()) << QPointF(r.right() - 4, r.top() + 4)
         << QPointF(r.right(), r.top() + 4);
    // Only the brush changes, so the fold keeps the outline pen and its edges join those of the
    // sheet.
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(fold);
}

// Callers pass rectangles at half coordinates: a pen one unit wide is centred on its line, so with
// antialiasing a line at 0.5 fills exactly the first pixel instead of tinting two.
void window(QPainter &p, const QRectF &r, const QColor &title)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // The title strip starts half a unit inside the frame's line, where the pen's ink ends, so the
    // left and top edges stay visible. It must come after the white rectangle, which would cover
    // it.
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 3), title);
}

// Light edges at the top and left with dark ones at the bottom and right make the box stand out.
// The dark pair is drawn second and so owns the two corners that both pairs share.
void raisedBox(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kFace);
    p.drawRect(r);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Lines are 2.5 apart and every second one is 3 shorter, which gives a ragged right edge. With
// left 1.5, top 2.5 and width 13, the first line ends at x 14.5 and the second, at y 5, ends at
// 11.5.
void textLines(QPainter &p, qreal left, qreal top, qreal width, int count, const QColor &c)
{
    p.setPen(QPen(c, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 2.5), QPointF(left + width - (i % 2) * 3, top + i * 2.5));
}

// The ridge is placed by fractions of r and so scales with the picture, while the sun has a fixed
// radius of 1.6 and sits 3 units in from the top right corner. It ends with no pen set.
void mountain(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 200, 250));
    p.drawRect(r);
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(QPointF(r.right() - 3, r.top() + 3), 1.6, 1.6);
    QPolygonF m;
    // The outline runs from the bottom left over a high peak, a dip and a lower peak to the bottom
    // right. In the image icon, r is 12 by 10.5 at (2, 3), so the high peak lies at (6.8, 6.675).
    m << r.bottomLeft() << QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.35)
      << QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.7)
      << QPointF(r.left() + r.width() * 0.85, r.top() + r.height() * 0.55) << r.bottomRight();
    p.setBrush(QColor(40, 150, 60));
    p.drawPolygon(m);
}

// Letters as strokes inside a 16 x 16 cell, roughly 10 high.
void letter(QPainter &p, QChar c, const QColor &colour, qreal width = 1.8)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The strokes are open paths, and a painter closes an open path when it fills it. Without
    // clearing the brush, one left over from an earlier shape would fill the letters.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // Only these four letters have strokes. Another character leaves the path empty and draws
    // nothing, so a new letter tile needs its own case here first.
    switch (c.unicode()) {
    case 'A':
        path.moveTo(3.5, 13);
        path.lineTo(8, 3);
        path.lineTo(12.5, 13);
        // A second moveTo lifts the pen. At y 9.5 the legs are at about x 5.08 and 10.93, so the
        // bar's ends at 5.3 and 10.7 disappear under their strokes.
        path.moveTo(5.3, 9.5);
        path.lineTo(10.7, 9.5);
        break;
    case 'G':
        // Angles are in degrees, counted anticlockwise from three o'clock. The arc starts at 45,
        // upper right, and sweeps 270 round the left side to 315, lower right. arcMoveTo is needed
        // because arcTo would otherwise draw a line from the path's origin to the arc's start.
        path.arcMoveTo(QRectF(3.5, 3, 9, 10), 45);
        path.arcTo(QRectF(3.5, 3, 9, 10), 45, 270);
        path.lineTo(12.5, 8.5);
        path.lineTo(9, 8.5);
        break;
    case 'S':
        path.moveTo(12, 4.5);
        // Each curve starts where the previous one ended, so the three form one stroke without
        // gaps.
        path.cubicTo(10, 2, 4, 2.5, 4.5, 5.5);
        path.cubicTo(5, 8, 11.5, 7.5, 11.8, 10.5);
        path.cubicTo(12, 13.5, 6, 14, 4, 11.5);
        break;
    case 'T':
        path.moveTo(3.5, 3.5);
        path.lineTo(12.5, 3.5);
        path.moveTo(8, 3.5);
        path.lineTo(8, 13);
        break;
    default:
        break;
    }
    p.drawPath(path);
}

void blueTile(QPainter &p, QChar c)
{
    // The gradient is given in the painter's coordinates, not the tile's, and runs down the whole
    // 16 units of the image from a lighter to a darker blue.
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, kBlueTile.lighter(140));
    g.setColorAt(1, kBlueTile.darker(120));
    p.setPen(QPen(kBlueTile.darker(160), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    letter(p, c, Qt::white);
}

// The pencil is drawn lying along the x axis with its tip at the origin, then moved to tip and
// turned. Because y points down, a negative angle swings the shaft up and to the right. The rubber
// reaches one unit beyond length: with tip (8.5, 15), angle -45 and length 9 it ends near (15.6,
// 7.9).
void pencil(QPainter &p, const QPointF &tip, qreal angleDeg, qreal length)
{
    // Save and restore undo the move and the turn, and with them the pen and brush, so shapes
    // drawn afterwards land where they should.
    p.save();
    p.translate(tip);
    p.rotate(angleDeg);
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(QColor(250, 200, 60));
    p.drawRect(QRectF(3, -1.5, length - 3, 3));
    p.setBrush(QColor(240, 210, 170));
    QPolygonF cone;
    cone << QPointF(0, 0) << QPointF(3, -1.5) << QPointF(3, 1.5);
    p.drawPolygon(cone);
    p.setBrush(QColor(230, 110, 130));
    p.drawRect(QRectF(length - 1, -1.5, 2, 3));
    p.restore();
}

// The point at is the top left of the tick's box, which is 5 by 4 times scale; the stroke stays 2
// wide at any scale. For the check box, at (4.5, 5) with scale 1.3, the points are (4.5, 7.6),
// (6.84, 10.2) and (11, 5).
void tick(QPainter &p, const QPointF &at, qreal scale, const QColor &c)
{
    p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF t;
    t << at + QPointF(0, 2 * scale) << at + QPointF(1.8 * scale, 4 * scale)
      << at + QPointF(5 * scale, 0);
    p.drawPolyline(t);
}

// The case number is the image's index in the list, and other code names images by it:
// looks::cursor uses 1 and the input rows use 30. Renumbering a case would change those icons. A
// case may leave the painter in any state, because each image gets a painter of its own.
void draw(int index, QPainter &p)
{
    switch (index) {
    case 0: // blank page
        sheet(p, QRectF(2.5, 0.5, 11, 15));
        break;
    case 1: { // mouse arrow
        QPolygonF a;
        a << QPointF(3.5, 1.5) << QPointF(3.5, 13.5) << QPointF(6.5, 10.5) << QPointF(8.8, 15)
          << QPointF(10.8, 14) << QPointF(8.6, 9.6) << QPointF(12.5, 9.6);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(a);
        break;
    }
    case 2: { // loudspeaker
        QPolygonF s;
        s << QPointF(1.5, 5.5) << QPointF(4.5, 5.5) << QPointF(8.5, 1.5) << QPointF(8.5, 14.5)
          << QPointF(4.5, 10.5) << QPointF(1.5, 10.5);
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(120, 120, 130));
        p.drawPolygon(s);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 90, 200), 1.2));
        // drawArc counts in sixteenths of a degree, hence the factor 16. Starting at -60 and
        // spanning 120 gives an arc centred on three o'clock, so both waves open away from the
        // speaker.
        p.drawArc(QRectF(6, 5, 5, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(5, 2.5, 9, 11), -60 * 16, 120 * 16);
        break;
    }
    case 3: // label: a black letter A on a plain face
        letter(p, 'A', Qt::black, 1.6);
        p.setPen(QPen(kOutline, 1));
        p.drawLine(QPointF(1, 15), QPointF(15, 15));
        break;
    case 4: // push button
        raisedBox(p, QRectF(0.5, 3.5, 15, 9));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    case 5: // image button
        raisedBox(p, QRectF(0.5, 1.5, 15, 13));
        mountain(p, QRectF(3, 4, 10, 8));
        break;
    case 6: // image
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 1.5, 15, 13));
        mountain(p, QRectF(2, 3, 12, 10.5));
        break;
    case 7: { // anti-aliased label: a shaded red letter
        // The wider grey letter goes first as the shadow, and the origin then moves up and left by
        // one so that the red letter leaves it showing below and to the right. The move is not
        // undone, so anything added after it in this case would be shifted too.
        letter(p, 'A', QColor(160, 160, 160), 2.4);
        p.translate(-1, -1);
        letter(p, 'A', QColor(200, 30, 30), 2.0);
        break;
    }
    case 8: // link label: a blue letter, underlined
        letter(p, 'A', QColor(0, 0, 220), 1.6);
        p.setPen(QPen(QColor(0, 0, 220), 1));
        p.drawLine(QPointF(2, 15), QPointF(14, 15));
        break;
    case 9: // text
        textLines(p, 1.5, 2.5, 13, 5, Qt::black);
        break;
    case 10: { // scrolling text
        // The lines are 9 wide and end at x 10.5, exactly where the arrows begin.
        textLines(p, 1.5, 2.5, 9, 5, Qt::black);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        QPolygonF up, down;
        up << QPointF(13, 1.5) << QPointF(15.5, 5.5) << QPointF(10.5, 5.5);
        down << QPointF(13, 14.5) << QPointF(15.5, 10.5) << QPointF(10.5, 10.5);
        p.drawPolygon(up);
        p.drawPolygon(down);
        break;
    }
    case 11: // memo
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        // The strip at the right stands for a scroll bar. The lines below end at x 10.5, clear of
        // its left edge at 12.
        p.fillRect(QRectF(12, 1, 3.5, 14.5), kFace);
        textLines(p, 2.5, 3.5, 8, 4, QColor(40, 40, 40));
        break;
    case 12: { // rich text box: coloured lines
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        const QColor colours[] = {QColor(200, 30, 30), QColor(30, 130, 40), QColor(30, 60, 200),
                                  Qt::black};
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(colours[i], 1.4));
            p.drawLine(QPointF(3, 3.5 + i * 3), QPointF(13 - (i % 2) * 3, 3.5 + i * 3));
        }
        break;
    }
    case 13: // web page: a globe
        p.setPen(QPen(QColor(20, 70, 160), 1));
        p.setBrush(QColor(90, 160, 230));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
        break;
    case 14: // clip: a strip of film
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        // The holes are 2 high and 3.5 apart, with tops at 2, 5.5, 9 and 12.5. The last ends at
        // 14.5, just inside the strip's edge at 15.
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(2, 2 + i * 3.5, 1.5, 2));
            p.drawRect(QRectF(12.5, 2 + i * 3.5, 1.5, 2));
        }
        p.setBrush(QColor(120, 180, 240));
        p.drawRect(QRectF(4.5, 2.5, 7, 5));
        p.drawRect(QRectF(4.5, 8.5, 7, 5));
        break;
    case 15: { // media player: a play triangle in a box
        raisedBox(p, QRectF(0.5, 0.5, 15, 15));
        QPolygonF t;
        t << QPointF(5, 3.5) << QPointF(12, 8) << QPointF(5, 12.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 140, 40));
        p.drawPolygon(t);
        break;
    }
    case 16: // edit field with a caret
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 3.5, 15, 9));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(4.5, 5), QPointF(4.5, 11));
        p.drawLine(QPointF(3, 5), QPointF(6, 5));
        p.drawLine(QPointF(3, 11), QPointF(6, 11));
        break;
    case 17: // radio button
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    case 18: // check box
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        tick(p, QPointF(4.5, 5), 1.3, Qt::black);
        break;
    case 19: // form with a yellow tick and a pen
        window(p, QRectF(0.5, 0.5, 13, 13), QColor(30, 60, 160));
        tick(p, QPointF(2.5, 5.5), 1.2, QColor(240, 200, 0));
        // The pencil comes last so that it lies over the form's corner and its frame.
        pencil(p, QPointF(8.5, 15), -45, 9);
        break;
    case 20: // monitor
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(0.5, 0.5, 15, 11));
        // fillRect takes its own colour and leaves the pen and brush alone, so the stand and foot
        // below still get the outline pen.
        p.fillRect(QRectF(2, 2, 12, 8), QColor(30, 90, 200));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(6.5, 11.5, 3, 2));
        p.drawRect(QRectF(3.5, 13.5, 9, 2));
        break;
    case 21: { // window with a green arrow
        window(p, QRectF(0.5, 0.5, 15, 13), QColor(30, 60, 160));
        QPolygonF a;
        a << QPointF(3, 7) << QPointF(8, 7) << QPointF(8, 4.5) << QPointF(13, 8.5)
          << QPointF(8, 12.5) << QPointF(8, 10) << QPointF(3, 10);
        p.setPen(QPen(QColor(10, 100, 20), 0.8));
        p.setBrush(QColor(40, 190, 60));
        p.drawPolygon(a);
        break;
    }
    case 22: { // folder
        QPolygonF f;
        f << QPointF(0.5, 3.5) << QPointF(5.5, 3.5) << QPointF(7, 5) << QPointF(15.5, 5)
          << QPointF(15.5, 13.5) << QPointF(0.5, 13.5);
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(250, 210, 90));
        p.drawPolygon(f);
        break;
    }
    case 23: { // gear wheel
        QPainterPath gear;
        const QPointF c(8, 8);
        // Each of the eight teeth takes 45 degrees: a flat top from -10 to +10 degrees at radius
        // 7.5, then a low point at 22.5 degrees at radius 5.3. For i = 0 the points are about
        // (15.39, 6.70), (15.39, 9.30) and (12.90, 10.03), and the next tooth starts at 35
        // degrees.
        for (int i = 0; i < 8; ++i) {
            const qreal a0 = qDegreesToRadians(i * 45.0 - 10);
            const qreal a1 = qDegreesToRadians(i * 45.0 + 10);
            const qreal a2 = qDegreesToRadians(i * 45.0 + 22.5);
            const QPointF p0 = c + QPointF(7.5 * qCos(a0), 7.5 * qSin(a0));
            const QPointF p1 = c + QPointF(7.5 * qCos(a1), 7.5 * qSin(a1));
            const QPointF p2 = c + QPointF(5.3 * qCos(a2), 5.3 * qSin(a2));
            // The first point must open the path; a lineTo there would add an edge from the path's
            // origin at (0, 0).
            if (i == 0)
                gear.moveTo(p0);
            else
                gear.lineTo(p0);
            gear.lineTo(p1);
            gear.lineTo(p2);
        }
        // Closing joins the last low point to the first tooth before the hub is added as a
        // separate closed shape.
        gear.closeSubpath();
        gear.addEllipse(c, 2.3, 2.3);
        // Under the odd-even rule, the hub's circle inside the outline counts as outside, so it
        // stays a transparent hole.
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(QPen(QColor(60, 60, 70), 0.8));
        p.setBrush(QColor(150, 155, 170));
        p.drawPath(gear);
        break;
    }
    case 24: { // many-coloured butterfly
        p.setPen(QPen(QColor(40, 40, 40), 0.6));
        p.setBrush(QColor(230, 40, 40));
        p.drawEllipse(QRectF(1, 1.5, 6.5, 6.5));
        p.setBrush(QColor(40, 120, 230));
        p.drawEllipse(QRectF(8.5, 1.5, 6.5, 6.5));
        p.setBrush(QColor(250, 200, 20));
        p.drawEllipse(QRectF(2.5, 8, 5, 6));
        p.setBrush(QColor(40, 180, 60));
        p.drawEllipse(QRectF(8.5, 8, 5, 6));
        // The body is drawn after the wings. It is 1.6 wide around x 8 and so covers the gap
        // between them, which runs from 7.5 to 8.5.
        p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3), QPointF(8, 14));
        p.setPen(QPen(Qt::black, 0.8));
        p.drawLine(QPointF(8, 3), QPointF(6, 0.5));
        p.drawLine(QPointF(8, 3), QPointF(10, 0.5));
        break;
    }
    case 25:
        blueTile(p, 'A');
        break;
    case 26:
        blueTile(p, 'G');
        break;
    case 27:
        blueTile(p, 'S');
        break;
    case 28:
        blueTile(p, 'T');
        break;
    case 29: { // key
        p.setPen(QPen(QColor(130, 100, 10), 1.2));
        p.setBrush(QColor(230, 190, 50));
        p.drawEllipse(QRectF(1, 4, 7, 7));
        // The shaft starts at x 8, the right edge of the ring and its middle height, and the two
        // teeth hang from it.
        p.drawLine(QPointF(8, 7.5), QPointF(15, 7.5));
        p.drawLine(QPointF(13, 7.5), QPointF(13, 11));
        p.drawLine(QPointF(11, 7.5), QPointF(11, 10));
        break;
    }
    case 30: { // hand and pencil over a sheet
        sheet(p, QRectF(0.5, 0.5, 11, 14));
        textLines(p, 2.5, 3.5, 6, 3, QColor(150, 150, 150));
        // The hand: a palm with four fingers, skin-coloured.
        p.setPen(QPen(QColor(150, 90, 50), 0.7));
        p.setBrush(QColor(250, 200, 160));
        p.drawRoundedRect(QRectF(8, 10, 6, 5.5), 1.5, 1.5);
        // The middle finger sits 0.8 higher than its neighbours: tops at 7.5, 6.7 and 7.5. All
        // three are 3.5 high and so reach below the palm's top edge at 10, which leaves no gap.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(8.3 + i * 1.9, 7.5 + (i == 1 ? -0.8 : 0), 1.7, 3.5), 0.8, 0.8);
        p.drawRoundedRect(QRectF(5.8, 11, 3, 1.8), 0.8, 0.8);
        // The pencil is drawn over the fingers, so it seems to lie in front of the hand, with its
        // tip on the sheet.
        pencil(p, QPointF(6.5, 9), -40, 9);
        break;
    }
    case 31: // clock
        p.setPen(QPen(kOutline, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
        // The longer hand points straight up and the shorter one a little below three o'clock,
        // which reads as nearly four.
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case 32: // slide show: a stack of pictures
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(230, 230, 230));
        // The pictures are drawn from back to front, each 2 units further left and lower, so that
        // each covers part of the one before.
        p.drawRect(QRectF(4.5, 0.5, 11, 9));
        p.drawRect(QRectF(2.5, 2.5, 11, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(0.5, 4.5, 11, 10));
        mountain(p, QRectF(1.5, 5.5, 9.5, 8.5));
        break;
    case 33: { // flash movie: a red bolt
        QPolygonF b;
        b << QPointF(10, 0.5) << QPointF(3.5, 9) << QPointF(7.5, 9) << QPointF(5.5, 15.5)
          << QPointF(12.5, 6.5) << QPointF(8.5, 6.5);
        p.setPen(QPen(QColor(140, 0, 0), 0.8));
        p.setBrush(QColor(220, 30, 30));
        p.drawPolygon(b);
        break;
    }
    case 34: // bevel: a sunken frame
        // The outer ring is dark at the top and left and white at the bottom and right, the
        // reverse of raisedBox, so it looks pressed in. The inner ring swaps the sides back.
        p.setPen(QPen(QColor(96, 96, 96), 1));
        p.drawLine(QPointF(1.5, 1.5), QPointF(14.5, 1.5));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(2.5, 14.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 2.5), QPointF(14.5, 14.5));
        p.setPen(QPen(QColor(96, 96, 96), 1));
        p.drawLine(QPointF(4.5, 12), QPointF(12, 12));
        p.drawLine(QPointF(12, 4.5), QPointF(12, 12));
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 4.5));
        p.drawLine(QPointF(4.5, 4.5), QPointF(4.5, 11.5));
        break;
    // An index without a case draws nothing and its image stays transparent. When kImageList2Count
    // grows, a case must be added here as well.
    default:
        break;
    }
}

} // namespace

const QVector<QPixmap> &ImageList2()
{
    // The static is filled by the lambda on the first call only, and later calls return the same
    // vector. The reference therefore stays valid, and callers need no copy.
    static const QVector<QPixmap> images = [] {
        QVector<QPixmap> list;
        list.reserve(kImageList2Count);
        for (int i = 0; i < kImageList2Count; ++i) {
            QImage img(kImageList2Size, kImageList2Size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, so it must be cleared before painting; the parts
            // that a picture leaves free stay transparent.
            img.fill(Qt::transparent);
            // A new painter for each image starts with the default pen, brush and origin, which
            // the cases of draw rely on.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            draw(i, p);
            // Painting must be finished before the image is turned into a pixmap.
            p.end();
            list.append(QPixmap::fromImage(img));
        }
        return list;
    }();
    return images;
}
