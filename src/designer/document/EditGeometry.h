#pragma once
// The arithmetic of the geometry commands without widgets: the one-pixel
// nudges and their limits, align to grid, aligning selected objects to each
// other and giving them one width or height. Locked objects count as
// references but keep their bounds.
#include "designer/surface/SelectionGeometry.h"

#include <QList>
#include <QRect>
#include <QSize>

// One selected object as the commands see it.
struct SelectedBox {
    QRect bounds;
    bool locked = false;
};

// What limits a nudge: the page's client size, the grid steps (the smallest
// size), and whether the object's width or height is fixed by its AutoSize.
struct NudgeLimits {
    QSize client;
    int gridX = 8;
    int gridY = 8;
    bool fixedWidth = false;
    bool fixedHeight = false;
};

// Applies nudge `code` to `r`: 1 left, 2 right, 3 down, 4 up by one pixel;
// 5 narrower, 6 wider, 7 taller, 8 shorter by one pixel with the left and
// top edges kept. False, and `r` unchanged, when the result breaks a limit:
// a move must keep -Width <= Left <= client width and -Height <= Top <=
// client height; a size change must keep at least one grid step each way.
bool nudgeRect(int code, EdgeRect &r, const NudgeLimits &limits);

// The top left corner moved up and left to the grid line at or before it
// (toward zero for negative positions).
QPoint alignedToGrid(QPoint topLeft, int gridX, int gridY);

// Whether an object of `className` (compared exactly) with AutoSize set
// keeps its width, or its height, under the size nudges.
bool autoSizeFixesWidth(const QString &className, bool autoSize);
bool autoSizeFixesHeight(const QString &className, bool autoSize);

enum class AlignCommand { Left, Right, Center, Top, Middle, Bottom };
enum class SameSizeCommand { WidthToSmallest, WidthToLargest, HeightToSmallest, HeightToLargest };

// The new bounds of every box, in order; locked boxes keep theirs. The
// reference of Left/Top/Right/Bottom is the smallest (largest) edge among
// all boxes, counted from the first box's own edge; Center and Middle centre
// on the widest (and tallest) box, the first one on a tie, boxes of no width
// (height) never qualifying, and without one the reference position is 0.
QList<QRect> alignBoxes(AlignCommand command, const QList<SelectedBox> &boxes);

// The new bounds of every box: the smallest or largest width or height
// among all boxes (locked ones included), counted from the first box's own.
QList<QRect> sameSizeBoxes(SameSizeCommand command, const QList<SelectedBox> &boxes);
