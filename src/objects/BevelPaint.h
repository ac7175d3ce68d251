#pragma once
// How a bevel looks, without a widget: its stored drawing values, the
// geometry of its circle and rounded rectangle, the bands of its gradient
// fills, and one painter for the control, thumbnails and tests alike.
//
// A line leaves out its end point, and the box of an ellipse or a rounded
// rectangle leaves out its right and bottom edge, so a shape in
// (x, y, x + w, y + h) covers the pixels x .. x + w - 1 and y .. y + h - 1.
#include "storage/Types.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>

class QPainter;

enum class TMBevelStyle : int { bsy_Lowered, bsy_Raised };
enum class TMBevelShape : int {
    bsa_Box, bsa_Frame, bsa_TopLine, bsa_BottomLine, bsa_LeftLine, bsa_RightLine, bsa_Spacer, bsa_Circle, bsa_RoundRect
};
enum class TMFillStyle : int {
    fsSolid, fsClear, fsBDiagonal, fsCross, fsDiagCross, fsFDiagonal, fsHorizontal, fsVertical,
    fsGradientTopBottom, fsGradientBottomTop, fsGradientRightLeft, fsGradientLeftRight,
    fsGradientTopBottomMiddle, fsGradientMiddleTopBottom, fsGradientMiddleLeftRight, fsGradientLeftRightMiddle
};
// The brush, pen and alignment values as they are stored.
enum class TBrushStyle : int { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum class TPenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode : int {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

struct BrushValue {
    TColor Color = Colors::clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    bool operator==(const BrushValue &) const = default;
};

struct PenValue {
    TColor Color = Colors::clBlack;
    TPenMode Mode = TPenMode::pmCopy;
    TPenStyle Style = TPenStyle::psSolid;
    int Width = 1;
    bool operator==(const PenValue &) const = default;
};

struct BevelLook {
    QSize size;
    BrushValue brush;
    PenValue pen;
    TMBevelShape shape = TMBevelShape::bsa_Box;
    TMBevelStyle style = TMBevelStyle::bsy_Lowered;
    TMFillStyle fill = TMFillStyle::fsSolid;
    TColor startColor = Colors::clWhite;
    TColor endColor = Colors::clBlack;
};

// The brush style that a fill style sets: the first eight one for one, the
// gradients solid.
TBrushStyle FillBrushStyle(TMFillStyle fill);
bool isGradientFill(TMFillStyle fill);

// The box (x, y, x + w, y + h) of the circle or the rounded rectangle, for
// a pen of `penWidth` in a control of `size`: the whole control less the
// pen, and for the circle the centred square of the smaller side.
QRect bevelShapeBox(TMBevelShape shape, QSize size, int penWidth);
// The width and height of the ellipse that rounds a rounded rectangle's
// corners: a quarter of the smaller side of its box.
int bevelCornerSize(QSize size, int penWidth);

// One band of a gradient: the rows (vertical gradients) or columns
// (horizontal ones) `from` up to, not including, `to`, filled with `color`.
struct GradientBand {
    int from = 0;
    int to = 0;
    QColor color;
    bool operator==(const GradientBand &) const = default;
};
// The bands of a gradient fill in painting order, over `extent` rows or
// columns (the control's height or width); empty for a fill that is not a
// gradient. 256 bands, 257 for the middle-to-left-and-right style.
QList<GradientBand> gradientBands(TMFillStyle fill, const QColor &start, const QColor &end, int extent);
// True for the gradients that run down the rows.
bool isVerticalGradient(TMFillStyle fill);

// Paints the bevel into (0, 0) .. size on `painter`.
void paintBevel(QPainter &painter, const BevelLook &look);
