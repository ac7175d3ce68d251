/*
 * Turns a BevelLook into pixels and holds the geometry and colour arithmetic behind it. paintBevel
 * picks two edge colours from the style, then draws either straight edges through edgeLine or an
 * ellipse or rounded rectangle with the look's own pen and brush. Gradient fills come last:
 * gradientBands cuts the extent into coloured strips, which cover whatever the shape left. Helpers
 * that take a painter change its state and rely on paintBevel to save and restore it.
 */
#include "objects/BevelPaint.h"

#include "platform/Colors.h"
#include "platform/Numbers.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

TBrushStyle FillBrushStyle(TMFillStyle fill)
{
    // Mapped by name because the two enums are ordered differently: fsBDiagonal is 2 but
    // bsBDiagonal is 5, and a plain cast would give bsHorizontal.
    switch (fill) {
    case TMFillStyle::fsSolid: return TBrushStyle::bsSolid;
    case TMFillStyle::fsClear: return TBrushStyle::bsClear;
    case TMFillStyle::fsBDiagonal: return TBrushStyle::bsBDiagonal;
    case TMFillStyle::fsCross: return TBrushStyle::bsCross;
    case TMFillStyle::fsDiagCross: return TBrushStyle::bsDiagCross;
    case TMFillStyle::fsFDiagonal: return TBrushStyle::bsFDiagonal;
    case TMFillStyle::fsHorizontal: return TBrushStyle::bsHorizontal;
    case TMFillStyle::fsVertical: return TBrushStyle::bsVertical;
    default: return TBrushStyle::bsSolid;
    }
}

bool isGradientFill(TMFillStyle fill)
{
    // A range test: the gradient styles must stay contiguous in the enum, with these two as first
    // and last (8 to 15).
    return int(fill) >= int(TMFillStyle::fsGradientTopBottom) && int(fill) <= int(TMFillStyle::fsGradientLeftRightMiddle);
}

bool isVerticalGradient(TMFillStyle fill)
{
    return fill == TMFillStyle::fsGradientTopBottom || fill == TMFillStyle::fsGradientBottomTop ||
           fill == TMFillStyle::fsGradientTopBottomMiddle || fill == TMFillStyle::fsGradientMiddleTopBottom;
}

QRect bevelShapeBox(TMBevelShape shape, QSize size, int p)
{
    // With a 20 by 10 control and a pen of 3, x and y are 1, w is 18 and h is 8; a circle then
    // shrinks to 8 by 8 at (6, 1). A pen wider than the control makes w or h zero or negative, so
    // check before drawing.
    int x = p / 2;
    int y = x;
    int w = size.width() - p + 1;
    int h = size.height() - p + 1;
    if (shape == TMBevelShape::bsa_Circle) {
        const int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = s;
        h = s;
    }
    return QRect(x, y, w, h);
}

int bevelCornerSize(QSize size, int p)
{
    const QRect box = bevelShapeBox(TMBevelShape::bsa_RoundRect, size, p);
    return std::min(box.width(), box.height()) / 4;
}

// ---------------------------------------------------------------- gradient

namespace {

int channel(int s, int e, int steps)
{
    // Steps 0 gives the start value and 255 the end value: from 200 to 100, 51 steps give 200 - 20
    // = 180. Rounding happens once, at the end.
    const double v = s + double(steps) * (e - s) / 255.0;
    return std::clamp(roundHalfEven(v), 0, 255);
}

QColor bandColor(const QColor &start, const QColor &end, int steps)
{
    return QColor(channel(start.red(), end.red(), steps), channel(start.green(), end.green(), steps),
                  channel(start.blue(), end.blue(), steps));
}

} // namespace

QList<GradientBand> gradientBands(TMFillStyle fill, const QColor &start, const QColor &end, int extent)
{
    QList<GradientBand> bands;
    if (!isGradientFill(fill))
        return bands;
    // Bands are computed on a scale of 255 and stretched to the extent. Neighbours round the same
    // boundary, so they meet without gap or overlap; at an extent of 100, band 0 runs from 0 to 0
    // and is empty, band 1 from 0 to 1.
    const double q = extent / 255.0;
    auto add = [&](int a, int b, int steps) {
        bands.append(GradientBand{roundHalfEven(a * q), roundHalfEven(b * q), bandColor(start, end, steps)});
    };
    bands.reserve(257);
    for (int i = 0; i < 256; ++i) {
        // The middle styles run the colours twice, each half from the start
        // colour to almost the end colour.
        const int steps = i < 128 ? 2 * i : 2 * (i - 128);
        switch (fill) {
        case TMFillStyle::fsGradientTopBottom:
        case TMFillStyle::fsGradientLeftRight:
            add(i, i + 1, i);
            break;
        case TMFillStyle::fsGradientBottomTop:
        case TMFillStyle::fsGradientRightLeft:
            // The first band ends at the far edge and later ones move back; i = 255 gives -1 to 0,
            // just before the near edge.
            add(254 - i, 255 - i, i);
            break;
        // Start colour at both edges, end colour in the middle. The second half begins at 254 to
        // 255 and walks inwards; its last band, 127 to 128, lands on that of i = 127 in the same
        // colour.
        case TMFillStyle::fsGradientTopBottomMiddle:
        case TMFillStyle::fsGradientLeftRightMiddle:
            if (i < 128)
                add(i, i + 1, steps);
            else
                add(382 - i, 383 - i, steps);
            break;
        // Start colour in the middle: the first half walks from 127 down to 0, the second from 128
        // up to 255.
        case TMFillStyle::fsGradientMiddleTopBottom:
            if (i < 128)
                add(127 - i, 128 - i, steps);
            else
                add(i, i + 1, steps);
            break;
        // The left rule starts at 126 to 127, the right one at 127 to 128. The left band for i =
        // 128 is -2 to -1, off the control.
        case TMFillStyle::fsGradientMiddleLeftRight:
            // Band 128 is painted by both rules.
            if (i <= 128)
                add(126 - i, 127 - i, steps);
            if (i >= 128)
                add(i - 1, i, steps);
            break;
        default:
            break;
        }
    }
    return bands;
}

// ----------------------------------------------------------------- painter

namespace {

QPainter::CompositionMode compositionOf(TPenMode mode)
{
    // Raster operations combine the colour with what is already on the surface, so painting a
    // pixel twice matters: pmNot twice restores it. pmCopy and pmNop both reach the default;
    // drawsNothing stops pmNop lines earlier.
    switch (mode) {
    case TPenMode::pmBlack: return QPainter::RasterOp_ClearDestination;
    case TPenMode::pmWhite: return QPainter::RasterOp_SetDestination;
    case TPenMode::pmNot: return QPainter::RasterOp_NotDestination;
    case TPenMode::pmNotCopy: return QPainter::RasterOp_NotSource;
    case TPenMode::pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case TPenMode::pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case TPenMode::pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case TPenMode::pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case TPenMode::pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case TPenMode::pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case TPenMode::pmMask: return QPainter::RasterOp_SourceAndDestination;
    case TPenMode::pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case TPenMode::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

Qt::PenStyle penStyleOf(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle brushStyleOf(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsSolid: return Qt::SolidPattern;
    case TBrushStyle::bsHorizontal: return Qt::HorPattern;
    case TBrushStyle::bsVertical: return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::bsCross: return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

bool drawsNothing(const PenValue &pen)
{
    return pen.Style == TPenStyle::psClear || pen.Mode == TPenMode::pmNop;
}

// A line from `a` to `b` without its end point, in the pen's width and
// style and the colour given. Thin solid lines, which is what the edges
// are, are laid pixel by pixel; the others go through the stroker.
void edgeLine(QPainter &painter, const PenValue &pen, const QColor &color, QPoint a, QPoint b)
{
    if (drawsNothing(pen) || a == b)
        return;
    const bool thinSolid = pen.Width <= 1 && (pen.Style == TPenStyle::psSolid || pen.Style == TPenStyle::psInsideFrame);
    if (thinSolid && (a.x() == b.x() || a.y() == b.y())) {
        QRect r;
        if (a.y() == b.y()) {
            // Going left, the start pixel is kept and the end dropped: from x = 5 to 2 the line
            // covers 3, 4 and 5, so it begins at b.x() + 1.
            const int from = a.x() < b.x() ? a.x() : b.x() + 1;
            r = QRect(from, a.y(), std::abs(b.x() - a.x()), 1);
        } else {
            const int from = a.y() < b.y() ? a.y() : b.y() + 1;
            r = QRect(a.x(), from, 1, std::abs(b.y() - a.y()));
        }
        painter.fillRect(r, color);
        return;
    }
    QPen qpen(color, std::max(1, pen.Width), penStyleOf(pen.Style), Qt::RoundCap, Qt::RoundJoin);
    if (pen.Width <= 1)
        qpen.setCosmetic(true);
    painter.setPen(qpen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(a) + QPointF(0.5, 0.5), QPointF(b) + QPointF(0.5, 0.5));
}

// Two polylines: `c1` through (l, b), (l, t), (r, t), then `c2` through
// (r, t), (r, b), (l, b).
void edgeRect(QPainter &painter, const PenValue &pen, const QColor &c1, const QColor &c2, int l, int t, int r, int b)
{
    // Each side leaves out its last pixel, which the next side begins with, so thin solid edges of
    // a box at least two pixels each way touch every corner once. Modes such as pmXor depend on
    // this.
    edgeLine(painter, pen, c1, {l, b}, {l, t});
    edgeLine(painter, pen, c1, {l, t}, {r, t});
    edgeLine(painter, pen, c2, {r, t}, {r, b});
    edgeLine(painter, pen, c2, {r, b}, {l, b});
}

void setShapePenAndBrush(QPainter &painter, const BevelLook &look)
{
    // Only the outline is dropped; the brush set below still fills the shape.
    if (drawsNothing(look.pen)) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(toQColor(look.pen.Color), std::max(1, look.pen.Width), penStyleOf(look.pen.Style));
        if (look.pen.Width <= 1)
            qpen.setCosmetic(true);
        painter.setPen(qpen);
    }
    // Hatches leave the background between their lines alone.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(QBrush(toQColor(look.brush.Color), brushStyleOf(look.brush.Style)));
}

// The box (x, y, x + w, y + h) as the path that an outline of the pen's
// width centres on, so a 1-pixel outline lies on x .. x + w - 1.
QRectF outlinePath(const QRect &box)
{
    return QRectF(box.x() + 0.5, box.y() + 0.5, box.width() - 1, box.height() - 1);
}

} // namespace

void paintBevel(QPainter &painter, const BevelLook &look)
{
    painter.save();
    const int W = look.size.width(), H = look.size.height();
    // Replaces the caller's clip until restore() and cuts off gradient bands that lie outside the
    // control.
    painter.setClipRect(QRect(0, 0, W, H));
    painter.setRenderHint(QPainter::Antialiasing, false);

    const QColor shadow = toQColor(Colors::clBtnShadow);
    const QColor highlight = toQColor(Colors::clBtnHighlight);
    const bool lowered = look.style == TMBevelStyle::bsy_Lowered;
    // c1 is the top and left colour, c2 the bottom and right one. Straight edges use these two and
    // ignore the pen's own colour; the circle and rounded rectangle do the opposite.
    const QColor c1 = lowered ? shadow : highlight;
    const QColor c2 = lowered ? highlight : shadow;
    const PenValue &pen = look.pen;

    painter.setCompositionMode(compositionOf(pen.Mode));
    switch (look.shape) {
    case TMBevelShape::bsa_Box:
        edgeRect(painter, pen, c1, c2, 0, 0, W - 1, H - 1);
        break;
    case TMBevelShape::bsa_Frame:
        edgeRect(painter, pen, c2, c2, 1, 1, W - 1, H - 1);
        edgeRect(painter, pen, c1, c1, 0, 0, W - 2, H - 2);
        break;
    case TMBevelShape::bsa_TopLine:
        // The end x is W, since the end point is left out and the last pixel must be W - 1.
        edgeLine(painter, pen, c1, {0, 0}, {W, 0});
        edgeLine(painter, pen, c2, {0, 1}, {W, 1});
        break;
    case TMBevelShape::bsa_BottomLine:
        edgeLine(painter, pen, c1, {0, H - 2}, {W, H - 2});
        edgeLine(painter, pen, c2, {0, H - 1}, {W, H - 1});
        break;
    case TMBevelShape::bsa_LeftLine:
        edgeLine(painter, pen, c1, {0, 0}, {0, H});
        edgeLine(painter, pen, c2, {1, 0}, {1, H});
        break;
    case TMBevelShape::bsa_RightLine:
        edgeLine(painter, pen, c1, {W - 2, 0}, {W - 2, H});
        edgeLine(painter, pen, c2, {W - 1, 0}, {W - 1, H});
        break;
    case TMBevelShape::bsa_Spacer:
        break;
    case TMBevelShape::bsa_Circle:
    case TMBevelShape::bsa_RoundRect: {
        const QRect box = bevelShapeBox(look.shape, look.size, pen.Width);
        // This break leaves only the switch, so a gradient still paints and restore() still runs.
        if (box.width() <= 0 || box.height() <= 0)
            break;
        setShapePenAndBrush(painter, look);
        if (look.shape == TMBevelShape::bsa_Circle) {
            painter.drawEllipse(outlinePath(box));
        } else {
            // The corner size is a diameter, while drawRoundedRect takes radii.
            const double radius = bevelCornerSize(look.size, pen.Width) / 2.0;
            painter.drawRoundedRect(outlinePath(box), radius, radius);
        }
        break;
    }
    }
    // Without this reset the bands would be combined in the pen's mode, for example with inverted
    // colours for pmNotCopy.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (isGradientFill(look.fill)) {
        const bool vertical = isVerticalGradient(look.fill);
        const auto bands = gradientBands(look.fill, toQColor(look.startColor), toQColor(look.endColor), vertical ? H : W);
        for (const GradientBand &band : bands) {
            if (band.to <= band.from)
                continue;
            const QRect r = vertical ? QRect(0, band.from, W, band.to - band.from)
                                     : QRect(band.from, 0, band.to - band.from, H);
            painter.fillRect(r, band.color);
        }
    }
    painter.restore();
}
